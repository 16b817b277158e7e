/*
 * Keeps a cart's level in step between its knob, its label, the grid and the audio stream. A drag
 * turns the knob's place into dB and writes the label, whose change handler sends the level to the
 * stream and, if accepted, stores it in the grid. An armed cart differs: the drag writes the grid
 * alone, and the release disarms through the play click before the label is written. The boxes
 * hold the asked text and the last accepted level, while PvBLevelDrag links mouse down, move and
 * up.
 */
#include "wall/niveaux_cartouches.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/machine_etats.h"
#include "wall/appels_interaction.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"

#include <array>
#include <cmath>

using namespace Mur;

namespace {

// One box per cart. Caption is the text last written and Tag the last level accepted, so the two
// differ while a request is under way or after a refusal.
std::array<BoiteNiveau, NbTuiles> boites;

constexpr double NiveauMaxCarte = 18.1;

QString Cellule(int index, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
}
void Cellule(int index, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), colonne, texte);
}
// Val stops at a comma, so "-3,5" would be read as -3; with the comma replaced it gives -3.5.
double Nombre(const QString& texte) {
    return Val(QString(texte).replace(u',', u'.'));
}
bool Arme(int index) {
    return Val(Cellule(index, ColCart::Etat)) == 2;
}
void Log(int index, const QString& texte) {
    TraceLog(-1, static_cast<int16_t>(Val(Cellule(index, ColCart::Pipe))),
             static_cast<int16_t>(Val(Cellule(index, ColCart::Stream))), texte, false, true);
}

// Sends the level to the cart's stream; false when the back-end refused it or takes no level.
bool Applique(int index, float& niveau) {
    // The level comes by reference because a digital output may lower it, and the caller must
    // store what was really sent.
    const int pipe = static_cast<int>(Val(Cellule(index, ColCart::Pipe)));
    const int stream = static_cast<int>(Val(Cellule(index, ColCart::Stream)));
    const int type = Voisin<AudioCartouches>().TypeSortiePipeAudio(pipe);
    if (type == 1) {
        // The slider's value is added to what is sent but not to the stored level: -3 with the
        // slider at 2 sends -1 and keeps -3. Pipes outside 0 to 3 have no slider and add 0.
        const float analogique =
            pipe >= 0 && pipe < 4 ? static_cast<float>(Setup().SliderAnalogLevelOut[pipe].Valeur()) : 0;
        return Voisin<AudioMur>().VolumeFluxLecteur(pipe, stream, niveau + analogique) == 0;
    }
    // An output of another type has nothing to send; true lets the level be stored all the same.
    if (type != 2) return true;
    if (Voisin<AudioMur>().CarteSansNiveauNumerique(pipe)) return false;
    // A request of 20 is logged, then lowered to 18.1 for both the stream and the grid.
    if (niveau > static_cast<float>(NiveauMaxCarte)) {
        Log(index, QStringLiteral("Err: Digital Level out of range. Change from ") + TexteNiveau(niveau) +
                       QStringLiteral(" to 18.1"));
        niveau = static_cast<float>(NiveauMaxCarte);
    }
    if (!Voisin<AudioMur>().NiveauNumeriqueFluxCarte(pipe, stream, niveau)) return false;
    Log(index, QStringLiteral("TOOLStreamSetDigitalLevel: Level change to: ") + TexteNiveau(niveau) +
                   QStringLiteral(" |PvBForceLevelChange: ") +
                   (PvBForceLevelChange ? QStringLiteral("True") : QStringLiteral("False")));
    return true;
}

// The tooltip gets the same rounded text as the grid. It is also the source of the level in the
// log lines written later.
void StockeNiveau(int index, double niveau) {
    Cellule(index, ColCart::Level, TexteNiveau(niveau));
    Tuile(index).PictureLevelBtn.ToolTipText = TexteNiveau(niveau) + QStringLiteral(" dB");
}

void SauveBanque(int index) {
    HistoBanqueUpdate(static_cast<int16_t>(index), Cadrer(LabelCartoucheCode(index), {}, 8), {}, {}, 0);
}

} // namespace

// At most two decimals without trailing zeros: -3.50 gives "-3.5". For 10.00 the stripping stops
// at the point, which is then removed, so the zero of "10" stays. A value such as -0.001 rounds to
// "-0" and is returned as "0".
QString TexteNiveau(double niveau) {
    QString texte = QString::number(std::nearbyint(niveau * 100) / 100, 'f', 2);
    while (texte.endsWith(u'0'))
        texte.chop(1);
    if (texte.endsWith(u'.')) texte.chop(1);
    return texte == u"-0" ? QStringLiteral("0") : texte;
}

// The track spans 78 dB, from -60 to +18, with 0 dB at 60/78 of its width. On a track 1560 wide
// starting at 525 a dB is 20 wide, so -6 gives 1200 - 120 = 1080 and a result of 1605. Levels
// beyond the ends stop at the ends.
int32_t LeveldB2Pos(int16_t indexCartouche, float niveau) {
    const ControleTuile& piste = Tuile(indexCartouche).PictureLevelFond;
    const float largeur = piste.Width;
    const float pas = largeur / 78, base = 60 * largeur / 78;
    float x = ArrondiPair(niveau * pas + base);
    if (x < 0)
        x = 0;
    else if (largeur < x)
        x = ArrondiPair(largeur);
    return static_cast<int32_t>(ArrondiPair(piste.Left + x));
}

// The inverse, but x counts from the track's left edge and not the tile's: 1080 on a width of 1560
// gives 54 - 60 = -6. The result is rounded to a tenth. A track without width gives 0 and avoids
// dividing by zero.
float LevelPos2dB(int16_t indexCartouche, int32_t x) {
    const float largeur = Tuile(indexCartouche).PictureLevelFond.Width;
    if (largeur <= 0) return 0;
    const float k = 78 / largeur;
    return static_cast<float>(ArrondiPair((k * static_cast<float>(x) - 60) * 10) / 10);
}

BoiteNiveau& LabelCartoucheLevel(int indexCartouche) {
    return boites.at(static_cast<size_t>(indexCartouche));
}

void EcritLabelCartoucheLevel(int indexCartouche, const QString& texte) {
    BoiteNiveau& b = LabelCartoucheLevel(indexCartouche);
    // The same text ends here, before PvBForceLevelChange is looked at; a forced resend needs a
    // direct call of LabelCartoucheLevel_Change.
    if (b.Caption == texte) return;
    b.Caption = texte;
    // The tile's level label is the one the wall's layout puts the knob by.
    Tuile(indexCartouche).LabelCartoucheLevel.Caption = texte;
    LabelCartoucheLevel_Change(indexCartouche);
}

void LabelCartoucheLevel_Change(int indexCartouche) {
    Procedure p(QStringLiteral("FrmMain:LabelCartoucheLevel_Change"));
    BoiteNiveau& b = LabelCartoucheLevel(indexCartouche);
    // A lone "*" is not a level and must not be read as 0 and sent.
    if (ApplicationEnFermeture || TrimBlancs(b.Caption) == u"*") return;
    const double demande = Nombre(b.Caption);
    // Compared as numbers, so "-3,50" against a Tag of -3.5 is no change: the grid is written
    // again but the stream is left alone.
    if (demande == b.Tag && !PvBForceLevelChange) {
        p.Etape(10, [&] { StockeNiveau(indexCartouche, b.Tag); });
        if (demande != 0) Log(indexCartouche, QStringLiteral("Level <<no change>> to ") + b.Caption);
        return;
    }
    float niveau = static_cast<float>(demande);
    bool applique = true;
    // A cart without a stream keeps applique at true, so its level is stored without being sent.
    const bool avecStream = !TrimBlancs(Cellule(indexCartouche, ColCart::Stream)).isEmpty();
    if (avecStream) p.Etape(20, [&] { applique = Applique(indexCartouche, niveau); });
    // After a refusal the grid, the tooltip and Tag keep the last accepted level.
    if (!applique) return;
    p.Etape(30, [&] {
        StockeNiveau(indexCartouche, niveau);
        // Tag goes through the text on purpose of the comparison above: -3.3 held as a float
        // differs from -3.3 read as a double, and the same request would look like a change each
        // time.
        b.Tag = Nombre(TexteNiveau(niveau));
        // A drag writes a level at each move; its log line is left to the mouse release.
        if (avecStream && !PvBLevelDrag)
            Log(indexCartouche,
                QStringLiteral("Level change to ") + Tuile(indexCartouche).PictureLevelBtn.ToolTipText);
    });
    SignaleTuileModifiee(indexCartouche);
}

void PictureLevelBtn_MouseDown(int16_t index, int16_t bouton, float) {
    Procedure p(QStringLiteral("FrmMain:PictureLevelBtn_MouseDown"));
    if (bouton != 1 || index < 0 || index >= NbTuiles) return;
    // Without the Ctrl flag the press starts a drag. With it the level returns to the cart's
    // reference at once, and no drag begins.
    if (!ToucheCtrlNiveau) {
        PvBLevelDrag = true;
        Voisin<FrmMainMur>().GestionCurseur(index);
        return;
    }
    p.Etape(10, [&] {
        // An armed cart gets the play click first, before its level is touched, as on release
        // after a drag.
        if (Arme(index)) Voisin<MachineEtats>().ClickBtnPlayJaune(index);
    });
    const QString reference = Cellule(index, ColCart::LevelRef);
    // Written directly because EcritLabelCartoucheLevel does nothing when the label already holds
    // the reference, while the grid may differ from it.
    p.Etape(20, [&] { Cellule(index, ColCart::Level, reference); });
    p.Etape(30, [&] { EcritLabelCartoucheLevel(index, reference); });
    p.Etape(40, [&] {
        Tuile(index).PictureLevelBtn.Left =
            static_cast<float>(LeveldB2Pos(index, static_cast<float>(Nombre(reference))));
    });
    p.Etape(50, [&] { SauveBanque(index); });
    SignaleTuileModifiee(index);
    Cede();
}

void PictureLevelBtn_MouseMove(int16_t index, int16_t bouton, float xSouris) {
    Procedure p(QStringLiteral("FrmMain:PictureLevelBtn_MouseMove"), Procedure::Trace::Aucune);
    if (!PvBLevelDrag || bouton != 1 || index < 0 || index >= NbTuiles) return;
    TuileCartouche& t = Tuile(index);
    const float largeur = t.PictureLevelFond.Width;
    // Moves the knob so that its middle follows the mouse. With the track at 525, the knob at 1605
    // and 100 wide, and the mouse at 70 inside it: 1080 - 50 + 70 = 1100, so the knob goes to 1625
    // and a track of 1560 reads -5 dB.
    float x = ArrondiPair(t.PictureLevelBtn.Left - t.PictureLevelFond.Left - t.PictureLevelBtn.Width / 2);
    x = ArrondiPair(xSouris + x);
    if (x < 0)
        x = 0;
    else if (largeur < x)
        x = ArrondiPair(largeur);
    t.PictureLevelBtn.Left = t.PictureLevelFond.Left + x;
    const QString texte = TexteNiveau(LevelPos2dB(index, static_cast<int32_t>(x)));
    p.Etape(10, [&] {
        // For an armed cart the label, and with it the stream, waits for the release; the grid
        // carries the level until then.
        if (Arme(index))
            Cellule(index, ColCart::Level, texte);
        else
            EcritLabelCartoucheLevel(index, texte);
    });
    SignaleTuileModifiee(index);
}

void PictureLevelBtn_MouseUp(int16_t index, int16_t bouton) {
    Procedure p(QStringLiteral("FrmMain:PictureLevelBtn_MouseUp"));
    // Comes before the tests, so the cursor is freed whatever the button or index.
    Voisin<FrmMainMur>().LibereCurseur();
    if (index < 0 || index >= NbTuiles) return;
    SignaleTuileModifiee(index);
    if (bouton != 1 || !PvBLevelDrag) return;
    p.Etape(10, [&] { SauveBanque(index); });
    p.Etape(20, [&] {
        Log(index, QStringLiteral("Level change to ") + Tuile(index).PictureLevelBtn.ToolTipText);
    });
    // Cleared before the label is written below, so that the change handler logs that level as a
    // change outside a drag.
    PvBLevelDrag = false;
    if (!Arme(index)) return;
    p.Etape(30, [&] { Voisin<MachineEtats>().ClickBtnPlayJaune(index); });
    // Brings the level left in the grid by the drag to the label and, through its handler, to the
    // stream.
    p.Etape(40, [&] { EcritLabelCartoucheLevel(index, Cellule(index, ColCart::Level)); });
}

// Puts the boxes and the three flags back to their starting values. The grid and the tiles' own
// labels are not touched.
void ReinitialiseNiveauxCartouches() {
    boites = {};
    PvBForceLevelChange = PvBLevelDrag = ToucheCtrlNiveau = false;
}
