// The card failure report: its block for each kind of code, its frames, and what reaches the
// incident list.

#include "audio/erreurs_carte.h"
#include "carte_audio_test.h"

namespace {

// Makes the simulated card refuse a call, then compares the block of lines that the report writes.
// The report is never given the error code: it receives a pipe index, the calling procedure and
// the function name, and takes the code from the card's last error, which is why each test calls
// Refus first. Two optional flags choose how long the block is and whether it counts as an
// incident. The results are read back from the log list, the incident list and the globals holding
// the last error.
const QString kPlus(31, QLatin1Char('+'));
// Frame of a report whose last flag is false, the case that also leaves the incident list empty; a
// call that omits the flag is framed with kPlus.
const QString kAlterne = QStringLiteral("+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+");

class ErreursCarteTest : public CarteAudioTest {
protected:
    void SetUp() override {
        CarteAudioTest::SetUp();
        CarteEnregistree();
    }
    // A refused call leaving `code` as the last error.
    void Refus(int16_t code) {
        // The failure is armed by function name and serves for one call, so it has to come before
        // the call it is meant for.
        carte->FailNext(QStringLiteral("TOOLStreamStart"), code);
        carte->TOOLStreamStart(1, 0, 1);
    }
};

} // namespace

TEST_F(ErreursCarteTest, UnCodeInconnuDonneSeptLignesEtVaAuxIncidents) {
    Refus(-1234);
    GestionErreurZEDOvuda(0, QStringLiteral("FrmMain:X"), QStringLiteral("TOOLStreamStart |OUT"));
    EXPECT_EQ(
        TextesLog(),
        (QStringList{kPlus, QStringLiteral("Err: ZEDOvuda Error (TOOLStreamStart |OUT)(Sub: FrmMain:X)"),
                     kPlus, QStringLiteral("Echec de la fonction TOOLStreamStart |OUT"),
                     QStringLiteral("Err: -1234 (Unknown error)(FrmMain:X)"),
                     QStringLiteral("Drivers: 00.00 ZEDOvuda: 00.00"), kPlus}));
    // Of the seven log lines, three are frames; the four that carry text account for the four
    // incidents.
    EXPECT_EQ(TextesIncidents().size(), 4);
    EXPECT_EQ(DerniereErreurTOOL, -1234);
}

// With 0 as the last error the report stops before its first frame, whatever function name it is
// given.
TEST_F(ErreursCarteTest, SansCodeRienNEstEcrit) {
    Refus(0);
    GestionErreurZEDOvuda(0, QStringLiteral("FrmMain:X"), QStringLiteral("TOOLStreamStart |OUT"));
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(ErreursCarteTest, LesVersionsEtLeTexteDeLaTableSontEcrits) {
    PCXDriverVersion = 5.36f;
    ZEDOvudaVersion = 6.12f;
    Refus(-24560);
    GestionErreurZEDOvuda(-1, QStringLiteral("Lib_PCX_ZQ:PCXHardwareConfig"),
                          QStringLiteral("TOOLUnregister"), true, false);
    const QStringList l = TextesLog();
    // Seven lines as for an unknown code, plus three for the table's text, whose second and third
    // lines are indented by 26 spaces: 7 + 3 = 10.
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(l[0], kAlterne);
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("Err: DSP / Driver errors: The inter-card synchro cable")));
    EXPECT_TRUE(
        l[4].startsWith(QString(26, QLatin1Char(' ')) + QStringLiteral("If synchro cable is not connected")));
    EXPECT_TRUE(
        l[5].startsWith(QString(26, QLatin1Char(' ')) + QStringLiteral("If synchro cable is connected")));
    EXPECT_EQ(l[6], QStringLiteral("Echec de la fonction TOOLUnregister"));
    EXPECT_EQ(l[8], QStringLiteral("Drivers: 05.36 ZEDOvuda: 06.12"));
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

// One row of the table: the code left on the card, the report's fourth argument and the number of
// log lines expected.
struct CasSansDetail {
    int16_t code;
    bool rapportComplet;
    int lignes;
};

class CodesParticuliers : public ErreursCarteTest, public ::testing::WithParamInterface<CasSansDetail> {};

TEST_P(CodesParticuliers, OntLeNombreDeLignesAttendu) {
    Refus(GetParam().code);
    GestionErreurZEDOvuda(1, QStringLiteral("FrmMain:X"), QStringLiteral("TOOLStreamGetStatus"),
                          GetParam().rapportComplet);
    EXPECT_EQ(TextesLog().size(), GetParam().lignes);
}

// The full report adds three lines to the codes tried both ways: -23804 goes from 5 to 8 and
// -29183 from 4 to 7. The first two codes give 5 lines even when the full report is asked for.
INSTANTIATE_TEST_SUITE_P(Table, CodesParticuliers,
                         ::testing::Values(CasSansDetail{-27380, true, 5}, CasSansDetail{-23538, true, 5},
                                           CasSansDetail{-23804, false, 5}, CasSansDetail{-23804, true, 8},
                                           CasSansDetail{-29183, false, 4}, CasSansDetail{-29183, true, 7},
                                           CasSansDetail{-23290, false, 5}));

TEST_F(ErreursCarteTest, UneSortieNumeriqueCocheeAjouteLAvertissementPourLeCodeDuModeNumerique) {
    // Index 2 is the pipe given to the report below. The second report passes -1, which names no
    // pipe, so the ticked box has no effect on it.
    Reglages.CheckSortieNumerique[2] = true;
    Refus(-29694);
    GestionErreurZEDOvuda(2, QStringLiteral("FrmMain:X"), QStringLiteral("TOOLPlayFile"));
    EXPECT_EQ(TextesLog().at(6), QStringLiteral("Warning: Pipe in Digital mode"));
    EXPECT_FALSE(TextesIncidents().contains(QStringLiteral("Warning: Pipe in Digital mode")));
    ListeLog().Vide();
    Refus(-29694);
    GestionErreurZEDOvuda(-1, QStringLiteral("FrmMain:X"), QStringLiteral("TOOLPlayFile"));
    EXPECT_FALSE(TextesLog().contains(QStringLiteral("Warning: Pipe in Digital mode")));
}

// The report keeps the card's own description of the code in a global, while TexteCodeErreurCarte
// gives the table's text for a code directly, with no refused call needed.
TEST_F(ErreursCarteTest, LaDescriptionDeLaCarteEstGardeeEtLesTextesConnus) {
    Refus(soundcard::CodesCarte::FichierEnCours);
    GestionErreurZEDOvuda(0, QStringLiteral("A"), QStringLiteral("TOOLRecordFile |IN"));
    EXPECT_EQ(DerniereDescriptionTOOL, QStringLiteral("The file is in use"));
    EXPECT_EQ(TexteCodeErreurCarte(-23538),
              QStringLiteral("Err: DSP / Driver errors: Level managed by Digigram Hardware Settings"));
}
