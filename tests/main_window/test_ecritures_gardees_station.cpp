// A full disk under the broadcast file at the end of a run on the demo station: the broadcast of the cart
// that leaves the air then is said on the standard error, carried in a file beside the catalogue, and
// written by the next start, which then removes the file; a start whose base did not open leaves it.

#include "catalogue/btrieve.h"
#include "catalogue/ecritures_gardees.h"
#include "catalogue/etat_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_settings.h"
#include "main_window/reprise_gardees.h"
#include "main_window/station_chargement.h"
#include "running_order/reconciliation.h"
#include "station/donnees_station.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/sqlite_disque_plein.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

class EcrituresGardeesStationTest : public StationA1EnJeuTest {
protected:
    void SetUp() override {
        DisquePleinSqlite::Installe();
        StationA1EnJeuTest::SetUp();
    }
    void TearDown() override {
        DisquePleinSqlite::Libere();
        StationA1EnJeuTest::TearDown();
    }
    // The broadcast events of station 1's file 28.
    static int Evenements() {
        int n = 0;
        QString cle(16, u' ');
        BTRieve(0, OperationBTr::LecturePremier, cle, 0, 28, 1, {});
        while (AppelBTr.Statut == StatutBTr::Succes) {
            ++n;
            BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 28, 1, {});
        }
        return n;
    }
};

TEST_F(EcrituresGardeesStationTest, ABroadcastTheEndCouldNotWriteIsWrittenByTheNextStart) {
    DemarreAvecA1EnJeu();
    const int avant = Evenements();
    const QString garde = DossierData[0] + QStringLiteral("EcrituresGardees_01.json");
    DisquePleinSqlite::Remplit(QStringLiteral("FRADA28"));
    testing::internal::CaptureStderr();
    Termine(true);
    const QString erreur = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(erreur.contains(
        QStringLiteral("ZQ3_Rotalier: broadcast not written, the disk is full: cart A1, song ")))
        << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral(": its event and counters\n"))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral("ZQ3_Rotalier: the 1 records not written are kept in ") +
                                garde + QStringLiteral(" and written at the next start")))
        << erreur.toStdString();
    ASSERT_TRUE(racine.Existe(garde));

    DisquePleinSqlite::Libere();
    Relance();
    ASSERT_TRUE(Charge());
    EXPECT_EQ(Evenements(), avant + 1);
    EXPECT_FALSE(racine.Existe(garde));
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Kept writes: all written, file removed: ") + garde).size(), 1);
}

// A base that did not open would turn every kept write down for good: the file of the previous run waits,
// untouched, for the base.
class RepriseSansBaseTest : public TestAvecRacine {};

TEST_F(RepriseSansBaseTest, TheFileOfAPreviousRunWaitsForTheBase) {
    DossierData[0] = QStringLiteral("C:\\Velmora\\Data\\");
    DossierDesSettings = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\");
    racine.CreeDossier(DossierData[0]);
    const QString fichier = SauveEcrituresGardees(
        QJsonObject{{QStringLiteral("diffusions"),
                     QJsonArray{QJsonObject{{QStringLiteral("debut"), QStringLiteral("2026-12-25T14:52:50")},
                                            {QStringLiteral("code"), QStringLiteral("INF00001")},
                                            {QStringLiteral("reste"), 0}}}}});
    ASSERT_EQ(fichier, DossierData[0] + QStringLiteral("EcrituresGardees_01.json"));
    BaseOuverte = false;
    RepriseEcrituresGardees();
    EXPECT_EQ(Conducteur::DiffusionsGardees(), 0u);
    EXPECT_TRUE(racine.Existe(fichier));
    ReinitialiseEcrituresGardees();
}

} // namespace
