/*
 * Drives a recorder control through one recording: codec settings first, then the start into a
 * file, later a stop chosen from the control's status. The control's version picks the members
 * called, with 4.0 dividing the format and start calls and 3.0 the stop. Control calls run in
 * steps of a Procedure, so an exception is reported there and the code after it goes on. For the
 * calls that return a code, 0 is success and the rest go to AfficherErreurRURidaza.
 */
#include "audio/lib_directx_recorder.h"

#include "audio/controles_entree.h"
#include "audio/erreurs_player.h"
#include "audio/recorder_controle.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <QRegularExpression>

namespace {

const QString kSetFormat = QStringLiteral("Lib_DirectX:DirectXInSetRecordFormat");
const QString kRecordFile = QStringLiteral("Lib_DirectX:DirectXInRecordFile");
const QString kStopPipe = QStringLiteral("Lib_DirectX:DirectXInStopPipe");

void Ligne(int16_t recorder, const QString& texte) {
    TraceLog(-1, recorder, -1, texte, false, true);
}

// The MP3 preset of each characteristic (0 to 3); -1: none.
int32_t PresetMp3(int index) {
    // The table swaps the first two: index 0 gives preset 1 and index 1 gives preset 0. With
    // nothing selected (-1) the result is -1, and EcritFormat then leaves the control's preset as
    // it was.
    constexpr int32_t presets[] = {1, 0, 2, 3};
    return index >= 0 && index < 4 ? presets[index] : -1;
}

// Writes the format of DirectXRecorder(recorder) into the control, by the table of format codes.
void EcritFormat(Procedure& p, ActiveSoundRecorder& rec, int16_t recorder) {
    const int16_t format = DirectXRecorder[size_t(recorder)].Format;
    const int caracteristique = ::Setup().ComboFormatCaracteristiques.ListIndex();
    const double nombre = Val(::Setup().ComboFormatCaracteristiques.Texte());
    // Codes 0 to 4 pass unchanged, 5 becomes 6 and anything else falls back to 1: a stored 9 is
    // written as 1 and takes the switch's default branch, as format 1 does.
    const int32_t valeur = format >= 0 && format <= 4 ? format : format == 5 ? 6 : 1;
    const int32_t preset = PresetMp3(caracteristique);
    if (VersionControleRecorder >= 4.0f) {
        EncodingFormat& e = rec.EncodeFormatForSave();
        // Codes 0 to 3 go through SetFormatA and the rest through SetFormatB, so format 5 arrives
        // as SetFormatB(6). As this is a step of its own, an exception here still lets step 41
        // write the codec values.
        p.Etape(40, [&] { format <= 3 && format >= 0 ? e.SetFormatA(valeur) : e.SetFormatB(valeur); });
        p.Etape(41, [&] {
            switch (format) {
            case 2:
                e.Mp3.First = 0;
                if (preset >= 0) e.Mp3.Second = preset;
                break;
            case 3:
                rec.WmaValue = nombre;
                break;
            case 4:
                e.Ogg.First = 0;
                e.Ogg.Second = nombre;
                break;
            case 5:
                e.Aac.First = 0;
                e.Aac.Second = nombre;
                break;
            case 0:
                break;
            default:
                e.Wav.First = 1;
                break;
            }
        });
        return;
    }
    // Below 4.0 the same mapped code and codec values go straight onto the control; a format with
    // no value of its own, such as 0 or 1, changes EncodeFormat alone.
    p.Etape(42, [&] { rec.EncodeFormat = valeur; });
    p.Etape(43, [&] {
        if (format == 2 && preset >= 0) rec.Mp3Preset = preset;
        if (format == 3) rec.WmaValue = nombre;
        if (format == 4) rec.OggValue = nombre;
        if (format == 5) rec.AacValue = nombre;
    });
}

// A control call made in a step: an exception is reported under the procedure and counts as 0.
template <class F> int32_t Appel(Procedure& p, int32_t ligne, F&& membre) {
    int32_t code = 0;
    p.Etape(ligne, [&] { code = membre(); });
    return code;
}

} // namespace

bool DirectXInSetRecordFormat(int16_t NoRecorder, int16_t NoStream) {
    Procedure p(kSetFormat);
    if (ApplicationEnFermeture) return false;
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(NoRecorder);
    if (!rec) return false;
    const int32_t mode = Appel(p, 20, [&] {
        return VersionControleRecorder >= 4.0f ? rec->RecorderSetMode(0) : rec->RecorderSetModeLegacy(0);
    });
    if (mode != 0) {
        AfficherErreurRURidaza(mode, NoRecorder, NoStream, QStringLiteral("RecorderSetMode"), kSetFormat,
                               true);
        return false;
    }
    EcritFormat(p, *rec, NoRecorder);
    // A failure here is reported but does not change the answer: the format is already written, so
    // the caller may go on to record.
    const int32_t libere = Appel(p, 50, [&] { return rec->RecordedSound().FreeMemory(); });
    if (libere != 0)
        AfficherErreurRURidaza(libere, NoRecorder, -1, QStringLiteral("RecordedSound.FreeMemory"), kSetFormat,
                               true);
    return true;
}

bool DirectXInRecordFile(int16_t NoRecorder, int16_t NoStream, const QString& FichierSon) {
    Q_UNUSED(NoStream);
    Procedure p(kRecordFile);
    if (ApplicationEnFermeture) return false;
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(NoRecorder);
    if (!rec) return false;
    // These hold when neither text below gives a value. The parsers get the current value as their
    // default, so the selected text overrides the stored one where it says something: "48000 Hz,
    // 24 bits, mono" stored and "32000 Hz, stereo" selected give 32000, 2 and 24.
    int32_t frequence = 44100, canaux = 2, bits = 16;
    auto analyse = [&](const QString& texte) {
        frequence = DetermineFrequence(texte, frequence);
        canaux = DeterlineChannel(texte, canaux);
        bits = DetermineBit(texte, bits);
    };
    p.Etape(30, [&] {
        const QString stockee = DirectXRecorder[size_t(NoRecorder)].LibQuality.trimmed();
        if (!stockee.isEmpty()) analyse(stockee);
    });
    p.Etape(40, [&] {
        const ControleCombo& qualites = ::Setup().ComboInputQuality;
        if (qualites.ListIndex() >= 0 && !qualites.Texte().trimmed().isEmpty())
            analyse(qualites.Texte().trimmed());
    });
    const bool recente = VersionControleRecorder >= 4.0f;
    const QString membre = recente ? QStringLiteral("StartFromDirectSoundDevice")
                                   : QStringLiteral("RecorderStartParam: Frequency: %1 Channel: %2 Bit: %3")
                                         .arg(frequence)
                                         .arg(canaux)
                                         .arg(bits);
    const int32_t code = Appel(p, 50, [&] {
        // A path the drive map cannot place (logged by it) cannot be recorded into.
        const std::optional<QString> chemin = CheminNatif(FichierSon);
        if (!chemin) return CodesRecorder::CreationFichierEchouee;
        if (recente)
            return rec->StartFromDirectSoundDevice(int16_t(::Setup().ComboPeripheriqueIn.ListIndex()),
                                                   int16_t(::Setup().ComboCanalIn.ListIndex()), *chemin);
        return rec->RecorderStartParam(frequence, canaux, bits, *chemin);
    });
    if (code == 0) {
        Ligne(NoRecorder, QStringLiteral("Record: Start"));
        return true;
    }
    // An already initialised control is reported too, with the last argument false, yet the answer
    // is true; the "Record: Start" line is not written in that case.
    const bool toleree = code == CodesRecorder::DejaInitialise;
    AfficherErreurRURidaza(code, NoRecorder, -1, membre, kRecordFile, !toleree);
    return toleree;
}

bool DirectXInStopPipe(int16_t NoRecorder) {
    Procedure p(kStopPipe);
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(NoRecorder);
    if (!rec) return false;
    // Stays false when the status is none of those handled below, so an idle control answers false
    // without a failed call.
    bool fait = false;
    if (VersionControleRecorder >= 3.0f) {
        int16_t statut = 0;
        p.Etape(10, [&] { statut = rec->GetRecorderStatus(); });
        static const char* const noms[] = {
            nullptr, "RECORD_STATUS_RECORDING", "RECORD_STATUS_SILENT",        nullptr,
            nullptr, "RECORD_STATUS_PLAYING",   "RECORD_STATUS_PLAYING_PAUSED"};
        // The range test must come before the lookup; a status outside 1 to 6, or one with a null
        // entry such as 3, is logged as a number.
        const bool nomme = statut >= 1 && statut <= 6 && noms[statut];
        Ligne(NoRecorder, QStringLiteral("Recorder Status: ") +
                              (nomme ? QString::fromLatin1(noms[statut]) : QString::number(statut)));
        // 1 and 2 are recording states and stop the control itself; 5 and 6 are playback states
        // and stop its recorded sound. If reading the status threw, it is still 0 and nothing is
        // stopped.
        if (statut == 1 || statut == 2 || statut == 5 || statut == 6) {
            const bool enregistrement = statut <= 2;
            const int32_t code =
                Appel(p, 20, [&] { return enregistrement ? rec->Stop() : rec->RecordedSound().Stop(); });
            fait = code == 0;
            if (!fait)
                AfficherErreurRURidaza(code, NoRecorder, -1,
                                       enregistrement ? QStringLiteral("Stop")
                                                      : QStringLiteral("RecordedSound.Stop"),
                                       kStopPipe, true);
        }
    } else {
        const int32_t code = Appel(p, 30, [&] { return rec->RecorderStop(); });
        // On these older controls ErreurInconnue is reported but counts as stopped, so the stop
        // line is logged and the answer is true.
        fait = code == 0 || code == CodesRecorder::ErreurInconnue;
        if (code != 0)
            AfficherErreurRURidaza(code, NoRecorder, -1, QStringLiteral("RecorderStop"), kStopPipe, !fait);
    }
    if (fait) Ligne(NoRecorder, QStringLiteral("Record: Stop"));
    return fait;
}

int32_t DetermineFrequence(const QString& texte, int32_t defaut) {
    // Six characters leave room for a rate such as 192000; "44100 Hz" is cut to "44100 " and read
    // as 44100. A text that does not begin with a number reads as 0 and takes the default.
    const auto f = int32_t(ArrondiEntier(Val(texte.left(6))));
    return f == 0 ? defaut : f;
}

int32_t DeterlineChannel(const QString& texte, int32_t defaut) {
    Q_UNUSED(defaut);
    return InStrTexte(texte, QStringLiteral("mono")) > 0 ? 1 : 2;
}

int32_t DetermineBit(const QString& texte, int32_t defaut) {
    // The depth the description gives ("24 bits", "8-bit"); an older text only says " 16" or nothing.
    static const QRegularExpression depth(QStringLiteral("(\\d+)\\s*-?\\s*bit"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The number has to be followed by "bit", so in "44100 Hz, 16 bits, stereo" the rate is passed
    // over and 16 is returned.
    if (const auto m = depth.match(texte); m.hasMatch()) return m.captured(1).toInt();
    if (InStrTexte(texte, QStringLiteral(" 16")) > 0) return 16;
    return defaut;
}
