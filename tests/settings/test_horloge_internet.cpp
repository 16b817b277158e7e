// The hourly connection to the time server's daytime service, against servers on the loopback.

#include "fixture_setup.h"
#include "foundation/log_lignes.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

namespace {

class HorlogeInternet : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        LogActif = true;
        s().TexteServeurHeure[0].DefinitTexte("127.0.0.1");
        s().TexteServeurHeure[1].DefinitTexte("horloge.test");
    }
    void Port(quint16 port) { s().TexteServeurHeure[2].DefinitTexte(QString::number(port)); }
    // Lets the socket's events run until the condition holds (a bound on the turns, not a timing).
    template <class F> static bool Attend(F&& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return condition();
    }
    static int LignesContenant(const QString& texte) {
        int n = 0;
        for (const QString& ligne : ListeLog().Items())
            n += ligne.contains(texte) ? 1 : 0;
        return n;
    }
};

// "Ok" is said once the server took the connection, not when it is asked for.
TEST_F(HorlogeInternet, ConnectsToTheServerAndLogsTheAttempt) {
    const QString ok = QStringLiteral("Time update: Connection to horloge.test: Ok");
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    Port(serveur.serverPort());
    s().GestionHeurePosteViaInternet();
    EXPECT_EQ(LignesContenant(ok), 0) << "not yet connected";
    ASSERT_TRUE(serveur.waitForNewConnection(10000));
    EXPECT_TRUE(Attend([&] { return LignesContenant(ok) == 1; }));
    EXPECT_EQ(s().EtatWSInternetClock(), 7);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());

    // The next call closes the open connection and connects again.
    s().GestionHeurePosteViaInternet();
    ASSERT_TRUE(serveur.waitForNewConnection(10000));
    EXPECT_TRUE(Attend([&] { return LignesContenant(ok) == 2; }));
    EXPECT_EQ(LignesContenant("Err: Socket"), 0);
}

// A refused connection is said as such, and only as such.
TEST_F(HorlogeInternet, AClosedPortGivesOneFramedErrorAndLeavesTheSocketClosed) {
    quint16 port = 0;
    {
        QTcpServer libre;
        ASSERT_TRUE(libre.listen(QHostAddress::LocalHost, 0));
        port = libre.serverPort();
    }
    Port(port);
    s().GestionHeurePosteViaInternet();
    ASSERT_TRUE(Attend([] { return LignesContenant("|WSInternetClock") > 0; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(LignesContenant("Err: Socket: Err: 10061 "), 1);
    EXPECT_EQ(LignesContenant("|WSInternetClock"), 1);
    EXPECT_EQ(LignesContenant("Time update: Connection to horloge.test"), 0) << "a refusal is no Ok";
    const QStringList lignes = ListeLog().Items();
    const int i = static_cast<int>(lignes.indexOf(QRegularExpression(".*\\|WSInternetClock$")));
    ASSERT_GT(i, 0);
    ASSERT_LT(i + 1, lignes.size());
    EXPECT_TRUE(lignes[i - 1].endsWith("=========="));
    EXPECT_TRUE(lignes[i + 1].endsWith("=========="));
    EXPECT_EQ(s().EtatWSInternetClock(), 0);
}

} // namespace
