// Waiting for a server: every call yields while it waits, so the program's heartbeat goes on ticking, and
// a server that never answers, or stops answering, ends the call with a time-out on the program's clock.

#include "foundation/cession.h"
#include "ftp/fixture_ftp.h"
#include "platform/inet/wininet.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A scripted FTP server on 127.0.0.1: it greets (unless told not to), answers the commands of its table
// by their verb, and leaves any other command unanswered.
class ServeurScripte : public QObject {
public:
    explicit ServeurScripte(bool salue = true) : salue_(salue) {
        reponses_ = {{"USER", "331 Password required."},
                     {"PASS", "230 Logged in."},
                     {"PWD", "257 \"/\" is the current directory."},
                     {"FEAT", "211 No features."},
                     {"AUTH", "500 AUTH not understood."},
                     {"TYPE", "200 Type set."}};
        serveur_.listen(QHostAddress::LocalHost);
        QObject::connect(&serveur_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                if (salue_) s->write("220 Scripted server.\r\n");
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    while (s->canReadLine()) {
                        const QByteArray ligne = s->readLine().trimmed();
                        commandes_ << ligne;
                        const QByteArray verbe = ligne.split(' ').first().toUpper();
                        if (reponses_.contains(verbe)) s->write(reponses_.value(verbe) + "\r\n");
                    }
                });
            }
        });
    }
    QString TextePort() const { return QString::number(serveur_.serverPort()); }
    QList<QByteArray> commandes_;
    QMap<QByteArray, QByteArray> reponses_;

private:
    bool salue_;
    QTcpServer serveur_;
};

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
        << client.GetLastErrorMessage().toStdString() << " " << script.commandes_.join(' ').toStdString();
    ListeLog().Vide();
    battements = 0;
    // CWD is not in the script: the server keeps silent.
    EXPECT_FALSE(client.SetFTPDirectory("Jingles"));
    const QString texte =
        QStringLiteral("FtpSetCurrentDirectory Err: 12002 Message: The server did not answer in time");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: FtpSetCurrentDirectory: Jingles: ") + texte));
    EXPECT_GE(battements, 30);
    EXPECT_TRUE(script.commandes_.contains("CWD /"));
}

TEST_F(Attente, AServerReplyCarriesNoControlCharacterIntoTheLog) {
    ServeurScripte script;
    script.reponses_.insert("CWD", "550 Refus\x1b[31m rouge\x07 ici.");
    cFTP client;
    ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
    ListeLog().Vide();
    EXPECT_FALSE(client.SetFTPDirectory("Jingles"));
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral(
                               "Err: FTP: FtpSetCurrentDirectory: Jingles: 550 Refus [31m rouge  ici.")));
}
