// The list timer on the fake clock: the lists reloaded once the last complete reload is more than an
// hour away (either way), tried again while it fails; the change of day only while the window shows.

#include "foundation/log_lignes.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "main_window/timer_listes.h"
#include "station/donnees_station.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QTimer>

namespace {

class TimerListesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        DateRechargementListes = Horloge_().maintenant;
        DateJourCourant = Horloge_().maintenant;
        // The song lists' reload (the base is not open here: it says so, with its caller) and the running
        // order's rebuild of the history grid, as its entry trace shows it.
        LogActif = true;
        TraceProcLog = true;
    }
    static void A(const QDateTime& t) { Horloge_().maintenant = t; }

    static QStringList Rechargements() {
        QStringList appelants;
        for (const QString& l :
             TextesLogAvec(QStringLiteral("Re-InitData: To do, but Pervasive files not open")))
            appelants << l.section(QStringLiteral("|Sub: "), 1);
        return appelants;
    }
    static qsizetype NouveauxJours() {
        return ProceduresTracees({QStringLiteral("FrmMain:InitNouveauJour")}).size();
    }
};

TEST_F(TimerListesTest, TheTimerRunsEveryThirtySecondsFromTheWindowsCreation) {
    Frm_Main f;
    EXPECT_TRUE(f.TimerReinitListe->isActive());
    EXPECT_EQ(f.TimerReinitListe->interval(), 30000);
}

struct CasRechargement {
    int64_t secondes; // from the last reload to now
    bool recharge;
};

class RechargementTest : public TimerListesTest, public ::testing::WithParamInterface<CasRechargement> {};

TEST_P(RechargementTest, TheListsAreReloadedWhenTheLastReloadIsMoreThanAnHourAway) {
    A(DateRechargementListes.addSecs(GetParam().secondes));
    TimerReinitListe_Timer();
    EXPECT_EQ(Rechargements(),
              GetParam().recharge ? QStringList{"FrmMain:TimerReinitListe_Timer"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cas, RechargementTest,
                         ::testing::Values(CasRechargement{3600, false}, CasRechargement{3601, true},
                                           CasRechargement{-3600, false}, CasRechargement{-3601, true}));

// The reload that could not read the artists leaves the date: every tick tries again.
TEST_F(TimerListesTest, AFailedReloadIsTriedAgainOnEveryTick) {
    A(DateRechargementListes.addSecs(4000));
    TimerReinitListe_Timer();
    Horloge_().Avance(30000);
    TimerReinitListe_Timer();
    EXPECT_EQ(Rechargements().size(), 2);
    // A reload that succeeds dates itself: the next ticks leave the lists alone.
    DateRechargementListes = Horloge_().maintenant;
    TimerReinitListe_Timer();
    TimerReinitListe_Timer();
    EXPECT_EQ(Rechargements().size(), 2);
}

TEST_F(TimerListesTest, TheChangeOfDayWaitsUntilTheWindowIsShown) {
    Frm_Main f;
    A(QDateTime(QDate(2016, 12, 26), QTime(23, 59, 50)));
    TimerReinitListe_Timer();
    EXPECT_EQ(NouveauxJours(), 0);
    A(QDateTime(QDate(2016, 12, 27), QTime(0, 0, 20)));
    TimerReinitListe_Timer();
    EXPECT_EQ(NouveauxJours(), 0) << "hidden in stand-by";
    EXPECT_EQ(DateJourCourant.date(), QDate(2016, 12, 26));
    // Shown, the window lays the wall out, and the layout's yields move the clock on.
    f.show();
    const QDateTime tick = Horloge_().maintenant;
    ASSERT_EQ(tick.date(), QDate(2016, 12, 27));
    TimerReinitListe_Timer();
    EXPECT_EQ(NouveauxJours(), 1);
    EXPECT_EQ(DateJourCourant, tick);
    Horloge_().Avance(30000);
    TimerReinitListe_Timer();
    EXPECT_EQ(NouveauxJours(), 1);
    // A clock set back a day is another day too.
    A(QDateTime(QDate(2016, 12, 26), QTime(12, 0)));
    TimerReinitListe_Timer();
    EXPECT_EQ(NouveauxJours(), 2);
}

} // namespace
