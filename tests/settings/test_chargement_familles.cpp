// The clamps, fallbacks and derived tables of the load, family by family.

#include "fixture_setup.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <span>

namespace {

// Exercises the settings load through one repeated path: a test stores keys with Ecrit, runs
// Charge, then checks the controls of s(), the global tables and the incident or log lists. Keys,
// and state the load depends on such as LogActif, the clock or the audio double, have to be set
// before Charge, since a later change would not reach the values it computes. Parameterised suites
// derive from TestSetup and WithParamInterface, so that one body runs over a table of stored texts
// and expected results. Between them the tests pin clamping, defaults for missing keys, disabled
// controls and the GPIO and refresh tables.
struct CasStation {
    const char* valeur;
    int position;
};

class Stations : public TestSetup, public ::testing::WithParamInterface<CasStation> {};

// The combo position is zero-based while NoStationBase holds the number itself: "15" is clamped to
// station 10, position 9, and "abc" falls back to station 1, position 0.
TEST_P(Stations, TheStationNumberIsKeptWithinOneToTen) {
    Ecrit("General_Out", "NoStation", GetParam().valeur);
    Charge();
    EXPECT_EQ(s().ComboStation.ListIndex(), GetParam().position);
    EXPECT_EQ(NoStationBase[0], GetParam().position + 1);
}

INSTANTIATE_TEST_SUITE_P(Valeurs, Stations,
                         ::testing::Values(CasStation{"0", 0}, CasStation{"15", 9}, CasStation{"abc", 0},
                                           CasStation{"7", 6}));

// Both corrections are silent: 0 columns becomes 2 and 12 cartridges per column becomes 8, with no
// incident raised. The log line must carry the corrected pair, not the stored one.
TEST_F(TestSetup, AColumnCountOfZeroSelectsTwoWithoutAReport) {
    Ecrit("General_Out", "NoStation", "1");
    Ecrit("General_Out", "NbTranches", "0");
    Ecrit("General_Out", "NbCartouchesParTranche", "12");
    // Set before the load, because the line checked at the end is written while the load runs.
    LogActif = true;
    Charge();
    EXPECT_EQ(s().ComboNbTranches.Texte(), "2");
    EXPECT_EQ(s().ComboNbCartouchesParTranche.Texte(), "8");
    EXPECT_TRUE(TextesIncidents().isEmpty());
    EXPECT_TRUE(TextesLog().contains("# Col: 2 # Lig: 8"));
}

// Indexes are zero-based, so 2 columns leave index 1 as the last enabled one and index 2 as the
// first disabled.
TEST_F(TestSetup, TheColumnCountEnablesThePipesBelowIt) {
    Ecrit("General_Out", "NoStation", "1");
    Ecrit("General_Out", "NbTranches", "2");
    Charge();
    EXPECT_TRUE(s().ComboNatureTranche[1].Active());
    EXPECT_FALSE(s().ComboNatureTranche[2].Active());
    EXPECT_FALSE(s().ComboPeripherique[3].Active());
}

// One card as the audio double presents it, and the expected ListIndex of the four output types
// joined into a string, one digit per pipe.
struct CasCarte {
    bool enregistre;
    int sorties;
    const char* natures;
};

class SortiesParDefaut : public TestSetup, public ::testing::WithParamInterface<CasCarte> {};

// Without stored output types, the card takes the first half of its outputs' pipes.
TEST_P(SortiesParDefaut, TheCardTakesTheFirstPipes) {
    voisins.audio.enregistre = GetParam().enregistre;
    voisins.audio.nbSorties = GetParam().sorties;
    Ecrit("General_Out", "NoStation", "1");
    Charge();
    QString natures;
    for (const ControleCombo& c : s().ComboNatureTranche)
        natures += QString::number(c.ListIndex());
    // A single string comparison covers the four pipes and shows the whole pattern on failure.
    // "2211" means that the first two pipes go to the card and the last two keep type 1.
    EXPECT_EQ(natures, GetParam().natures);
    EXPECT_FALSE(SansPipeDirectX);
}

// Half of an odd count is rounded to the even neighbour: 3 outputs give 1.5 and so 2 pipes,
// "2211", while 1 output gives 0.5 and so none, "1111". The first row shows that the 8 outputs
// count for nothing when the card is not registered.
INSTANTIATE_TEST_SUITE_P(Cartes, SortiesParDefaut,
                         ::testing::Values(CasCarte{false, 8, "1111"}, CasCarte{true, 8, "2222"},
                                           CasCarte{true, 4, "2211"}, CasCarte{true, 2, "2111"},
                                           CasCarte{true, 1, "1111"}, CasCarte{true, 3, "2211"},
                                           CasCarte{true, 0, "1111"}));

// Type 0 has to be stored for each of the four pipes, since a missing key would bring in the
// defaults. The flag is about having no type at all: it stays false for "2222" in the suite above.
TEST_F(TestSetup, NoOutputTypeLeavesThePlayersUnused) {
    for (int p = 0; p < 4; ++p)
        Ecrit("General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), "0");
    Charge();
    EXPECT_TRUE(SansPipeDirectX);
}

// Pipe 1 is on the card, so its row is hidden and zeroed even where no stream key is stored. Pipe
// 0 is the control case: its stored 0 is kept, and its missing keys read as 1.
TEST_F(TestSetup, ACardPipeShowsNoStreamBoxesWhateverItsKeys) {
    Ecrit("General_Out", "Pipe_1_Nature", "2");
    Ecrit("General_Out", "Pipe_1_Stream_0", "0");
    Ecrit("General_Out", "Pipe_0_Stream_3", "0");
    Charge();
    for (int j = 0; j < 4; ++j) {
        EXPECT_FALSE(s().CheckStream[1][j].Visible());
        EXPECT_EQ(s().CheckStream[1][j].Valeur(), 0);
        EXPECT_TRUE(s().CheckStream[0][j].Visible());
    }
    EXPECT_EQ(s().CheckStream[0][3].Valeur(), 0);
    EXPECT_EQ(s().CheckStream[0][2].Valeur(), 1);
}

// Each value has its own fallback: type 5 selects position 1, choice 3 leaves no option chosen,
// and pipe -1 selects position 0.
TEST_F(TestSetup, OutOfRangeRecorderAndPreListenValuesFallBack) {
    Ecrit("In", "Nature", "5");
    Ecrit("PreEcoute", "Value", "3");
    Ecrit("PreEcoute", "Pipe", "-1");
    Charge();
    EXPECT_EQ(s().ComboNatureIn.ListIndex(), 1);
    EXPECT_EQ(s().OptionPreEcoute.Choisi(), -1);
    EXPECT_EQ(s().ComboPipePreEcoute[0].ListIndex(), 0);
    EXPECT_EQ(TextesIncidents().size(), 2); // "In" and "Value"; -1 is no choice, silently
}

TEST_F(TestSetup, TheDefaultHotKeysAreCtrlAltThenCtrlShift) {
    Charge();
    // Packs one row as the Ctrl, Alt and Shift digits followed by the key, so "110A" reads
    // Ctrl+Alt+A.
    auto touche = [&](int c) {
        return QString::number(s().CheckCtrl[c].Valeur()) + QString::number(s().CheckAlt[c].Valeur()) +
               QString::number(s().CheckShift[c].Valeur()) + s().ComboClavier[c].Texte();
    };
    EXPECT_EQ(touche(0), "110A");
    EXPECT_EQ(touche(23), "110X");
    // The letters restart here: rows 0 to 23 use A to X with Ctrl+Alt, and rows 24 to 31 use A to
    // H with Ctrl+Shift.
    EXPECT_EQ(touche(24), "101A");
    EXPECT_EQ(touche(31), "101H");
    EXPECT_EQ(s().ComboToutClavier[0].Texte(), "F11");
    EXPECT_EQ(s().ComboToutClavier[1].Texte(), "F12");
}

TEST_F(TestSetup, AKeyCodeBeyondTheCodePageIsReportedAndLeavesTheKey) {
    // Six characters per row: three modifier digits, then a three-digit key code. "010112" is Alt
    // with 112, the Windows code of F1; "100999" is Ctrl with a code that no key has.
    Ecrit("Clavier", "Keys", "010112100999");
    // Cut short after the first modifier: Ctrl is still read, the key stays unselected, and no
    // incident is added to the one for 999.
    Ecrit("Clavier", "KeysAll_0", "1");
    Ecrit("Peripheriques", "CheckComportement", "0"); // the arm-all modifiers offered
    Charge();
    EXPECT_EQ(s().ComboClavier[0].Texte(), "F1");
    EXPECT_EQ(s().CheckAlt[0].Valeur(), 1);
    EXPECT_EQ(s().CheckCtrl[1].Valeur(), 1);
    EXPECT_EQ(s().ComboClavier[1].ListIndex(), -1);
    EXPECT_EQ(TextesIncidents().size(), 1);
    EXPECT_EQ(s().CheckToutCtrl[0].Valeur(), 1);
    EXPECT_EQ(s().ComboToutClavier[0].ListIndex(), -1);
}

// The console wins over the stored keys: the first behaviour is stored as 0 but loads as 1, the
// second is stored as 1 but loads as 0 and is locked, and the arm-all hot key controls are
// disabled.
TEST_F(TestSetup, AnActiveConsoleForcesTheStartWithoutArming) {
    Ecrit("RAMICartridgeII", "Actif", "1");
    Ecrit("Peripheriques", "CheckComportement", "0");
    Ecrit("Peripheriques", "ToujoursArmer", "1");
    Charge();
    EXPECT_EQ(s().CheckComportement[0].Valeur(), 1);
    EXPECT_EQ(s().CheckComportement[1].Valeur(), 0) << "always armed, forbidden with it";
    EXPECT_FALSE(s().CheckComportement[1].Active());
    EXPECT_FALSE(s().CheckToutShift[1].Active());
    EXPECT_FALSE(s().ComboToutClavier[0].Active());
    EXPECT_TRUE(voisins.journal.appels.contains("CommandRAMICartII_Click(0)"));
}

// The stored reboot flag and delay are ignored, so the box stays at 0 and the delay shows 10000
// instead of 30000. ModeVeille is read all the same, which shows that the skip covers only part of
// the section.
TEST_F(TestSetup, WithoutAStartUpGroupItsKeysAreNotRead) {
    VersionWindows = 10;
    Ecrit("Windows", "Reboot", "1");
    Ecrit("Windows", "RebootTempo", "30000");
    Ecrit("Windows", "ModeVeille", "1");
    Charge();
    EXPECT_FALSE(s().CheckComportemenWindows[0].Active());
    EXPECT_EQ(s().CheckComportemenWindows[0].Valeur(), 0);
    EXPECT_FALSE(s().TexteRebootTemporisation.Active());
    EXPECT_FALSE(s().LabelRebootTemporisationUnite.Active());
    EXPECT_EQ(s().TexteRebootTemporisation.Texte(), "10000");
    EXPECT_EQ(s().CheckComportemenWindows[4].Valeur(), 1);
}

// Each row gets the next time its minute comes round, with seconds at zero. At 10:17:42, minute 30
// is still ahead and gives 10:30; minute 17 began 42 seconds ago and gives 11:17, as 05 gives
// 11:05. Row 2 has no key and stays inactive.
TEST_F(TestSetup, TheRefreshRowsFallOnTheirMinuteOfTheHour) {
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(10, 17, 42));
    Ecrit("Refresh_Auto", "Timing_0", "30");
    Ecrit("Refresh_Auto", "Timing_1", "17");
    Ecrit("Refresh_Auto", "Timing_3", "05");
    Charge();
    EXPECT_EQ(RefreshAutoActif, (std::array<bool, 4>{true, true, false, true}));
    EXPECT_EQ(RefreshAutoHeure[0], QDateTime(QDate(2016, 12, 26), QTime(10, 30)));
    EXPECT_EQ(RefreshAutoHeure[1], QDateTime(QDate(2016, 12, 26), QTime(11, 17)));
    EXPECT_EQ(RefreshAutoHeure[3], QDateTime(QDate(2016, 12, 26), QTime(11, 5)));
}

// A minute that a damaged file holds, outside 0 to 59 or beyond any whole number: the row stays unused,
// as when the key is missing, with one line naming the key; the other rows are read as written, and a
// save writes back the text the station wrote.
class MinuteAbimee : public TestSetup, public ::testing::WithParamInterface<const char*> {};

TEST_P(MinuteAbimee, LeavesItsRowUnusedWithALine) {
    LogActif = true;
    // Emptied so that the count of one below covers this load alone.
    ListeLog().Vide();
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(10, 17, 42));
    Ecrit("Refresh_Auto", "Timing_0", "30");
    Ecrit("Refresh_Auto", "Timing_2", GetParam());
    Charge();
    EXPECT_EQ(RefreshAutoActif, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(RefreshAutoHeure[0], QDateTime(QDate(2016, 12, 26), QTime(10, 30)));
    EXPECT_EQ(s().ComboRefreshAuto[2].Texte(), GetParam());
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Timing_2: minute out of range")).size(), 1)
        << TextesLog().join('\n').toStdString();
    // No control was edited, so the modified flag is raised by hand before the save.
    s().SetupModifie = true;
    s().SaveSettings();
    // INI writes are deferred; reading the file before they finish could return the earlier
    // content.
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(FichierPrincipal(), "Refresh_Auto", "Timing_2", "absent"), GetParam());
    EXPECT_EQ(LectureIni(FichierPrincipal(), "Refresh_Auto", "Timing_0", "absent"), "30");
}

// 60 and -1 sit just outside the range. The long values exceed a 64-bit integer, whose signed
// limit is about 9.22E18, so the range has to be checked before any conversion: in C++, casting
// such a double to an integer is undefined.
INSTANTIATE_TEST_SUITE_P(Valeurs, MinuteAbimee,
                         ::testing::Values("60", "-1", "75", "9.3E18", "-9.3E18", "1E300",
                                           "99999999999999999999"));

struct CasTexte {
    const char* cle;
    const char* valeur;
    const char* attendu;
};

class Bornes : public TestSetup, public ::testing::WithParamInterface<CasTexte> {};

// The key under test also decides which text box is read back. Correcting a value during the load
// must not mark the settings as modified.
TEST_P(Bornes, TheLogBufferAndTheLocalCopyTakeTheirNumber) {
    Ecrit("General_Out", "NoStation", "1");
    Ecrit("General_Out", GetParam().cle, GetParam().valeur);
    Charge();
    const QString lu = QLatin1String(GetParam().cle) == QLatin1String("CopieLocalDureeMax")
                           ? s().TexteDureeMaxCopieLocal.Texte()
                           : s().TexteLogNbMaxlignes.Texte();
    EXPECT_EQ(lu, GetParam().attendu);
    EXPECT_FALSE(s().SetupModifie);
}

// The log buffer is held within 1 to 1000, and the copy duration takes the leading number of its
// text: "90 s" gives 90, and "abc", which has none, gives 0.
INSTANTIATE_TEST_SUITE_P(Valeurs, Bornes,
                         ::testing::Values(CasTexte{"LogNbMaxLigBuffer", "5000", "1000"},
                                           CasTexte{"LogNbMaxLigBuffer", "0", "1"},
                                           CasTexte{"LogNbMaxLigBuffer", "250", "250"},
                                           CasTexte{"CopieLocalDureeMax", "abc", "0"},
                                           CasTexte{"CopieLocalDureeMax", "90 s", "90"}));

TEST_F(TestSetup, ALogOptionThatIsNoBooleanIsReported) {
    Ecrit("General_Out", "DebugLog", "peut-etre");
    Charge();
    EXPECT_FALSE(s().ListeOptionsLog.Selectionne(0));
    // ASSERT rather than EXPECT, because the next line reads item 0 and needs the list to hold it.
    ASSERT_EQ(TextesIncidents().size(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:13 ("));
}

// Charge is deliberately absent: -1 is the unmapped mark that the GPIO suite below relies on when
// it counts mappings, pipe 0 being a real pipe.
TEST_F(TestSetup, EveryInputIsUnmappedBeforeTheLoad) {
    for (const EntreeGPIO& e : EntreesGPIOAxia) {
        EXPECT_EQ(e.Mode, -1);
        EXPECT_EQ(e.NoPipe, -1);
    }
}

// A stored combo and the mapping it should produce. famille indexes the tables array of the test,
// entree is the zero-based input, and modeAttendu is 1 for a continuous contact, 2 for a start
// pulse, 3 for a stop pulse, or -1 when nothing may be mapped.
struct CasGPIO {
    const char* mode;
    const char* option;
    int combo;
    int position;
    int famille;
    int entree;
    int modeAttendu;
    int pipe;
};

class TablesGPIO : public TestSetup, public ::testing::WithParamInterface<CasGPIO> {};

TEST_P(TablesGPIO, AnEnabledComboMapsItsInputToItsPipeAndMode) {
    const CasGPIO& c = GetParam();
    Ecrit("Peripheriques", "OptionModeStartStop", c.mode);
    Ecrit("Peripheriques", "OptionModeContact", c.option);
    Ecrit("Peripheriques", QStringLiteral("ComboPeriphGPIO_%1").arg(c.combo), QString::number(c.position));
    Charge();
    // Spans let one loop walk three tables of different lengths, in the order that famille uses.
    const std::span<const EntreeGPIO> tables[] = {EntreesGPIOP8R8, EntreesGPIOAxia, EntreesGPIOWheatstone};
    int mappees = 0;
    for (int f = 0; f < 3; ++f)
        for (int n = 0; n < static_cast<int>(tables[f].size()); ++n)
            if (tables[f][n].NoPipe != -1) {
                ++mappees;
                EXPECT_EQ(f, c.famille);
                EXPECT_EQ(n, c.entree);
                EXPECT_EQ(tables[f][n].Mode, c.modeAttendu);
                EXPECT_EQ(tables[f][n].NoPipe, c.pipe);
            }
    // Without this count, a load that mapped nothing would pass, since the checks in the loop run
    // only for mapped inputs.
    EXPECT_EQ(mappees, c.modeAttendu == -1 ? 0 : 1);
}

// These rows follow a layout of twelve combos per family and three per pipe. Combo 35 is family 35
// / 12 = 2, offset 11, hence pipe 11 / 3 = 3 and kind 11 % 3 = 2, the stop pulse. Position 128 is
// input 127; for Axia, with five connections per port, position 8 is (2 - 1) * 5 + 3.
INSTANTIATE_TEST_SUITE_P(
    Combos, TablesGPIO,
    ::testing::Values(CasGPIO{"5", "4", 30, 5, 2, 4, 1, 2},     // SLIO: 005, continuous contact of pipe 2
                      CasGPIO{"5", "5", 35, 128, 2, 127, 3, 3}, // SLIO: 128, stop pulse of pipe 3
                      CasGPIO{"3", "3", 16, 8, 1, 7, 2, 1},     // Prt: 2 Cnx: 3, start pulse of pipe 1
                      CasGPIO{"0", "0", 0, 16, 0, 15, 1, 0},    // Input 15, continuous contact of pipe 0
                      CasGPIO{"3", "2", 16, 8, 1, 7, -1, -1},   // a pulse combo while Axia is continuous
                      CasGPIO{"4", "0", 4, 2, 0, 1, -1, -1}));  // the console maps the option's row only

// Combo 1 is the start pulse of pipe 0 and combo 11 the stop pulse of pipe 3. Both name position
// 4, input 3, which can hold a single mapping, so the higher combo number overwrites the lower.
TEST_F(TestSetup, TheLaterComboNamingAnInputDecidesIt) {
    Ecrit("Peripheriques", "OptionModeStartStop", "0");
    Ecrit("Peripheriques", "OptionModeContact", "1");
    Ecrit("Peripheriques", "ComboPeriphGPIO_1", "4");
    Ecrit("Peripheriques", "ComboPeriphGPIO_11", "4");
    Charge();
    EXPECT_EQ(EntreesGPIOP8R8[3].NoPipe, 3);
    EXPECT_EQ(EntreesGPIOP8R8[3].Mode, 3);
}

// The total is 16 P8R8 entries, then 8 ports of 5 Axia connections, then 128 SLIO entries: 16 + 40
// + 128 = 184. The checked positions lie at the joins, where a wrong family size would show.
TEST_F(TestSetup, TheOnAirOutputsListTheThreeFamilies) {
    Charge();
    const ControleCombo& c = s().ComboContactOnAir[2];
    ASSERT_EQ(c.NbItems(), 184);
    EXPECT_EQ(c.Item(15), "P8R8: 15");
    EXPECT_EQ(c.Item(16), "Axia: Prt: 1 Cnx: 1");
    EXPECT_EQ(c.Item(55), "Axia: Prt: 8 Cnx: 5");
    EXPECT_EQ(c.Item(183), "SLIO: 128");
}

TEST_F(TestSetup, WithoutNetworkSectionsTheLinksTakeTheirDefaults) {
    Charge();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s().TexteUDPIPCible[i].Texte(), "127.0.0.1");
        EXPECT_EQ(s().TexteUDPPortCible[i].Texte(), QString::number(96 + i));
        EXPECT_TRUE(s().TexteUDPSend[i].Texte().isEmpty());
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(s().TexteUDPIPSource[i].Texte().isEmpty());
        EXPECT_EQ(s().TexteUDPPortSource[i].Texte(), QString::number(96 + i));
        EXPECT_EQ(s().CheckReseau[i].Valeur(), 0);
    }
    // The load leaves the source addresses empty; it is InitUDP that fills them with the machine's
    // address, so they are checked on both sides of this call.
    LiensReseau().InitUDP();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s().TexteUDPIPSource[i].Texte(), s().TexteComputerNameAdresse[1].Texte());
}

// One character per column: "10" sets column 0 and clears column 1, and columns 2 and 3, past the
// end of the text, read as 0.
TEST_F(TestSetup, MissingOnAirCharactersClearTheirColumns) {
    Ecrit("InfosOnAIr", "Value", "10");
    Charge();
    EXPECT_EQ(s().CheckInfosOnAirPulsaires[0].Valeur(), 1);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(s().CheckInfosOnAirPulsaires[c].Valeur(), 0);
}

} // namespace
