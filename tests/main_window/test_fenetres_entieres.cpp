// The program's windows on the demo station at their own sizes, as the operator reads them: every
// control inside its window (a page may scroll down, never sideways) and every caption, value, title
// and column shown whole.

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/station_chargement.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "support/controles_coupes.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

class FenetresEntieres : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        // As the program makes it: before the load, which fills it.
        reglages = std::make_unique<FenetreSetup>(::Setup());
    }
    void TearDown() override {
        fenetre.reset();
        reglages.reset();
        ChargementStationTest::TearDown();
    }
    static QString Liste(const QStringList& fautes) { return fautes.join(u'\n'); }

    std::unique_ptr<FenetreSetup> reglages;
};

TEST_F(FenetresEntieres, TheSettingsPagesControlsLieInsideTheirWindow) {
    // The station's address at its longest, as the network page shows it.
    QFile lecteurs(racine.Racine() + QStringLiteral("/Lecteurs.ini"));
    ASSERT_TRUE(lecteurs.open(QIODevice::WriteOnly));
    lecteurs.write("[Reseau]\r\nAdresseLocale=192.168.100.200\r\n");
    lecteurs.close();
    ASSERT_TRUE(Charge());
    ASSERT_EQ(::Setup().Fenetre, reglages.get());
    reglages->show();
    QApplication::processEvents();
    EXPECT_EQ(reglages->size(), QSize(900, 650)) << "the window's own size";
    const QStringList fautes = ControlesCoupesDesOnglets(reglages.get());
    EXPECT_TRUE(fautes.isEmpty()) << Liste(fautes).toStdString();
    const auto* adresse = reglages->findChild<QLineEdit*>(QStringLiteral("TexteComputerNameAdresse_1"));
    ASSERT_NE(adresse, nullptr);
    EXPECT_EQ(adresse->text(), QStringLiteral("192.168.100.200")) << "the box the walk found whole";
    // Each key row names its cart, the window made before the store's objects as at the start.
    for (const auto& [n, id] : {std::pair{0, "A1"}, std::pair{9, "B2"}, std::pair{31, "D8"}}) {
        const auto* libelle = reglages->findChild<QLabel*>(QStringLiteral("LabelIdCartouche_%1").arg(n));
        ASSERT_NE(libelle, nullptr);
        EXPECT_EQ(libelle->text(), QString::fromLatin1(id));
    }
}

} // namespace
