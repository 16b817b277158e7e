/*
 * Loads the global current error and hands it to the reporter, then compares what lands in the log
 * list, the incident list and the global flags, text for text. The expected lines carry the stamp
 * 14:05:09:042, so they hold only while the test clock stands still at that time. Later tests
 * reach the same lists through Procedure, whose steps catch exceptions and report them, and
 * through Essaie, which catches and returns the error instead.
 */
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

class ErreursTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    // The error travels through the global ErreurCourante, so it has to be filled before
    // TraiteErreur is called. The default ligne is the ":30" that ends the expected sources.
    void Rapporte(int32_t numero, const QString& description, const QString& source, const QString& nom,
                  int32_t ligne = 30) {
        ErreurCourante = EnregErreur{numero, ligne, description, source};
        TraiteErreur(nom);
    }
};

struct CasErreur {
    // 64 bits because the table adds to an LL constant; each value given still fits in 32 bits, so
    // the cast in the test loses nothing.
    int64_t numero;
    const char* description;
    const char* source;
    const char* nom;
    const char* attendu; // text after the stamp and fields
};

class TexteErreurTest : public ErreursTest, public ::testing::WithParamInterface<CasErreur> {};

TEST_P(TexteErreurTest, ReportText) {
    const CasErreur& c = GetParam();
    Rapporte(static_cast<int32_t>(c.numero), c.description, c.source, c.nom);
    ASSERT_EQ(ListeLog().NbItems(), 1);
    // The log line has four fields between stamp and text, empty here, while an incident has none.
    EXPECT_EQ(ListeLog().Item(0), QString("14:05:09:042 : : : :") + c.attendu);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_EQ(ListeIncidents().Item(0), QString("14:05:09:042 :") + c.attendu);
    EXPECT_TRUE(NouvelIncident);
    EXPECT_FALSE(ErreurLogOccupe);
    EXPECT_EQ(ErreurCourante.Numero, 0);
}

// The offset is taken off small component numbers: -2147221504 + 5 prints as 5 and gains the
// component's name. With 70000 added, the number prints whole, as -2147151504, and no component is
// named. A blank source counts as none, and a blank name drops the source part entirely.
INSTANTIATE_TEST_SUITE_P(
    Textes, TexteErreurTest,
    ::testing::Values(
        CasErreur{53, "File not found", "", "Lib_X:Proc", "Err:53 (File not found)  Source:Lib_X:Proc:30"},
        CasErreur{53, "File not found", "", "  ", "Err:53 (File not found)"},
        // A plain error never names its source; a component error does.
        CasErreur{5, "desc", "Comp", "Lib_X:Proc", "Err:5 (desc)  Source:Lib_X:Proc:30"},
        CasErreur{-2147221504LL + 5, "desc", "Comp", "Lib_X:Proc",
                  "Err:5 (desc)  Source:Lib_X:Proc:30 (Source: Comp)"},
        CasErreur{-2147221504LL + 5, "desc", " ", "Lib_X:Proc", "Err:5 (desc)  Source:Lib_X:Proc:30"},
        CasErreur{-2147221504LL + 70000, "desc", "Comp", "Lib_X:Proc",
                  "Err:-2147151504 (desc)  Source:Lib_X:Proc:30"}));

TEST_F(ErreursTest, NumbersZeroAndTwentyReportNothing) {
    for (int n : {0, 20}) {
        Rapporte(n, "x", "", "Lib_X:Proc");
        EXPECT_EQ(ListeLog().NbItems(), 0);
        EXPECT_EQ(ListeIncidents().NbItems(), 0);
        EXPECT_FALSE(NouvelIncident);
        EXPECT_FALSE(ErreurLogOccupe);
    }
}

TEST_F(ErreursTest, LongDescriptionsBreakAtEachPeriodBlank) {
    // 4 + 96 makes exactly 100 characters, the longest text kept as it is. With one more, the
    // period goes and two blanks stand between a and b in the log line.
    QString cent = QString("a. b") + QString(96, 'c');
    ASSERT_EQ(cent.size(), 100);
    Rapporte(7, cent, "", "");
    EXPECT_TRUE(ListeLog().Item(0).endsWith("Err:7 (" + cent + ")"));
    ListeLog().Vide();
    const QString centUn = cent + "d";
    Rapporte(7, centUn, "", "");
    EXPECT_TRUE(ListeLog().Item(0).contains("Err:7 (a  b"));
}

TEST_F(ErreursTest, NothingWhileBusyOrClosing) {
    ErreurLogOccupe = true;
    Rapporte(53, "x", "", "Lib_X:Proc");
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    // Lowered again so that the closing flag alone can stop the second report.
    ErreurLogOccupe = false;
    ApplicationEnFermeture = true;
    Rapporte(53, "x", "", "Lib_X:Proc");
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(ErreursTest, FullIncidentListIsEmptiedFirst) {
    // 1001 old entries, then a report: the one left is the new one, so the list is emptied rather
    // than trimmed.
    for (int i = 0; i < 1001; ++i)
        ListeIncidents().Ajoute("x");
    Rapporte(53, "x", "", "Lib_X:Proc");
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

TEST_F(ErreursTest, AFailedStepIsReportedAndTheProcedureGoesOn) {
    Procedure p("Lib_Test:Etapes");
    int fait = 0;
    // The step's number takes the place of the line in the report. ErreurVB brings its own number,
    // while another standard exception becomes AppelInvalide, 5, with its what() text as
    // description.
    EXPECT_FALSE(p.Etape(10, [&] { throw ErreurVB(NumErreur::FichierIntrouvable); }));
    EXPECT_TRUE(p.Etape(20, [&] { ++fait; }));
    EXPECT_FALSE(p.Etape(30, [&] { throw std::runtime_error("boom"); }));
    EXPECT_EQ(fait, 1);
    EXPECT_EQ(p.DerniereErreur(), NumErreur::AppelInvalide);
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_EQ(ListeIncidents().Item(0), "14:05:09:042 :Err:53 (File not found)  Source:Lib_Test:Etapes:10");
    EXPECT_EQ(ListeIncidents().Item(1), "14:05:09:042 :Err:5 (boom)  Source:Lib_Test:Etapes:30");
}

TEST_F(ErreursTest, EntryTraceFollowsTheTwoFlags) {
    TraceProcLog = true;
    { Procedure p("Lib_Test:Un"); }
    // Each flag feeds its own list, so the log flag goes down before the second entry. The third
    // shows that Trace::Aucune silences an entry even with a flag up.
    TraceProcLog = false;
    TraceProcEcran = true;
    { Procedure p("Lib_Test:Deux"); }
    { Procedure p("Lib_Test:Trois", Procedure::Trace::Aucune); }
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(ListeLog().Item(0).endsWith(":Debug:     Lib_Test:Un"));
    ASSERT_EQ(ListeDebug().NbItems(), 1);
    EXPECT_EQ(ListeDebug().Item(0), "14:05:09:042 Lib_Test:Deux");
}

TEST_F(ErreursTest, EssaieHandsBackTheErrorWithoutReporting) {
    auto e = Essaie([] { throw ErreurVB(52); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Numero(), 52);
    EXPECT_EQ(e->Description(), "Bad file name or number");
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    EXPECT_FALSE(Essaie([] {}).has_value());
}
