/*
 * Runs the wall's recorder panel: which song it holds, what its labels and meters show, and when a
 * recording may start or must stop. The song code is the hub: drops and eject write it through
 * EcritLabelRecordCode, which reloads the captions and tells the state machine. A start is refused
 * while a cartridge with that song is armed or on air; otherwise the order goes to the wall as a
 * button number. The input type decides whether the panel shows and which meter it uses, and the
 * recorder control's events drive the clock and the time limit.
 */
#include "recorder/panneau_enregistreur.h"

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/code_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/voisins.h"
#include "platform/recorder/active_sound_recorder.h"
#include "recorder/widgets_enregistreur.h"
#include "settings/setup.h"
#include "state_machine/duree_son.h"
#include "state_machine/morceau_enregistre.h"
#include "wall/colonne_gauche.h"
#include "wall/face_cartouche.h"
#include "wall/glisser_deposer.h"
#include "wall/mesure_texte.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

constexpr int16_t FichierMorceaux = 22;
constexpr int32_t HauteurBarre = 1395;
constexpr double NiveauHaut = 18, NiveauBas = -60;
const QString NomChange = QStringLiteral("FrmMain:LabelRecordCode_Change");

// Red sits in the lowest byte: Rgb(245, 213, 0) is 245 + 256 * 213 = 54773.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r + 256 * g + 65536 * b;
}

uint32_t Couleur(size_t slot) {
    return static_cast<uint32_t>(Setup().TexteCouleur[slot].Couleur());
}

PCXPipeInRecord& Record() {
    return PCXPipeIn[0];
}

bool EnregistrementEnCours() {
    const PCXPipeInRecord& r = Record();
    return r.RecordPret || r.RecordEnCours || r.RecordDemarre;
}

// The two FeuillesPremierPlan calls belong together: a return added between them would leave the
// -1 setting in force.
void Boite(const QString& texte, int icone) {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(texte, icone | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
    FeuillesPremierPlan(0);
}

// Measures the label's present caption, so the caption has to be set first.
void AjusteTaille(ControleTuile& label, float tailleMax, float tailleMin) {
    try {
        label.FontSize = DetermineFontSize(tailleMax, tailleMin, label.Caption, label, 0.96f, 0);
    } catch (...) {
        // A fit that fails keeps the size the label has.
    }
}

void Vide(PanneauEnregistreurTuile& r) {
    r.LabelRecordArtiste.Caption.clear();
    r.LabelRecordTitre.Caption.clear();
    r.LabelRecordChrono.Caption = QStringLiteral("0:00");
    r.LabelRecordFichierSon.Caption.clear();
}

// The song's title and artist lines from its record, and its sound file; nothing when the code is
// refused, unknown, or has no sound record.
struct MorceauLu {
    QString titre, artiste, fichier;
};
std::optional<MorceauLu> LitMorceau(const QString& texte) {
    const auto code = CodeMorceauControle(texte, NomChange);
    if (!code) return std::nullopt;
    // The read gets its own copy of the key, so the sound lookup further down uses the code
    // exactly as checked.
    QString cle = *code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceaux, NoStationBase[size_t(BaseCourante)],
                    NomChange) != StatutBTr::Succes)
        return std::nullopt;
    const EnregMorceau& m = MorceauBTr();
    MorceauLu lu;
    lu.titre =
        TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
    lu.artiste = NomArtiste(m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1));
    // The call fills in a length and a curve as well; neither is used, and the length shown is
    // measured later from the file.
    int32_t duree = 0;
    int16_t courbe = 0;
    if (!LectureDonneesSonMorceau(*code, lu.fichier, duree, courbe)) return std::nullopt;
    return lu;
}

void LabelRecordCode_Change() {
    Procedure p(NomChange);
    PanneauEnregistreurTuile& r = PanneauEnregistreur();
    const QString texte = TrimBlancs(r.LabelRecordCode.Caption);
    // The asterisk is no song: LabelRecordEject_Click writes it just to make the next, empty write
    // count as a change.
    if (texte == QStringLiteral("*")) return;
    if (texte.isEmpty()) {
        p.Etape(20, [&] { Vide(r); });
        p.Etape(25, [&] { Machine::AnalyseMorceauInRecorder(0); });
        return;
    }
    std::optional<MorceauLu> lu;
    p.Etape(30, [&] { lu = LitMorceau(texte); });
    if (!lu) {
        // Writing the empty text comes back into this function through EcritLabelRecordCode, and
        // that inner call clears the panel by the empty branch above.
        EcritLabelRecordCode({});
        p.Etape(45, [&] { Machine::AnalyseMorceauInRecorder(0); });
        return;
    }
    p.Etape(60, [&] {
        r.LabelRecordTitre.Caption = lu->titre;
        AjusteTaille(r.LabelRecordTitre, 24, 10);
    });
    p.Etape(70, [&] {
        r.LabelRecordArtiste.Caption = lu->artiste;
        AjusteTaille(r.LabelRecordArtiste, 14, 8);
    });
    p.Etape(80, [&] {
        // The file's measured length, not the one the record holds.
        int32_t frequence = 0;
        const int32_t ms = Machine::VerificationDureeSon(lu->fichier, frequence);
        // Dividing by 1000.0 keeps the fraction for the rounding: 1999 ms shows as 2 seconds,
        // where integer division would give 1.
        r.LabelRecordChrono.Caption = DureeSecTexte(int32_t(ArrondiPair(double(ms) / 1000.0)), 3);
    });
    // More than display: DetermineNomDuFichierAEnregistrer takes the song's file for a card
    // recording from this caption.
    p.Etape(90, [&] { r.LabelRecordFichierSon.Caption = lu->fichier; });
    p.Etape(100, [&] { Machine::AnalyseMorceauInRecorder(0); });
}

// Both drop targets end here. The dragged code is cleared at the end even when the recorder
// refuses it, so a later drop cannot pick it up again.
void Place(const QString& nom) {
    Procedure p(QStringLiteral("FrmMain:") + nom);
    if (TrimBlancs(Mur::DragDropCodeMorceau).isEmpty()) return;
    const QString code = Mur::DragDropCodeMorceau;
    p.Etape(20, [&] {
        if (!PlacerMorceauRecorderPossible(true)) return;
        PanneauEnregistreur().LabelRecordMaxDuration.Caption.clear();
        EcritLabelRecordCode(code);
    });
    Mur::DragDropCodeMorceau.clear();
}

void Refuse(const QString& texte) {
    Boite(texte, BoutonsMsg::Critique);
}

// The recorder control's events.
void RecordingPosition(int32_t ms) {
    Procedure p(QStringLiteral("FrmMain:ActiveSoundRecorder1_RecordingPosition"));
    PanneauEnregistreurTuile& r = PanneauEnregistreur();
    p.Etape(10, [&] {
        Mur::AfficherChrono(r.LabelRecordChrono, int32_t(ArrondiPair(double(ms) / 1000.0)), -1);
        SignaleTuileModifiee(-1);
    });
    p.Etape(20, [&] {
        // The control reports its last position from inside its stop: the limit stops it once.
        static bool arretEnCours = false;
        const double limite = Val(r.LabelRecordMaxDuration.Caption);
        // Limit and position are in milliseconds, and the stop waits 350 beyond the limit: with
        // 30000 it comes at the first report of 30350 or more. A limit that is not above zero
        // never stops the recording.
        if (arretEnCours || !(limite > 0 && limite + 350 <= ms)) return;
        arretEnCours = true;
        // Used as a scope guard: the flag falls back to false on each way out, an exception from
        // GestionBtn included, so the next recording can be stopped too.
        const std::unique_ptr<bool, void (*)(bool*)> fin(&arretEnCours, [](bool* b) { *b = false; });
        Voisin<MurCartouches>().GestionBtn(0, 15);
    });
}

} // namespace

void InitGeneralRecorder() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralRecorder"));
    if (ApplicationEnFermeture) return;
    ColonneGaucheMur& g = ColonneGauche();
    PanneauEnregistreurTuile& r = PanneauEnregistreur();
    const int32_t type = TypeEntreeRecorder[0];
    // Type 1 needs nothing more; type 2 also needs a mono input on the card and an allocated pipe.
    // Any other type hides the panel.
    RecorderVisible = type == 1 || (type == 2 && Carte.NbMonoInput > 0 && Record().PipeAlloue);
    if (!RecorderVisible) {
        for (ControleTuile* c :
             {&g.ShapeRecorder, &r.LabelRecordTitre, &r.LabelRecordArtiste, &r.LabelRecordChrono,
              &g.ImageRecordGris, &g.ImageRecordJaune, &g.ImagePauseGris, &g.ImagePauseJaune,
              &g.ImageStopGris, &g.ImageStopJaune, &g.ImageVuMetre[0], &g.ImageVuMetre[1], &g.LabelVuMetre[0],
              &g.LabelVuMetre[1], &g.PictureDirectXRecordLevel})
            c->Visible = false;
        SignaleTuileModifiee(-1);
        return;
    }
    p.Etape(40, [&] {
        g.ShapeRecorder.BackColor = Couleur(12);
        r.LabelRecordTitre.BackColor = Couleur(13);
        for (ControleTuile* c : {&r.LabelRecordArtiste, &r.LabelRecordTitre, &r.LabelRecordChrono})
            c->ForeColor = Couleur(14);
    });
    if (type == 1) {
        p.Etape(50, [&] {
            for (ControleTuile* c :
                 {&g.ImageVuMetre[0], &g.ImageVuMetre[1], &g.LabelVuMetre[0], &g.LabelVuMetre[1]})
                c->Visible = false;
            g.PictureDirectXRecordLevel.BackColor = Rgb(28, 0, 0);
        });
        p.Etape(55, [&] {
            ActiveSoundRecorder* recorder = ActiveSoundRecorder1(0);
            WidgetsEnregistreur* w = WidgetsPanneauEnregistreur();
            if (!recorder || !w || !w->PictureDirectXRecordLevel) return;
            LevelMeter& meter = recorder->LevelMeter();
            if (!meter.Widget())
                meter.Create(w->PictureDirectXRecordLevel, Rgb(28, 0, 0), Rgb(245, 213, 0), Rgb(205, 92, 92));
            meter.Show(1);
        });
    } else {
        p.Etape(60, [&] {
            g.PictureDirectXRecordLevel.Visible = false;
            // -110 lies under the scale's lowest level of -60, so both covers take their full
            // height and the meter reads empty.
            AfficherVuMetre(0, 0, -110, -110);
        });
    }
    SignaleTuileModifiee(-1);
}

bool PlacerMorceauRecorderPossible(bool afficherMessage) {
    // The name under which the original reported its errors, kept for the incident lists.
    Procedure p(QStringLiteral("FrmMain:PlaverMorceauRecorderPossible"));
    const bool possible = !EnregistrementEnCours();
    if (!possible && afficherMessage)
        p.Etape(20, [&] {
            Boite(QStringLiteral("Impossible de placer le morceau dans le Recorder"),
                  BoutonsMsg::Information);
        });
    return possible;
}

void LabelRecordTitre_OLEDragDrop() {
    Place(QStringLiteral("LabelRecordTitre_OLEDragDrop"));
}

void LabelRecordArtiste_OLEDragDrop() {
    Place(QStringLiteral("LabelRecordArtiste_OLEDragDrop"));
}

void EcritLabelRecordCode(const QString& texte) {
    ControleTuile& label = PanneauEnregistreur().LabelRecordCode;
    // Writing the same text again does nothing, so the song is not reloaded. The code must be
    // changed through here: setting the caption directly would leave title, file and state machine
    // on the old song.
    if (label.Caption == texte) return;
    label.Caption = texte;
    LabelRecordCode_Change();
    SignaleTuileModifiee(-1);
}

void LabelRecordEject_Click() {
    Procedure p(QStringLiteral("FrmMain:LabelRecordEject_Click"));
    if (Record().RecordPret) return;
    PanneauEnregistreurTuile& r = PanneauEnregistreur();
    r.LabelRecordMaxDuration.Caption.clear();
    // With no song placed the code is already empty, and an empty write alone would be ignored as
    // unchanged. Going through the asterisk forces the change, which also clears the name shown
    // for a recording without a song.
    EcritLabelRecordCode(QStringLiteral("*"));
    EcritLabelRecordCode({});
    p.Etape(30, [&] {
        r.ShapeRecordCartoucheIn.Visible = false;
        for (int i = 0; i < NbTuiles; ++i)
            Tuile(i).ShapeRecordCartouche.Visible = false;
        SignaleTuileModifiee(-1);
    });
}

// The level is shown by shrinking a cover over the bar, so louder means a smaller height. The
// level is held to the scale first: -60 or less gives 1395, 18 or more gives 0, and -8 is 52/78 of
// the scale, or 930, which leaves 465.
int32_t HauteurCouvercleVuMetre(double niveau) {
    const double ratio = (std::clamp(niveau, NiveauBas, NiveauHaut) - NiveauBas) / (NiveauHaut - NiveauBas);
    return HauteurBarre - int32_t(ArrondiPair(ratio * HauteurBarre));
}

void AfficherVuMetre(int16_t recorder, int16_t genre, int32_t gauche, int32_t droite) {
    Procedure p(QStringLiteral("FrmMain:AfficherVuMetre"));
    Q_UNUSED(recorder);
    Q_UNUSED(genre); // both kinds of input share one scale
    ColonneGaucheMur& g = ColonneGauche();
    p.Etape(10, [&] {
        g.LabelVuMetre[0].Height = float(HauteurCouvercleVuMetre(gauche));
        g.LabelVuMetre[1].Height = float(HauteurCouvercleVuMetre(droite));
        SignaleTuileModifiee(-1);
    });
}

void ImageRecordGris_Click() {
    Procedure p(QStringLiteral("FrmMain:ImageRecordGris_Click"));
    const QString code = TrimBlancs(PanneauEnregistreur().LabelRecordCode.Caption);
    if (!code.isEmpty()) {
        // Rows are counted from 1. The loop goes on after a match in another state, since the same
        // song can sit in several cartridges.
        for (int lig = 1; lig <= TableurCartouches::NombreCartouches; ++lig) {
            if (TrimBlancs(Tableur().TextMatrix(lig, ColCart::Morceau)) != code) continue;
            const int etat = int(Val(Tableur().TextMatrix(lig, ColCart::Etat)));
            if (etat == 3) {
                Refuse(QStringLiteral(
                    "Vous ne pouvez pas enregistrer sur un titre dont la cartouche est ON AIR"));
                return;
            }
            if (etat == 2) {
                Refuse(QStringLiteral(
                    "Vous ne pouvez pas enregistrer sur un titre dont la cartouche est armée"));
                return;
            }
        }
    }
    Voisin<MurCartouches>().GestionBtn(0, 11);
}

void StartRecordAuto(int16_t recorder) {
    Procedure p(QStringLiteral("FrmMain:StartRecordAuto"));
    Q_UNUSED(recorder); // the program's one recorder
    // Goes through the button's own click, so an automatic start meets the same refusals for armed
    // and on-air cartridges.
    p.Etape(10, [] { ImageRecordGris_Click(); });
    // The card only arms the recording: the lit pause image releases it.
    p.Etape(20, [] {
        if (TypeEntreeRecorder[0] == 2) Voisin<MurCartouches>().GestionBtn(0, 14);
    });
}

void BrancheEvenementsRecorder() {
    // Remembers the recorder already connected, so repeated calls do not double its log lines and
    // position handling. QPointer turns null when the recorder is destroyed, so a new one is
    // connected afresh even at the same address.
    static QPointer<ActiveSoundRecorder> branche;
    ActiveSoundRecorder* recorder = ActiveSoundRecorder1(0);
    if (!recorder || branche == recorder) return;
    branche = recorder;
    auto ligne = [](const QString& texte) { TraceLog(-1, -1, -1, texte, false, true); };
    QObject::connect(recorder, &ActiveSoundRecorder::RecordingStarted, recorder,
                     [ligne](int16_t) { ligne(QStringLiteral("Recorder: Started")); });
    QObject::connect(recorder, &ActiveSoundRecorder::RecordingStopped, recorder,
                     [ligne](int16_t, int32_t resultat) {
                         ligne(QStringLiteral("Recorder: Stopped: Result: ") +
                               (resultat == 1 ? QStringLiteral("Ok") : QStringLiteral("Pb")));
                     });
    QObject::connect(recorder, &ActiveSoundRecorder::RecordingPosition, recorder,
                     [](int16_t, int32_t ms) { RecordingPosition(ms); });
}
