// The main timer's chores after the playing carts, tick by tick on the fake clock: the end of the
// program first, the first focus once, the mouse's last move, the clock, the incident blink, the relay
// pulse, the running order, the hourly refresh slots catching up, the conversions, the PC clock and
// the drive list.

#include "carts/services_cartouches.h"
#include "conversion/convertisseur_son.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/onglets_donnees.h"
#include "network/pair_udp.h"
#include "pointeur_factice.h"
#include "running_order/tableur_conducteur.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "song_lists/panneau_listes.h"
#include "state_machine/voisins_factices.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/colonne_gauche.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTreeWidget>

namespace {

class EntretienTimerTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        FinProgramme = [this](int32_t code) { fins << code; };
        souris.Installe();
    }
    static void Comportement(int item, bool coche) {
        ControleListe& l = ::Setup().ListeComportement;
        while (l.NbItems() < 14)
            l.AjouteItem(QStringLiteral("option"));
        l.DefinitSelectionne(item, coche);
    }
    static int Compte(const QString& texte) { return int(TextesLog().count(texte)); }
    static void Avance(int64_t ms) { Horloge_().Avance(ms); }

    QList<int32_t> fins;
    PointeurFactice souris;
};

TEST_F(EntretienTimerTest, NothingHappensWhileTheProgramCloses) {
    ApplicationEnFermeture = true;
    QuitterDemande = true;
    RefreshAutoActif[0] = true;
    RefreshAutoHeure[0] = Horloge_().maintenant.addSecs(-60);
    TimerMain_Timer();
    EXPECT_EQ(Compte("Refresh Auto: Start"), 0);
    EXPECT_EQ(Compte("---------- Form_Unload: Start"), 0);
}

// The confirmed quit closes the window before anything else: no focus, no mouse, no chores.
TEST_F(EntretienTimerTest, TheQuitFlagUnloadsTheWindowAndStopsTheTimer) {
    Frm_Main f;
    f.show();
    DemarrageTermine = true;
    f.TimerMain->start();
    QuitterDemande = true;
    souris.position = {300, 200};
    RefreshAutoActif[0] = true;
    RefreshAutoHeure[0] = Horloge_().maintenant.addSecs(-60);
    TimerMain_Timer();
    EXPECT_TRUE(ApplicationEnFermeture);
    EXPECT_FALSE(f.TimerMain->isActive());
    EXPECT_EQ(fins, QList<int32_t>{0});
    EXPECT_EQ(TickDernierMouvementSouris, 0);
    EXPECT_EQ(Compte("Refresh Auto: Start"), 0);
    const QStringList lignes = TextesLog();
    EXPECT_GE(lignes.indexOf(QStringLiteral("Form closed by code action")), 0);
    EXPECT_LT(lignes.indexOf(QStringLiteral("Form closed by code action")),
              lignes.indexOf(QStringLiteral("---------- Form_Unload: Start")));
    // Later ticks do nothing.
    TimerMain_Timer();
    EXPECT_EQ(fins, QList<int32_t>{0});
}

TEST_F(EntretienTimerTest, TheFirstFocusIsGivenOnceTheWindowIsShownAndNeverAgain) {
    Frm_Main f;
    DemarrageTermine = true;
    TimerMain_Timer();
    EXPECT_NE(f.focusWidget(), PanneauDesListes()->ListViewNature) << "hidden window: no focus yet";
    f.show();
    TimerMain_Timer();
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->ListViewNature);
    PanneauDesListes()->ListViewMorceaux[0]->setFocus();
    f.hide();
    f.show();
    TimerMain_Timer();
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->ListViewMorceaux[0]);
}

TEST_F(EntretienTimerTest, TheMouseMoveTimeIsTheTickOfTheLastChangeOfPosition) {
    souris.position = {10, 20};
    TimerMain_Timer();
    EXPECT_EQ(TickDernierMouvementSouris, 0) << "before the end of the start-up";
    DemarrageTermine = true;
    TimerMain_Timer();
    const int64_t premier = GetTickCount64();
    EXPECT_EQ(TickDernierMouvementSouris, premier);
    Avance(500);
    TimerMain_Timer();
    EXPECT_EQ(TickDernierMouvementSouris, premier) << "the pointer stayed";
    souris.position = {10, 21};
    TimerMain_Timer();
    EXPECT_EQ(TickDernierMouvementSouris, premier + 500);
}

struct CasHorloge {
    bool flottant, heure;
    bool barreVisible, horlogeVisible;
    const char* caption;
};

class HorlogeTest : public EntretienTimerTest, public ::testing::WithParamInterface<CasHorloge> {};

TEST_P(HorlogeTest, TheFloatingMenuHidesTheTopBarElseTheClockShowsTheTime) {
    const CasHorloge c = GetParam();
    Comportement(10, c.flottant);
    Comportement(9, c.heure);
    ColonneGauche().LabelHorloge.Caption = QStringLiteral("avant");
    ColonneGauche().LabelHorloge.Visible = true;
    ColonneGauche().PictureMenuHaut.Visible = true;
    TimerMain_Timer();
    EXPECT_EQ(ColonneGauche().PictureMenuHaut.Visible, c.barreVisible);
    EXPECT_EQ(ColonneGauche().LabelHorloge.Visible, c.horlogeVisible);
    EXPECT_EQ(ColonneGauche().LabelHorloge.Caption, QString::fromUtf8(c.caption));
}

INSTANTIATE_TEST_SUITE_P(Cas, HorlogeTest,
                         ::testing::Values(CasHorloge{true, true, false, true, "avant"},
                                           CasHorloge{true, false, false, true, "avant"},
                                           CasHorloge{false, true, true, true, "14:05:09"},
                                           CasHorloge{false, false, true, false, "avant"}));

// The caption as the window draws it: red text, or none.
bool CaptionRouge(QLabel& onglet) {
    const QImage image = onglet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 90 && c.blue() < 90) return true;
        }
    return false;
}

TEST_F(EntretienTimerTest, TheIncidentTabTurnsRedAndBlackEveryFifthTick) {
    Frm_Main f;
    QLabel* onglet = f.LabelOngletData[2];
    ASSERT_NE(onglet, nullptr);
    onglet->resize(120, 30);
    for (int i = 0; i < 10; ++i)
        TimerMain_Timer();
    EXPECT_FALSE(CaptionRouge(*onglet)) << "no incident waits";
    NouvelIncident = true;
    QList<bool> rouges;
    for (int i = 0; i < 15; ++i) {
        TimerMain_Timer();
        rouges << CaptionRouge(*onglet);
    }
    for (int i = 0; i < 15; ++i) {
        const bool rouge = (i >= 4 && i < 9) || i == 14;
        EXPECT_EQ(rouges[i], rouge) << "tick " << i + 1;
    }
    // Opening the incidents tab while the caption is red: it is drawn black at once.
    ASSERT_TRUE(CaptionRouge(*onglet));
    FrmMain::GestionOngletData(2);
    EXPECT_FALSE(CaptionRouge(*onglet));
}

TEST_F(EntretienTimerTest, TheRunningOrderIsRefreshedWhenItsNextLineIsDue) {
    QStringList appels;
    bool affiche = false;
    VoisinsFactices voisins(appels);
    voisins.Installe();
    voisins.conducteurAffiche = [&] { return affiche; };
    // The running order's procedures that the tick ran, as their entry traces show them.
    TraceProcLog = true;
    const QString determine = QStringLiteral("FrmMain:ConducteurDetermineLignesJouees");
    const QString affichage = QStringLiteral("FrmMain:ConducteurAfficherElementsDiffuses");
    const auto tick = [&] {
        ListeLog().Vide();
        TimerMain_Timer();
        return ProceduresTracees({determine, affichage});
    };
    ConducteurRafraichir = true;
    ConducteurProchaineLigne = Horloge_().maintenant.addSecs(2);
    EXPECT_TRUE(tick().isEmpty());
    Avance(2000);
    EXPECT_EQ(tick(), QStringList{determine});
    EXPECT_FALSE(ConducteurRafraichir);
    EXPECT_TRUE(tick().isEmpty()) << "refreshed once";
    affiche = true;
    ConducteurRafraichir = true;
    EXPECT_EQ(tick(), QStringList({determine, affichage}));
    VoisinsFactices::Desinstalle();
}

// A slot due at 10:15 when the clock reads 13:20 runs on four ticks in a row, then at 14:15.
TEST_F(EntretienTimerTest, ALateRefreshSlotCatchesUpOneHourATick) {
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(13, 20));
    RefreshAutoActif[2] = true;
    RefreshAutoHeure[2] = QDateTime(QDate(2016, 12, 26), QTime(10, 15));
    for (int i = 0; i < 6; ++i)
        TimerMain_Timer();
    EXPECT_EQ(Compte("Refresh Auto: Start"), 4);
    EXPECT_EQ(Compte("Refresh Auto: End"), 4);
    EXPECT_EQ(RefreshAutoHeure[2], QDateTime(QDate(2016, 12, 26), QTime(14, 15)));
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(14, 15));
    TimerMain_Timer();
    EXPECT_EQ(Compte("Refresh Auto: Start"), 5);
    EXPECT_EQ(Compte("Refresh Auto: Start"), 5);
}

// The end of a conversion with no planning song: the next tick only takes the flag down.
TEST_F(EntretienTimerTest, AnEndedConversionIsFinishedOnce) {
    TimerMain_Timer();
    ConversionTerminee = true;
    TimerMain_Timer();
    EXPECT_FALSE(ConversionTerminee);
}

// The check runs on the first tick with the option ticked, then an hour later: each attempt reaches
// the server and says so once the connection is made.
TEST_F(EntretienTimerTest, ThePcClockCheckRunsAtOnceThenHourly) {
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    ::Setup().TexteServeurHeure[0].DefinitTexte(QStringLiteral("127.0.0.1"));
    ::Setup().TexteServeurHeure[1].DefinitTexte(QStringLiteral("local"));
    ::Setup().TexteServeurHeure[2].DefinitTexte(QString::number(serveur.serverPort()));
    const QString ligne = QStringLiteral("Time update: Connection to local: Ok");
    TimerMain_Timer();
    EXPECT_EQ(::Setup().EtatWSInternetClock(), 0) << "option not ticked: no attempt";
    ::Setup().CheckComportemenWindows[1].DefinitValeur(1);
    ListeLog().Vide();
    TimerMain_Timer();
    ASSERT_TRUE(serveur.waitForNewConnection(10000));
    EXPECT_TRUE(Jusqua([&] { return Compte(ligne) == 1; }));
    EXPECT_EQ(ProchaineMiseAHeure, Horloge_().maintenant.addSecs(3600));
    // Before the hour the connection made stays as it is; at the hour it is made again.
    Avance(3599999);
    TimerMain_Timer();
    EXPECT_EQ(::Setup().EtatWSInternetClock(), 7);
    Avance(1);
    TimerMain_Timer();
    EXPECT_NE(::Setup().EtatWSInternetClock(), 7) << "closed and asked again";
    ASSERT_TRUE(serveur.waitForNewConnection(10000));
    EXPECT_TRUE(Jusqua([&] { return Compte(ligne) == 2; }));
}

// The drive entries follow the drive map; an index left past the end selects the last entry and
// fills the source list again.
TEST_F(EntretienTimerTest, TheDriveEntriesFollowTheDrivesPresent) {
    Frm_Main f;
    f.InitGeneralComposants();
    ControleCombo& combo = PanneauDesListes()->ComboNature;
    int clics = 0;
    combo.SurClick = [&] { ++clics; };
    const int separateur = int(combo.Items().indexOf(QStringLiteral("----- Lecteurs:")));
    ASSERT_GT(separateur, 0);
    const auto lecteurs = [&] { return combo.Items().mid(separateur + 1); };
    ASSERT_TRUE(QDir().mkpath(racine.Racine() + QStringLiteral("/D")));
    RechargeCarteLecteurs();
    TimerMain_Timer();
    EXPECT_EQ(lecteurs(), QStringList({"C:\\", "D:\\", "Z:\\"}));
    EXPECT_EQ(combo.ItemData(separateur + 2), 34);
    combo.DefinitListIndex(separateur + 3);
    clics = 0;
    TimerMain_Timer();
    EXPECT_EQ(clics, 0) << "same drives: nothing rebuilt";
    ASSERT_TRUE(QDir(racine.Racine() + QStringLiteral("/D")).removeRecursively());
    RechargeCarteLecteurs();
    TimerMain_Timer();
    EXPECT_EQ(lecteurs(), QStringList({"C:\\", "Z:\\"}));
    EXPECT_EQ(combo.ListIndex(), separateur + 2);
    EXPECT_EQ(clics, 1);
    ASSERT_TRUE(QDir().mkpath(racine.Racine() + QStringLiteral("/E")));
    RechargeCarteLecteurs();
    combo.DefinitListIndex(1);
    clics = 0;
    TimerMain_Timer();
    EXPECT_EQ(lecteurs(), QStringList({"C:\\", "E:\\", "Z:\\"}));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clics, 0) << "the selection kept";
}

} // namespace

// The tick writes what has waited in the log buffer for almost a second, far below the buffer's limit,
// so that a process killed outright keeps its log but for the last second.
TEST_F(EntretienTimerTest, TheTickWritesTheLogLinesThatHaveWaitedAlmostASecond) {
    DossierLog = QStringLiteral("C:\\Logs\\");
    racine.CreeDossier(QStringLiteral("C:\\Logs"));
    const auto fichier = [&] {
        AttendEcrituresLog();
        return racine.Existe(QStringLiteral("C:\\Logs\\20161226.Log"))
                   ? QString::fromLatin1(racine.LitFichier(QStringLiteral("C:\\Logs\\20161226.Log")))
                   : QString();
    };
    TraceLog(-1, -1, -1, QStringLiteral("a line to keep"), false, true);
    TimerMain_Timer();
    EXPECT_FALSE(fichier().contains(QStringLiteral("a line to keep"))) << "fresh lines wait to go together";
    for (int tick = 0; tick < 9 && !fichier().contains(QStringLiteral("a line to keep")); ++tick) {
        Avance(100);
        TimerMain_Timer();
    }
    EXPECT_TRUE(fichier().contains(QStringLiteral(" : : : :a line to keep\r\n")));
}
