// The sound-file duration probe: its memory, the card tools, the card file size rule and the
// pre-listen player, with the failures logged on the way.

#include "audio/init_lecteurs.h"
#include "fixture_suite.h"
#include "platform/player/amp3dj.h"
#include "state_machine/duree_son.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace {

// Fixture for the probe's tests. Player 4 serves the pre-listen, and its journal is the evidence
// of whether a measure went through the player or was answered some other way. The journal is
// cleared last in SetUp, so calls made while the players are set up are not counted by a test that
// expects an exact list or an empty one.
class DureeSonTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        Players();
        PreEcouteDisponible = true;
        PeripheriqueIndisponible = {};
        Player(4).ClearJournal();
    }
    QStringList AppelsPreEcoute() { return Player(4).Journal(); }
};

} // namespace

// A sound of 1.5 s must come back as 1500, in milliseconds. The rate starts at -1 so that the 0
// found afterwards proves the probe wrote it, and did not merely leave the caller's value alone.
TEST_F(DureeSonTest, LePlayerDePreEcouteDonneLaDureeEtLaRelacheToujours) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.5, 44100));
    int32_t frequence = -1;
    EXPECT_EQ(Machine::VerificationDureeSon(son, frequence), 1500);
    EXPECT_EQ(frequence, 0) << "the player does not tell the rate";
    // Exactly four calls in a fixed order: load on stream 0, ask the file's duration, stop, close.
    // The size is asserted first because the indexed reads below need it.
    const QStringList j = AppelsPreEcoute();
    ASSERT_EQ(j.size(), 4) << j.join('\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("LoadSoundFast(0, ")));
    EXPECT_TRUE(j[1].startsWith(QStringLiteral("GetSoundFileDuration(")));
    // The file is not left open on the pre-listen stream, even with a duration already known.
    EXPECT_EQ(j.mid(2), (QStringList{QStringLiteral("StopSound(0, -1)"), QStringLiteral("CloseSound(0)")}));
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("CloseSound: End |Sub: FrmMain:VerificationDureeSon")));
}

// The memory holds for strictly less than 1000 ms. Emptying the file makes the two paths tell
// themselves apart: 1000 can then come only from the memory, 0 only from a new look at the file.
TEST_F(DureeSonTest, UneSecondeDeMemoirePourLeMemeFichier) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.0));
    int32_t f = 0;
    ASSERT_EQ(Machine::VerificationDureeSon(son, f), 1000);
    racine.EcritFichier(son, QByteArray()); // the file itself is not looked at again within the second
    Player(4).ClearJournal();
    Horloge_().Avance(999);
    EXPECT_EQ(Machine::VerificationDureeSon(son, f), 1000);
    EXPECT_TRUE(AppelsPreEcoute().isEmpty());
    // 999 + 1 = 1000 ms since the first answer, the first instant at which the memory no longer
    // counts.
    Horloge_().Avance(1);
    EXPECT_EQ(Machine::VerificationDureeSon(son, f), 0) << "asked again: the file is now empty";
}

// An absent file and an empty one leave the memory on a.wav, the last file measured. The rate is
// set to 7 before each call to show that it is written as 0 on these early answers too.
TEST_F(DureeSonTest, UnFichierAbsentOuVideDonneZeroSansToucherLaMemoire) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.0));
    int32_t f = 0;
    ASSERT_EQ(Machine::VerificationDureeSon(son, f), 1000);
    const EnregCacheDureeSon avant = CacheDureeSon;
    racine.EcritFichier(QStringLiteral("C:\\Sons\\vide.wav"), QByteArray());
    for (const QString& chemin :
         {QStringLiteral("C:\\Sons\\absent.wav"), QStringLiteral("C:\\Sons\\vide.wav")}) {
        f = 7;
        EXPECT_EQ(Machine::VerificationDureeSon(chemin, f), 0);
        EXPECT_EQ(f, 0);
        EXPECT_EQ(CacheDureeSon.Fichier, avant.Fichier);
        EXPECT_EQ(CacheDureeSon.Tick, avant.Tick);
    }
}

TEST_F(DureeSonTest, UnFichierDeLaCarteSeMesureASaTailleSansPlayer) {
    for (const QString& nom : {QStringLiteral("a.s48"), QStringLiteral("B.S48")}) {
        // 32 bytes make one millisecond: 32 * 1234 + 17 = 39505 bytes, or 1234.5 ms, expected as
        // 1235, so the division must not simply drop the remainder. The content is plain 'x' with
        // no header, which leaves the size as the only source of the answer. The two names check
        // that the extension's case does not matter.
        racine.EcritFichier(QStringLiteral("C:\\Sons\\") + nom, QByteArray(32 * 1234 + 17, 'x'));
        int32_t f = 0;
        EXPECT_EQ(Machine::VerificationDureeSon(QStringLiteral("C:\\Sons\\") + nom, f), 1235)
            << nom.toStdString();
        EXPECT_EQ(f, 48000);
    }
    EXPECT_TRUE(AppelsPreEcoute().isEmpty());
}

// Both refusals answer 0 before any call reaches the player, yet that 0 is remembered like a
// duration, unlike the answer for an absent or empty file.
TEST_F(DureeSonTest, SansPlayerOuSurUnPeripheriqueInutilisableLaReponseZeroEstGardee) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.0));
    struct Cas {
        bool preEcoute;
        bool indisponible;
        QString ligne;
    };
    for (const Cas& c :
         {Cas{false, false, QStringLiteral("Pre-listenning: No directX selected")},
          Cas{true, true, QStringLiteral("Device 3 unavailable |Sub: FrmMain:VerificationDureeSon")}}) {
        ListeLog().Vide();
        // Both cases probe the same file, so the memory is emptied and the clock moved well past
        // its second. Otherwise the second case could get the first one's 0 back and never log its
        // own line.
        CacheDureeSon = {};
        Horloge_().Avance(5000);
        PreEcouteDisponible = c.preEcoute;
        // The device number given to the player must match the one marked unavailable below, and
        // it is the number the expected log line names.
        DirectXPlayer[4].NoPeripherique = 3;
        PeripheriqueIndisponible = {};
        if (c.indisponible) MarquePeripheriqueIndisponible(3);
        int32_t f = 0;
        EXPECT_EQ(Machine::VerificationDureeSon(son, f), 0);
        EXPECT_EQ(CacheDureeSon.Fichier, son) << "remembered for a second";
        EXPECT_TRUE(TextesLog().join('\n').contains(c.ligne)) << TextesLog().join('\n').toStdString();
    }
    EXPECT_TRUE(AppelsPreEcoute().isEmpty());
}

TEST_F(DureeSonTest, UneErreurDuPlayerRevientNegative) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.0));
    // Both queries have to fail: when only the file query does, the probe goes on to the stream's
    // own query and still finds a duration. The error code then comes back unchanged, and the
    // stream is closed all the same.
    Player(4).InjectFailure(QStringLiteral("GetSoundFileDuration"), -48);
    Player(4).InjectFailure(QStringLiteral("GetSoundDurationEx"), -48);
    int32_t f = 0;
    EXPECT_EQ(Machine::VerificationDureeSon(son, f), -48);
    EXPECT_TRUE(AppelsPreEcoute().contains(QStringLiteral("CloseSound(0)")))
        << AppelsPreEcoute().join(QLatin1Char(10)).toStdString()
        << TextesLog().join(QLatin1Char(10)).toStdString();
}

// With the card present its tools measure the file: the rate is known, 44100 here, the memory
// stays empty and the pre-listen player is not called.
TEST_F(DureeSonTest, LesOutilsDeLaCarteRepondentSansEtreRetenus) {
    Carte();
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 2.0, 44100));
    int32_t f = 0;
    EXPECT_EQ(Machine::VerificationDureeSon(son, f), 2000);
    EXPECT_EQ(f, 44100);
    EXPECT_TRUE(CacheDureeSon.Fichier.isEmpty());
    EXPECT_TRUE(AppelsPreEcoute().isEmpty());
}

// A duration the player's file query cannot tell sets the player up again on its device; set up again,
// the file is loaded again on its stream, whose own query then tells the duration. A set-up that fails
// too is reported under the query, and the file, still loaded, is asked all the same.
TEST_F(DureeSonTest, UneDureeDeFichierNegativeRelanceLePlayer) {
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.2f, 1.5));
    for (const bool relanceEchoue : {false, true}) {
        SCOPED_TRACE(relanceEchoue);
        // Without this the second pass would take the first one's 1500 from the memory, since the
        // clock does not move between them.
        CacheDureeSon = {};
        ListeLog().Vide();
        Player(4).ClearJournal();
        Player(4).InjectFailure(QStringLiteral("GetSoundFileDuration"), -48);
        if (relanceEchoue) Player(4).InjectFailure(QStringLiteral("InitDJSystem"), -22);
        int32_t f = 0;
        EXPECT_EQ(Machine::VerificationDureeSon(son, f), 1500);
        const QStringList j = AppelsPreEcoute();
        ASSERT_GE(j.size(), 3) << j.join('\n').toStdString();
        EXPECT_TRUE(j[1].startsWith(QStringLiteral("GetSoundFileDuration(")));
        EXPECT_TRUE(j[2].startsWith(QStringLiteral("InitDJSystem(2, "))) << j.join('\n').toStdString();
        // A set-up that succeeds calls for a second load before the stream can be asked, hence 2.
        // After a failed one the first load still stands, hence 1.
        EXPECT_EQ(j.filter(QStringLiteral("LoadSoundFast(0, ")).size(), relanceEchoue ? 1 : 2)
            << j.join('\n').toStdString();
        EXPECT_EQ(j.mid(j.size() - 2),
                  (QStringList{QStringLiteral("StopSound(0, -1)"), QStringLiteral("CloseSound(0)")}));
        const QStringList rapports = TextesLog().filter(QStringLiteral("GetSoundFileDuration"));
        // One report for the failed query, and a second one under the same name when the set-up
        // fails as well.
        EXPECT_EQ(rapports.filter(QStringLiteral("FrmMain:VerificationDureeSon")).size(),
                  relanceEchoue ? 2 : 1)
            << TextesLog().join('\n').toStdString();
    }
}
