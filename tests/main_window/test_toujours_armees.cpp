// "Cartouches toujours armées" on the demo station's card pipes, in the start/stop modes that start a
// cart at one command: the carts a bank change loads are armed and stay silent for as long as nobody
// touches them, and a cart the operator starts is armed again at its end, never started again.

#include "carts/tableur_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "main_window/entretien_timer.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "state_machine/machine_etats.h"
#include "state_machine/sortie_pipe.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QSet>

namespace {

struct ModeSansArmer {
    const char* liste; // "Start / Stop au clavier" (1) or "à la souris" (2)
    int16_t mode;
};

class ToujoursArmeesStation : public ChargementStationTest,
                              public ::testing::WithParamInterface<ModeSansArmer> {
protected:
    ToujoursArmeesStation() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
    }
    static QString Cellule(int cartouche, int colonne) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
    }
    static bool SurCarte(int cartouche) {
        return !Cellule(cartouche, ColCart::Morceau).trimmed().isEmpty() &&
               Machine::TypeSortieDuPipe(Cellule(cartouche, ColCart::Pipe).toShort()) == 2;
    }
    // The program's time and the audio's, tick by tick of the main timer; each cart seen on air noted.
    void Passe(int ms) {
        for (int t = 0; t < ms; t += 100) {
            horloge.advanceMs(100);
            Horloge_().Avance(100);
            QApplication::processEvents();
            TimerMain_Timer();
            for (int c = 0; c < TableurCartouches::NombreCartouches; ++c) {
                const bool enJeu = Cellule(c, ColCart::Etat) == u"3";
                if (enJeu && !enJeuAvant.contains(c)) ++departs;
                if (enJeu)
                    enJeuAvant.insert(c);
                else
                    enJeuAvant.remove(c);
            }
        }
    }
    void Banque(int banque) {
        fenetre->ComboBanque().DefinitListIndex(banque);
        QApplication::processEvents();
    }
    int departs = 0;
    QSet<int> enJeuAvant;
};

TEST_P(ToujoursArmeesStation, EveryLoadedCartIsArmedAndSilentForAMinute) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("Peripheriques"),
                            QStringLiteral("OptionModeStartStop"), QString::fromLatin1(GetParam().liste)));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("Peripheriques"),
                            QStringLiteral("CheckComportement"), QStringLiteral("1")));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    FrmSetup& s = ::Setup();
    ASSERT_EQ(s.ModeStartStop, GetParam().mode);
    // The operator unticks "start without arming" (the mode stays until the list is clicked again)
    // and ticks "always armed", then brings the bank in again.
    s.CheckComportement[0].DefinitValeur(0);
    ASSERT_TRUE(s.CheckComportement[1].Active());
    s.CheckComportement[1].DefinitValeur(1);
    ASSERT_EQ(s.ModeStartStop, GetParam().mode);
    ListeLog().Vide();
    Banque(1);
    Banque(0);
    Passe(60000);

    int armees = 0, surCarte = 0;
    for (int c = 0; c < TableurCartouches::NombreCartouches; ++c) {
        if (!SurCarte(c)) continue;
        ++surCarte;
        armees += Cellule(c, ColCart::Etat) == u"2";
        EXPECT_NE(Cellule(c, ColCart::Etat), u"3") << c;
    }
    ASSERT_GE(surCarte, 2) << "the demo bank has carts on the card pipes";
    EXPECT_GE(armees, 2);
    EXPECT_EQ(departs, 0) << "nobody touched a cart";

    // A cart the operator starts plays once; at its end it is armed again on the same pipe, silent.
    int premiere = -1;
    for (int c = 0; c < TableurCartouches::NombreCartouches && premiere < 0; ++c)
        if (SurCarte(c) && Cellule(c, ColCart::Etat) == u"2") premiere = c;
    ASSERT_GE(premiere, 0);
    Voisin<MachineEtats>().ClickBtnPlayGris(static_cast<int16_t>(premiere));
    ASSERT_EQ(Cellule(premiere, ColCart::Etat), u"3");
    enJeuAvant.insert(premiere);
    Passe(60000);
    EXPECT_EQ(Cellule(premiere, ColCart::Etat), u"2") << "armed again at its end";
    EXPECT_EQ(departs, 0) << "never started again";
}

INSTANTIATE_TEST_SUITE_P(Modes, ToujoursArmeesStation,
                         ::testing::Values(ModeSansArmer{"1", 3}, ModeSansArmer{"2", 4}));

} // namespace
