// The log's timely write: a line that has waited almost a second goes to the file at the main timer's
// tick even though the buffer is far from its limit; fresher lines wait and go together; a cart's start
// holds the write; each write starts the wait again for what comes after it; what the writer thread
// could not write comes back in front of the buffer and reaches the file in order once it can.

#include "foundation/log_entete.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "support/dossier_log.h"
#include "support/doublures.h"

#include <QDir>

namespace {

class LogAttenteTest : public TestAvecDossierLog {
protected:
    // The lines of today's file that are not the header, as the tests log them.
    QStringList Ecrites() const {
        AttendEcrituresLog();
        if (!racine.Existe("C:\\Logs\\20161226.Log")) return {};
        QStringList sortie;
        for (const QString& l :
             QString::fromLatin1(racine.LitFichier("C:\\Logs\\20161226.Log")).split("\r\n"))
            if (!l.isEmpty() && !l.startsWith(PrefixeEnteteLog)) sortie << l.mid(l.lastIndexOf(':') + 1);
        return sortie;
    }
    static void Trace(const QString& texte) { TraceLog(-1, -1, -1, texte, false, true); }
    static void Avance(int64_t ms) { Horloge_().Avance(ms); }
};

struct CasAttente {
    const char* nom;
    int64_t attente;
    bool ecrite;
};

class AttenteLigneTest : public LogAttenteTest, public ::testing::WithParamInterface<CasAttente> {};

TEST_P(AttenteLigneTest, ALineGoesToTheFileOnceItHasWaitedAlmostASecond) {
    const CasAttente& c = GetParam();
    Trace("one line, far below the buffer's limit");
    Avance(c.attente);
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), c.ecrite ? QStringList{"one line, far below the buffer's limit"} : QStringList{});
    EXPECT_EQ(ListeLog().NbItems(), c.ecrite ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Attentes, AttenteLigneTest,
                         ::testing::Values(CasAttente{"atOnce", 0, false}, CasAttente{"oneTick", 100, false},
                                           CasAttente{"justShort", AttenteMaxLogMs - 1, false},
                                           CasAttente{"due", AttenteMaxLogMs, true},
                                           CasAttente{"longAfter", 5000, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(LogAttenteTest, FresherLinesWaitForTheOldestAndGoInTheSameWrite) {
    Trace("a");
    for (int tick = 1; tick < 9; ++tick) {
        Avance(100);
        if (tick % 3 == 0) Trace(QStringLiteral("b%1").arg(tick));
        TraceLogEnAttente();
        ASSERT_EQ(Ecrites(), QStringList{}) << "written at tick " << tick;
    }
    Avance(100);
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList({"a", "b3", "b6"}));
}

TEST_F(LogAttenteTest, ALineLoggedAfterAWriteWaitsItsOwnTime) {
    Trace("first");
    Avance(AttenteMaxLogMs);
    TraceLogEnAttente();
    Avance(500);
    Trace("second");
    Avance(AttenteMaxLogMs - 1);
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList{"first"});
    Avance(1);
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList({"first", "second"}));
}

TEST_F(LogAttenteTest, ACartsStartHoldsTheWriteUntilItEnds) {
    Trace("during a start");
    Avance(2000);
    LogSuspendu = true;
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList{});
    LogSuspendu = false;
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList{"during a start"});
}

TEST_F(LogAttenteTest, TheBufferLimitStillWritesAtOnce) {
    DefinitSourceLimiteLog([] { return QStringLiteral("3"); });
    Trace("1");
    Trace("2");
    EXPECT_EQ(Ecrites(), QStringList{});
    Trace("3");
    EXPECT_EQ(Ecrites(), QStringList({"1", "2", "3"}));
}

TEST_F(LogAttenteTest, NothingIsWrittenWhileTheLogIsOff) {
    Trace("kept");
    LogActif = false;
    Avance(5000);
    TraceLogEnAttente();
    EXPECT_EQ(Ecrites(), QStringList{});
}

TEST_F(LogAttenteTest, LinesTheWriterThreadCouldNotWriteComeBackInFrontAndGoInOrderLater) {
    ASSERT_TRUE(QDir(racine.Natif("C:\\Logs")).removeRecursively());
    Trace("a");
    Avance(AttenteMaxLogMs);
    TraceLogEnAttente();
    AttendEcrituresLog();
    EXPECT_EQ(ListeLog().NbItems(), 0) << "handed to the writer thread";
    Trace("b");
    racine.CreeDossier("C:\\Logs");
    // The failure comes back at the next write: the lines wait a minute, reported once.
    QString date;
    TraceLogForce(date);
    EXPECT_EQ(Ecrites(), QStringList{});
    const QStringList attente = ListeLog().Items();
    ASSERT_GE(attente.size(), 2);
    EXPECT_TRUE(attente[0].endsWith(" : : : :a"));
    EXPECT_TRUE(attente[1].endsWith(" : : : :b"));
    EXPECT_EQ(ListeLog().Items().filter("Lib_Public:TraceLogForce").size(), 1);
    Avance(DelaiNouvelEssaiLogMs);
    TraceLogForce(date);
    const QStringList ecrites = Ecrites();
    EXPECT_EQ(ListeLog().NbItems(), 0);
    ASSERT_GE(ecrites.indexOf("a"), 0);
    EXPECT_EQ(ecrites.indexOf("b"), ecrites.indexOf("a") + 1);
    EXPECT_EQ(
        QString::fromLatin1(racine.LitFichier("C:\\Logs\\20161226.Log")).count(PrefixeEnteteLog + "System"),
        1);
}

} // namespace
