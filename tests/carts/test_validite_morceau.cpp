// Song validity by station zone, dates, weeks and exclusion hours, with the question to force; the
// category tests and the small helpers of the same family.

#include "base_cartouches.h"
#include "carts/boite_code_cartouche.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/seams.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace {

// Falls in the first hour of a Monday, which is the first position of the weekly exclusion grid
// used below.
const QDateTime Lundi0030(QDate(2026, 12, 14), QTime(0, 30));

// The functions under test take no song argument: they read this shared record and also write to
// it, so its state carries over from one call to the next.
EnregMorceau& Morceau() {
    return MorceauBTr();
}

class Validite : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        Morceau().Vide();
    }
    // Sets the flags and dates only. Week marks, zones and exclusion code keep what an earlier
    // line wrote. By default the period is the whole of 2026.
    void Periode(const QString& permanent, const QString& dates, const QString& semaines,
                 const QString& debut = "20260101", const QString& fin = "20261231") {
        Morceau().Ecrit(EnregMorceau::Permanent, permanent);
        Morceau().Ecrit(EnregMorceau::ValiditeParDates, dates);
        Morceau().Ecrit(EnregMorceau::ValiditeParSemaines, semaines);
        Morceau().Ecrit(EnregMorceau::DateDebutValidite, debut);
        Morceau().Ecrit(EnregMorceau::DateFinValidite, fin);
    }
    static QDateTime Le(int a, int m, int j, int h = 12) { return QDateTime(QDate(a, m, j), QTime(h, 0)); }
};

// Each of the five letters governs stations k and k + 5. "O" allows only the first of the pair (1,
// not 6), "2" both (2 and 7), "N" neither (3 and 8), "1" only the second (9, not 4), and a blank
// both (5 and 10).
TEST_F(Validite, ZonesGiveEachPairOfStations) {
    Morceau().Ecrit(EnregMorceau::ZonesStations, "O2N1 ");
    const bool attendu[] = {true, true, false, false, true, false, true, false, true, true};
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(TestValiditeZone(s), attendu[s - 1]) << "station " << s;
}

// The 2030 dates are ignored because the song is permanent. Only the blank flag is replaced by
// "O"; the "N" already present for the weeks is kept.
TEST_F(Validite, APermanentSongIsValidAndItsFlagsSetToO) {
    Periode("O", " ", "N", "20300101", "20300102");
    EXPECT_TRUE(OuvrelleValidityDate(Le(2026, 12, 15)));
    EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParDates), "O");
    EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParSemaines), "N");
}

TEST_F(Validite, DatesAndWeeksDecideForALimitedSong) {
    Periode("N", "O", "N");
    EXPECT_TRUE(OuvrelleValidityDate(Le(2026, 12, 15)));
    EXPECT_FALSE(OuvrelleValidityDate(Le(2027, 1, 2)));
    Morceau().Ecrit(EnregMorceau::ValiditeParSemaines, "O");
    // Week marks count from 0, so index 52 is week 53. The lower-case mark is accepted, and the
    // week is enough on its own: 2 January 2027 is past the end date.
    Morceau().Ecrit(EnregMorceau::SemainesValidite, 52, "o");
    EXPECT_TRUE(OuvrelleValidityDate(Le(2027, 1, 2))) << "2 January 2027 lies in week 53";
    // Monday 4 January 2027 opens week 1, whose mark is blank, and the dates do not cover it
    // either.
    EXPECT_FALSE(OuvrelleValidityDate(Le(2027, 1, 4)));
}

TEST_F(Validite, BlankFlagsOfALimitedSongBecomeNAndItIsNeverValid) {
    Periode("N", " ", " ");
    // Week 1 is marked and 1 January 2026 lies in it, so the refusal below shows that a mark
    // counts for nothing while the weeks flag is off.
    Morceau().Ecrit(EnregMorceau::SemainesValidite, 0, "O");
    EXPECT_FALSE(OuvrelleValidityDate(Le(2026, 6, 1)));
    EXPECT_FALSE(OuvrelleValidityDate(Le(2026, 1, 1)));
    EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParDates), "N");
    EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParSemaines), "N");
}

// Blank dates do not mean an open period: with the date flag on they admit nothing, and the song
// is refused until its week is marked. 1 June 2026 is in week 23, hence index 22, and "Y" works as
// a mark too.
TEST_F(Validite, BlankDatesLeaveOnlyTheWeeks) {
    Periode("N", "O", "O", "        ", "        ");
    EXPECT_FALSE(OuvrelleValidityDate(Le(2026, 6, 1)));
    Morceau().Ecrit(EnregMorceau::SemainesValidite, NumeroSemaine(QDate(2026, 6, 1)) - 1, "Y");
    EXPECT_TRUE(OuvrelleValidityDate(Le(2026, 6, 1)));
}

TEST_F(Validite, TheMailboxsTestIsTheDateRuleWithItsFlagsNormalised) {
    const struct {
        const char *permanent, *dates, *semaines;
        QDateTime date;
        bool valide;
        const char *datesApres, *semainesApres;
    } cas[] = {{"O", " ", "N", Le(2026, 12, 15), true, "O", "N"},
               {"N", "O", "N", Le(2026, 12, 15), true, "O", "N"},
               {"N", "O", "N", Le(2027, 1, 2), false, "O", "N"},
               {"N", " ", " ", Le(2026, 6, 1), false, "N", "N"}};
    for (const auto& c : cas) {
        // The record is rewritten for every case, since the call below replaces blank flags and
        // would otherwise change the input of the next one.
        Periode(c.permanent, c.dates, c.semaines);
        EXPECT_EQ(TestValiditeDuMorceau(c.date), c.valide) << c.permanent << c.dates << c.semaines;
        EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParDates), c.datesApres);
        EXPECT_EQ(Morceau().Lit(EnregMorceau::ValiditeParSemaines), c.semainesApres);
    }
}

// The lower-case "n" fails the comparison with "N", so the song counts as permanent and even 2040
// is accepted. Week marks are looser about case.
TEST_F(Validite, TheFlagTestsAreExactCapitals) {
    Periode("n", "o", "n");
    EXPECT_TRUE(OuvrelleValidityDate(Le(2040, 1, 1))) << "\"n\" is not \"N\": permanent";
}

// ISO weeks start on Monday and belong to the year that holds their Thursday. So 29 December 2025
// is already week 1, while 1 January 2021 is still week 53.
TEST(NumeroSemaine, IsoWeeks) {
    const std::pair<QDate, int> cas[] = {{QDate(2025, 12, 29), 1},  {QDate(2021, 1, 1), 53},
                                         {QDate(2021, 1, 4), 1},    {QDate(2027, 1, 2), 53},
                                         {QDate(2026, 12, 31), 53}, {QDate(2024, 12, 30), 1}};
    for (auto [date, semaine] : cas)
        EXPECT_EQ(NumeroSemaine(date), semaine) << date.toString(Qt::ISODate).toStdString();
}

TEST_F(Validite, AnExcludedHourRefusesTheSongUnlessForced) {
    // The text holds 168 characters, one for each hour of the week from Monday 00:00. Only the
    // first is "O", so Monday 00:30 is excluded, and 01:00 and Tuesday 00:30 are not.
    AjouteTable("EXCLU", "NUIT ", "Nuit", "O" + QString(167, u' '));
    Periode("O", "O", "O");
    Morceau().Ecrit(EnregMorceau::CodeExclusion, "NUIT ");
    EXPECT_FALSE(TestValiditeEtExclusion(0, Lundi0030, false));
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030.addSecs(1800), false)) << "Monday 01:00";
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030.addDays(1), false)) << "Tuesday 00:30";
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << Dialogues_().questions.value(0).texte.toStdString();
    // Answers are used up in order. Without the last argument a refusal is silent; with it the
    // user is asked, and the answer becomes the result.
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Oui};
    EXPECT_FALSE(TestValiditeEtExclusion(0, Lundi0030, true));
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030, true));
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(
        Dialogues_().questions[0].texte.contains("Morceau en période d'exclusion. Voulez-vous forcer ?"));
}

TEST_F(Validite, ASongOutsideItsPeriodIsAskedAboutFirst) {
    AjouteTable("EXCLU", "NUIT ", "Nuit", "O" + QString(167, u' '));
    Periode("N", "N", "N");
    Morceau().Ecrit(EnregMorceau::CodeExclusion, "NUIT ");
    // Monday 01:30 is outside the excluded hour, so this refusal comes from the period alone.
    EXPECT_FALSE(TestValiditeEtExclusion(0, Lundi0030.addSecs(3600), false));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    // At 00:30 both rules object, so two answers are needed: the period is asked about first, then
    // the exclusion.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030, true));
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(
        "Morceau en dehors de sa période de validité. Voulez-vous forcer ?"));
}

// The last argument is true, so an exclusion would raise a question. None appears, and a code
// missing from the table is not logged as an incident either.
TEST_F(Validite, AnUnknownOrBlankExclusionCodeExcludesNothing) {
    LogActif = true;
    Periode("O", "O", "O");
    Morceau().Ecrit(EnregMorceau::CodeExclusion, "ZZZZZ");
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030, true));
    Morceau().Ecrit(EnregMorceau::CodeExclusion, "     ");
    EXPECT_TRUE(TestValiditeEtExclusion(0, Lundi0030, true));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

TEST_F(Validite, CategoryActivityOnEveryStationAndOnOne) {
    EnregTable& t = TableBTr();
    t.Vide();
    EXPECT_FALSE(EstCeQueLaCategorieEstActive());
    t.Ecrit(EnregTable::CategActive, "y");
    EXPECT_TRUE(EstCeQueLaCategorieEstActive());
    for (int s = 0; s < 10; ++s)
        t.Ecrit(EnregTable::CategStations, s, "N");
    // Station s reads mark s - 1. Only a capital "N" turns it off: the lower-case "n" written next
    // makes station 1 active again. Station 11, beyond the ten marks set here, is also active.
    for (int s = 1; s <= 10; ++s)
        EXPECT_FALSE(EstCeQueLaStationDeLaCategorieEstActive(s)) << s;
    t.Ecrit(EnregTable::CategStations, 0, "n");
    EXPECT_TRUE(EstCeQueLaStationDeLaCategorieEstActive(1));
    EXPECT_TRUE(EstCeQueLaStationDeLaCategorieEstActive(11));
}

TEST_F(Validite, HistoryKeysAndTheClamp) {
    // Each character is a number plus 32, in the order year, month, day, hour, minute, second.
    // Character 58 gives 26, hence 2026, and a space gives 0.
    const QString cle =
        QString(QChar(58)) + QChar(33) + QChar(33) + QChar(32 + 13) + QChar(32 + 5) + QChar(32 + 9);
    EXPECT_EQ(ConvertHisto2Date(cle), QDateTime(QDate(2026, 1, 1), QTime(13, 5, 9)));
    EXPECT_EQ(ConvertHisto2Date(QString(QChar(58)) + QChar(32 + 13) + QChar(33) + "   "),
              QDateTime(QDate(2027, 1, 1), QTime(0, 0)))
        << "month 13 carries";
    LogActif = true;
    // A key cut off after the day cannot be decoded: the result is the zero date of VB, and one
    // incident is logged.
    EXPECT_EQ(ConvertHisto2Date(":!!"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(TextesIncidents().size(), 1);
    int32_t v = -120;
    // The value is changed in place: -120 rises to the lower bound 0, and 500 drops to the upper
    // bound 300.
    CheckValiditeValeurMin(v, 0, 0);
    EXPECT_EQ(v, 0);
    v = 500;
    CheckValiditeValeurMin(v, 0, 300);
    EXPECT_EQ(v, 300);
}

} // namespace
