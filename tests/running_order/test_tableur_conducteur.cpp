// The running-order table: loading the "BL " lines of file 35 from the reference minute on, at most
// 151 of them, and marking the lines whose time has come for the main timer.

#include "base_conducteur.h"
#include "carts/grilles_detail.h"
#include "foundation/grille.h"
#include "main_window/entretien_timer.h"
#include "running_order/installation_conducteur.h"
#include "running_order/tableur_conducteur.h"
#include "support/doublures.h"

using namespace Conducteur;
namespace C = ColConducteur;

namespace {

// Checks the running-order table by storing lines, loading them with ConducteurCharger and reading
// the cells back as text, or by writing times straight into the table and running the marking of
// played lines. Row 0 holds the headers and the lines start at row 1. Marking goes by the test
// clock and leaves the next time to watch in ConducteurProchaineLigne, which the main timer's step
// then follows. The default day is 15 December 2024.
QDateTime A(int h, int m, int s, int jour = 15) {
    return QDateTime(QDate(2024, 12, jour), QTime(h, m, s));
}

class TableurConducteur_ : public BaseConducteur {
protected:
    QString T(int ligne, int colonne) { return TableurConducteur().TextMatrix(ligne, colonne); }
    // Stops at the first empty time, so its size is the number of lines loaded without a gap from
    // row 1.
    QStringList Timings() {
        QStringList l;
        for (int r = 1; r < TableurConducteur().Rows() && !T(r, C::Timing).isEmpty(); ++r)
            l << T(r, C::Timing);
        return l;
    }
};

TEST_F(TableurConducteur_, TheEmptyTableHasItsSizeNumbersAndHeaders) {
    Grille& t = TableurConducteur();
    EXPECT_EQ(t.Rows(), 202);
    EXPECT_EQ(t.Cols(), 19);
    // The number column counts from 0, one less than the row, up to 200 in row 201.
    EXPECT_EQ(t.TextMatrix(1, 0), "0");
    EXPECT_EQ(t.TextMatrix(201, 0), "200");
    EXPECT_EQ(t.TextMatrix(0, 3), "Passé");
    EXPECT_EQ(t.TextMatrix(0, 18), "StartNxt");
    EXPECT_EQ(t.ColWidth(11), 3500);
    // Compares addresses: the running order and detail grid 2 are one object, so a change to
    // either shows in both.
    EXPECT_EQ(&t, &GrilleDetail(2));
}

TEST_F(TableurConducteur_, LoadsFromTheReferenceMinuteAcrossHoursAndDaysSkippingOtherTypes) {
    for (const QDateTime& d :
         {A(13, 59, 0), A(14, 6, 59), A(14, 7, 0), A(14, 7, 30), A(15, 0, 0), A(0, 5, 0, 16)}) {
        Ligne l;
        l.timing = d;
        l.genre = QStringLiteral("Evt");
        AjouteLigne(l);
    }
    // Other record types of the same hours use no row.
    for (const char* type : {"AA ", "ZZ "}) {
        Ligne l;
        l.timing = A(14, 10, 0);
        l.type = QString::fromLatin1(type);
        AjouteLigne(l);
    }
    // The reference is cut to its minute: from 14:07:45 the load starts at 14:07:00, which keeps
    // 14:07:00 and 14:07:30 and leaves out 14:06:59.
    ConducteurCharger(A(14, 7, 45));
    EXPECT_EQ(Timings(), (QStringList{"15/12/2024 14:07:00", "15/12/2024 14:07:30", "15/12/2024 15:00:00",
                                      "16/12/2024 00:05:00"}));
    // The key holds the day and hour, then the type, then minutes and seconds. As the type comes
    // after the hour, other types fall between the BL lines of one hour and the next.
    EXPECT_EQ(T(1, C::Cle), "2024121514BL 070000");
    EXPECT_EQ(T(1, 0), "0");
}

TEST_F(TableurConducteur_, ColumnsAreCopiedAsStoredAndTheSongCodeOnlyForSounds) {
    Ligne son;
    son.timing = A(14, 30, 0);
    son.cle4 = QStringLiteral("00012345ABCDE");
    son.titre = QStringLiteral("Titre");
    // Only a capital O turns a group of points on: debut governs points 0 to 2 (columns 13 to 15),
    // fin points 3 to 5 (columns 16 to 18).
    son.debut = QStringLiteral("O");
    son.fin = QStringLiteral("o");
    son.points[0] = -5;
    son.points[1] = 100000;
    son.points[2] = 7;
    son.points[3] = 9;
    AjouteLigne(son);
    // The copy keeps the sound's cle4 and points, so the empty cells in row 2 come from its genre
    // and flags, not from missing data.
    Ligne pub = son;
    pub.timing = A(14, 31, 0);
    pub.genre = QStringLiteral("Pub");
    pub.debut = QStringLiteral("o");
    pub.fin = QStringLiteral("O");
    pub.points[4] = 2000000000;
    AjouteLigne(pub);
    ConducteurCharger(A(14, 30, 0));
    EXPECT_EQ(T(1, C::Morceau), "00012345");
    EXPECT_EQ(T(1, C::Cle4), "00012345ABCDE");
    EXPECT_EQ(T(1, C::Titre), QString("Titre").leftJustified(60));
    EXPECT_EQ(T(1, C::Duree), "000300");
    EXPECT_EQ(T(1, C::Type), "Son");
    EXPECT_EQ((QStringList{T(1, 13), T(1, 14), T(1, 15), T(1, 16), T(1, 17), T(1, 18)}),
              (QStringList{"-5", "100000", "7", "", "", ""}));
    EXPECT_EQ(T(2, C::Morceau), "");
    // Point 5 was not set and shows as 0: a zero is written out when its flag is on, and the cell
    // is empty only when the flag is off.
    EXPECT_EQ((QStringList{T(2, 13), T(2, 14), T(2, 15), T(2, 16), T(2, 17), T(2, 18)}),
              (QStringList{"", "", "", "9", "2000000000", "0"}));
}

TEST_F(TableurConducteur_, AtMost151LinesAndASecondLoadClearsTheFirst) {
    // One line a minute from 15:00 to 18:19, more than the table accepts.
    for (int k = 0; k < 200; ++k) {
        Ligne l;
        l.timing = A(15, 0, 0).addSecs(60 * k);
        AjouteLigne(l);
    }
    ConducteurCharger(A(14, 0, 0));
    EXPECT_EQ(Timings().size(), 151);
    EXPECT_EQ(T(152, C::Cle), "");
    EXPECT_EQ(T(1, C::Passe), "");
    // The clock stays before 16:40, so the first line of the second load is still to come and must
    // carry no mark.
    Horloge_().maintenant = A(16, 0, 0);
    ConducteurCharger(A(16, 40, 0));
    EXPECT_EQ(Timings().first(), "15/12/2024 16:40:00");
    // 16:40 to 18:19: the rows the first load filled beyond them are empty again.
    EXPECT_EQ(Timings().size(), 100);
    EXPECT_EQ(T(101, C::Cle), "");
    EXPECT_EQ(T(151, C::Titre), "");
    EXPECT_EQ(T(1, C::Passe), "");
    // Clearing the old rows must leave the row numbers in column 0.
    EXPECT_EQ(T(201, 0), "200");
}

TEST_F(TableurConducteur_, ALoadAskedForDuringAYieldReplacesTheRunningOne) {
    for (int k = 0; k < 10; ++k) {
        Ligne l;
        l.timing = A(15, k, 0);
        AjouteLigne(l);
    }
    // The second load starts inside the first. Only the five lines from 15:05 to 15:09 may remain;
    // had the outer load gone on, rows from 15:00 would be mixed in.
    Horloge_().DeclencheA(3, [] { ConducteurCharger(A(15, 5, 0)); });
    ConducteurCharger(A(15, 0, 0));
    EXPECT_EQ(Timings().size(), 5);
    EXPECT_EQ(Timings().first(), "15/12/2024 15:05:00");
}

TEST_F(TableurConducteur_, MarksPlayedLinesAndWatchesTheFirstToCome) {
    Grille& t = TableurConducteur();
    t.DefinitTextMatrix(1, C::Timing, "15/12/2024 14:00:00");
    // A time that does not read is passed over without a mark and does not end the walk: row 3 is
    // still reached.
    t.DefinitTextMatrix(2, C::Timing, "pas une date");
    t.DefinitTextMatrix(3, C::Timing, "15/12/2024 14:22:45"); // equal counts as played
    t.DefinitTextMatrix(4, C::Timing, "15/12/2024 14:30:00");
    t.DefinitTextMatrix(5, C::Timing, "15/12/2024 14:40:00");
    // Lowered first, so that the check below sees the call itself raise it.
    ConducteurRafraichir = false;
    ConducteurDetermineLignesJouees();
    EXPECT_EQ((QStringList{T(1, 3), T(2, 3), T(3, 3), T(4, 3), T(5, 3)}),
              (QStringList{"*", "", "*", "", ""}));
    EXPECT_TRUE(ConducteurRafraichir);
    EXPECT_EQ(ConducteurProchaineLigne, A(14, 30, 0));
    // The main timer's step marks the next line once its time has come.
    const auto installation = InstalleConducteur();
    Horloge_().maintenant = A(14, 29, 59);
    TimerMain_Timer();
    EXPECT_EQ(T(4, 3), "");
    Horloge_().maintenant = A(14, 30, 0);
    TimerMain_Timer();
    EXPECT_EQ(T(4, 3), "*");
    // Once row 4 is marked the watch moves on to row 5.
    EXPECT_EQ(ConducteurProchaineLigne, A(14, 40, 0));
}

TEST_F(TableurConducteur_, TheFirstEmptyTimingEndsTheWalkAndAllPlayedLeavesTheFlag) {
    Grille& t = TableurConducteur();
    t.DefinitTextMatrix(1, C::Timing, "15/12/2024 14:00:00");
    // Row 2 is left empty, so this line stays unmarked although its time has passed.
    t.DefinitTextMatrix(3, C::Timing, "15/12/2024 14:10:00");
    ConducteurRafraichir = false;
    ConducteurDetermineLignesJouees();
    EXPECT_EQ(T(1, 3), "*");
    EXPECT_EQ(T(3, 3), "");
    // The flag goes up only when the walk meets a line still to come, and here there is none.
    EXPECT_FALSE(ConducteurRafraichir);
}

} // namespace
