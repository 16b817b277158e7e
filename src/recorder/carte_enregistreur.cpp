/*
 * Drives the card's record pipe, turning the choices of the settings page into card calls. The
 * format comes from FormatDemande(), the overwrite mode, start condition and positions from
 * LitPage(), and the pipe's handle and stream masks from the shared PCXPipeIn table. The take is
 * recorded beside the song's sound: a failed arming abandons it, and an accepted pipe stop has it
 * judged, then put in place or dropped. Each card call works inside a step of a Procedure and
 * leaves its outcome in a flag that starts as false.
 */
#include "recorder/carte_enregistreur.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/tailles_fichiers.h"
#include "foundation/vb.h"
#include "recorder/nom_fichier.h"
#include "settings/setup.h"
#include "wall/codes_enregistreur.h"
#include "wall/tuile_cartouche.h"

#include <array>

namespace {

const QString Classe = QStringLiteral("FrmMain:");
// Indexed by the overwrite option's number, which is also the mode passed to the card, so the
// order must match the page's options.
const std::array<const char*, 5> ModesEcrasement = {"RECORD_MODE_SAFE", "RECORD_MODE_ERASE",
                                                    "RECORD_MODE_APPEND", "RECORD_MODE_REPLACE_SAFE",
                                                    "RECORD_MODE_REPLACE_CUT"};
const std::array<const char*, 3> Conditions = {"ASAP", "ONSTART", "ASAEOF"};

void Ligne(int16_t pipe, int16_t flux, const QString& texte) {
    TraceLog(-1, pipe, flux, texte, false, true);
}

PCXPipeInRecord& Pipe(int16_t pipe) {
    return PCXPipeIn[size_t(pipe == 0 ? 0 : 0)];
}

int32_t Masque(int16_t pipe, int16_t flux) {
    // The index is held within 0 to 23, so a stream number of -1 reads the first mask and 30 reads
    // the last.
    return Pipe(pipe).StreamHwnd[size_t(std::clamp<int>(flux, 0, 23))];
}

// The whole number a box holds (halves to even), 0 for a text that is no number.
int32_t Entier(const QString& texte) {
    return int32_t(ArrondiPair(Val(texte)));
}

bool Rapporte(int16_t pipe, const QString& procedure, const QString& libelle) {
    GestionErreurZEDOvuda(pipe, Classe + procedure, libelle, true, true);
    return false;
}

} // namespace

// A song code on the recorder panel overrides the settings page: the take is then layer 2 at 256
// and 48000 whatever the boxes say. The values follow the field order of FormatEnregistrement:
// compression, file type, layer, bit rate, auxiliary, frequency.
FormatEnregistrement FormatDemande() {
    if (!TrimBlancs(PanneauEnregistreur().LabelRecordCode.Caption).isEmpty()) return {1, 0, 2, 256, 1, 48000};
    const FrmSetup& s = Setup();
    const auto debit = int16_t(ArrondiPair(Val(s.ComboRecordFormatBitRate.Texte())));
    const auto frequence = int32_t(ArrondiPair(Val(s.ComboRecordFormatFrequence.Texte())));
    // Any compression choice but the first ignores the bit rate and layer boxes and keeps only the
    // frequency.
    if (s.ComboRecordFormatCompression.ListIndex() != 0) return {16, 1, 1, 0, 1, frequence};
    switch (s.ComboRecordFormatLayer.ListIndex()) {
    // The first layer choice fixes the frequency at 48000; the second takes it from the box.
    case 0:
        return {1, 0, 2, debit, 1, 48000};
    case 1:
        return {1, 0, 3, debit, 0, frequence};
    default:
        return {1, 0, 0, debit, 0, 0};
    }
}

bool ZEDOvudaInSetRecordFormat(int16_t index, int16_t flux) {
    const QString nom = QStringLiteral("ZEDOvudaInSetRecordFormat");
    Procedure p(Classe + nom);
    if (ApplicationEnFermeture) return false;
    bool ok = false;
    p.Etape(20, [&] {
        const FormatEnregistrement f = FormatDemande();
        // Without a card handle the call is skipped and ok stays false, so the missing card is
        // reported like a refusal.
        ok = HandleZEDOvuda &&
             HandleZEDOvuda->TOOLStreamSetRecordFormatEx(Pipe(index).PipeHandle, Masque(index, flux), 0,
                                                         f.compression, f.typeFichier, f.layer, f.debit,
                                                         f.auxiliaire, 0, f.frequence, 24576, 0) != 0;
        if (ok)
            Ligne(index, -1, QStringLiteral("Set Record Format |IN Ok"));
        else
            Rapporte(index, nom, QStringLiteral("TOOLStreamSetRecordFormatEx |IN"));
    });
    return ok;
}

namespace {

// What the page asks for when a file is armed. The zero defaults matter: positions that the chosen
// mode does not use reach the card as 0.
struct Armement {
    bool seuil = false;
    int16_t condition = 0, mode = 0;
    int32_t debut = 0, fin = 0;
    float seuilDebut = 0, seuilFin = 0;
    int32_t dureeDebut = 0, dureeFin = 0;
};

Armement LitPage() {
    const FrmSetup& s = Setup();
    Armement a;
    a.seuil = s.ComboRecorderStartConditionOnStart.ListIndex() == 1;
    // With no option selected a negative index becomes 0, the first condition (ASAP); the
    // overwrite mode below falls back to RECORD_MODE_SAFE the same way.
    a.condition = int16_t(std::max(0, s.OptionRecorderStartCondition.Choisi()));
    a.seuilDebut = float(Val(s.ComboRecorderStartConditionSeuilStart.Texte()));
    a.seuilFin = float(Val(s.ComboRecorderStartConditionSeuilEnd.Texte()));
    a.dureeDebut = Entier(s.TexteRecorderStartConditionStartDuration.Texte());
    a.dureeFin = Entier(s.TexteRecorderStartConditionEndDuration.Texte());
    a.mode = int16_t(std::max(0, s.OptionRecorderOverWrite.Choisi()));
    // Only the two replace modes read positions. Mode 3 has a start and an end; mode 4 has its own
    // start box and leaves the end at 0, which the log names RECORD_UNTIL_STOP.
    if (a.mode == 3) {
        a.debut = Entier(s.TexteRecorderStartPos.Texte());
        a.fin = Entier(s.TexteRecorderEndPos.Texte());
    } else if (a.mode == 4) {
        a.debut = Entier(s.TexteRecorderStartPosCut.Texte());
    }
    return a;
}

void FichierEnCours() {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(QStringLiteral("Fichier en cours d'utilisation. Record impossible"),
                       BoutonsMsg::Critique | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
    FeuillesPremierPlan(0);
}

// A mode outside the table is logged as its number instead of reading past the array.
QString NomMode(int16_t mode) {
    return mode >= 0 && mode < int16_t(ModesEcrasement.size())
               ? QString::fromLatin1(ModesEcrasement[size_t(mode)])
               : QString::number(mode);
}

} // namespace

// Arms the file; the recording itself needs the pipe and stream starts. Both failing exits abandon
// the recording beside the song's sound, so an unsuccessful arming does not leave one pending.
bool ZEDOvudaInRecordFile(int16_t pipe, int16_t flux, const QString& fichier) {
    const QString nom = QStringLiteral("ZEDOvudaInRecordFile");
    Procedure p(Classe + nom);
    if (ApplicationEnFermeture || !ZEDOvudaDisponible || !HandleZEDOvuda) {
        AbandonneEnregistrementAcote(QStringLiteral("not armed"));
        return false;
    }
    bool ok = false;
    Armement a;
    p.Etape(20, [&] { a = LitPage(); });
    // The card works on this machine's files.
    const QString natif = CheminNatif(fichier).value_or(QString());
    p.Etape(30, [&] {
        // A path with no native form never reaches the card; ok stays false and the exit below
        // abandons the take.
        if (natif.isEmpty()) return;
        const int32_t handle = Pipe(pipe).PipeHandle, masque = Masque(pipe, flux);
        if (a.seuil) {
            // Each duration goes in twice, once with 2000 added: a start duration of 500 is passed
            // as 2500 and 500, and the end duration follows the same pattern.
            ok = HandleZEDOvuda->TOOLRecordFileOnThreshold(
                     handle, masque, natif, a.mode, a.condition, a.debut, a.fin, a.dureeDebut + 2000,
                     a.seuilDebut, a.dureeDebut, a.dureeFin + 2000, a.seuilFin, a.dureeFin) != 0;
            if (ok)
                Ligne(pipe, flux, QStringLiteral("Record file On Threshold active for: ") + fichier);
            else
                Rapporte(pipe, nom, QStringLiteral("TOOLRecordFileOnThreshold |IN"));
            return;
        }
        ok = HandleZEDOvuda->TOOLRecordFile(handle, masque, natif, a.mode, a.condition, a.debut, a.fin) != 0;
        if (ok) {
            Ligne(pipe, flux, QStringLiteral("Record file active for: ") + fichier);
        } else if (HandleZEDOvuda->TOOLGetLastError(0, -1) == soundcard::CodesCarte::FichierEnCours) {
            FichierEnCours();
        } else {
            Rapporte(pipe, nom, QStringLiteral("TOOLRecordFile |IN"));
        }
    });
    if (!ok) {
        AbandonneEnregistrementAcote(QStringLiteral("not armed"));
        return false;
    }
    p.Etape(40, [&] {
        Ligne(pipe, flux, QStringLiteral("OverWriteMode: ") + NomMode(a.mode));
        Ligne(pipe, flux,
              QStringLiteral("StartCondition: ") +
                  QString::fromLatin1(Conditions[size_t(std::min<int>(a.condition, 2))]));
        Ligne(pipe, flux,
              QStringLiteral("StartPosition: %1 EndPosition: ").arg(a.debut) +
                  (a.fin == 0 ? QStringLiteral("RECORD_UNTIL_STOP") : QString::number(a.fin)));
    });
    return true;
}

bool ZEDOvudaInPipeStart(int16_t pipe) {
    const QString nom = QStringLiteral("ZEDOvudaInPipeStart");
    Procedure p(Classe + nom);
    bool ok = false;
    p.Etape(10, [&] {
        ok = HandleZEDOvuda && HandleZEDOvuda->TOOLPipeStart(0, Pipe(pipe).PipeHandle) != 0;
        if (ok)
            Ligne(pipe, -1, QStringLiteral("Start Pipe |IN"));
        else
            Rapporte(pipe, nom, QStringLiteral("TOOLPipeStart |IN"));
    });
    return ok;
}

// Starts one stream, chosen by its mask, where ZEDOvudaInPipeStart() starts the pipe as a whole
// and logs with stream -1.
bool ZEDOvudaInStreamStart(int16_t pipe, int16_t flux) {
    const QString nom = QStringLiteral("ZEDOvudaInStreamStart");
    Procedure p(Classe + nom);
    bool ok = false;
    p.Etape(10, [&] {
        ok = HandleZEDOvuda &&
             HandleZEDOvuda->TOOLStreamStart(0, Pipe(pipe).PipeHandle, Masque(pipe, flux)) != 0;
        if (ok)
            Ligne(pipe, flux,
                  QStringLiteral("Start Recording: ") + PanneauEnregistreur().LabelRecordFichierSon.Caption);
        else
            Rapporte(pipe, nom, QStringLiteral("TOOLStreamStart |IN"));
    });
    return ok;
}

namespace {

// Under what a recording's frames need to be written: the card could not keep the take.
constexpr int64_t OctetsMinEnregistrement = 64 * 1024;

bool DisquePleinSous(const QString& fichier) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return false;
    const int64_t libres = OctetsLibresNatif(*natif);
    // Full means fewer than 65536 free bytes. A path that cannot be converted or a negative answer
    // counts as not full, so the disk is not blamed without a figure.
    return libres >= 0 && libres < OctetsMinEnregistrement;
}

// After the card stopped: the recording beside the song's sound takes its place only when it ran and
// left a sound that decodes; otherwise it is dropped and the song keeps its sound.
void JugeEnregistrement() {
    PCXPipeInRecord& r = PCXPipeIn[0];
    // No recording beside the song means there is nothing to judge, and the pipe's flags are left
    // alone.
    const QString fichier = EnregistrementAcote();
    if (fichier.isEmpty()) return;
    QString raison;
    const bool present = File_Exist(fichier, {}, true);
    if (!r.RecordDemarre)
        raison = QStringLiteral("stopped before its release");
    else if ((!present || !SonDecodable(fichier)) && DisquePleinSous(fichier))
        raison = QStringLiteral("the disk was full");
    else if (!present)
        raison = QStringLiteral("nothing recorded");
    else if (!SonDecodable(fichier))
        raison = QStringLiteral("the recording does not decode");
    if (raison.isEmpty()) {
        if (PlaceEnregistrementAcote()) return;
    } else {
        AbandonneEnregistrementAcote(raison);
        // The flag is set by comparing the reason's text, so rewording that reason means changing
        // it in both places.
        r.AbandonDisquePlein = raison == u"the disk was full";
    }
    r.RecordDemarre = false;
}

} // namespace

bool ZEDOvudaInStopPipe(int16_t pipe) {
    const QString nom = QStringLiteral("ZEDOvudaInStopPipe");
    Procedure p(Classe + nom);
    bool ok = false;
    p.Etape(10, [&] {
        ok = HandleZEDOvuda && HandleZEDOvuda->TOOLPipeStop(0, Pipe(pipe).PipeHandle) != 0;
        if (ok)
            Ligne(pipe, -1, QStringLiteral("Pipe |IN stopped"));
        else
            Rapporte(pipe, nom, QStringLiteral("TOOLPipeStop |IN"));
    });
    // The take is judged only after the card accepted the stop; after a refusal the pipe may still
    // be writing the file.
    if (ok) p.Etape(20, [&] { JugeEnregistrement(); });
    return ok;
}
