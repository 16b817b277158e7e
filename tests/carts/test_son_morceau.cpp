// A song's sound file path, duration and fade curve from its sound record; artists' names.

#include "base_cartouches.h"
#include "carts/son_morceau.h"
#include "catalogue/code_morceau.h"
#include "foundation/etat_programme.h"
#include "support/lignes_log.h"

namespace {

// Turns a song code into a sound path, duration and fade curve with LectureDonneesSonMorceau, from
// records that AjouteSon puts in the base, then tests code checking, folder choice and artists'
// names separately. Folders come from the global DossiersSonsStation, whose second index is the
// song's kind and third the folder number read from the record. Names come from
// ListeArtisteCodeEtLibelle, two lists matched by position, names in the first and codes in the
// second, so a test adding an artist must append to both. NomArtisteOctets has to agree with
// NomArtiste, also when it answers from names kept from earlier calls.
const QString Musique0 = QStringLiteral("C:\\Sons\\Musique0\\");
const QString Musique1 = QStringLiteral("C:\\Sons\\Musique1\\");
const QString Musique2 = QStringLiteral("C:\\Sons\\Musique2\\");

class SonMorceau : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        DossiersSonsStation[0][0][0] = Musique0;
        DossiersSonsStation[0][0][1] = Musique1;
        // Given without a final backslash, unlike the other two; the paths expected below show
        // that the separator is added.
        DossiersSonsStation[0][1][0] = QStringLiteral("C:\\Sons\\Jingles");
    }

    struct Lu {
        bool ok;
        QString fichier;
        int32_t duree;
        int16_t courbe;
    };
    Lu Lit(const QString& code) {
        // Values no record here holds, so a caller can tell outputs left alone from outputs
        // written, even when the read fails.
        Lu l{false, QStringLiteral("inchangé"), -1, -1};
        l.ok = LectureDonneesSonMorceau(code, l.fichier, l.duree, l.courbe);
        return l;
    }
};

TEST_F(SonMorceau, PathDurationAndCurveOfSeveralSongs) {
    AjouteSon(QStringLiteral("00012345"), "1", 183250, "2");
    AjouteSon(QStringLiteral("00012346"), " ", 5000);
    AjouteSon(QStringLiteral("JIN00007"), "0", 3100, "1");
    const Lu a = Lit(QStringLiteral("00012345"));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.fichier, Musique1 + "00012345.s48");
    EXPECT_EQ(a.duree, 183250);
    EXPECT_EQ(a.courbe, 2);
    EXPECT_EQ(Lit(QStringLiteral("00012346")).fichier, Musique0 + "00012346.s48") << "blank counts as 0";
    const Lu j = Lit(QStringLiteral("JIN00007"));
    EXPECT_EQ(j.fichier, "C:\\Sons\\Jingles\\JIN00007.s48");
    EXPECT_EQ(j.courbe, 1);
    EXPECT_TRUE(racine.Existe(Musique1)) << "the folder is made the first time";
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Jingles\\"));
}

TEST_F(SonMorceau, AFolderNumberWithoutFolderSpreadsTheSongsByCode) {
    AjouteSon(QStringLiteral("00012345"), "2", 1000);
    EXPECT_EQ(Lit(QStringLiteral("00012345")).fichier, Musique1 + "00012345.s48") << "12345 mod 2 = 1";
    // With three folders 12345 mod 3 is 0, so spreading would give Musique0; Musique2 shows that a
    // number with its own folder is used directly.
    DossiersSonsStation[0][0][2] = Musique2;
    EXPECT_EQ(Lit(QStringLiteral("00012345")).fichier, Musique2 + "00012345.s48");
}

TEST_F(SonMorceau, NoFolderForTheKindGivesTheBareFileName) {
    AjouteSon(QStringLiteral("RUB00001"), "X", 1000);
    EXPECT_EQ(Lit(QStringLiteral("RUB00001")).fichier, "RUB00001.s48");
}

TEST_F(SonMorceau, TheFormatFileChoosesTheExtension) {
    AjouteSon(QStringLiteral("00012345"), "0", 1000);
    DossierLocal = QStringLiteral("C:\\Local\\");
    // Value 1 turns the extension to mp3; the tests here that write no such file get s48.
    racine.EcritFichier("C:\\Local\\QB_PCX.ini", "[Format_Son]\r\nFormat_Son_In=1\r\n");
    EXPECT_EQ(Lit(QStringLiteral("00012345")).fichier, Musique0 + "00012345.mp3");
}

TEST_F(SonMorceau, AMissingRecordOrBlankCodeLeavesTheOutputsAlone) {
    for (const QString& code : {QStringLiteral("00099999"), QStringLiteral(""), QStringLiteral("   ")}) {
        const Lu l = Lit(code);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.fichier, "inchangé");
        EXPECT_EQ(l.duree, -1);
    }
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

TEST_F(SonMorceau, ACodeThatCouldLeaveTheFolderIsRefusedAndLogged) {
    LogActif = true;
    // Each code holds something other than digits, letters and blanks: dots, a backslash, a slash
    // or a tab. Each refusal makes one report, hence the four counted below.
    for (const QString& code : {QStringLiteral("..\\..\\x"), QStringLiteral("ab/c"),
                                QStringLiteral("0001\t34"), QStringLiteral("00012.45")}) {
        const Lu l = Lit(code);
        EXPECT_FALSE(l.ok) << code.toStdString();
        EXPECT_EQ(l.fichier, "inchangé");
    }
    EXPECT_EQ(TextesIncidents().size(), 4);
    EXPECT_TRUE(TextesIncidents().value(0).contains("FrmMain:LectureDonneesSonMorceau"));
}

TEST(CodeMorceauControle, PadsToEightAndAdmitsDigitsLettersAndBlanks) {
    EXPECT_EQ(CodeMorceauControle("1234", "Essai"), QStringLiteral("1234    "));
    EXPECT_EQ(CodeMorceauControle("xxxxxxxx", "Essai"), QStringLiteral("xxxxxxxx"));
    // Eleven characters are cut to the first eight, whereas an empty code is refused rather than
    // padded to eight blanks.
    EXPECT_EQ(CodeMorceauControle("JIN00012345", "Essai"), QStringLiteral("JIN00012"));
    EXPECT_EQ(CodeMorceauControle("", "Essai"), std::nullopt);
    EXPECT_EQ(CodeMorceauControle("..", "Essai"), std::nullopt);
    EXPECT_EQ(CodeMorceauControle("Ab*", "Essai"), std::nullopt);
    // Joined from pieces because a plain literal would end at the null character, and the test
    // would see only 12.
    EXPECT_EQ(CodeMorceauControle(QString("12") + QChar(0) + "4", "Essai"), std::nullopt);
}

class DossierSon : public TestAvecRacine {};

TEST_F(DossierSon, AFolderInsideAnotherExaminedOneIsStillMade) {
    DossiersSonsStation[0][0][0] = QStringLiteral("C:\\Sons\\Musique\\Rock");
    DossiersSonsStation[0][0][1] = QStringLiteral("C:\\Sons\\Musique");
    EXPECT_EQ(DetermineDossierSon(0, 0, 0), "C:\\Sons\\Musique\\Rock\\");
    // The list of examined folders now holds "C:\Sons\Musique\Rock\,", whose text contains the
    // parent's path. A plain substring search would take the parent for examined and leave it
    // missing, so entries have to be matched whole.
    QDir(racine.Natif("C:\\Sons\\Musique\\")).removeRecursively();
    EXPECT_EQ(DetermineDossierSon(0, 0, 1), "C:\\Sons\\Musique\\");
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Musique\\"));
    EXPECT_EQ(DossiersSonsVerifies, "C:\\Sons\\Musique\\Rock\\,C:\\Sons\\Musique\\,");
}

TEST_F(DossierSon, ArgumentsOutsideTheTableGiveAnEmptyFolderAndAReport) {
    LogActif = true;
    // One argument at a time is out of range, the other two being 0, so each bound is tested on
    // its own.
    EXPECT_EQ(DetermineDossierSon(4, 0, 0), "");
    EXPECT_EQ(DetermineDossierSon(0, 9, 0), "");
    EXPECT_EQ(DetermineDossierSon(0, 0, 10), "");
    EXPECT_EQ(TextesIncidents().size(), 3);
}

class NomArtisteTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        for (const auto& [nom, code] :
             {std::pair{"Brel", "00001"}, {"Piaf", "00002"}, {"Aznavour", "AZN01"}}) {
            ListeArtisteCodeEtLibelle[0].Ajoute(QString::fromUtf8(nom));
            ListeArtisteCodeEtLibelle[1].Ajoute(QString::fromUtf8(code));
        }
    }
};

TEST_F(NomArtisteTest, FirstNameAloneOrJoinedToTheSecond) {
    EXPECT_EQ(NomArtiste("00001", ""), "Brel");
    EXPECT_EQ(NomArtiste("00001", "     "), "Brel");
    EXPECT_EQ(NomArtiste("00001", "00002"), "Brel + Piaf");
    EXPECT_EQ(NomArtiste("azn01", "99999"), "Aznavour") << "any case; an unknown second is left out";
    EXPECT_EQ(NomArtiste("99999", "00002"), "") << "unknown first: nothing";
}

// The codes given as a record's bytes name the same artists, before and after the lists change, and a
// code too long to be kept as a number still finds its name.
TEST_F(NomArtisteTest, TheCodesBytesNameTheSameArtists) {
    const std::vector<std::pair<QByteArray, QByteArray>> codes = {
        {"00001", "     "}, {"00001", "00002"}, {"azn01", "99999"}, {"99999", "00002"},
        {"", ""},           {"00002", ""},      {"00002", "00001"}, {"00001   ", "00002"}};
    const auto compare = [&](const char* quand) {
        for (const auto& [premier, second] : codes)
            EXPECT_EQ(NomArtisteOctets(premier, second),
                      NomArtiste(QString::fromLatin1(premier), QString::fromLatin1(second)))
                << quand << " [" << premier.constData() << "] [" << second.constData() << "]";
    };
    compare("first");
    compare("again, from the names kept");
    // 99999 was unknown in both rounds above, so a kept empty name would come back here if a
    // change to the lists did not discard it.
    ListeArtisteCodeEtLibelle[0].Ajoute(QStringLiteral("Brassens"));
    ListeArtisteCodeEtLibelle[1].Ajoute(QStringLiteral("99999"));
    EXPECT_EQ(NomArtisteOctets("99999", "00002"), "Brassens + Piaf") << "the lists changed";
    compare("after the lists changed");
}

// Names kept for many more pairs than a first list holds, past the bound where the kept names are let
// go: each pair is named right the first time, again from the names kept, and once the lists change.
TEST_F(NomArtisteTest, ManyPairsOfCodesAreNamedRightAsTheKeptNamesGrowAndAreLetGo) {
    constexpr int artistes = 3000, paires = 9000;
    for (int i = 0; i < artistes; ++i) {
        ListeArtisteCodeEtLibelle[0].Ajoute(QStringLiteral("Artiste %1").arg(i));
        ListeArtisteCodeEtLibelle[1].Ajoute(QStringLiteral("B%1").arg(i, 4, 10, QChar(u'0')));
    }
    const auto code = [](int i) { return QStringLiteral("B%1").arg(i, 4, 10, QChar(u'0')).toLatin1(); };
    const auto tour = [&](const char* quand) {
        for (int i = 0; i < paires; ++i) {
            // Pairs every generated artist with each of the first three, so all 9000 pairs differ:
            // i = 7500 gives codes B1500 and B0002, expected as "Artiste 1500 + Artiste 2".
            const int premier = i % artistes, second = i / artistes;
            // An ASSERT inside the lambda leaves only the lambda: the first wrong name ends this
            // round, and the next round still runs.
            ASSERT_EQ(NomArtisteOctets(code(premier), code(second)),
                      QStringLiteral("Artiste %1 + Artiste %2").arg(premier).arg(second))
                << quand << " " << i;
        }
    };
    tour("first");
    tour("again");
    ListeArtisteCodeEtLibelle[0].Ajoute(QStringLiteral("Dernier"));
    ListeArtisteCodeEtLibelle[1].Ajoute(QStringLiteral("Z9999"));
    EXPECT_EQ(NomArtisteOctets("Z9999", "B0001"), "Dernier + Artiste 1") << "the lists changed";
    tour("after the lists changed");
}

} // namespace
