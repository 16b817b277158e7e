/*
 * Follows the carts on air at each pass of the main timer, then closes the streams whose delayed
 * close has come due. A pass takes the rows one by one: SuitLigne copies the row's cells into a
 * Ligne, adds the position read from the pipe's back-end, and hands this copy to the display
 * helpers, so they all work on the same figures. Calls that yield can change a cart meanwhile,
 * which is why the playing state is read again between steps. Painted columns, pending close times
 * and their count live outside and outlast a pass.
 */
#include "main_window/timer_cartouches.h"

#include "audio/carte_etat.h"
#include "audio/declencheurs.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_carte.h"
#include "audio/lib_directx.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/enchainement.h"
#include "state_machine/lignes_cartouches.h"
#include "state_machine/machine_etats.h"
#include "state_machine/services_suite.h"
#include "wall/appels_interaction.h"
#include "wall/couleurs_mur.h"
#include "wall/dessin_energie.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/tuile_cartouche.h"

#include <QPainter>
#include <cmath>

using namespace lignes;

namespace {

const QString kTimerCartouches = QStringLiteral("FrmMain:TimerMain_Timer");
constexpr uint32_t kJaune = 0x00FFFF, kNoir = 0;
constexpr uint32_t kCouleurIntro = 0x425755, kCouleurJeu = 0x5B7976;

// Rows whose end, chaining or triggers are being handled by a tick that yields: a tick run inside the
// wait leaves them alone, so that no cart is taken off the air twice.
std::array<bool, 33> LigneEnCours{};
// One count for all the carts: each Flash call within the blinking range adds to it, and a title's
// colour change sets it back to 0.
int16_t CompteurFlash = 0;

// A row's values for one tick, times in milliseconds. Lit leaves P (position) and B (time left) at
// 0; SuitLigne fills them from the back-end.
struct Ligne {
    int lig = 0;
    int16_t c = 0, p = 0, s = 0;
    int32_t I = 0, D = 0, E = 0, F = 0, N = 0;
    int32_t P = 0, B = 0;
    bool enregistre = false;
};

Ligne Lit(int lig) {
    Ligne l;
    l.lig = lig;
    l.c = int16_t(lig - 1);
    l.p = int16_t(Nb(lig, ColCart::Pipe));
    l.s = int16_t(Nb(lig, ColCart::Stream));
    l.I = Nb(lig, ColCart::IntroPos);
    l.D = Nb(lig, ColCart::Duree);
    l.E = Nb(lig, ColCart::EndPos);
    l.F = Nb(lig, ColCart::FadeOut);
    l.N = Nb(lig, ColCart::StartNext);
    // Without a start-next point the end position stands in, and without that the whole length:
    // StartNext 0, EndPos 0 and Duree 180000 give N = 180000.
    if (l.N == 0) l.N = l.E != 0 ? l.E : l.D;
    l.enregistre = Cel(lig, ColCart::RecArme) == QStringLiteral("1");
    return l;
}

// Must pass before p or s indexes a table: a negative value turned into size_t would land far
// outside.
bool Valide(const Ligne& l) {
    return l.p >= 0 && l.p <= 3 && l.s >= 0 && l.s <= 23;
}

void AfficheChrono(int16_t c, int32_t secondes) {
    Mur::AfficherChrono(Tuile(c).LabelCartoucheChrono, secondes, c);
    SignaleTuileModifiee(c);
}

// R is the time left before the start-next point, P the position. Blinking needs R at 5500 or less
// and also below P, so a short sound waits for its halfway point: with the point at 8000, P = 3000
// leaves 5000 and nothing blinks, P = 4500 leaves 3500 and it does.
void Flash(int16_t c, int32_t R, int32_t P) {
    if (R > 5500 || R >= P) return;
    ++CompteurFlash;
    // Before the point, only every fifth count changes the colour; once R is below 1, every call
    // does.
    if (R >= 1 && CompteurFlash % 5 != 0) return;
    ControleTuile& titre = Tuile(c).LabelCartoucheTitre;
    if (!titre.Tag.isEmpty()) {
        titre.ForeColor = kNoir;
        titre.Tag.clear();
    } else {
        titre.ForeColor = kJaune;
        titre.Tag = QStringLiteral("1");
    }
    CompteurFlash = 0;
    SignaleTuileModifiee(c);
}

// The played stretch of a cart's waveform (or intro view) painted over its picture, columns de to a.
void DessineProgression(int16_t c, bool intro, int32_t de, int32_t a, uint32_t couleur) {
    TuileCartouche& t = Tuile(c);
    QImage& image = (intro ? t.PictureBMPCartoucheIntro : t.PictureBMPCartouche).Image;
    if (image.isNull() || a < de) return;
    QPainter peintre(&image);
    // Both end columns are painted, hence the + 1: 10 to 12 is three columns wide.
    peintre.fillRect(QRect(de, 0, a - de + 1, image.height()), CouleurQt(couleur));
    peintre.end();
    SignaleTuileModifiee(c);
}

// The target depends on the cart, first match first: loop end, hook end, intro end, start-next
// point if that behaviour is selected, else end plus fade-out. A position already past the loop or
// hook end counts towards end plus fade-out instead.
int32_t Reste(const Ligne& l) {
    const int lig = l.lig;
    int32_t R = 0;
    if (Cel(lig, ColCart::Loop) == QStringLiteral("1")) {
        R = Nb(lig, ColCart::LoopEnd) - l.P;
        if (R < 0) R = l.E + l.F - l.P;
    } else if (Cel(lig, ColCart::Hook) == QStringLiteral("1")) {
        R = Nb(lig, ColCart::HookEnd) - l.P;
        if (R < 0) R = l.E + l.F - l.P;
    } else if (l.I > 0 && l.P <= l.I) {
        R = l.I - l.P;
    } else if (Setup().ListeComportement.Selectionne(5)) {
        R = l.N - l.P;
        Flash(l.c, R, l.P);
    } else {
        R = l.E + l.F - l.P;
    }
    if (R < 0) R = l.D - l.P;
    const float ratio = RatioPitch[size_t(l.p)];
    // Turns sound time into listening time: 10000 ms left at a ratio of 1.25 shows as 8000. A
    // ratio of 0 is left out, as it cannot divide.
    if (ratio > 0.0f) R = int32_t(ArrondiEntier(double(R) / double(ratio)));
    return R;
}

void Progression(const Ligne& l) {
    TuileCartouche& t = Tuile(l.c);
    // In the picture's own units, its pixels: its width in the tile is in twips.
    const double largeur = LargeurPixels(t.PictureBMPCartouche);
    const bool intro = l.I > 0 && l.P <= l.I;
    ControleTuile& montre = intro ? t.PictureBMPCartoucheIntro : t.PictureBMPCartouche;
    ControleTuile& cache = intro ? t.PictureBMPCartouche : t.PictureBMPCartoucheIntro;
    if (cache.Visible) {
        cache.Visible = false;
        montre.Visible = true;
        SignaleTuileModifiee(l.c);
    }
    const int32_t base = intro ? l.I : l.D;
    if (base <= 0) return;
    // Column reached: 200 pixels for 10000 ms puts position 2500 at column 50.
    const int32_t x = int32_t(ArrondiEntier(largeur / base * l.P));
    int32_t& peint = intro ? ProgressionAfficheeIntro[size_t(l.c)] : ProgressionAffichee[size_t(l.c)];
    if (peint < x) {
        DessineProgression(l.c, intro, peint, x, intro ? kCouleurIntro : kCouleurJeu);
        // Holds the next column to paint. While x stays on the same column, x + 1 equals it, so
        // neither the painting nor the redraw below runs.
        peint = x + 1;
        return;
    }
    // The position went back (a loop starting over): the face is drawn again, the played part cleared.
    const bool boucle = Cel(l.lig, ColCart::Loop) == QStringLiteral("1") ||
                        Cel(l.lig, ColCart::LoopOff) == QStringLiteral("1");
    if (x + 1 < peint && boucle && Nb(l.lig, ColCart::LoopEnd) > l.P) {
        RAZAbscissesProgression(l.c);
        services_cartes::RedessineFace(l.c);
    }
}

void ClignoteLink(int16_t c) {
    ControleTuile& link = Tuile(c).LabelLinkCartouche;
    if (link.ForeColor != uint32_t(Setup().TexteCouleur[21].Couleur())) return;
    // The tag serves as this cart's own tick counter; the underline changes at every fifth tick.
    const int n = int(Val(link.Tag)) + 1;
    link.Tag = QString::number(n);
    if (n % 5 != 0) return;
    link.FontUnderline = !link.FontUnderline;
    link.Tag = QStringLiteral("0");
    SignaleTuileModifiee(c);
}

void TeteLecture(const Ligne& l) {
    if (!FrmStartOuvert || !Joue(l.lig) || Cel(l.lig, ColCart::Fade) != QStringLiteral("1")) return;
    const bool carte = TypeSortiePipe[size_t(l.p)] == 2;
    const int32_t finBoucle = Nb(l.lig, ColCart::LoopEnd);
    // The cart the cue editor shows: the play head follows this one only when it is the editor's.
    const QString montre = Mur::FrmStart.LabelNocartouche;
    int32_t H = l.B;
    if (montre != Cel(l.lig, ColCart::Id)) {
        H = l.B;
    } else if (Cel(l.lig, ColCart::Loop) == QStringLiteral("1")) {
        // B is rebased from the loop's end to the sound's end: D = 10000, loop end 6000 and B =
        // 1000 give 5000.
        if (carte) H = l.D - finBoucle + l.B;
    } else if (Cel(l.lig, ColCart::Hook) == QStringLiteral("1")) {
        if (carte) H = l.D - 512 - Nb(l.lig, ColCart::HookEnd) + l.B;
    } else if (finBoucle > l.P && Cel(l.lig, ColCart::LoopOff) == QStringLiteral("1")) {
        if (carte) H = l.D - finBoucle + l.B;
    }
    Voisin<EditeurAudio>().LabelTeteLecture(QString::number(H));
}

void SuitLigne(int lig) {
    if (!Joue(lig) || LigneEnCours[size_t(lig)]) return;
    Ligne l = Lit(lig);
    // A recording cart may pass without a length; its chrono shows elapsed time, not time left.
    if ((l.D < 1 && !l.enregistre) || !Valide(l)) return;
    const int32_t type = TypeSortiePipe[size_t(l.p)];
    if (type == 1) {
        l.P = PositionPlayer(l.p, l.s);
        l.B = l.D - l.P;
    } else if (type == 2) {
        // Raised only around the card call, which may yield, and lowered before any return, or the
        // row would never be followed again.
        LigneEnCours[size_t(lig)] = true;
        const bool lu = SuiviFluxCarte(int16_t(lig), l.p, l.s, IntervalleTimerMain, l.enregistre, l.P, l.B);
        LigneEnCours[size_t(lig)] = false;
        if (!lu) return;
    }
    if (Joue(lig)) {
        if (l.enregistre) {
            AfficheChrono(l.c, int32_t(ArrondiEntier(l.P / 1000.0)));
        } else {
            AfficheChrono(l.c, int32_t(ArrondiEntier(Reste(l) / 1000.0)));
            Progression(l);
        }
        ClignoteLink(l.c);
    }
    if (Joue(lig)) {
        if (Nb(lig, ColCart::Link) == 1)
            DetermineCartoucheSuivante(l.p, l.s, int16_t(lig));
        else if (TableTriggersActif[size_t(l.p)][size_t(l.s)][5])
            TriggerRemove(l.p, l.s, 5, true, kTimerCartouches);
    }
    TeteLecture(l);
}

int NbFluxFermables(int16_t p) {
    switch (TypeSortiePipe[size_t(p)]) {
    case 1:
        return NbFluxPlayer;
    case 2:
        return std::min<int>(PCXPipeOut[size_t(p)].NbMaxStream, NbMaxFluxCarte);
    default:
        return 0;
    }
}

// A stream whose fade-out is over is closed, and the cart that faded becomes played. A cart that now
// holds the stream without being on air belongs to a later run: it and its sound are left alone.
void Ferme(int16_t p, int16_t s) {
    // Cleared before the early return below, so that a stream left to a later run is not looked at
    // again on the next pass.
    TickFermetureStream[size_t(p)][size_t(s)] = 0;
    --NbFermeturesEnAttente;
    const int lig = LigneFlux(p, s);
    if (lig > 0 && Nb(lig, ColCart::Etat) != 3) return;
    if (TypeSortiePipe[size_t(p)] == 1)
        DirectXOutCloseSound(p, s);
    else
        ZEDOvudaOutCloseSound(p, s);
    RAZTeteDeLectureStartForm(-1, p, s);
    // Row 0 means no cart holds the stream: the sound is closed, but there is no state to change.
    if (lig == 0) return;
    const int16_t c = int16_t(lig - 1);
    Voisin<MachineEtats>().GestionEtatCartoucheLastOnAir(p);
    services_cartes::AfficheDuree(c);
    Voisin<MachineEtats>().GestionEtatCartouche(c, 4, true);
}

void FermeturesDifferees() {
    if (NbFermeturesEnAttente >= 1) {
        const int64_t maintenant = GetTickCount64();
        for (int16_t p = 0; p < NbPipesSortie; ++p)
            for (int16_t s = 0; s < NbFluxFermables(p); ++s) {
                // 0 means no close is waiting; otherwise it is the clock time from which the
                // stream may be closed.
                const int64_t tick = TickFermetureStream[size_t(p)][size_t(s)];
                if (tick > 0 && tick <= maintenant) Ferme(p, s);
            }
    }
    // A negative count would hide the next close: from -1, one more waiting only gives 0 and the
    // scan is skipped.
    if (NbFermeturesEnAttente < 0) NbFermeturesEnAttente = 0;
}

} // namespace

void RAZAbscissesProgression(int16_t NoCartouche) {
    if (NoCartouche < 0 || NoCartouche >= 32) return;
    ProgressionAffichee[size_t(NoCartouche)] = 0;
    ProgressionAfficheeIntro[size_t(NoCartouche)] = 0;
}

void TimerMainCartouches() {
    Procedure p(kTimerCartouches, Procedure::Trace::Aucune);
    // Carts start at row 1, cart c being on row c + 1; the second bound below keeps the row inside
    // LigneEnCours.
    const int fin = Tableur().Rows() - 1;
    for (int lig = 1; lig <= fin && lig < int(LigneEnCours.size()); ++lig)
        p.Etape(lig, [&] { SuitLigne(lig); });
    p.Etape(100, [&] { FermeturesDifferees(); });
}

// Pending closes are not touched here: their times and count stay as they are.
void RAZTimerCartouches() {
    LigneEnCours = {};
    CompteurFlash = 0;
    ProgressionAffichee = {};
    ProgressionAfficheeIntro = {};
}
