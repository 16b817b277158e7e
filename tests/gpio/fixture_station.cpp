#include "fixture_station.h"

#include "carts/tableur_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "main_window/entretien_timer.h"
#include "platform/audioengine/offline_device.h"
#include "platform/dio/simulated_cards.h"
#include "state_machine/armement.h"
#include "state_machine/demarrage_antenne.h"
#include "support/doublures.h"

#include <QApplication>

namespace {
// The offline device is the second of the list when real devices are off (the null device first).
constexpr int kHorsLigne = 1;
} // namespace

StationGPIOTest::StationGPIOTest() {
    optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                   QStringLiteral("1")};
    optionsMoteur.offlineChannels = 2;
}

void StationGPIOTest::TearDown() {
    fenetre.reset();
    gpio.reset();
    ChargementStationTest::TearDown();
}

void StationGPIOTest::JoueursHorsLigne() {
    // The current layout (no migration of the older one at the load).
    Reglage(QStringLiteral("General_Out"), QStringLiteral("NoStation"), QStringLiteral("1"));
    for (int p = 0; p < 4; ++p) {
        // One wall column a pipe: cart 8 is pipe 1's first.
        Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_NbTranches").arg(p),
                QStringLiteral("1"));
        Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_Nature").arg(p), QStringLiteral("1"));
        Reglage(QStringLiteral("DirectX_Player_0%1").arg(p), QStringLiteral("Device"),
                QString::number(kHorsLigne));
    }
}

void StationGPIOTest::Reglage(const QString& section, const QString& cle, const QString& valeur) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
}

void StationGPIOTest::Demarre() {
    gpio = Gpio::InstalleGPIO();
    ASSERT_NE(gpio->CartesSimulees(), nullptr) << "the demo station's simulated card";
    ASSERT_TRUE(Charge());
    // These tests read the log from its buffer: without a log folder no line leaves it for the file.
    DossierLog.clear();
    sortie = dynamic_cast<audioengine::OfflineDevice*>(services->Moteur().openedDevice(kHorsLigne).get());
    ASSERT_NE(sortie, nullptr);
}

void StationGPIOTest::Arme(int cartouche) {
    ASSERT_EQ(Machine::CartoucheArmer(int16_t(cartouche + 1), int16_t(cartouche), -1, true), -1);
}

bool StationGPIOTest::Lance(int cartouche, bool solo) {
    return Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, solo, QStringLiteral("Test"));
}

void StationGPIOTest::Joue(int ms) {
    for (int t = 0; t < ms; t += 20) {
        sortie->renderMs(20);
        Horloge_().Avance(20);
        QApplication::processEvents();
        TimerMain_Timer();
    }
}

QString StationGPIOTest::Cellule(int cartouche, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
}

dio::SimulatedCards& StationGPIOTest::Carte() const {
    return *gpio->CartesSimulees();
}
