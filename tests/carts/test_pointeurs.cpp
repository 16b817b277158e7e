// A song's cue pointers read from and deleted in the real pointer file of a base.

#include "base_cartouches.h"
#include "catalogue/pointeurs.h"
#include "foundation/etat_programme.h"
#include "support/lignes_log.h"

namespace {

// Reads a song's cue pointers from a real pointer file and deletes them by range of kinds. The
// readers take a slot, whose station is in NoStationBase, and a song code; they answer through
// references and write defaults when no pointer matches, which is why the tests start from other
// values. PtxDelete works on the stations together and logs a line per pointer removed. A pointer
// record is told apart by its code, its one-character kind, its sequence and its station.
const QString Code = QStringLiteral("00012345");

class Pointeurs : public BaseCartouches {};

TEST_F(Pointeurs, ASongWithoutPointersGetsTheDefaults) {
    // These codes are the direct neighbours of the one asked for, so a search that stops on the
    // nearest record must still compare the code.
    AjoutePointeur(QStringLiteral("00012344"), "5", "00", "700");
    AjoutePointeur(QStringLiteral("00012346"), "0", "00", "800", "900");
    int32_t v1 = -1, v2 = -1;
    for (int16_t type : {0, 1, 2, 4, 5, 9}) {
        ChargerPointeur(0, Code, type, v1, v2);
        EXPECT_EQ(v1, 0) << type;
        EXPECT_EQ(v2, 0) << type;
    }
    float niveau = 9;
    ChargerPointeurVolume(0, Code, niveau);
    EXPECT_EQ(niveau, 0);
    QString texte = "x";
    int32_t position = 9;
    ChargerPointeurSend(0, Code, texte, position);
    EXPECT_EQ(texte, "");
    EXPECT_EQ(position, 0);
    int32_t pitch = 0;
    ChargerPointeurPitch(0, Code, pitch);
    // The default pitch is 1000000, the value that an offset of 0 gives, and not zero.
    EXPECT_EQ(pitch, 1000000);
}

TEST_F(Pointeurs, TheLowestSequenceOfTheKindIsRead) {
    // Added before the lower sequence, so the answer cannot come from the order of insertion.
    AjoutePointeur(Code, "4", "07", "9000");
    AjoutePointeur(Code, "4", "03", "4000", "77");
    AjoutePointeur(Code, "5", "00", "8000");
    int32_t v1 = 0, v2 = 0;
    ChargerPointeur(0, Code, TypePtx::Intro, v1, v2);
    EXPECT_EQ(v1, 4000);
    EXPECT_EQ(v2, 77);
    ChargerPointeur(0, Code, TypePtx::FadeOut, v1, v2);
    EXPECT_EQ(v1, 0) << "the next record belongs to another kind";
}

struct CasValeur {
    const char* valeur1;
    const char* complement;
    int32_t position;
    float niveau;
    int32_t pitch;
};

class PointeursValeurs : public Pointeurs, public ::testing::WithParamInterface<CasValeur> {};

TEST_P(PointeursValeurs, ValuesAreRoundedHalfToEvenAndSignedByTheComplement) {
    const CasValeur& c = GetParam();
    // The same text is stored under three kinds, so each case goes through the three readers.
    AjoutePointeur(Code, "0", "00", c.valeur1, c.valeur1, c.complement);
    AjoutePointeur(Code, "8", "00", c.valeur1, {}, c.complement);
    AjoutePointeur(Code, "D", "00", c.valeur1, {}, c.complement);
    int32_t v1 = 0, v2 = 0, pitch = 0;
    float niveau = 0;
    ChargerPointeur(0, Code, TypePtx::FadeIn, v1, v2);
    ChargerPointeurVolume(0, Code, niveau);
    ChargerPointeurPitch(0, Code, pitch);
    EXPECT_EQ(v1, c.position);
    EXPECT_EQ(v2, c.position);
    EXPECT_FLOAT_EQ(niveau, c.niveau);
    EXPECT_EQ(pitch, c.pitch);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PointeursValeurs,
    ::testing::Values(CasValeur{"350", "--", 350, -3.5f, 965000}, CasValeur{"250", "", 250, 2.5f, 1025000},
                      CasValeur{"250", "--", 250, -2.5f, 975000}, CasValeur{"-250", "", -250, -2.5f, 975000},
                      CasValeur{"0", "--", 0, 0, 1000000}, CasValeur{"12.5", "", 12, 0.125f, 1001250},
                      CasValeur{"13.5", "", 14, 0.135f, 1001350},
                      CasValeur{" 1 200", "", 1200, 12, 1120000}));

TEST_F(Pointeurs, TheSendPointerKeepsBothCharactersOfItsText) {
    AjoutePointeur(Code, "6", "00", "15000", {}, "A ");
    QString texte;
    int32_t position = 0;
    ChargerPointeurSend(0, Code, texte, position);
    EXPECT_EQ(texte, "A ");
    EXPECT_EQ(position, 15000);
}

TEST_F(Pointeurs, ThePointersOfTheSlotsOwnStationAreRead) {
    AjoutePointeur(Code, "9", "00", "5000", "2000", {}, 2);
    int32_t v1 = 0, v2 = 0;
    ChargerPointeur(0, Code, TypePtx::Loop, v1, v2);
    EXPECT_EQ(v1, 0);
    // Moves slot 0 to station 2. The same call, which found nothing just before, now reads the
    // pointer.
    NoStationBase[0] = 2;
    ChargerPointeur(0, Code, TypePtx::Loop, v1, v2);
    EXPECT_EQ(v1, 5000);
    EXPECT_EQ(v2, 2000);
}

TEST_F(Pointeurs, DeletingKindsZeroToSixThenNineKeepsVolumeAndPitchOnEveryStation) {
    LogActif = true;
    for (int32_t station : {1, 2}) {
        AjoutePointeur(Code, "4", "03", "100", {}, {}, station);
        AjoutePointeur(Code, "4", "07", "200", {}, {}, station);
        AjoutePointeur(Code, "9", "00", "5000", "100", {}, station);
        AjoutePointeur(Code, "8", "00", "350", {}, "--", station);
        AjoutePointeur(Code, "D", "00", "250", {}, {}, station);
    }
    AjoutePointeur(QStringLiteral("00012346"), "0", "00", "1");
    // Removes the two pointers of kind 4 on both stations. Kind 9 lies outside the range and needs
    // the second call.
    PtxDelete(Code, 0, 6, 0, QStringLiteral("FrmMain:MAJDataMorceau /A"));
    PtxDelete(Code, 9, 9, 0, QStringLiteral("FrmMain:MAJDataMorceau /B"));
    // Kinds 8 and D are left, one of each per station.
    EXPECT_EQ(NombrePointeurs(Code, 1), 2);
    EXPECT_EQ(NombrePointeurs(Code, 2), 2);
    EXPECT_EQ(NombrePointeurs(QStringLiteral("00012346")), 1);
    const QString ligne =
        QStringLiteral("Delete Ptx Intro: 00012345 |Station: 1 |Sub: FrmMain:MAJDataMorceau /A");
    EXPECT_EQ(TextesLog().count(ligne), 2);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Delete Ptx Loop: 00012345 |Station: 2 |Sub: FrmMain:MAJDataMorceau /B")));
    // Each line without level marks, as a plain trace.
    const QStringList suppressions = TextesLogAvec(QStringLiteral("Delete Ptx "));
    // Three pointers go on each of the two stations, with one line apiece.
    EXPECT_EQ(suppressions.size(), 6);
    for (const QString& l : ListeLog().Items())
        if (l.contains(QStringLiteral("Delete Ptx "))) {
            EXPECT_EQ(l, LigneLog(-1, -1, -1, TexteLigneLog(l)));
        }
    float niveau = 0;
    ChargerPointeurVolume(0, Code, niveau);
    EXPECT_FLOAT_EQ(niveau, -3.5f);
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

TEST_F(Pointeurs, AShortCodeIsPaddedAndABlankOneDeletesNothing) {
    AjoutePointeur(QStringLiteral("1234    "), "1", "00", "100", "50");
    // The range covers the stored kind 1, so only the blank code can explain that the pointer
    // stays.
    PtxDelete(QStringLiteral("   "), 0, 9, 0, QStringLiteral("Essai"));
    EXPECT_EQ(NombrePointeurs(QStringLiteral("1234    ")), 1);
    // Four characters find the record because codes are compared padded to eight.
    PtxDelete(QStringLiteral("1234"), 0, 9, 0, QStringLiteral("Essai"));
    EXPECT_EQ(NombrePointeurs(QStringLiteral("1234    ")), 0);
}

} // namespace
