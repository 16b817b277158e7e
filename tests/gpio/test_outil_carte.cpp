// The helper tool closes an input of the running program's simulated card: the program's poll reports
// it, and the armed cart of the input's pipe starts.

#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "fixture_station.h"
#include "gpio/carte_es.h"
#include "platform/dio/simulated_cards.h"
#include "settings/setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

class OutilCarte : public StationGPIOTest {
protected:
    // Runs the helper on the test's site root while the program goes on handling its events.
    QString Outil(const QStringList& arguments, int& code) {
        QProcess outil;
        outil.start(QStringLiteral(ZQ3_CARTE_ES),
                    QStringList{QStringLiteral("--racine"), racine.Racine()} + arguments);
        EXPECT_TRUE(outil.waitForStarted(10000));
        QElapsedTimer attente;
        attente.start();
        while (outil.state() != QProcess::NotRunning && attente.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        outil.waitForFinished(1000);
        code = outil.exitCode();
        return QString::fromLocal8Bit(outil.readAllStandardOutput()).trimmed() +
               QString::fromLocal8Bit(outil.readAllStandardError()).trimmed();
    }
};

TEST_F(OutilCarte, LOutilFermeUneEntreeEtLaCartoucheArmeeDemarre) {
    JoueursHorsLigne();
    // The card's contacts: input 3 is pipe 0's continuous contact.
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("OptionModeStartStop"), QStringLiteral("0"));
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("OptionModeContact"), QStringLiteral("0"));
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("ComboPeriphGPIO_0"), QStringLiteral("4"));
    Demarre();
    ASSERT_TRUE(CarteP8R8Active);
    Arme(0);
    int code = -1;
    EXPECT_EQ(Outil({QStringLiteral("ferme"), QStringLiteral("3")}, code), QStringLiteral("OK"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Carte().inputWord(0, 0), 8);
    gpio->Carte().TimerP8R8_Timer();
    EXPECT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "started by the contact";
    EXPECT_EQ(Cellule(0, ColCart::Contact), QStringLiteral("1"));
    EXPECT_TRUE(::Setup().ChckBoxP8R8In[3].Cochee());

    ::Setup().ChckBoxP8R8Out[4].DefinitValeur(1);
    EXPECT_EQ(Outil({QStringLiteral("etat")}, code), QStringLiteral("INPUTS 8 OUTPUTS 16"));
    EXPECT_EQ(Outil({QStringLiteral("ouvre"), QStringLiteral("3")}, code), QStringLiteral("OK"));
    gpio->Carte().TimerP8R8_Timer();
    EXPECT_NE(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "stopped by the contact's opening";
}

TEST_F(OutilCarte, SansProgrammeLOutilLeDit) {
    int code = -1;
    const QString sortie = Outil({QStringLiteral("etat")}, code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(sortie.startsWith(QStringLiteral("No simulated card at "))) << sortie.toStdString();
}

} // namespace
