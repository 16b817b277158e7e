#include "wall/codes_enregistreur.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/erreurs_player.h"
#include "audio/flux_carte.h"
#include "audio/horloges_carte.h"
#include "audio/lib_directx.h"
#include "audio/lib_directx_recorder.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "carts/mise_a_jour_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/sons_en_place.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/code_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/audioengine/decoder.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"
#include "wall/colonne_gauche.h"
#include "wall/tuile_cartouche.h"

#include <algorithm>

namespace {

const QString Nom = QStringLiteral("FrmMain:GestionBtn");
constexpr int32_t FrequenceParDefaut = 48000;
// The work after a stop runs once per recording: a stop nested in its yields ends before it.
bool traitementEnCours = false;

PCXPipeInRecord& Record() {
    return PCXPipeIn[NoRecorder];
}

int32_t TypeEntree() {
    return TypeEntreeRecorder[NoRecorder];
}

void Ligne(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void Montre(ControleTuile& allume, ControleTuile& eteint) {
    allume.Visible = true;
    eteint.Visible = false;
}

void Redessine() {
    SignaleTuileModifiee(-1);
}

int32_t HorlogeCarte() {
    return Setup().ComboClockNoBoardIn.ListIndex();
}
int16_t HorlogeUer() {
    return static_cast<int16_t>(Setup().ComboClockUERIn.ListIndex());
}

// ---- 11 and 12: record ------------------------------------------------------------------------------

void Enregistre(Procedure& p, int16_t noCartouche) {
    if (Record().RecordPret) {
        // One recording at a time: a second start would take the running one's file (the record image
        // can be turned back to idle while it runs), and while the last one is still being put in place
        // its conversion may be running.
        Ligne(Record().RecordEnCours
                  ? QStringLiteral("Recorder: a recording is under way: record refused")
                  : QStringLiteral("Recorder: a recording is still being stopped: record refused"));
        return;
    }
    bool ok = false;
    QString fichier;
    p.Etape(110, [&] {
        if (TypeEntree() == 1) {
            ok = DirectXInSetRecordFormat(NoRecorder, 0) &&
                 Voisin<EnregistreurMur>().DetermineNomDuFichierAEnregistrer(NoRecorder, fichier) &&
                 DirectXInRecordFile(NoRecorder, 0, fichier);
        } else if (TypeEntree() == 2) {
            DigitalRecordActivation(NoRecorder, true, HorlogeCarte(), HorlogeUer());
            ok = Voisin<EnregistreurMur>().ZEDOvudaInSetRecordFormat(NoRecorder, int16_t{0}) &&
                 Voisin<EnregistreurMur>().DetermineNomDuFichierAEnregistrer(NoRecorder, fichier) &&
                 Voisin<EnregistreurMur>().ZEDOvudaInRecordFile(NoRecorder, int16_t{0}, fichier);
        }
    });
    if (!ok) return;
    Record().RecordPret = Record().RecordEnCours = true;
    Record().AbandonDisquePlein = false;
    ColonneGaucheMur& g = ColonneGauche();
    Q_UNUSED(noCartouche);
    Montre(g.ImageRecordJaune, g.ImageRecordGris);
    if (TypeEntree() == 2) {
        // The card's recording is only prepared: the lit pause image invites the operator to start it.
        Montre(g.ImagePauseJaune, g.ImagePauseGris);
        Record().RecordDemarre = false;
    } else {
        Record().RecordDemarre = true;
    }
    PanneauEnregistreur().LabelRecordChrono.Caption = QStringLiteral("0:00");
}

// ---- 13 and 14: pause, start or resume ----------------------------------------------------------------

bool PauseCarte(bool pause) {
    const bool ok = HandleZEDOvuda && HandleZEDOvuda->TOOLPipePause(0, Record().PipeHandle, pause) != 0;
    if (!ok)
        GestionErreurZEDOvuda(NoRecorder, Nom,
                              pause ? QStringLiteral("TOOLPipePause (True)")
                                    : QStringLiteral("TOOLPipePause (False)"));
    return ok;
}

bool PauseControle(bool pause) {
    ActiveSoundRecorder* r = ActiveSoundRecorder1(NoRecorder);
    const int32_t code = !r ? CodesRecorder::NonInitialise : pause ? r->RecorderPause() : r->RecorderResume();
    if (code != 0)
        AfficherErreurRURidaza(code, NoRecorder, -1,
                               pause ? QStringLiteral("RecorderPause") : QStringLiteral("RecorderResume"),
                               Nom, true);
    return code == 0;
}

bool PauseBackEnd(bool pause) {
    if (TypeEntree() == 1) return PauseControle(pause);
    if (TypeEntree() == 2) return PauseCarte(pause);
    return false;
}

// The lit pause image shows a pause that the back-end holds, never a failed one.
void Pause(Procedure& p) {
    const PCXPipeInRecord& r = Record();
    if (!(r.RecordPret && r.RecordEnCours && r.RecordDemarre)) return;
    bool ok = false;
    p.Etape(130, [&] { ok = PauseBackEnd(true); });
    if (ok) Montre(ColonneGauche().ImagePauseJaune, ColonneGauche().ImagePauseGris);
}

bool DemarreCarte() {
    DigitalRecordActivation(NoRecorder, true, HorlogeCarte(), HorlogeUer());
    return Voisin<EnregistreurMur>().ZEDOvudaInPipeStart(NoRecorder) &&
           Voisin<EnregistreurMur>().ZEDOvudaInStreamStart(NoRecorder, int16_t{0});
}

void Reprend(Procedure& p) {
    PCXPipeInRecord& r = Record();
    if (!(r.RecordPret && r.RecordEnCours)) return;
    bool ok = false;
    p.Etape(140, [&] { ok = r.RecordDemarre ? PauseBackEnd(false) : DemarreCarte(); });
    if (!ok) return;
    r.DebutRecord = HorlogeCourante().Maintenant();
    r.RecordDemarre = true;
    Montre(ColonneGauche().ImagePauseGris, ColonneGauche().ImagePauseJaune);
}

// ---- 15: stop and what follows ------------------------------------------------------------------------

bool ArreteBackEnd() {
    if (TypeEntree() == 1) return DirectXInStopPipe(NoRecorder);
    if (TypeEntree() != 2) return false;
    const bool ok = Voisin<EnregistreurMur>().ZEDOvudaInStopPipe(NoRecorder);
    DigitalRecordActivation(NoRecorder, false, HorlogeCarte(), HorlogeUer());
    if (ok) Voisin<EnregistreurMur>().AfficherVuMetre(NoRecorder, 0, -110.0f, -110.0f);
    return ok;
}

void PanneauArrete() {
    ColonneGaucheMur& g = ColonneGauche();
    Montre(g.ImageStopJaune, g.ImageStopGris);
    PanneauEnregistreur().LabelRecordMaxDuration.Caption.clear();
    Redessine();
    Cede();
    for (ControleTuile* c : {&g.ImageRecordGris, &g.ImagePauseGris, &g.ImageStopGris})
        c->Visible = true;
    for (ControleTuile* c : {&g.ImageRecordJaune, &g.ImagePauseJaune, &g.ImageStopJaune})
        c->Visible = false;
}

void FichierNonTrouve(const QString& fichier) {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(QStringLiteral("Fichier enregistré non trouvé:\r\n\r\n") + fichier,
                       BoutonsMsg::Critique | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
    FeuillesPremierPlan(0);
    Ligne(QStringLiteral("Recorder: Sound file not found: ") + fichier);
}

// A sound worth giving to a song: not empty, and it decodes.
bool SonUtilisable(const QString& fichier) {
    return File_Exist(fichier, Nom, true) && SonDecodable(fichier);
}

// The conversion's target beside the song's sound, with the same extension (which sets its format); the
// finished conversion takes the song's sound's place in one rename.
QString FichierTemporaire(const QString& morceau) {
    return SonEnregistreAcote(morceau);
}

bool RemplaceFichier(const QString& source, const QString& cible) {
    return MetSonEnPlace(source, cible, QStringLiteral("Recorder"));
}

struct SonEnregistre {
    QString fichier;      // what the song record is to point at, empty: leave the record alone
    bool annonce = false; // the song's own sound file is in place: the planning may be told
};

// The control recorded into a file of its own, which becomes the song's sound file by conversion: into
// a temporary file next to it, which replaces the song's sound only once complete. The conversion
// frequency is read from the first output pipe but never written back into its record. A failed
// conversion leaves the song with its previous sound; the dated recording stays where it is.
SonEnregistre SonDuControle(Procedure& p) {
    const PanneauEnregistreurTuile& panneau = PanneauEnregistreur();
    const QString rec = panneau.LabelRecordFichierSonDirectX.Caption;
    const QString morceau = panneau.LabelRecordFichierSon.Caption;
    Ligne(QStringLiteral("Recorder: Convert sound file: ") + rec + QStringLiteral(" to ") + morceau);
    if (!File_Exist(rec, Nom)) {
        FichierNonTrouve(rec);
        return {};
    }
    const size_t pipe = static_cast<size_t>(std::clamp<int>(Mur::StationCourante, 0, 3));
    const int32_t frequence =
        PCXPipeOut[pipe].Frequency != 0 ? PCXPipeOut[pipe].Frequency : FrequenceParDefaut;
    const QString temporaire = FichierTemporaire(morceau);
    bool converti = false;
    p.Etape(170, [&] {
        converti = Voisin<ConversionMur>().ConvertSon(frequence, rec, temporaire, true, false) &&
                   SonUtilisable(temporaire) && RemplaceFichier(temporaire, morceau);
    });
    if (converti) return {morceau, true};
    if (File_Exist(temporaire, Nom)) File_Delete(temporaire);
    Ligne(QStringLiteral("Recorder: Conversion failed, the song keeps its sound: ") + rec);
    return {};
}

// The card recorded straight into the song's sound file.
SonEnregistre SonDeLaCarte() {
    const QString morceau = PanneauEnregistreur().LabelRecordFichierSon.Caption;
    if (!File_Exist(morceau, Nom)) {
        Ligne(QStringLiteral("Recorder: Sound file not found: ") + morceau);
        return {};
    }
    if (!SonUtilisable(morceau)) {
        Ligne(QStringLiteral("Recorder: the recording left no sound: ") + morceau);
        return {};
    }
    return {morceau, true};
}

void Avertit(Procedure& p, const QString& code) {
    const QString message = MessageEnregistre(code);
    const FrmSetup& s = Setup();
    for (size_t i = 0; i < s.TexteUDPIPCibleAvertir.size(); ++i) {
        const QString hote = TrimBlancs(s.TexteUDPIPCibleAvertir[i].Texte());
        const QString port = TrimBlancs(s.TexteUDPPortCibleAvertir[i].Texte());
        if (hote.isEmpty() || port.isEmpty()) continue;
        p.Etape(190, [&] { Voisin<ReseauMur>().SendDataUDPPlanning(hote, port, message); });
    }
}

void Traite(Procedure& p) {
    const PanneauEnregistreurTuile& panneau = PanneauEnregistreur();
    if (TrimBlancs(panneau.LabelRecordCode.Caption).isEmpty()) return;
    // The code names the song's file and goes into the notice: only a plain song code does.
    const auto controle = CodeMorceauControle(panneau.LabelRecordCode.Caption, Nom);
    if (!controle) return;
    const QString code = *controle;
    SonEnregistre son;
    if (TypeEntree() == 1)
        son = SonDuControle(p);
    else if (TypeEntree() == 2)
        son = SonDeLaCarte();
    if (son.fichier.isEmpty()) return;
    p.Etape(180, [&] {
        MAJDataMorceau(code, son.fichier, TrimBlancs(panneau.LabelRecordTitre.Caption),
                       TrimBlancs(panneau.LabelRecordArtiste.Caption), true);
    });
    if (son.annonce) Avertit(p, code);
}

void Arrete(Procedure& p) {
    bool ok = false;
    p.Etape(150, [&] { ok = ArreteBackEnd(); });
    if (!ok) return;
    p.Etape(160, [&] { PanneauArrete(); });
    PCXPipeInRecord& r = Record();
    r.RecordEnCours = false;
    if (!r.RecordDemarre && !r.RecordPret) return;
    if (traitementEnCours) return;
    if (!r.RecordDemarre) {
        // Armed and stopped before its release, or judged empty by the back-end: nothing was recorded,
        // so the song keeps its sound and nobody is told. A take the disk could not hold is said as such.
        Ligne(
            r.AbandonDisquePlein
                ? QStringLiteral("Recorder: the take was dropped because the disk was full, the song is left "
                                 "as it was")
                : QStringLiteral("Recorder: nothing recorded, the song is left as it was"));
        r.RecordPret = r.AbandonDisquePlein = false;
        return;
    }
    traitementEnCours = true;
    Traite(p);
    traitementEnCours = false;
    r.RecordPret = r.RecordDemarre = false;
}

// ---- 17 and 18: a cart's pause and resume -----------------------------------------------------------

void PauseCartouche(Procedure& p, int16_t noCartouche, bool pause) {
    const int ligne = TableurCartouches::Ligne(noCartouche);
    const auto pipe = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)));
    const auto flux = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Stream)));
    if (pipe < 0 || pipe >= static_cast<int16_t>(TypeSortiePipe.size())) return;
    p.Etape(200, [&] {
        if (TypeSortiePipe[static_cast<size_t>(pipe)] == 1)
            DirectXOutPause(pipe, flux, static_cast<int16_t>(ligne), pause);
        else if (TypeSortiePipe[static_cast<size_t>(pipe)] == 2)
            ZEDOvudaOutPause(pipe, flux, static_cast<int16_t>(ligne), pause);
    });
}

} // namespace

bool SonDecodable(const QString& fichier) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return false;
    QString erreur;
    const auto decodeur = audioengine::Decoder::open(*natif, 48000, &erreur);
    std::array<float, 2 * 1152> bloc{};
    return decodeur && decodeur->read(bloc.data(), 1152) > 0;
}

QString MessageEnregistre(const QString& codeMorceau) {
    return QStringLiteral("<Info:Recorded><Song:") + Cadrer(codeMorceau, {}, 8) + u'>';
}

void CodesEnregistreurMur(int16_t noCartouche, int16_t code) {
    Procedure p(Nom);
    if (ApplicationEnFermeture || noCartouche < 0 || noCartouche >= TableurCartouches::NombreCartouches)
        return;
    ColonneGaucheMur& g = ColonneGauche();
    switch (code) {
    case 11:
        Enregistre(p, noCartouche);
        break;
    case 12:
        Montre(g.ImageRecordGris, g.ImageRecordJaune);
        break;
    case 13:
        Pause(p);
        break;
    case 14:
        Reprend(p);
        break;
    case 15:
        Arrete(p);
        break;
    case 17:
    case 18:
        PauseCartouche(p, noCartouche, code == 17);
        return;
    default:
        return;
    }
    Redessine();
}

void ReinitialiseCodesEnregistreur() {
    traitementEnCours = false;
}
