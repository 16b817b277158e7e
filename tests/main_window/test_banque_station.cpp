// The bank change on the demo station, the program as it starts: an armed cart is handed to the start
// commands' dispatcher for its disarming, which traces it by the start/stop mode, and leaves the air's
// queue and its stream whatever the mode, also under the Wheatstone contacts that the dispatcher leaves
// alone.

#include "carts/tableur_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/branchement_mur.h"
#include "main_window/station_chargement.h"
#include "state_machine/armement.h"
#include "state_machine/machine_etats.h"
#include "support/journaux_test.h"

namespace {

struct CasModeBanque {
    const char* nom;
    const char* liste;     // the start/stop list's position
    const char* sansArmer; // "Start sans armement préalable" ticked
    const char* trace;     // the dispatcher's disarm trace, empty: none
};

class BanqueStationTest : public StationA1EnJeuTest, public ::testing::WithParamInterface<CasModeBanque> {};

TEST_P(BanqueStationTest, AnArmedCartIsDisarmedThroughTheStartCommandsBeforeTheWallReloads) {
    const QString fichier = NomFichierSettings();
    ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("General_Out"), QStringLiteral("Pipe_0_Nature"),
                            QStringLiteral("1")));
    ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("Peripheriques"), QStringLiteral("OptionModeStartStop"),
                            QLatin1String(GetParam().liste)));
    ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("Peripheriques"), QStringLiteral("CheckComportement"),
                            QLatin1String(GetParam().sansArmer)));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const int ligne = TableurCartouches::Ligne(0);
    ASSERT_EQ(Voisin<MachineEtats>().CartoucheArmer(int16_t(ligne), 0, -1, true), -1);
    ASSERT_EQ(Tableur().TextMatrix(ligne, ColCart::Etat), QStringLiteral("2"));
    ASSERT_EQ(Machine::ComboListeArmement[0], QStringList{QStringLiteral("0")});
    // What the bank change logs, read from the whole log: the main timer writes the buffer out to the
    // day's file whenever a line has waited a second, as it may during the wall's reload.
    const qsizetype avant = LignesJournal().size();

    ChangementBanque();

    const QStringList lignes = LignesJournal().mid(avant);
    const QStringList debuts = lignes.filter(QStringLiteral("--> CartoucheDesarmer: Start /"));
    if (*GetParam().trace) {
        ASSERT_EQ(debuts.size(), 1) << lignes.join(u'\n').toStdString();
        EXPECT_TRUE(debuts.first().endsWith(QStringLiteral("--> CartoucheDesarmer: Start /") +
                                            QLatin1String(GetParam().trace)))
            << debuts.first().toStdString();
    } else {
        EXPECT_TRUE(debuts.isEmpty()) << debuts.join(u'\n').toStdString();
    }
    EXPECT_NE(Tableur().TextMatrix(ligne, ColCart::Etat), QStringLiteral("2"));
    EXPECT_TRUE(Machine::ComboListeArmement[0].isEmpty());
    EXPECT_TRUE(Tableur().TextMatrix(ligne, ColCart::Stream).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, BanqueStationTest,
                         ::testing::Values(CasModeBanque{"SourisSansArmer", "2", "1", "A"},
                                           CasModeBanque{"Souris", "2", "0", "A"},
                                           CasModeBanque{"Clavier", "1", "0", "C"},
                                           CasModeBanque{"Wheatstone", "5", "0", ""}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
