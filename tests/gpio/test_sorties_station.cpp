// The pipes' on-air contact outputs on the demo station: the simulated card's relay 3 raised while the
// carts of pipe 0 play, held across a second cart and a start-next hand-over, released at the last
// one's end; Axia and Wheatstone outputs; the settings that raise nothing.

#include "carts/tableur_cartouches.h"
#include "fixture_station.h"
#include "foundation/log_lignes.h"
#include "gpio/boites_liens.h"
#include "gpio/contacts.h"
#include "platform/dio/simulated_cards.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "support/lignes_log.h"

#include <algorithm>

namespace {

class SortiesStation : public StationGPIOTest {
protected:
    // Pipe 0's output is relay 3 (or the number given), pipe 1's as given (none by default).
    void Demarre(const QString& sortie0 = QStringLiteral("3"), const QString& sortie1 = {}) {
        JoueursHorsLigne();
        Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_0_Contact_Actif"), QStringLiteral("1"));
        Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_0_Contact_NoPeriph"), sortie0);
        if (!sortie1.isEmpty()) {
            Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_1_Contact_Actif"),
                    QStringLiteral("1"));
            Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_1_Contact_NoPeriph"), sortie1);
        }
        StationGPIOTest::Demarre();
        Carte().clearWrites();
        ListeLog().Vide();
    }
    bool Relais3() const { return (Carte().outputWord(0, 0) & 8) != 0; }
    // Every relay word written since the start kept relay 3 closed.
    bool JamaisRelache() const {
        const auto& w = Carte().writes();
        return std::all_of(w.begin(), w.end(), [](const dio::OutputWrite& e) { return (e.word & 8) != 0; });
    }
    bool Arrete(int c) const { return Cellule(c, ColCart::Etat) != QStringLiteral("3"); }
};

TEST_F(SortiesStation, DeuxCartouchesDUnPipeGardentLeRelaisJusquALaSeconde) {
    Demarre();
    ASSERT_EQ(Cellule(1, ColCart::Pipe), "0");
    Arme(0);
    Arme(1);
    ASSERT_TRUE(Lance(0));
    EXPECT_TRUE(Relais3());
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "1");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), "3");
    Joue(400);
    ASSERT_TRUE(Lance(1));
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    EXPECT_TRUE(Relais3()) << "the second cart still plays";
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "");
    EXPECT_FALSE(TextesLogAvec("Peripheral: At least one stream playing: ").isEmpty());
    ASSERT_TRUE(JoueJusqua([&] { return !Relais3(); }));
    EXPECT_EQ(TextesLogAvec("P8R8: Send Off on peripheral 3 |").size(), 1);
    EXPECT_EQ(Cellule(1, ColCart::SortieOnAir), "");
    EXPECT_EQ(Cellule(1, ColCart::NoSortieOnAir), "");
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join(u'\n').toStdString();
}

// A cart chained by its start-next point: the next cart starts first, so the relay never drops.
TEST_F(SortiesStation, UnEnchainementNeRelacheJamaisLeRelais) {
    Demarre();
    Arme(0);
    Arme(1);
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(0), ColCart::Link, QStringLiteral("1"));
    ASSERT_TRUE(Lance(0));
    ASSERT_TRUE(JoueJusqua([&] { return Cellule(1, ColCart::Etat) == "3"; })) << "chained";
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    EXPECT_TRUE(Relais3());
    EXPECT_TRUE(JamaisRelache()) << "no drop at the hand-over";
    ASSERT_TRUE(JoueJusqua([&] { return !Relais3(); }));
    EXPECT_TRUE(Arrete(0));
}

// A start-next point with no next cart to start: the relay drops at the point, before the sound ends.
TEST_F(SortiesStation, UnPointDEnchainementSansSuivanteRelacheAuPoint) {
    Demarre();
    ::Setup().ListeComportement.DefinitSelectionne(0, false);
    Arme(0);
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(0), ColCart::Link, QStringLiteral("1"));
    ASSERT_TRUE(Lance(0));
    ASSERT_TRUE(JoueJusqua([&] { return !Relais3(); }));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3") << "the cart still sounds";
    EXPECT_FALSE(TextesLogAvec("P8R8: Send Off on peripheral 3 |FrmMain:Amp3dj1_TriggerReached").isEmpty());
}

// A solo start stops the pipe's other cart, which keeps its marks; the output follows the new cart.
TEST_F(SortiesStation, UnDepartSoloLaisseSesMarquesALaCartoucheArretee) {
    Demarre();
    Arme(0);
    Arme(1);
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(1), ColCart::Solo, QStringLiteral("1"));
    ASSERT_TRUE(Lance(0));
    Joue(300);
    ASSERT_TRUE(Lance(1, true));
    EXPECT_TRUE(Arrete(0));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "1");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), "3");
    EXPECT_TRUE(Relais3());
    EXPECT_TRUE(JamaisRelache());
    ASSERT_TRUE(JoueJusqua([&] { return !Relais3(); }));
    EXPECT_TRUE(JoueJusqua([&] { return Arrete(1); }));
}

TEST_F(SortiesStation, UnPipeSansSortieActiveNeMarqueRien) {
    Reglage(QStringLiteral("General_Out"), QStringLiteral("Pipe_0_Contact_Actif"), QStringLiteral("0"));
    JoueursHorsLigne();
    StationGPIOTest::Demarre();
    Carte().clearWrites();
    Arme(0);
    ASSERT_TRUE(Lance(0));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), "");
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    EXPECT_TRUE(Carte().writes().isEmpty());
}

// Output 120 (SLIO line 65) has no box: reported, and the start goes on.
TEST_F(SortiesStation, LaSortie120NeDerangePasLeDepart) {
    Demarre(QStringLiteral("120"));
    Arme(0);
    ASSERT_TRUE(Lance(0));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(TextesLogAvec("Wheatstone: Send On on peripheral: 64").size(), 1);
    EXPECT_FALSE(ListeIncidents().Items().filter("FrmMain:CartoucheONAIR_On").isEmpty());
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "");
    EXPECT_TRUE(Carte().writes().isEmpty());
}

// A number outside 0 to 183 (a damaged key): nothing marked, and no relay released at the end, though
// the operator closed relay 0 by hand.
TEST_F(SortiesStation, UnNumeroHorsDesSortiesNeRelacheAucunRelais) {
    Demarre(QStringLiteral("500"));
    ::Setup().ChckBoxP8R8Out[0].DefinitValeur(1);
    Arme(0);
    ASSERT_TRUE(Lance(0));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), "");
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    Joue(200);
    EXPECT_TRUE(::Setup().ChckBoxP8R8Out[0].Cochee());
    EXPECT_EQ(Carte().outputWord(0, 0), 1);
}

// Two pipes on the same relay: it stays closed until the last of their carts ends.
TEST_F(SortiesStation, UneSortiePartageeResteLeveeJusquALaDerniereCartouche) {
    Demarre(QStringLiteral("3"), QStringLiteral("3"));
    ASSERT_EQ(Cellule(8, ColCart::Pipe), "1");
    Arme(0);
    Arme(8);
    ASSERT_TRUE(Lance(0));
    Joue(400);
    ASSERT_TRUE(Lance(8));
    ASSERT_TRUE(JoueJusqua([&] { return Arrete(0); }));
    EXPECT_TRUE(Relais3()) << "pipe 1 still plays";
    EXPECT_FALSE(TextesLogAvec("Peripheral: Output 3 still raised by pipe 1").isEmpty());
    EXPECT_TRUE(JamaisRelache());
    ASSERT_TRUE(JoueJusqua([&] { return !Relais3(); }));
    EXPECT_EQ(Cellule(8, ColCart::SortieOnAir), "");
}

// An Axia output: its pin's box follows the pipe; the port's command is kept for the link.
TEST_F(SortiesStation, UneSortieAxia) {
    Reglage(QStringLiteral("PeripheriquesGPIOAxia"), QStringLiteral("Actif"), QStringLiteral("1"));
    Demarre(QStringLiteral("23"));
    TraceGPIOAxia = true;
    Arme(0);
    ASSERT_TRUE(Lance(0));
    EXPECT_TRUE(::Setup().CheckGPIOAxiaOut[7].Cochee());
    ASSERT_TRUE(JoueJusqua([&] { return !::Setup().CheckGPIOAxiaOut[7].Cochee(); }));
    EXPECT_EQ(TextesLogAvec("GPIO Axia: Send: "),
              (QStringList{"GPIO Axia: Send: GPI 2 hhlhh", "GPIO Axia: Send: GPI 2 hhhhh"}));
    EXPECT_EQ(TextesLogAvec("GPIO Axia: Send Off on peripheral 7 |").size(), 1);
}

// A Wheatstone output (line 5): its box ticked reports a closing of line 5, which starts the armed cart of
// the continuous input mapped to it; at the end the box is let go, and that opening stops the input's
// pipe's cart on air.
TEST_F(SortiesStation, UneSortieWheatstoneEstRelacheeEtSonOuvertureArreteLaCartouche) {
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("OptionModeStartStop"), QStringLiteral("5"));
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("OptionModeContact"), QStringLiteral("4"));
    Reglage(QStringLiteral("Peripheriques"), QStringLiteral("ComboPeriphGPIO_27"), QStringLiteral("5"));
    Demarre(QStringLiteral("60"));
    ASSERT_EQ(EntreesGPIOWheatstone[4].NoPipe, 1);
    Arme(0);
    Arme(8);
    ASSERT_TRUE(Lance(0));
    EXPECT_TRUE(::Setup().CheckGPIOInOutWheatstone[4].Cochee());
    EXPECT_EQ(Cellule(8, ColCart::Etat), "3") << "the line's closing started pipe 1's cart";
    EXPECT_EQ(Cellule(8, ColCart::Contact), "1");
    ASSERT_TRUE(JoueJusqua([&] { return !::Setup().CheckGPIOInOutWheatstone[4].Cochee(); }));
    EXPECT_EQ(TextesLogAvec("Wheatstone: Send Off on peripheral 4 |").size(), 1);
    EXPECT_EQ(TextesLogAvec("Receipt off Wheatstone: Stop cart #8").size(), 1);
    EXPECT_TRUE(Arrete(8));
}

} // namespace
