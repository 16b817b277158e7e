// Clocks of the card pipes and their digital routing.

#include "audio/horloges_carte.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

namespace {

// Sets the clocks of the card's output pipes and record pipe, chooses the digital format or source
// they use, and logs the outcome. A card call that fails returns 0, and the latest answer sits in
// the shared RetourTOOL until the next call overwrites it. A refused clock is replaced by CLOCK_NO
// in a second attempt. The results are kept in PCXPipeOut, PCXPipeIn and the EntreeNumerique
// flags, which later clock and record requests consult first to drop those that would change
// nothing.
const QString kHorlogeAppelant = QStringLiteral("Lib_PCX_ZQ:PipeOutSetClock");
const QString kActivation = QStringLiteral("Lib_PCX_ZQ:DigitalRecordActivation");
// The last resort when another clock is refused. A refusal of this value itself is not retried,
// since the second call would be identical.
constexpr int32_t kSansHorloge = 4;

// Gives an empty string for a value without a name here, such as the rate 44100; callers test for
// that and print the number instead.
QString NomHorloge(int32_t valeur) {
    switch (valeur) {
    case 0:
        return QStringLiteral("CLOCK_DIGITAL");
    case 4:
        return QStringLiteral("CLOCK_NO");
    case 5:
        return QStringLiteral("CLOCK_DIGITAL_SYNCHRO");
    case 6:
        return QStringLiteral("CLOCK_WORD_CLOCK");
    case 7:
        return QStringLiteral("CLOCK_COBRANET_CLOCK");
    case 10:
        return QStringLiteral("CLOCK_IP_CLOCK");
    default:
        return QString();
    }
}

// "TOOLPipeSetClockEx |OUT fail to set to CLOCK_WORD_CLOCK. Change to CLOCK_NO" (side "OUT" or "IN").
QString LigneRefus(const QString& cote, int32_t valeur) {
    const QString nom = NomHorloge(valeur);
    // A rate is written bare, "fail to set to 44100", while LigneReglee adds Hz to it.
    return QStringLiteral("TOOLPipeSetClockEx |") + cote + QStringLiteral(" fail to set to ") +
           (nom.isEmpty() ? QString::number(valeur) : nom) + QStringLiteral(". Change to CLOCK_NO");
}

// "TOOLPipeSetClockEx |OUT set to CLOCK_NO. NoBoard: 0 NoUERInput: 0"; the output's audio-over-IP line
// is written "|Out|".
QString LigneReglee(const QString& cote, int32_t valeur, int32_t carte, int16_t entreeUER) {
    const QString nom = NomHorloge(valeur);
    QString debut = QStringLiteral("TOOLPipeSetClockEx |") + cote;
    // The side is compared as text, so the record pipe keeps "|IN" for clock 10 too.
    if (valeur == 10 && cote == QStringLiteral("OUT")) debut = QStringLiteral("TOOLPipeSetClockEx |Out|");
    const QString quoi = nom.isEmpty() ? QString::number(valeur) + QStringLiteral(" Hz") : nom;
    return debut + QStringLiteral(" set to ") + quoi + QStringLiteral(". NoBoard: ") +
           QString::number(carte) + QStringLiteral(" NoUERInput: ") + QString::number(entreeUER);
}

struct SourceNumerique {
    int16_t code;
    const char* nom;
};
// The order is that of the positions held in the digital source setting: position 3 gives code 65.
// Moving an entry would change what a stored position selects.
constexpr SourceNumerique kSources[5] = {{1, "DATA_FROM_ANALOG"},
                                         {2, "DATA_FROM_DIGITAL_SYNCHRO"},
                                         {4, "DATA_FROM_DIGITAL_DATA"},
                                         {65, "DATA_FROM_SYNC_CONNECTOR"},
                                         {66, "DATA_FROM_AUDIO_OVER_IP"}};

} // namespace

// Settings keep the position in the list, not the clock: position 12 gives 48000, position 18
// gives 10, position 4 gives 4 (no clock). The 0 given for an index out of range is itself a
// clock, CLOCK_DIGITAL.
int32_t ClockTypeFromIndex(int16_t index) {
    static constexpr int32_t kValeurs[19] = {0,     5,     6,      7,      4,     8000,  11025,
                                             16000, 22050, 24000,  32000,  44100, 48000, 64000,
                                             88200, 96000, 176400, 192000, 10};
    return index >= 0 && index < 19 ? kValeurs[index] : 0;
}

void PipeOutSetClock(int16_t NoPipe, int32_t Clock, int16_t, int32_t NoBoard, int16_t NoUERInput) {
    Procedure p(kHorlogeAppelant, Procedure::Trace::Aucune);
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3) return;
    PCXPipeOutRecord& r = PCXPipeOut[size_t(NoPipe)];
    // Frequency holds what the read-back below stored, or the 48000 set at start. With 44100 in
    // it, a request for 44100 stops here and a request for 4 goes on to the card.
    if (r.Frequency == Clock) return;
    auto ligne = [NoPipe](const QString& t) { TraceLog(-1, NoPipe, -1, t, false, true); };
    int32_t valeur = Clock;
    RetourTOOL = HandleZEDOvuda->TOOLPipeSetClockEx(r.PipeHandle, 0, valeur, NoBoard, NoUERInput);
    // Clock 10 refused, for instance, logs the refusal and tries 4 once; a refused 4 goes straight
    // to the error below.
    if (RetourTOOL == 0 && valeur != kSansHorloge) {
        ligne(LigneRefus(QStringLiteral("OUT"), valeur));
        valeur = kSansHorloge;
        RetourTOOL = HandleZEDOvuda->TOOLPipeSetClockEx(r.PipeHandle, 0, valeur, NoBoard, NoUERInput);
    }
    // RetourTOOL now answers for the last attempt, so after a fallback the line names CLOCK_NO and
    // not the clock requested.
    if (RetourTOOL != 0)
        ligne(LigneReglee(QStringLiteral("OUT"), valeur, NoBoard, NoUERInput));
    else
        GestionErreurZEDOvuda(NoPipe, kHorlogeAppelant, QStringLiteral("TOOLPipeSetClockEx |OUT"), true,
                              false);

    // Read back on the pipe's own handle (each pipe keeps its own clock).
    int16_t genre = -1;
    int32_t present = 0;
    // Reached even when both attempts failed, so the log still shows what the pipe reports. valeur
    // is reused here: from now on it is the frequency read, not the clock sent.
    RetourTOOL = HandleZEDOvuda->TOOLPipeGetClock(r.PipeHandle, 0, genre, present, valeur);
    if (RetourTOOL == 0)
        GestionErreurZEDOvuda(NoPipe, kHorlogeAppelant, QStringLiteral("TOOLPipeGetClock"), false, false);
    QString texte;
    // The initial -1 matches no case, so a type that is not listed leaves the text without its
    // ClockType part.
    switch (genre) {
    case 0:
        texte = QStringLiteral("ClockType: Analog");
        break;
    case 1:
        texte = QStringLiteral("ClockType: Digital");
        break;
    case 2:
        texte = QStringLiteral("ClockType: Not defined");
        break;
    case 8:
        texte = QStringLiteral("ClockType: Audio over IP");
        break;
    default:
        break;
    }
    texte += present != 0 ? QStringLiteral(" / Clock present") : QStringLiteral(" / Clock not present");
    texte += valeur == 1 ? QStringLiteral(" / Freqency: Unknow")
                         : QStringLiteral(" / Freqency: ") + QString::number(valeur);
    ligne(QStringLiteral("TOOLPipeGetClock: ") + texte);
    // The reading replaces the request: if clock 6 is asked for and 48000 is read back, Frequency
    // becomes 48000, and a later request for 6 is sent again.
    r.Frequency = valeur;
}

void PipeDefineDigitalOutput(int16_t NoPipe, int16_t Format) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:PipeDefineDigitalOutput"), Procedure::Trace::Aucune);
    // A pipe that is not allocated is left alone without a log line, like a number outside 0 to 3.
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || !PCXPipeOut[size_t(NoPipe)].PipeAlloue) return;
    RetourTOOL = HandleZEDOvuda->TOOLPipeDefineDigitalOutput(PCXPipeOut[size_t(NoPipe)].PipeHandle, Format);
    if (RetourTOOL != 0)
        TraceLog(-1, NoPipe, -1,
                 QStringLiteral("TOOLPipeDefineDigitalOutput set to ") + QString::number(Format), false,
                 true);
    else
        GestionErreurZEDOvuda(NoPipe, QStringLiteral("Lib_PCX_ZQ:PipeDefineDigitalOutput"),
                              QStringLiteral("TOOLPipeDefineDigitalOutput"), true, true);
}

// Sets the clock first, then the source, and raises the flags only when both were accepted. The
// way back to analog needs the clock step alone, with CLOCK_NO.
void DigitalRecordActivation(int16_t NoPipe, bool Digital, int32_t NoBoard, int16_t NoUERInput) {
    Procedure p(kActivation, Procedure::Trace::Aucune);
    if (!HandleZEDOvuda || NoPipe != 0) return;
    PCXPipeInRecord& r = PCXPipeIn[0];
    // Digital: while the input is enabled and the card is not on it yet. Back to analog: whenever the
    // card is on the digital input, even once the box has been unticked. A failed preparation can be
    // tried again.
    if (Digital ? (!r.EntreeNumeriqueCochee || EntreeNumeriqueAppliquee[0]) : !EntreeNumeriqueAppliquee[0])
        return;
    auto ligne = [NoPipe](const QString& t) { TraceLog(-1, NoPipe, -1, t, false, true); };
    int32_t valeur =
        Digital ? ClockTypeFromIndex(int16_t(Reglages.ComboEntreeeNumeriqueClock)) : kSansHorloge;
    RetourTOOL = HandleZEDOvuda->TOOLPipeSetClockEx(0, r.PipeHandle, valeur, NoBoard, NoUERInput);
    if (RetourTOOL == 0 && Digital && valeur != kSansHorloge) {
        ligne(LigneRefus(QStringLiteral("IN"), valeur));
        valeur = kSansHorloge;
        RetourTOOL = HandleZEDOvuda->TOOLPipeSetClockEx(0, r.PipeHandle, valeur, NoBoard, NoUERInput);
    }
    // Both failure exits leave the flags untouched, so the test at the top lets the same request
    // through next time.
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, kActivation, QStringLiteral("TOOLPipeSetClockEx |IN"), true, true);
        return;
    }
    ligne(LigneReglee(QStringLiteral("IN"), valeur, NoBoard, NoUERInput));
    if (!Digital) {
        r.EntreeNumeriqueEtat = false;
        EntreeNumeriqueAppliquee[0] = false;
        return;
    }
    const int index = Reglages.ComboDigitalInputSource;
    // A position outside 0 to 4 sends source 0. If the card accepts it the input counts as
    // applied, but no Ok line is logged, as there is no name to print.
    const int16_t source = index >= 0 && index < 5 ? kSources[index].code : 0;
    RetourTOOL = HandleZEDOvuda->TOOLPipeDefineDigitalInput(r.PipeHandle, source);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, kActivation, QStringLiteral("TOOLPipeDefineDigitalInput"), true, true);
        return;
    }
    r.EntreeNumeriqueEtat = true;
    EntreeNumeriqueAppliquee[0] = true;
    EntreeNumeriquePreparee[0] = true;
    if (index >= 0 && index < 5)
        ligne(QStringLiteral("TOOLPipeDefineDigitalInput Ok: ") + QLatin1String(kSources[index].nom));
}
