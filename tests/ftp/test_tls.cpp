// FTP over explicit TLS: the login and the data go encrypted wherever the server offers it, with its
// certificate verified; a clear login is logged, and no log line or file holds the password.

#include "foundation/log_fichier.h"
#include "ftp/fixture_ftp.h"
#include "platform/inet/wininet.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString LigneClair =
    QStringLiteral("FTP: 127.0.0.1: the server offers no TLS: the login went in clear");
const QString LignePassif = QStringLiteral("FTP: 127.0.0.1: active mode runs passive under TLS");

// Each test runs against a server that speaks TLS with a certificate issued by autorite. The tests
// name the accepted authorities themselves before connecting, so the same server can be met by a
// client that accepts it or by one that doesn't.
class TLS : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu");
        serveur.EcritFichier("secret.mp2", QByteArray(3000, 's'));
    }
    // Must stay declared before serveur, whose options hold its address. Members are built in
    // declaration order and destroyed in reverse, so the authority outlives the server that points
    // to it.
    AutoriteTest autorite;
    ServeurFTP serveur{{.tls = &autorite}};
};

} // namespace

TEST_F(TLS, TheLoginSucceedsAgainstTheServerThatRequiresIt) {
    inet::InternetSetCertificateAuthorities(autorite.Autorite());
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    EXPECT_FALSE(TextesLog().contains(LigneClair));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Item("secret.mp2")->FileSize, 3000);
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\secret.mp2", "secret.mp2"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\secret.mp2"), QByteArray(3000, 's'));
    // The upload sends data the other way, so both directions of the data connection are checked
    // under TLS.
    racine.EcritFichier("C:\\Envoi\\retour.mp2", QByteArray(600, 'r'));
    EXPECT_TRUE(client.FTPUploadFile("C:\\Envoi\\retour.mp2", "retour.mp2"));
    EXPECT_EQ(serveur.LitFichier("retour.mp2"), QByteArray(600, 'r'));
    EXPECT_FALSE(ErreurFTP);
}

TEST_F(TLS, ACertificateFromAnotherAuthorityIsRefusedAndNeverUsedInClear) {
    // A second authority, which did not issue the server's certificate, is the only one the client
    // accepts here.
    AutoriteTest autre(QStringLiteral("Autre autorite"));
    inet::InternetSetCertificateAuthorities(autre.Autorite());
    cFTP client;
    EXPECT_FALSE(Connecte(client, serveur));
    EXPECT_TRUE(ErreurFTP);
    EXPECT_EQ(client.GetLastErrorMessage(),
              "InternetConnect Err: 12169 Message: The server's certificate could not be verified");
    // Checked on both sides: the client logs no clear login and the server's journal shows no
    // login at all, so a refused certificate does not lead to a second try without TLS.
    EXPECT_FALSE(TextesLog().contains(LigneClair));
    EXPECT_FALSE(serveur.Journal().contains("logged in"));

    // Nor is a server certificate trusted by nobody.
    inet::InternetSetCertificateAuthorities({});
    EXPECT_FALSE(Connecte(client, serveur));
    EXPECT_FALSE(serveur.Journal().contains("logged in"));
}

TEST_F(TLS, AnActiveRowRunsPassiveUnderTlsAndSaysSoOnce) {
    inet::InternetSetCertificateAuthorities(autorite.Autorite());
    cFTP client;
    // The false asks for active mode, as an active row of the settings would.
    ASSERT_TRUE(Connecte(client, serveur, false));
    EXPECT_EQ(TextesLog().count(LignePassif), 1);
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\secret.mp2", "secret.mp2"));
    ASSERT_TRUE(client.GetDirectoryListing("*.*"));
    // Still one after a download and a listing, each with its own data connection: the line
    // belongs to the connection, not to the transfer.
    EXPECT_EQ(TextesLog().count(LignePassif), 1);
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\secret.mp2"), QByteArray(3000, 's'));
}

// Runs on TestFTP itself, since the TLS fixture's server would offer encryption.
TEST_F(TestFTP, ThePlainServersClearLoginIsLoggedOncePerConnection) {
    ServeurFTP serveur;
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur, false));
    ASSERT_TRUE(client.SetFTPDirectory("/"));
    // The whole log is compared, so a second clear login line, or one repeated by the directory
    // change, would fail here.
    EXPECT_EQ(TextesLog(), (QStringList{LigneClair} + Encadre("FTP: FtpSetCurrentDirectory Ok: '/'")));
    EXPECT_FALSE(TextesLog().contains(LignePassif));
}

TEST_F(TestFTP, NoLogLineOrFileHoldsThePassword) {
    const QString motDePasse = QStringLiteral("secret");
    ServeurFTP serveur;
    {
        cFTP client;
        ASSERT_TRUE(Connecte(client, serveur, true, "station", motDePasse));
        EXPECT_FALSE(client.SetFTPDirectory("Absent"));
        // The wrong password contains "secret" too, so the one search below also finds a line that
        // quotes it.
        EXPECT_FALSE(Connecte(client, serveur, true, "station", "secret-faux"));
        // Here "secret" also follows a line break inside the user name, so a line quoting that
        // name would be caught as well.
        EXPECT_FALSE(Connecte(client, serveur, true, "station\r\nsecret", "secret"));
    }
    const QStringList lignes = TextesLog() + TextesIncidents();
    // Without this check an empty log would pass the loop below without testing anything.
    ASSERT_FALSE(lignes.isEmpty());
    for (const QString& ligne : lignes)
        EXPECT_FALSE(ligne.contains(motDePasse)) << ligne.toStdString();
    QString nomDate;
    TraceLogForce(nomDate);
    QStringList fichiers;
    for (QDirIterator it(Natif("C:\\Logs"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        fichiers << it.next();
    ASSERT_FALSE(fichiers.isEmpty());
    for (const QString& chemin : fichiers) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray contenu = f.readAll();
        // Shows that the file really holds the lines of the connections, so that the absence of
        // the password in it means something.
        EXPECT_TRUE(contenu.contains("InternetConnect")) << chemin.toStdString();
        EXPECT_FALSE(contenu.contains(motDePasse.toLatin1())) << chemin.toStdString();
    }
}
