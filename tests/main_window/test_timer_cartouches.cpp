// The main timer's pass over the playing carts: card triggers fired on their tick, the end of a card
// cart chaining before it leaves the air, the chrono and title blink, and the delayed closes of faded
// player streams.

#include "audio/declencheurs.h"
#include "audio/flux_carte.h"
#include "audio/flux_libre.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "fixture_suite.h"
#include "main_window/declencheurs_cue.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_suite.h"
#include "platform/player/amp3dj.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/tuile_cartouche.h"

#include <QRegularExpression>

namespace K = ColCart;

namespace {

// A cart playing on stream 0 of card pipe 0.
class TimerCarteTest : public SuiteTest {
protected:
    void Demarre(const QMap<int, QString>& cellules, double secondes = 3.0) {
        Carte();
        const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, secondes));
        Cartouche(1, 0, 0, 3, cellules);
        Tableur().DefinitTextMatrix(1, K::Fichier, son);
        bool enregistrement = false;
        int32_t fin = 0, fondu = 0, bd = 0, bf = 0, cd = 0, cf = 0;
        ASSERT_EQ(ZEDOvudaOutLoadSound(1, 0, 0, son, 0, 0, 0.0f, enregistrement, fin, fondu, bd, bf, cd, cf),
                  -1);
        ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
        ASSERT_EQ(Cel(1, K::Statut), QStringLiteral("3"));
        appels.clear();
        ListeLog().Vide();
    }
    // One tick of the main timer after `ms` of sound.
    void Tick(double ms = 100) {
        RendCarte(ms);
        TimerMainCartouches();
    }
    // Positions at which trigger events were logged.
    QList<int> Evenements(const QString& genre) {
        QList<int> p;
        const QRegularExpression re(QStringLiteral("^Trigger event at (-?\\d+) ms\\. \\(") + genre);
        for (const QString& l : TextesLog())
            if (auto m = re.match(l); m.hasMatch()) p << m.captured(1).toInt();
        return p;
    }
};

} // namespace

// On the first tick whose file position is within 110 ms of the trigger, never after it.
TEST_F(TimerCarteTest, UnDeclencheurCarteTombeAuPremierTickDansLaFenetre) {
    Demarre({{K::IntroPos, "1020"}, {K::EndPos, "2520"}, {K::Duree, "3000"}});
    Comportement(6, true); // the fade-out point leaves the cart playing
    for (int i = 0; i < 28; ++i)
        Tick();
    const QList<int> intro = Evenements(QStringLiteral("TRIGGER_POS_INTRO"));
    const QList<int> fondu = Evenements(QStringLiteral("TRIGGER_FADE_OUT"));
    ASSERT_EQ(intro.size(), 1);
    ASSERT_EQ(fondu.size(), 1);
    for (const auto& [vu, t] : {std::pair(intro[0], 1000), std::pair(fondu[0], 2500)}) {
        EXPECT_GE(vu, t - 110);
        EXPECT_LE(vu, t);
        EXPECT_LT(vu - 100, t - 110) << "the tick before was outside the window";
    }
    EXPECT_EQ(TableTriggers[0][0][0], 0);
    EXPECT_FALSE(TableTriggersActif[0][0][0]) << "a fired card trigger is no longer set";
}

TEST_F(TimerCarteTest, UnDeclencheurDuDebutAttendQueLaPositionSoitConnue) {
    Demarre({{K::IntroPos, "120"}, {K::Duree, "3000"}});
    Tick(0);
    EXPECT_EQ(TableTriggers[0][0][0], 100) << "kept while the card reports position 0";
    Tick();
    EXPECT_EQ(Evenements(QStringLiteral("TRIGGER_POS_INTRO")), QList<int>{100});
    EXPECT_TRUE(TextesLog().filter(QStringLiteral("Not used")).isEmpty());
}

TEST_F(TimerCarteTest, ALaFinUneCartoucheLieeEnchaineAvantDeQuitterLAntenne) {
    Demarre({{K::Link, "1"}, {K::Duree, "1000"}}, 1.0);
    Cartouche(2, 0, 1, 2);
    for (int i = 0; i < 15 && !appels.filter(QStringLiteral("Off(")).size(); ++i)
        Tick();
    ASSERT_GE(appels.size(), 2) << appels.join('\n').toStdString();
    EXPECT_EQ(appels[0], QStringLiteral("On(1,-1,-1,0,FrmMain:PlayNextCartouche/A)"));
    EXPECT_EQ(appels[1], QStringLiteral("Off(0,0,0,0,0,FrmMain:TimerMain_Timer)"));
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Link with the next cartridge |Sub:FrmMain:TimerMain_Timer(TimerMain) (A)")));
}

TEST_F(TimerCarteTest, UnTickImbriqueNeSortPasDeuxFoisLaMemeCartouche) {
    Demarre({{K::Link, "1"}, {K::Duree, "1000"}}, 1.0);
    Cartouche(2, 0, 1, 2);
    // The next cart's start yields (its start spacing), and the heartbeat ticks inside the wait.
    VoisinsMachine.CartoucheONAIR_On = [this](int16_t c, int16_t, int16_t, bool, const QString&) {
        appels << QStringLiteral("On(%1)").arg(c);
        TimerMainCartouches();
        return true;
    };
    for (int i = 0; i < 15 && !appels.filter(QStringLiteral("Off(")).size(); ++i)
        Tick();
    EXPECT_EQ(appels.filter(QStringLiteral("Off(0,")).size(), 1) << appels.join('\n').toStdString();
}

TEST_F(TimerCarteTest, LeChronoCompteJusquALaFinCorrigeeDuTempo) {
    Demarre({{K::EndPos, "12000"}, {K::Duree, "20000"}}, 20.0);
    RatioPitch[0] = 1.25f;
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(Tuile(0).LabelCartoucheChrono.Caption, QStringLiteral("0:08")) << "(12000 - 2000) / 1.25";
}

TEST_F(TimerCarteTest, LeTitreClignoteAvantLeDepartSuivantQuandIlResteMoinsQueJoue) {
    Demarre({{K::StartNext, "6000"}, {K::Duree, "20000"}}, 20.0);
    Comportement(5, true);
    QList<int> bascules;
    QString avant = Tuile(0).LabelCartoucheTitre.Tag;
    for (int i = 1; i <= 70; ++i) {
        Tick();
        const QString tag = Tuile(0).LabelCartoucheTitre.Tag;
        if (tag != avant) bascules << i * 100;
        avant = tag;
    }
    ASSERT_FALSE(bascules.isEmpty());
    EXPECT_GT(bascules.first(), 3000) << "only once less remains than has been played";
    EXPECT_EQ(bascules.first(), 3500) << "every fifth tick once in the warning";
    EXPECT_EQ(bascules[1] - bascules[0], 500);
    EXPECT_TRUE(bascules.contains(6100) && bascules.contains(6200)) << "every tick past the point";
}

namespace {

// Player streams faded out and waiting for their close.
class FermetureTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        Players();
        const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 3.0));
        Cartouche(1, 0, 1, 3, {{K::Duree, "3000"}});
        ASSERT_TRUE(DirectXOutLoadSound(1, 0, 1, son, 0, 0, 0.0f, 0));
        ASSERT_TRUE(DirectXOutPlaySound(0, 1, 0, 1, false));
        RendPlayers(100);
        ASSERT_TRUE(DirectXOutStopSound(0, 1, 500));
        appels.clear();
    }
};

} // namespace

TEST_F(FermetureTest, LaFermetureMarqueLaCartoucheJoueeUneFoisLeFonduPasse) {
    ASSERT_EQ(NbFermeturesEnAttente, 1);
    Horloge_().Avance(499);
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    Horloge_().Avance(1);
    TimerMainCartouches();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("LastOnAir(0)"), QStringLiteral("Etat(0,4)")}));
    EXPECT_EQ(NbFermeturesEnAttente, 0);
    EXPECT_EQ(TickFermetureStream[0][1], 0);
}

TEST_F(FermetureTest, UnFluxEnAttenteDeFermetureNEstPasLibre) {
    Cartouche(1, 0, -1, 1); // the cart finished by the player's stop event
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(RechercheStreamLibre(0, false), 1);
}

TEST_F(FermetureTest, UneCartoucheDUnAutrePassageNestPasTouchee) {
    Cartouche(1, 0, -1, 1);
    Cartouche(5, 0, 1, 2); // armed on that stream by another road
    Horloge_().Avance(600);
    Player(0).ClearJournal();
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(Player(0).Journal().filter(QStringLiteral("CloseSound")).isEmpty());
    EXPECT_EQ(NbFermeturesEnAttente, 0);
}

TEST_F(FermetureTest, SansCompteRienNestFerme) {
    NbFermeturesEnAttente = 0;
    Horloge_().Avance(600);
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_GT(TickFermetureStream[0][1], 0) << "the stale mark stays";
}
