// Reads that share one read transaction: what another program or client writes meanwhile is never
// blocked and is seen once the reads end; a get next stepped on from one call to the next stays on its
// own cursor's place whatever else used the file between two calls.

#include "fichier_essai.h"

#include <QProcess>
#include <functional>

namespace {

class LecturesPartagees : public TestFichierRM {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        for (const auto& code : {"1", "2", "3", "4"})
            ASSERT_EQ(f.Insere(Enreg(code, "gr", "", "", "v1")), 0);
        TermineLecturesRM();
    }
    void TearDown() override { TermineLecturesRM(); }
};

class Partagees : public SurMoteur<LecturesPartagees> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, Partagees, DeuxMoteurs(), NomDuMoteur());

TEST_P(Partagees, AnotherProgramWritesWhileReadsAreOpenAndItsWriteIsSeenOnceTheyEnd) {
    ASSERT_EQ(f.LitCode("2"), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    // The open reads hold no lock that stops the other program: its write goes through at once.
    ASSERT_EQ(autre.Remplace(Enreg("2", "gr", "", "", "v1"), Enreg("2", "gr", "", "", "v2")), 1);
    // Until the reads end, the record as it stood when they began.
    ASSERT_EQ(f.LitCode("2"), 0);
    EXPECT_EQ(f.donnees, Enreg("2", "gr", "", "", "v1"));
    const int fins = FinsDesLecturesJusqua(
        [&] { return f.LitCode("2") == 0 && f.donnees == Enreg("2", "gr", "", "", "v2"); });
    EXPECT_GT(fins, 0);
    if (GetParam() == MoteurRM::Sqlite) {
        EXPECT_EQ(fins, 1);
    }
}

TEST_P(Partagees, AnotherClientsCallEndsTheReadsSoEachSeesWhatTheOtherWrote) {
    ClientRM autreClient;
    Poignee g(autreClient);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    ASSERT_EQ(f.LitCode("1"), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    ASSERT_EQ(g.Insere(Enreg("25", "gr")), 0);
    // f's get next goes on from "2" and meets the record the other client added after it.
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(CodeDe(f.donnees), "25");
    ASSERT_EQ(g.LitCode("3"), 0);
    ASSERT_EQ(g.MetAJour(Enreg("3", "gr", "", "", "v3")), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(f.donnees, Enreg("3", "gr", "", "", "v3"));
}

TEST_P(Partagees, OwnWritesAndTransactionsAfterReadsGoThroughAndAreReadBack) {
    ASSERT_EQ(f.LitCode("1"), 0);
    ASSERT_EQ(f.MetAJour(Enreg("1", "gr", "", "", "v9")), 0);
    ASSERT_EQ(f.LitCode("1"), 0);
    EXPECT_EQ(f.donnees, Enreg("1", "gr", "", "", "v9"));
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5", "gr")), 0);
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    ClientRM autreClient;
    Poignee g(autreClient);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    EXPECT_EQ(g.LitCode("5"), 0);
    EXPECT_EQ(Parcours(f, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Integrite(), QStringLiteral("ok"));
}

struct CasEntreDeux {
    const char* nom;
    // What runs between two get next of the walking block (on the same file, through the same client).
    void (*entre)(Poignee& autreBloc, Poignee& marcheur);
};

class EntreDeuxLectures : public CasSurMoteur<LecturesPartagees, CasEntreDeux> {};

TEST_P(EntreDeuxLectures, AGetNextGoesOnFromItsOwnCursorsPlace) {
    Poignee h(client);
    ASSERT_EQ(h.Ouvre(chemin + " "), 0);
    ASSERT_EQ(f.Op(OperationRM::LecturePremier), 0);
    std::vector<std::string> codes{CodeDe(f.donnees)};
    while (true) {
        LeCas().entre(h, f);
        const int16_t statut = f.Op(OperationRM::LectureSuivante);
        if (statut == StatutRM::FinDeFichier) break;
        ASSERT_EQ(statut, 0);
        codes.push_back(CodeDe(f.donnees));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "2", "3", "4"}));
}

const CasEntreDeux kEntreDeux[] = {
    CasEntreDeux{"Nothing", [](Poignee&, Poignee&) {}},
    CasEntreDeux{"AnotherBlockReadsTheLastRecord", [](Poignee& h, Poignee&) { h.LitCode("4"); }},
    CasEntreDeux{"AnotherBlockWalksBackwards",
                 [](Poignee& h, Poignee&) {
                     h.Op(OperationRM::LectureDernier);
                     h.Op(OperationRM::LecturePrecedente);
                 }},
    CasEntreDeux{"TheReadsEnd", [](Poignee&, Poignee&) { TermineLecturesRM(); }},
    CasEntreDeux{"TheWalkerTakesItsPosition",
                 [](Poignee&, Poignee& f) {
                     const std::string donnees = f.donnees;
                     f.Op(OperationRM::LecturePosition);
                     f.donnees = donnees;
                 }},
    CasEntreDeux{"AnotherBlockRewritesTheRecordsData", [](Poignee& h, Poignee&) {
                     if (h.LitCode("3") == 0) h.MetAJour(Enreg("3", "gr", "", "", "v5"));
                 }}};

INSTANTIATE_TEST_SUITE_P(Cas, EntreDeuxLectures, CasSurDeuxMoteurs(kEntreDeux), NomDuCas());

} // namespace

// A yield within an operation (CedeLecturesRM) on a file on this machine: the reads go on from one
// snapshot while nothing was committed to the file, and a write committed before the yield, by any
// program, is seen after it.
namespace {

class CessionsLectures : public LecturesPartagees {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Sqlite; }

    std::string Lu(const std::string& code) {
        EXPECT_EQ(f.LitCode(code), 0);
        return f.donnees;
    }
};

// Another program, in a process of its own, rewrites a record's image through its own SQLite.
bool RemplaceParUnAutreProcessus(const QString& chemin, const std::string& avant, const std::string& apres) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3, sys\n"
                            "c = sqlite3.connect(sys.argv[1])\n"
                            "n = c.execute('UPDATE rec SET img = ?, ver = ver + 1 WHERE img = ?',\n"
                            "              (bytes.fromhex(sys.argv[3]), bytes.fromhex(sys.argv[2]))).rowcount\n"
                            "c.commit()\n"
                            "sys.exit(0 if n == 1 else 3)\n"),
             chemin, QString::fromLatin1(QByteArray::fromStdString(avant).toHex()),
             QString::fromLatin1(QByteArray::fromStdString(apres).toHex())});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A write committed just after the reads paused: a yield kept them (nothing was committed since they
// began), so they see it only after the next yield; before the event loop waits they end whatever the
// log says, so that no snapshot is held while the program waits.
TEST_F(CessionsLectures, AWriteCommittedAfterAPauseIsSeenAtOnceOrAfterTheNextYield) {
    const struct {
        const char* pause;
        void (*fait)();
        const char* vuAussitot;
    } cas[] = {{"a yield", CedeLecturesRM, "v1"}, {"the event loop about to wait", TermineLecturesRM, "v2"}};
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.pause);
        EXPECT_EQ(Lu("2"), Enreg("2", "gr", "", "", "v1"));
        c.fait();
        ASSERT_EQ(autre.Remplace(Enreg("2", "gr", "", "", "v1"), Enreg("2", "gr", "", "", "v2")), 1);
        EXPECT_EQ(Lu("2"), Enreg("2", "gr", "", "", c.vuAussitot));
        // That write is in the log: the next yield ends the reads.
        CedeLecturesRM();
        EXPECT_EQ(Lu("2"), Enreg("2", "gr", "", "", "v2"));
        // As it was, for the next case.
        ASSERT_EQ(autre.Remplace(Enreg("2", "gr", "", "", "v2"), Enreg("2", "gr", "", "", "v1")), 1);
        CedeLecturesRM();
    }
}

TEST_F(CessionsLectures, AWriteCommittedBeforeTheYieldIsSeenAfterIt) {
    ClientRM autreClient;
    Poignee g(autreClient);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    struct Cas {
        const char* qui;
        std::function<bool(const std::string&, const std::string&)> ecrit;
    };
    const Cas cas[] = {
        {"another connection", [&](const std::string& a, const std::string& b) { return autre.Remplace(a, b) == 1; }},
        {"another process",
         [&](const std::string& a, const std::string& b) { return RemplaceParUnAutreProcessus(chemin, a, b); }},
        {"another client of this program",
         [&](const std::string& a, const std::string& b) {
             f.LitCode("1"); // this client's reads open again, after the other client's call ended them
             return g.LitCode("3") == 0 && g.donnees == a && g.MetAJour(b) == 0;
         }},
    };
    int version = 1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.qui);
        const std::string avant = Enreg("3", "gr", "", "", "v" + std::to_string(version));
        const std::string apres = Enreg("3", "gr", "", "", "v" + std::to_string(version + 1));
        EXPECT_EQ(Lu("3"), avant);
        ASSERT_TRUE(c.ecrit(avant, apres));
        CedeLecturesRM();
        EXPECT_EQ(Lu("3"), apres);
        ++version;
    }
}

} // namespace
