// Waiting for a server: every call yields while it waits, so the program's heartbeat goes on ticking, and
// a server that never answers, or stops answering, ends the call with a time-out on the program's clock.

#include "foundation/cession.h"
#include "ftp/fixture_ftp.h"
#include "ftp/serveur_scripte.h"
#include "platform/inet/wininet.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class Attente : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        // A second of the program's clock for each yield: the 30-second limits pass in a few dozen.
        Horloge_().pasParCession = 1000;
        EnregistreBattement([this] { ++battements; }, 100);
    }
    void TearDown() override {
        RetireBattement();
        TestFTP::TearDown();
    }
    int battements = 0;
};

} // namespace

TEST_F(Attente, AServerThatNeverGreetsEndsTheConnectWithATimeOutWhileTheHeartbeatTicks) {
    ServeurScripte muet(false);
    cFTP client;
    const uint32_t debut = Horloge_().tick;
    EXPECT_FALSE(client.OpenConnection("127.0.0.1", muet.TextePort(), "station", "secret"));
    const QString texte =
        QStringLiteral("InternetConnect Err: 12002 Message: The server did not answer in time");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: InternetConnect: ") + texte));
    EXPECT_TRUE(ErreurFTP);
    const uint32_t attendu = Horloge_().tick - debut;
    EXPECT_GT(attendu, 30000u);
    EXPECT_LT(attendu, 40000u);
    EXPECT_GE(battements, 30);
}

TEST_F(Attente, TheConnectLimitIsASettingOfTheSession) {
    ServeurScripte muet(false);
    inet::InternetSetOptionA(0, inet::INTERNET_OPTION_CONNECT_TIMEOUT, 5000);
    cFTP client;
    const uint32_t debut = Horloge_().tick;
    EXPECT_FALSE(client.OpenConnection("127.0.0.1", muet.TextePort(), "station", "secret"));
    EXPECT_LT(Horloge_().tick - debut, 10000u);
    EXPECT_TRUE(client.GetLastErrorMessage().contains("12002"));
}

TEST_F(Attente, AServerThatStopsAnsweringEndsTheCallWithATimeOut) {
    ServeurScripte script;
    cFTP client;
    ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"))
        << client.GetLastErrorMessage().toStdString() << " " << script.commandes.join(' ').toStdString();
    ListeLog().Vide();
    battements = 0;
    // CWD is not in the script: the server keeps silent.
    EXPECT_FALSE(client.SetFTPDirectory("Jingles"));
    const QString texte =
        QStringLiteral("FtpSetCurrentDirectory Err: 12002 Message: The server did not answer in time");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: FtpSetCurrentDirectory: Jingles: ") + texte));
    EXPECT_GE(battements, 30);
    EXPECT_TRUE(script.commandes.contains("CWD /"));
}

TEST_F(Attente, AServerReplyCarriesNoControlCharacterIntoTheLog) {
    ServeurScripte script;
    script.reponses.insert("CWD", "550 Refus\x1b[31m rouge\x07 ici.");
    cFTP client;
    ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
    ListeLog().Vide();
    EXPECT_FALSE(client.SetFTPDirectory("Jingles"));
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral(
                               "Err: FTP: FtpSetCurrentDirectory: Jingles: 550 Refus [31m rouge  ici.")));
}

namespace {

// A station's scripted server whose LIST names one file of 5000 bytes, sent as the test says.
class DonneesScriptees : public Attente {
protected:
    void SetUp() override {
        Attente::SetUp();
        script.liste = "-rw-r--r--   1 radio    radio        5000 Mar  1 10:00 spot.mp2\r\n";
        racine.EcritFichier("C:\\Recu\\spot.mp2", "version precedente");
        client.SetModePassive();
        client.SetTransferBinary();
        ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
        ListeLog().Vide();
        battements = 0;
    }
    ServeurScripte::Donnees Envoi(ServeurScripte::Fin fin) const {
        return {QByteArray(5000, 's'), fin, 1000};
    }
    ServeurScripte script;
    cFTP client;
};

} // namespace

TEST_F(DonneesScriptees, AWholeTransferArrives) {
    script.fichiers.insert("spot.mp2", Envoi(ServeurScripte::Fin::Entiere));
    script.fichiers["spot.mp2"].envoyes = -1;
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\spot.mp2"), QByteArray(5000, 's'));
}

// More than the transfer reads ahead of the client, so that its reading waits for room: whole, or, with
// the connection closed midway, a failed read with the earlier file kept.
TEST_F(DonneesScriptees, ALargeTransferArrivesWholeOrStopsWhereTheConnectionIsClosed) {
    constexpr int taille = 12 << 20;
    script.liste =
        "-rw-r--r--   1 radio    radio " + QByteArray::number(taille) + " Mar  1 10:00 spot.mp2\r\n";
    QByteArray octets(taille, '\0');
    for (int i = 0; i < taille; ++i)
        octets[i] = static_cast<char>(i / 4099);
    script.fichiers.insert("spot.mp2", {octets, ServeurScripte::Fin::Entiere, -1});
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    EXPECT_TRUE(racine.LitFichier("C:\\Recu\\spot.mp2") == octets);
    EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();

    racine.EcritFichier("C:\\Recu\\spot.mp2", "version precedente");
    int blocs = 0;
    QObject::connect(&client, &cFTP::FileTransferProgress, &client, [&](qint64, qint64) {
        if (++blocs == 20) client.CloseConnection();
    });
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    EXPECT_EQ(blocs, 20);
    EXPECT_EQ(client.GetLastErrorMessage(),
              QStringLiteral("InternetReadFile Err: 12017 Message: The operation was cancelled"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\spot.mp2"), "version precedente");
    EXPECT_EQ(QDir(Natif("C:\\Recu")).entryList(QDir::Files | QDir::Hidden), QStringList{"spot.mp2"});
}

TEST_F(DonneesScriptees, AStalledDataConnectionEndsTheReadWithATimeOutAndKeepsTheEarlierFile) {
    script.fichiers.insert("spot.mp2", Envoi(ServeurScripte::Fin::Bloquee));
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    // 5000 bytes are less than one block: the failed read is the one of the last part.
    const QString texte =
        QStringLiteral("InternetReadFile2 Err: 12002 Message: The server did not answer in time");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: InternetReadFile2: ") + texte));
    EXPECT_TRUE(ErreurFTP);
    EXPECT_GE(battements, 30);
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\spot.mp2"), "version precedente");
    EXPECT_EQ(QDir(Natif("C:\\Recu")).entryList(QDir::Files | QDir::Hidden), QStringList{"spot.mp2"});
}

TEST_F(DonneesScriptees, ATransferCutShortFailsBothDownloadsAndLeavesNoCutFile) {
    script.fichiers.insert("spot.mp2", Envoi(ServeurScripte::Fin::Coupee));
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    EXPECT_TRUE(ErreurFTP);
    const QString abandon =
        QStringLiteral("Err: 12030 Message: The connection to the server was ended abnormally");
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: InternetReadFile2: InternetReadFile2 ") + abandon));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\spot.mp2"), "version precedente");
    ErreurFTP = false;
    ListeLog().Vide();
    EXPECT_FALSE(client.SimpleFTPGetFile("C:\\Recu\\spot.mp2", "spot.mp2"));
    EXPECT_TRUE(ErreurFTP);
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: SimpleFtpGetFile: C:\\Recu\\spot.mp2 / spot.mp2: "
                                     "SimpleFtpGetFile ") +
                      abandon));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\spot.mp2"), "version precedente");
    EXPECT_EQ(QDir(Natif("C:\\Recu")).entryList(QDir::Files | QDir::Hidden), QStringList{"spot.mp2"});
}

// A folder's listing longer than the program keeps of one (32 MiB, some 300 000 entries) is cut off:
// the listing fails with its framed report instead of growing in memory for as long as the server
// sends.
TEST_F(DonneesScriptees, AListingLongerThanWhatIsKeptOfOneFailsWithItsReport) {
    script.liste = script.liste.repeated((33 << 20) / script.liste.size());
    EXPECT_EQ(client.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
    EXPECT_TRUE(ErreurFTP);
    const QString texte = QStringLiteral(
        "FtpFindFirstFile Err: 12030 Message: The connection to the server was ended abnormally");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: FtpFindFirstFile: GetDirectoryListing: ") + texte));
    EXPECT_EQ(client.Directory()->Count(), 0);
}
