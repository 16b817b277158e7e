// The hardware survey: what the cards offer, audio by audio, kept in the capability tables and
// written under the "ZEDOvuda Hardware configuration" heading.

#include "audio/releve_carte.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/libelles_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"

#include <set>

namespace {

const QString kAppelant = QStringLiteral("Lib_PCX_ZQ:PCXHardwareConfig");

QString Vf(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
QString Nb(double v) {
    return QString::number(v);
}

// These board types follow a separate path for clocks: Horloges asks them for the IP clock alone,
// and HorlogeExterne passes them 8 instead of 1.
bool CarteIP(int16_t type) {
    return type == 91 || type == 93 || type == 95;
}

// Output board families on which the computer does not decode for the card.
bool SansCodecPC(int16_t type) {
    // Built once, on the first call. The loop adds the whole range 200 to 229, so 215 is in the
    // set and 230 is not, while 250 to 252 are listed one by one.
    static const std::set<int> liste = [] {
        std::set<int> s = {1,  2,   3,   4,   5,   6,   10,  15,  16,  17,  20, 21, 22,
                           23, 24,  26,  27,  30,  31,  33,  34,  35,  36,  40, 41, 42,
                           51, 150, 155, 170, 176, 180, 181, 182, 250, 251, 252};
        for (int t = 200; t <= 229; ++t)
            s.insert(t);
        return s;
    }();
    return liste.count(type) > 0;
}

// The settings window's box itself is unticked, so that a save and every later copy of the audio
// settings keep it so; the card's record follows it at once, also before the box's change is wired.
void DecocheCodecsPC(int16_t pipe) {
    // pipe must be 0 to 3. Paire gives exactly that range for the audios 1 to 7 which the survey
    // visits.
    Setup().CheckUsePCCodec[size_t(pipe)].DefinitValeur(0);
    Reglages.CheckUsePCCodec[size_t(pipe)] = 0;
}

// The pair number goes in the second field of the log line here and in the third in LigneChamp3;
// the text and the flags are treated alike.
void Ligne(int16_t paire, const QString& texte) {
    TraceLog(-1, paire, -1, texte, false, true);
}
void LigneChamp3(int16_t paire, const QString& texte) {
    TraceLog(-1, -1, paire, texte, false, true);
}
// Reports a failed library call under the survey's name. versIncidents is passed on as it is, and
// HorlogeExterne turns it off for some of its queries.
void Rapport(const QString& libelle, bool versIncidents = true) {
    GestionErreurZEDOvuda(-1, kAppelant, libelle, true, versIncidents);
}

// Turns an audio numbered from 1 into a pair numbered from 0: audio 1 gives 0, 3 gives 1 and 7
// gives 3. An even audio falls in the pair of the odd one before it.
int16_t Paire(int16_t audio) {
    return int16_t((audio - 1) / 2);
}

// Audios 1, 3, 5 and 7 within the count.
template <class F> void ParAudio(int16_t nombre, F&& f) {
    // Visits the odd audio of each pair: a count of 3 gives 1 and 3, a count of 0 gives nothing.
    // The tables are indexed by the audio number itself, so the survey fills their odd slots and
    // leaves the even ones alone.
    for (int16_t audio = 1; audio <= 7 && audio <= std::min<int16_t>(nombre, 8); audio += 2)
        f(audio);
}

// Must run before the rest of the survey, whose loops are bounded by these two counts. The inputs
// and outputs are asked separately, so one failing does not stop the other.
void Comptes() {
    soundcard::CardTools& t = *HandleZEDOvuda;
    RetourTOOL = t.TOOLHowManyInputs(Carte.NbMonoInput);
    if (RetourTOOL == 0) {
        Rapport(QStringLiteral("TOOLHowManyInputs"));
    } else {
        // The count is capped at 8, four stereo pairs. The cap is skipped when the query fails,
        // but ParAudio has its own limit and still stops at audio 7.
        Carte.NbMonoInput = std::min<int16_t>(Carte.NbMonoInput, 8);
        TraceLog(-1, -1, -1, QStringLiteral("Mono Input  : ") + Nb(Carte.NbMonoInput), false, true);
    }
    RetourTOOL = t.TOOLHowManyOutputs(Carte.NbMonoOutput);
    if (RetourTOOL == 0) {
        Rapport(QStringLiteral("TOOLHowManyOutputs"));
    } else {
        Carte.NbMonoOutput = std::min<int16_t>(Carte.NbMonoOutput, 8);
        TraceLog(-1, -1, -1, QStringLiteral("Mono Output : ") + Nb(Carte.NbMonoOutput), false, true);
    }
}

void Niveaux(int16_t audio, bool entree) {
    LevelFeatures& l = entree ? Carte.LevelFeaturesIn[size_t(audio)] : Carte.LevelFeaturesOut[size_t(audio)];
    // The library writes straight into the capability table, and the second argument gives the
    // direction, 1 for an input and 0 for an output.
    RetourTOOL = HandleZEDOvuda->TOOLGetLevelFeatures(audio, entree ? 1 : 0, 0, l.MaxLevel, l.OffsetGain,
                                                      l.VariableGain, l.VariableGainStep);
    // A failure here is a warning line in the log rather than an error report, and the survey goes
    // on with the next audio.
    if (RetourTOOL == 0) {
        LigneChamp3(Paire(audio), entree ? QStringLiteral("Warning: TOOLGetLevelFeatures: In")
                                         : QStringLiteral("Warning: TOOLGetLevelFeatures: Out"));
        return;
    }
    const QString t = entree ? QStringLiteral("Input  level: ") : QStringLiteral("Output level: ");
    Ligne(Paire(audio), t + QStringLiteral("MaxLevel        : ") + Nb(l.MaxLevel));
    Ligne(Paire(audio), t + QStringLiteral("OffsetGain      : ") + Nb(l.OffsetGain));
    Ligne(Paire(audio), t + QStringLiteral("VariableGain    : ") + Nb(l.VariableGain));
    Ligne(Paire(audio), t + QStringLiteral("VariableGainStep: ") + Nb(l.VariableGainStep));
}

// The mask is received in a local variable and stored only after success, so a failed query leaves
// the table's former value in place.
void Infos(int16_t audio, bool entree) {
    int32_t masque = 0;
    if (entree) {
        RetourTOOL = HandleZEDOvuda->TOOLGetInputInfosEx(audio, masque);
        if (RetourTOOL == 0) return Rapport(QStringLiteral("TOOLGetInInfosEx"));
        Carte.InputInfo[size_t(audio)] = masque;
        Ligne(Paire(audio), QStringLiteral("Input Info   :                 : ") + Nb(masque) +
                                QStringLiteral(" (") + LibInputInfo(masque) + ')');
    } else {
        RetourTOOL = HandleZEDOvuda->TOOLGetOutputInfosEx(audio, masque);
        if (RetourTOOL == 0) return Rapport(QStringLiteral("TOOLGetOutInfosEx"));
        Carte.OutputInfo[size_t(audio)] = masque;
        Ligne(Paire(audio), QStringLiteral("Output Info :                 : ") + Nb(masque) +
                                QStringLiteral(" (") + LibOutputInfo(masque) + ')');
    }
}

void InfosCarte(int16_t audio, bool entree) {
    // Filled locally and copied to the table only on success, so a failure cannot leave a
    // half-written board record.
    BoardInfo b;
    // The library is told 255 as the room for the text, the size of this buffer; the two numbers
    // must change together. The text and the three values after it are received because the call
    // requires them, and are not kept.
    std::array<char, 255> texte{};
    int32_t u1 = 0, u2 = 0, u3 = 0;
    RetourTOOL =
        HandleZEDOvuda->TOOLGetBoardInfosEx(audio, entree ? 1 : 0, 255, b.BoardType, b.BusType, b.FirstInput,
                                            b.NbInputs, b.FirstOutput, b.NbOutputs, texte.data(), u1, u2, u3);
    if (RetourTOOL == 0)
        return Rapport(entree ? QStringLiteral("TOOLGetBoardInfosEx |IN")
                              : QStringLiteral("TOOLGetBoardInfosEx |OUT"));
    (entree ? Carte.BoardInfoIn : Carte.BoardInfoOut)[size_t(audio)] = b;
    const QString t = entree ? QStringLiteral("Input Board : ") : QStringLiteral("Output Board: ");
    Ligne(Paire(audio), t + QStringLiteral("Board Type      : ") + Nb(b.BoardType) + QStringLiteral(" (") +
                            LibBoardType(b.BoardType) + ')');
    Ligne(Paire(audio), t + QStringLiteral("Bus type        : ") + Nb(b.BusType) + QStringLiteral(" (") +
                            LibBusType(b.BusType) + ')');
    Ligne(Paire(audio), t + QStringLiteral("Input First/Nb  : ") + Nb(b.FirstInput) + '/' + Nb(b.NbInputs));
    Ligne(Paire(audio), t + QStringLiteral("Output First/Nb : ") + Nb(b.FirstOutput) + '/' + Nb(b.NbOutputs));
    // The pair number serves as the pipe number: if audio 5 sits on a listed board, the codec box
    // of pipe 2 is unticked. Inputs are left out because the box concerns playing.
    if (!entree && SansCodecPC(b.BoardType)) DecocheCodecsPC(Paire(audio));
}

void Horloges(int16_t audio, bool entree) {
    struct Code {
        int16_t code;
        const char* nom;
        // A pointer to member, so each table row names the flag its clock code sets and one lambda
        // can handle them all. A new clock needs a flag, a row and a log line.
        bool ClockCapabilities::*drapeau;
    };
    static const Code kIP{10, "CLOCK_IP_CLOCK", &ClockCapabilities::IP};
    static const Code kAutres[] = {{9, "CLOCK_INTERNAL_CLOCK", &ClockCapabilities::Internal},
                                   {0, "CLOCK_DIGITAL", &ClockCapabilities::Digital},
                                   {5, "CLOCK_DIGITAL_SYNCHRO", &ClockCapabilities::DigitalSynchro},
                                   {6, "CLOCK_WORD_CLOCK", &ClockCapabilities::WordClock}};
    // The flags are only raised here, never lowered: a refused or failed query leaves the flag as
    // it was.
    ClockCapabilities& c = (entree ? Carte.ClockCapabilitiesIn : Carte.ClockCapabilitiesOut)[size_t(audio)];
    // The board type comes from InfosCarte, so that step must come first; without it an IP board
    // would not be recognised and would be asked the wrong clock codes.
    const int16_t type = (entree ? Carte.BoardInfoIn : Carte.BoardInfoOut)[size_t(audio)].BoardType;
    auto demande = [&](const Code& code) {
        int16_t capable = 0;
        RetourTOOL = entree ? HandleZEDOvuda->TOOLGetInputInfoClockCapabilities(audio, code.code, capable)
                            : HandleZEDOvuda->TOOLGetOutputInfoClockCapabilities(audio, code.code, capable);
        // A failed query concerns one clock code only: it is logged with the code's name and the
        // next code is still asked.
        if (RetourTOOL == 0) {
            LigneChamp3(Paire(audio),
                        (entree ? QStringLiteral("Warning: TOOLGetInputInfoClockCapabilities: In |")
                                : QStringLiteral("Warning: TOOLGetOutputInfoClockCapabilities: ")) +
                            QLatin1String(code.nom));
        } else if (capable != 0) {
            c.*code.drapeau = true;
        }
    };
    // An IP board is asked about code 10 and nothing else; the other boards are asked about the
    // four remaining codes and not about IP.
    if (CarteIP(type))
        demande(kIP);
    else
        for (const Code& code : kAutres)
            demande(code);
    const QString t = entree ? QStringLiteral("Input Clock : ") : QStringLiteral("Output Clock: ");
    auto ligne = [&](const QString& texte) {
        // Input lines put the pair in the log's second field, output lines in the third.
        entree ? Ligne(Paire(audio), texte) : LigneChamp3(Paire(audio), texte);
    };
    // All five flags are logged, including those of clocks this board was not asked about.
    ligne(t + QStringLiteral("IP              : ") + Vf(c.IP));
    ligne(t + QStringLiteral("Internal        : ") + Vf(c.Internal));
    ligne(t + QStringLiteral("Digital         : ") + Vf(c.Digital));
    ligne(t + QStringLiteral("DigitalSynchro  : ") + Vf(c.DigitalSynchro));
    ligne(t + QStringLiteral("WordClock       : ") + Vf(c.WordClock));
}

void Fonctions(int16_t audio, bool entree) {
    // As for the board record, a local copy protects the table from a failed call. The two extra
    // values are received and dropped.
    BoardFeatures b;
    int32_t u1 = 0, u2 = 0;
    RetourTOOL = HandleZEDOvuda->TOOLGetBoardFeaturesInfo(audio, entree ? 1 : 0, b.CardPlayFormat,
                                                          b.HostPlayFormat, b.CardRecFormat, b.HostRecFormat,
                                                          b.PlayEffect, b.RecordEffect, b.DSPFeature, u1, u2);
    if (RetourTOOL == 0)
        return Rapport(entree ? QStringLiteral("TOOLGetBoardFeaturesInfo |IN")
                              : QStringLiteral("TOOLGetBoardFeaturesInfo |OUT"));
    (entree ? Carte.BoardFeaturesIn : Carte.BoardFeaturesOut)[size_t(audio)] = b;
    const QString t = entree ? QStringLiteral("In Feature  : ") : QStringLiteral("Out Feature : ");
    // Writes each mask twice, as the raw number and as its decoded label, so a bit without a label
    // can still be read from the log.
    auto ligne = [&](const char* nom, int32_t masque, QString texte) {
        Ligne(Paire(audio), t + QLatin1String(nom) + Nb(masque) + QStringLiteral(" (") + texte + ')');
    };
    ligne("Card PlayFormat : ", b.CardPlayFormat, PCXLibFormat(b.CardPlayFormat));
    ligne("Host PlayFormat : ", b.HostPlayFormat, PCXLibFormat(b.HostPlayFormat));
    ligne("Card RecFormat  : ", b.CardRecFormat, PCXLibFormat(b.CardRecFormat));
    ligne("Host RecFormat  : ", b.HostRecFormat, PCXLibFormat(b.HostRecFormat));
    ligne("Play Effect     : ", b.PlayEffect, LibPlayEffect(b.PlayEffect));
    ligne("Record Effect   : ", b.RecordEffect, LibRecordEffect(b.RecordEffect));
    ligne("DSP Feature     : ", b.DSPFeature, LibDSPFeature(b.DSPFeature));
}

// 0 input, 1 output, 2 digital input.
void HorlogeExterne(int16_t audio, int genre) {
    // genre picks the table here and also indexes the two text arrays below, so all three must
    // keep the order input, output, digital input.
    ExternalClock& e = (genre == 0   ? Carte.InExtClock
                        : genre == 1 ? Carte.OutExtClock
                                     : Carte.DigitInClock)[size_t(audio)];
    int16_t present = 0;
    int32_t frequence = 0;
    if (genre == 2) {
        // The digital input has its own query, which needs neither a direction nor a clock kind,
        // so the board type is looked up only in the other branch.
        RetourTOOL = HandleZEDOvuda->TOOLGetDigitalInputExternalClock(audio, present, frequence);
    } else {
        const int16_t type = (genre == 0 ? Carte.BoardInfoIn : Carte.BoardInfoOut)[size_t(audio)].BoardType;
        // The direction is 1 for the input and 0 for the output.
        RetourTOOL = HandleZEDOvuda->TOOLGetBoardExternalClock(audio, genre == 0 ? 1 : 0,
                                                               CarteIP(type) ? 8 : 1, present, frequence);
    }
    static const char* const kLibelles[] = {"TOOLGetBoardExternalClock |IN", "TOOLGetBoardExternalClock |OUT",
                                            "TOOLGetDigitalInputExternalClock"};
    static const char* const kLignes[] = {
        "In ExtClock : Digital present : ", "OutExtClock : Digital present : ",
        "DigitInClock: Digital present : "};
    if (RetourTOOL == 0) {
        // Only the input query passes true for versIncidents; a failure for an output or a digital
        // input is reported with it off.
        Rapport(QLatin1String(kLibelles[genre]), genre == 0);
    } else if (present != 0) {
        // The frequency is stored only together with the presence flag. When no clock is found,
        // the value the call returned is ignored.
        e.DigitalPresent = true;
        e.Frequency = frequence;
    }
    // Written even after a failed query, with what the table holds at that moment, so the log has
    // one such line for each audio asked.
    Ligne(Paire(audio), QLatin1String(kLignes[genre]) + Vf(e.DigitalPresent) + QStringLiteral(" (") +
                            Nb(e.Frequency) + ')');
}

} // namespace

void PCXHardwareConfig() {
    Procedure p(kAppelant, Procedure::Trace::Aucune);
    if (!HandleZEDOvuda) return;
    p.Etape(1, [] { Comptes(); });
    // Read after Comptes, which sets them; copies taken earlier would bound the loops with stale
    // counts.
    const int16_t entrees = Carte.NbMonoInput, sorties = Carte.NbMonoOutput;
    p.Etape(3, [&] {
        ParAudio(entrees, [](int16_t a) {
            int16_t inutile = 0;
            // The monitor value goes straight into the table; the second output of the call is not
            // used.
            RetourTOOL = HandleZEDOvuda->TOOLGetMonitor(a, Carte.MonitorInput[size_t(a)], inutile);
            if (RetourTOOL == 0)
                Rapport(QStringLiteral("TOOLGetMonitor"));
            else
                Ligne(Paire(a),
                      QStringLiteral("Input       : Monitor         : ") + Nb(Carte.MonitorInput[size_t(a)]));
        });
    });
    p.Etape(4, [&] { ParAudio(entrees, [](int16_t a) { Niveaux(a, true); }); });
    p.Etape(5, [&] { ParAudio(sorties, [](int16_t a) { Niveaux(a, false); }); });
    p.Etape(6, [&] { ParAudio(entrees, [](int16_t a) { Infos(a, true); }); });
    p.Etape(7, [&] { ParAudio(sorties, [](int16_t a) { Infos(a, false); }); });
    // The board records must be in place before the clock steps 10 and 11 and the external clock
    // steps 14 and 15, which read the board type from them.
    p.Etape(8, [&] { ParAudio(entrees, [](int16_t a) { InfosCarte(a, true); }); });
    p.Etape(9, [&] { ParAudio(sorties, [](int16_t a) { InfosCarte(a, false); }); });
    p.Etape(10, [&] { ParAudio(entrees, [](int16_t a) { Horloges(a, true); }); });
    p.Etape(11, [&] { ParAudio(sorties, [](int16_t a) { Horloges(a, false); }); });
    // The features query is made only from library version 5.9 on. A version that could not be
    // read is 0, so it skips both steps and leaves the feature tables as they are.
    if (ZEDOvudaVersion >= 5.9f) {
        p.Etape(12, [&] { ParAudio(entrees, [](int16_t a) { Fonctions(a, true); }); });
        p.Etape(13, [&] { ParAudio(sorties, [](int16_t a) { Fonctions(a, false); }); });
    }
    // Inputs are asked for an external clock without condition, unlike the two steps that follow.
    p.Etape(14, [&] { ParAudio(entrees, [](int16_t a) { HorlogeExterne(a, 0); }); });
    p.Etape(15, [&] {
        ParAudio(sorties, [](int16_t a) {
            // Depends on step 11: an output whose digital clock flag is not raised is skipped, and
            // it then has no external clock line in the log.
            if (Carte.ClockCapabilitiesOut[size_t(a)].Digital) HorlogeExterne(a, 1);
        });
    });
    p.Etape(16, [&] {
        ParAudio(entrees, [](int16_t a) {
            // The flag set in step 10 decides here. An input that passes is queried a second time,
            // now for its digital input clock, with the result kept in a table separate from that
            // of step 14.
            if (Carte.ClockCapabilitiesIn[size_t(a)].Digital) HorlogeExterne(a, 2);
        });
    });
}
