// The record types' fields at the places the station's files hold them, and the rules the layouts give
// some of them.

#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "support/impression_qt.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <gtest/gtest.h>

namespace {

// A record of blanks with texts put at 1-based positions, as another program of the station wrote it.
QByteArray Image(int taille, std::initializer_list<std::pair<int, QByteArray>> morceaux) {
    // Each piece overwrites the blanks in place, so a piece at position 9 starts at offset 8.
    // Where two pieces overlap, the later one in the list wins.
    QByteArray image(taille, ' ');
    for (const auto& [position, octets] : morceaux)
        image.replace(position - 1, octets.size(), octets);
    return image;
}

TEST(EnregMorceau, NamedFieldsLieWhereTheStationsFilesHaveThem) {
    EnregMorceau m;
    // The record loaded is 900 bytes long, shorter than the 908 bytes of the type's image.
    m.ChargeImage(Image(900, {{1, "00012345"},
                              {9, "AR001AR002"},
                              {24, "Un titre"},
                              {69, "JIN01"},
                              {79, "AB"},
                              {104, "0185"},
                              {108, "O"},
                              {114, "SUJ01SUJ02"},
                              {359, "OYN"},
                              {454, "12O2N"},
                              {466, "01"},
                              {548, "N"},
                              {549, "20160101"},
                              {806, "Live"},
                              {855, QByteArray("\x03\x01", 2)},
                              {892, "20161226"},
                              {900, "0"}}));
    EXPECT_EQ(m.Lit(EnregMorceau::CodeMorceau), "00012345");
    // Occurrences count from 0. The artist codes are five wide from byte 9, so index 1 reads bytes
    // 14 to 18.
    EXPECT_EQ(m.Lit(EnregMorceau::CodesArtistes, 1), "AR002");
    EXPECT_EQ(m.Lit(EnregMorceau::TitreMorceau).trimmed(), "Un titre");
    EXPECT_EQ(m.Lit(EnregMorceau::CodeCategorie), "JIN01");
    EXPECT_EQ(m.Lit(EnregMorceau::CodesVoix, 1), "B");
    EXPECT_EQ(m.Lit(EnregMorceau::CodesSujets, 1), "SUJ02");
    EXPECT_EQ(m.Lit(EnregMorceau::SemainesValidite, 1), "Y");
    EXPECT_EQ(m.Lit(EnregMorceau::ZonesStations), "12O2N");
    // The duration is split over two distant fields: "01" at byte 466 holds the high digits and
    // "0185" at byte 104 the low ones, which gives 010185, or 10185 seconds.
    EXPECT_EQ(m.DureeSecondes(), 10185);
    EXPECT_EQ(m.Lit(EnregMorceau::Permanent), "N");
    EXPECT_EQ(m.Lit(EnregMorceau::DateDebutValidite), "20160101");
    EXPECT_EQ(m.Lit(EnregMorceau::VersionTitre).trimmed(), "Live");
    // Bytes 03 01 are a 16-bit integer with its low byte first: 0x0103, or 259.
    EXPECT_EQ(m.Lit(EnregMorceau::NombreDiffusionsJour), 0x0103);
    EXPECT_EQ(m.Lit(EnregMorceau::DateModification), "20161226");
}

TEST(EnregMorceau, TextsAreCutOrBlankFilledToTheirWidth) {
    EnregMorceau m;
    m.Ecrit(EnregMorceau::TitreMorceau, QString(45, u'x'));
    m.Ecrit(EnregMorceau::VersionTitre, QStringLiteral("Version très longue de trop"));
    m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("JIN1"));
    // 45 letters are cut to 40, and the blank after them shows that the title didn't run into the
    // next field.
    EXPECT_EQ(m.Image().mid(23, 41), QByteArray(40, 'x') + ' ');
    EXPECT_EQ(m.Lit(EnregMorceau::VersionTitre), QStringLiteral("Version très longue "));
    // Offset 805 is the first byte of the version and "è" is its eleventh character. It must take
    // a single byte: in UTF-8 it would take two and shift the rest of the field.
    EXPECT_EQ(m.Image().at(805 + 10), '\xE8'); // "è" in the code page
    // Four characters in a field of eight: the remainder is filled with blanks on the right, not
    // left as it was.
    EXPECT_EQ(m.Image().left(8), "JIN1    ");
}

// What any path writes into a record that the code page cannot hold is said in the log, with the
// characters and their codes; a '?' typed as such is not.
class TexteHorsPage : public TestAvecRacine {
protected:
    // The test counts log lines, so logging is turned on once the base class has prepared its
    // folder.
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
};

TEST_F(TexteHorsPage, ARecordFieldThatCannotHoldItsTextSaysSo) {
    EnregHistoEvenement h;
    h.Ecrit(EnregHistoEvenement::TitreEvenement, QStringLiteral("Qui ? Quoi ?"));
    EXPECT_TRUE(TextesLogAvec("Err: Record").isEmpty());
    // Several letters of this one write can't be stored, yet the log gets a single line: it gives
    // the byte of the field and then names the characters one after the other.
    h.Ecrit(EnregHistoEvenement::TitreEvenement, QStringLiteral("Καλημέρα"));
    const QStringList lignes = TextesLogAvec("Err: Record");
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].contains("at byte 120")) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains("« Κ » U+039A, « α » U+03B1")) << lignes[0].toStdString();
}

TEST(EnregMorceau, DurationIsTheSixDigitsOfTwoFields) {
    EnregMorceau m;
    // 185 is written as the six digits 000185, cut into "00" for the high field and "0185" for the
    // low one.
    m.EcritDureeSecondes(185);
    EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesHaut), "00");
    EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesBas), "0185");
    m.EcritDureeSecondes(123456);
    // Offsets 465 and 103 are bytes 466 and 104: the high digits lie after the low ones in the
    // record, so the test joins them in reading order.
    EXPECT_EQ(m.Image().mid(465, 2) + m.Image().mid(103, 4), "123456");
    // A blank high field comes back as "00" and the low field isn't touched, so 123456 now reads
    // as 3456 seconds.
    m.Ecrit(EnregMorceau::DureeSecondesHaut, QString());
    m.NormaliseApresLecture();
    EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesHaut), "00");
    EXPECT_EQ(m.DureeSecondes(), 3456);
}

// The high digits of the duration read 0 (blanks, a sign, letters after nothing) become "00"; any
// other value is left as stored.
TEST(EnregMorceau, AHighDurationThatReadsZeroComesBackAsTwoZeros) {
    // The number is read from the left up to the first character that doesn't fit. "1x" therefore
    // reads 1 and stays as stored, letter included, while "x1" reads 0 and is replaced; " 5" reads
    // 5 and keeps its blank.
    const std::pair<const char*, const char*> cas[] = {{"  ", "00"}, {"0 ", "00"}, {"-0", "00"},
                                                       {"x1", "00"}, {"00", "00"}, {" 5", " 5"},
                                                       {"05", "05"}, {"1x", "1x"}, {"12", "12"}};
    for (const auto& [stocke, lu] : cas) {
        EnregMorceau m;
        m.Ecrit(EnregMorceau::DureeSecondesHaut, QString::fromLatin1(stocke));
        m.NormaliseApresLecture();
        EXPECT_EQ(m.Lit(EnregMorceau::DureeSecondesHaut), lu) << stocke;
    }
}

// The first three texts are what the record holds, the last two what must be there after
// NormaliseApresLecture. AncienStatut has no expected value here because it must come back blank
// in every case.
struct CasNormalisation {
    const char* zones;
    const char* statut;
    const char* ancien;
    const char* zonesLues;
    const char* statutLu;
};

class NormalisationMorceau : public ::testing::TestWithParam<CasNormalisation> {};

TEST_P(NormalisationMorceau, AReadGivesKnownZonesAndStatus) {
    const CasNormalisation& c = GetParam();
    EnregMorceau m;
    m.Ecrit(EnregMorceau::ZonesStations, QString::fromLatin1(c.zones));
    m.Ecrit(EnregMorceau::StatutMorceau, QString::fromLatin1(c.statut));
    m.Ecrit(EnregMorceau::AncienStatut, QString::fromLatin1(c.ancien));
    // The three fields are written first and normalised together, because the old status can
    // change the new one.
    m.NormaliseApresLecture();
    EXPECT_EQ(m.Lit(EnregMorceau::ZonesStations), c.zonesLues);
    EXPECT_EQ(m.Lit(EnregMorceau::StatutMorceau), c.statutLu);
    EXPECT_EQ(m.Lit(EnregMorceau::AncienStatut), " ");
}

// One known character is enough to keep the zones, as in "xxoxx"; with none they become "22222". A
// status that isn't known, lower-case "o" included, becomes "N". An old status "O" turns "N" into
// "1", whereas "X" and "o" have no such effect.
INSTANTIATE_TEST_SUITE_P(EnregMorceau, NormalisationMorceau,
                         ::testing::Values(CasNormalisation{"", "", "", "22222", "N"},
                                           CasNormalisation{"XYZAB", "O", "", "22222", "O"},
                                           CasNormalisation{"xxoxx", "-", "", "xxoxx", "-"},
                                           CasNormalisation{"1    ", "N", "O", "1    ", "1"},
                                           CasNormalisation{"2", "?", "X", "2    ", "N"},
                                           CasNormalisation{"", "o", "", "22222", "N"},
                                           CasNormalisation{"  n  ", "1", "", "  n  ", "1"},
                                           CasNormalisation{"\xe9\xf6 ", "N", "o", "22222", "N"}));

TEST(EnregMorceau, ANewSongGetsTheFixedValuesAndKeepsWhatWasEntered) {
    EnregMorceau m;
    // Filling the image with 'q' makes each byte that PrepareNouveau leaves alone visible
    // afterwards.
    m.ChargeImage(QByteArray(908, 'q'));
    m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("00000042"));
    m.Ecrit(EnregMorceau::CodesArtistes, 0, QStringLiteral("AR001"));
    m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Titre"));
    m.Ecrit(EnregMorceau::CodeCategorie, QStringLiteral("00101"));
    m.Ecrit(EnregMorceau::CodesVoix, 0, QStringLiteral("A"));
    // The entered fields must be written before this call: it works around them and sets the fixed
    // values in the rest.
    m.PrepareNouveau(QDate(2016, 12, 26));
    EXPECT_EQ(m.Lit(EnregMorceau::CodeMorceau), "00000042");
    EXPECT_EQ(m.Lit(EnregMorceau::CodesArtistes, 0), "AR001");
    // The second artist code held "qqqqq" and is now blank, while the second voice code still
    // holds its 'q': the call clears the one and doesn't touch the other.
    EXPECT_EQ(m.Lit(EnregMorceau::CodesArtistes, 1), "     ");
    EXPECT_EQ(m.Lit(EnregMorceau::CodesVoix, 0), "A");
    EXPECT_EQ(m.Lit(EnregMorceau::CodesVoix, 1), "q");
    // Positions count from 1. The run at 259 is 100 zeros and 53 'N', up to byte 411. The nine
    // bytes at 900 reach the end of the 908-byte image: "0" in the record's last byte, then blanks
    // in the eight bytes beyond it.
    const std::pair<int, QByteArray> attendus[] = {{89, "100"},
                                                   {101, "0000000O"},
                                                   {189, "2016000"},
                                                   {206, "N N0000000000"},
                                                   {259, QByteArray(100, '0') + QByteArray(53, 'N')},
                                                   {434, "OO"},
                                                   {454, "22222"},
                                                   {466, "00"},
                                                   {529, "20161226"},
                                                   {548, "O"},
                                                   {574, "N"},
                                                   {645, "N"},
                                                   {693, "N"},
                                                   {826, "0"},
                                                   {855, QByteArray(2, '\0')},
                                                   {859, QByteArray(2, '\0')},
                                                   {900, "0        "}};
    for (const auto& [position, octets] : attendus)
        EXPECT_EQ(m.Image().mid(position - 1, octets.size()), octets) << position;
    // Byte 412 comes right after the run of 'N'; a fill one byte too long would show here.
    EXPECT_EQ(m.Lit(EnregMorceau::Reserve412), " ");
}

// The flag moves from byte 146 to byte 265: "1" stays "1", "2" becomes "O" and "3" becomes blank.
// The old byte is blanked in the same step, so a later read has no old value to carry over again.
TEST(EnregArtiste, TheOldFlagIsCarriedOnRead) {
    for (const auto& [ancien, nouveau] : {std::pair{"1", "1"}, std::pair{"2", "O"}, std::pair{"3", " "}}) {
        EnregArtiste a;
        a.ChargeImage(Image(300, {{146, ancien}}));
        a.NormaliseApresLecture();
        EXPECT_EQ(a.Image().mid(264, 1), nouveau) << ancien;
        EXPECT_EQ(a.Image().mid(145, 1), " ") << ancien;
    }
}

// The count is valid only when byte 191 holds "O"; otherwise it restarts at 1 whatever the two
// bytes contain. Two blanks read as a 16-bit integer give 0x2020, or 8224, so a count of 8223 goes
// straight to 8225 and never looks like a blank field. The ceiling is 32500.
TEST(EnregArtiste, BroadcastCountSkipsTwoBlankBytesAndStaysAtItsCeiling) {
    struct Cas {
        const char* valide;
        int16_t avant, apres;
    };
    // Raised, then capped: a count at its ceiling stays there.
    for (const Cas c :
         {Cas{"O", 8223, 8225}, Cas{"O", 32499, 32500}, Cas{"O", 32500, 32500}, Cas{"O", 32501, 32500},
          Cas{"O", 32767, 32500}, Cas{"O", 41, 42}, Cas{"N", 500, 1}, Cas{" ", 8224, 1}}) {
        EnregArtiste a;
        a.ChargeImage(Image(300, {{191, c.valide}}));
        a.Ecrit(EnregArtiste::NombreDiffusionsArtiste, c.avant);
        // For 32767 the raised value no longer fits in a signed 16-bit integer, so the cap has to
        // apply before the count is stored.
        a.CompteDiffusion();
        EXPECT_EQ(a.Lit(EnregArtiste::NombreDiffusionsArtiste), c.apres) << c.avant;
        EXPECT_EQ(a.Image().mid(190, 1), "O");
        // Checks the raw bytes as well, low byte first: 42 lies as 2A 00 at offsets 192 and 193.
        EXPECT_EQ(static_cast<uint8_t>(a.Image()[192]) | static_cast<uint8_t>(a.Image()[193]) << 8, c.apres);
    }
}

TEST(EnregTable, CategoriesExclusionsAndSearchListsReadTheirData) {
    EnregTable categ;
    // Data positions count from byte 41, hence 40 + 622 for data position 622. With only the 'y'
    // and the 'N' set, the category and station 4 read as active and station 5 doesn't.
    categ.ChargeImage(Image(980, {{1, "CATEG00101Rock"}, {40 + 622, "y"}, {40 + 813, "N"}}));
    EXPECT_TRUE(categ.CategorieActive());
    EXPECT_TRUE(categ.CategorieActiveSurStation(4));
    EXPECT_FALSE(categ.CategorieActiveSurStation(5));
    EXPECT_EQ(categ.Lit(EnregTable::LibelleTable).trimmed(), "Rock");
    categ.Ecrit(EnregTable::CategActive, QStringLiteral("N"));
    EXPECT_FALSE(categ.CategorieActive());

    EnregTable exclu;
    exclu.ChargeImage(Image(980, {{1, "EXCLU00001"}, {41, "o"}, {40 + 168, "Y"}}));
    // The data holds 7 days of 24 flags. Day 1, hour 0 is data position 1, and day 7, hour 23 is 6
    // × 24 + 23 + 1 = 168. Both "o" and "Y" count as yes.
    EXPECT_TRUE(exclu.HeureExclue(1, 0));
    EXPECT_FALSE(exclu.HeureExclue(1, 1));
    EXPECT_TRUE(exclu.HeureExclue(7, 23));

    EnregTable liste;
    // The piece at 48 overwrites the last of the eight characters at 41. That leaves seven nature
    // flags, "0110100", followed by the rule count "03".
    liste.ChargeImage(Image(980, {{1, "LISTE00007"}, {41, "01101000"}, {48, "03"}}));
    for (int i = 0; i < 3; ++i)
        liste.EcritRegle(i, {QStringLiteral("0%1").arg(i), QStringLiteral("05"), QStringLiteral("Val"),
                             QStringLiteral("Haut")});
    // Rules are 64 bytes each from offset 49, so rule 2 starts at 49 + 128 = 177. The place of
    // rule 3 is still blank, which shows that writing rule 2 stayed within its own 64 bytes.
    EXPECT_EQ(liste.Image().mid(40 + 9, 4), "0005");
    EXPECT_EQ(liste.Image().mid(40 + 9 + 64 * 2, 6), "0205Va");
    EXPECT_EQ(liste.Image().mid(40 + 9 + 64 * 3, 64), QByteArray(64, ' '));
    EXPECT_EQ(liste.Lit(EnregTable::ListeNatures, 2), "1");
    EXPECT_EQ(liste.LitNombre(EnregTable::ListeNombreRegles), 3);
    EXPECT_EQ(liste.Regle(1).valeurHaute.trimmed(), "Haut");
}

TEST(EnregMagnetophone, DurationIsBinaryAfterThreeAlignmentBytes) {
    EnregMagnetophone s;
    s.Ecrit(EnregMagnetophone::DureeReelle, 185000);
    s.NettoieAlignements();
    // 185000 is 0x0002D2A8, stored low byte first as A8 D2 02 00. The number starts at offset 116,
    // a multiple of 4, and the three zeros before it are the alignment bytes.
    EXPECT_EQ(s.Image().mid(113, 7), QByteArray("\0\0\0\xA8\xD2\x02\x00", 7));
    s.EcritTitre(QStringLiteral("Un titre de quarante caractères pile ok!"));
    // The title is stored in two fields, 30 characters and then 10. Titre() has to join them
    // without trimming the first, or a blank at the cut would be lost.
    EXPECT_EQ(s.Lit(EnregMagnetophone::TitreDebut), QStringLiteral("Un titre de quarante caractère"));
    EXPECT_EQ(s.Lit(EnregMagnetophone::TitreFin), QStringLiteral("s pile ok!"));
    EXPECT_EQ(s.Titre(), QStringLiteral("Un titre de quarante caractères pile ok!"));
    // One call fills four places that must agree: the nature at byte 9, the code with its nature
    // at bytes 20 and 34, and the code alone at byte 73.
    s.EcritCodeEtNature(QStringLiteral("JIN00012"), QStringLiteral("J"));
    EXPECT_EQ(s.Image().mid(8, 1) + s.Image().mid(19, 9) + s.Image().mid(33, 9) + s.Image().mid(72, 8),
              "JJIN00012JJIN00012JJIN00012");
    s.Ecrit(EnregMagnetophone::ReferencePub, QStringLiteral("ABCDEF-GH"));
    // The spot's key is the reference without its hyphen.
    EXPECT_EQ(s.CleEnteteSpot(), "ABCDEFGH");
}

TEST(EnregDiffuse, TheTitleIsCutToEightyCharacters) {
    EnregDiffuse d;
    d.Ecrit(EnregDiffuse::TitreDiffuse, QString(90, u'a'));
    d.Ecrit(EnregDiffuse::CodeMorceau, QStringLiteral("00000001"));
    // The title takes bytes 17 to 96, and the '0' after it is the first digit of the song code,
    // which starts at byte 97.
    EXPECT_EQ(d.Image().mid(16, 81), QByteArray(80, 'a') + '0');
}

TEST(EnregHistoDiffusion, BroadcastTimesAreSixCharacterCodes) {
    EnregHistoDiffusion h;
    h.EcritDateDiffusion(0, QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)));
    // Each part of the date is one byte holding 32 plus its value, the year counted from 2000:
    // 2016 gives 0x30, March 0x23, the 5th 0x25, and 14:07:09 gives 0x2E 0x27 0x29.
    EXPECT_EQ(h.Image().mid(16, 6), QByteArray("\x30\x23\x25\x2E\x27\x29"));
    EXPECT_TRUE(h.DatesLues().isEmpty()); // NombreDates is still 0
    h.Ecrit(EnregHistoDiffusion::NombreDates, 2);
    // The first 22 bytes of the image already hold the count and the first date, so NombreDates is
    // set before they are taken; the second date follows at offset 22.
    h.ChargeImage(h.Image().left(22) + QByteArray("\x31\x2C\x3F\x37\x5B\x3B", 6));
    const QList<QDateTime> dates = h.DatesLues();
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates[0], QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(dates[1], QDateTime(QDate(2017, 12, 31), QTime(23, 59, 27)));
    // The count comes from the record and can be anything. A negative one gives no dates, and one
    // that is too large is held at 672, so that reading stops at 16 + 672 × 6 = 4048 bytes, within
    // the image.
    h.Ecrit(EnregHistoDiffusion::NombreDates, -5);
    EXPECT_TRUE(h.DatesLues().isEmpty());
    h.Ecrit(EnregHistoDiffusion::NombreDates, 30000);
    EXPECT_EQ(h.DatesLues().size(), 672);
}

TEST(EnregHistoEvenement, CuePointsAreBinaryAfterTheirFlags) {
    EnregHistoEvenement e;
    e.ChargeImage(Image(408, {{1, "2016122614BL 0509"}, {56, "00012345"}, {330, "O"}}));
    e.Ecrit(EnregHistoEvenement::PosDebut, 1000);
    e.Ecrit(EnregHistoEvenement::PosEnchainement, 70000);
    // The type is three wide and keeps its final blank; the seconds are the last two digits of the
    // first piece, bytes 16 and 17.
    EXPECT_EQ(e.Lit(EnregHistoEvenement::TypeEvenement), "BL ");
    EXPECT_EQ(e.Lit(EnregHistoEvenement::SecondeEvenement), "09");
    EXPECT_EQ(e.Lit(EnregHistoEvenement::CleElement4).left(8), "00012345");
    EXPECT_EQ(e.Lit(EnregHistoEvenement::PointeursDebut), "O");
    // 1000 is 0x000003E8 and 70000 is 0x00011170, both stored low byte first at offsets that are
    // multiples of 4.
    EXPECT_EQ(e.Image().mid(332, 4), QByteArray("\xE8\x03\x00\x00", 4));
    EXPECT_EQ(e.Image().mid(356, 4), QByteArray("\x70\x11\x01\x00", 4));
}

// Up to and including 1000 ms the duration becomes 30 seconds with type "T". From 1001 ms the
// measured value is kept, in seconds, with type "R".
TEST(EnregEnteteSpot, AShortSoundCountsAsThirtySeconds) {
    struct Cas {
        int32_t ms;
        float secondes;
        const char* type;
    };
    for (const Cas c :
         {Cas{800, 30.0f, "T"}, Cas{1000, 30.0f, "T"}, Cas{12500, 12.5f, "R"}, Cas{1001, 1.001f, "R"}}) {
        EnregEnteteSpot s;
        s.EcritDureeMesuree(c.ms);
        EXPECT_FLOAT_EQ(s.Lit(EnregEnteteSpot::DureeSpot), c.secondes) << c.ms;
        EXPECT_EQ(s.Lit(EnregEnteteSpot::TypeDureeSpot), c.type) << c.ms;
    }
    EnregEnteteSpot s;
    s.EcritDureeMesuree(12500);
    // 12.5 as a 32-bit float lies low byte first, 00 00 48 41, with the type letter in the very
    // next byte.
    EXPECT_EQ(s.Image().mid(324, 5), QByteArray("\x00\x00\x48\x41R", 5));
}

TEST(EnregPointeur, ValuesAndComplementAreText) {
    EnregPointeur p;
    // The fields follow each other without separators: eight characters, the type "8", the
    // sequence "02", then the value as ten digits, "0000000150".
    p.ChargeImage(Image(50, {{1, "000123458020000000150          --"}}));
    EXPECT_EQ(p.Lit(EnregPointeur::TypePointeur), "8");
    EXPECT_EQ(p.Lit(EnregPointeur::NoSequence), "02");
    EXPECT_EQ(p.LitNombre(EnregPointeur::Valeur1), 150);
    EXPECT_EQ(p.Lit(EnregPointeur::Complement), "--");
}

TEST(TamponEnreg, NumbersInTextAreZeroFilledAndBlankReadsZero) {
    EnregPile p;
    EXPECT_EQ(p.LitNombre(EnregPile::DureePile), 0);
    p.EcritNombre(EnregPile::DureePile, 185);
    // A number too long for its field keeps its last digits and loses the first: 1234567 in six
    // characters is stored as "234567", without an error.
    p.EcritNombre(EnregPile::Rang, 1234567);
    EXPECT_EQ(p.Lit(EnregPile::DureePile), "0185");
    EXPECT_EQ(p.Lit(EnregPile::Rang), "234567");
    // CodeMorceau occurs once in this record, so only index 0 exists; index 1 raises an error and
    // doesn't read the bytes that follow.
    EXPECT_THROW(p.Lit(EnregPile::CodeMorceau, 1), ErreurVB);
}

} // namespace
