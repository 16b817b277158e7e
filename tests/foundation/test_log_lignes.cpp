/*
 * Checks how log lines are built and where they go: a line gets its stamp and three fields, joins
 * the buffer, the incident list or both, and the buffer empties into the day's file once its limit
 * is reached. The monitoring list, the cutting of long texts and the grouping of digits are
 * checked too. Much of the state is global (LogActif, LogSuspendu, DossierLog, the lists), so the
 * tests count on starting with empty lists, the log off and a clock at 14:05:09.042 on 26 December
 * 2016.
 */
#include "foundation/log_lignes.h"
#include "foundation/texte_journal.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

class LogLignesTest : public TestAvecRacine {};

struct CasLigne {
    int16_t c1, c2, c3;
    const char* attendu;
};

class LigneLogTest : public LogLignesTest, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(LigneLogTest, StampFieldsAndText) {
    const CasLigne& c = GetParam();
    EXPECT_EQ(LigneLog(c.c1, c.c2, c.c3, "text"), QString::fromUtf8(c.attendu));
}

// In the third field 0 and 9 stay digits and values from 10 become letters: 23 is 13 past 10,
// hence N. A -1 leaves a blank. When the second and third fields are both -2, Debug replaces all
// three and the 7 is not written; -2 in the first two with 0 in the third only gives blanks.
INSTANTIATE_TEST_SUITE_P(Champs, LigneLogTest,
                         ::testing::Values(CasLigne{-1, -1, -1, "14:05:09:042 : : : :text"},
                                           CasLigne{-1, 2, 11, "14:05:09:042 : :2:B:text"},
                                           CasLigne{5, 0, 9, "14:05:09:042 :5:0:9:text"},
                                           CasLigne{-1, 12, 10, "14:05:09:042 : :12:A:text"},
                                           CasLigne{-1, -1, 23, "14:05:09:042 : : :N:text"},
                                           CasLigne{7, -2, -2, "14:05:09:042 :Debug:text"},
                                           CasLigne{-2, -2, 0, "14:05:09:042 : : :0:text"}));

TEST_F(LogLignesTest, StampHasMillisecondsOnThreeDigitsAndColonsWhateverTheLocale) {
    Horloge_().maintenant = QDateTime(QDate(2024, 1, 2), QTime(9, 0, 3, 7));
    EXPECT_EQ(TimingMilliSec(), "09:00:03:007");
}

TEST_F(LogLignesTest, EntryTraceIsADebugLineWithFiveBlanks) {
    LogActif = true;
    TraceLogDebug("Lib_Public:PositionFeuille");
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_EQ(ListeLog().Item(0), "14:05:09:042 :Debug:     Lib_Public:PositionFeuille");
}

TEST_F(LogLignesTest, IncidentLineHasTheDayAndMonth) {
    // The fifth argument sends the line to the incidents, the sixth allows a flush of the buffer.
    // The incident copy is made even though LogActif is off here, with day and month put before
    // the usual stamp.
    TraceLog(-1, -1, -1, "alert", true, true);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_EQ(ListeIncidents().Item(0), "26/12 14:05:09:042 : : : :alert");
    EXPECT_TRUE(NouvelIncident);
    // Not buffered before the log is switched on.
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(LogLignesTest, FullIncidentListIsEmptiedBeforeTheNextLine) {
    // The size is tested before the new line is added, and only a list above 1000 is emptied: 1001
    // entries leave just the new line, while 1000 are kept and become 1001.
    for (int i = 0; i < 1001; ++i)
        ListeIncidents().Ajoute("x");
    TraceLog(-1, -1, -1, "new", true, true);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).endsWith("new"));

    ListeIncidents().Vide();
    for (int i = 0; i < 1000; ++i)
        ListeIncidents().Ajoute("x");
    TraceLog(-1, -1, -1, "new", true, true);
    EXPECT_EQ(ListeIncidents().NbItems(), 1001);
}

TEST_F(LogLignesTest, BufferFlushesWhenItReachesTheLimit) {
    LogActif = true;
    DossierLog = "C:\\Logs\\";
    racine.CreeDossier("C:\\Logs\\");
    // This test sets no limit of its own and 200 applies: 199 lines wait, and the next one is
    // added before the count is tested, so it reaches the file with the others.
    for (int i = 0; i < 199; ++i)
        TraceLog(-1, -1, -1, QString::number(i), false, true);
    EXPECT_EQ(ListeLog().NbItems(), 199);
    TraceLog(-1, -1, -1, "200th", false, true);
    EXPECT_EQ(ListeLog().NbItems(), 0);
    const QByteArray fichier = racine.LitFichier("C:\\Logs\\20161226.Log");
    // The day's header block, then the 200 lines.
    EXPECT_EQ(fichier.count("\r\n"), 9 + 200);
    EXPECT_TRUE(fichier.endsWith("200th\r\n"));
}

TEST_F(LogLignesTest, NoFlushWithoutFolderWhileSuspendedOrWhenTheCallerSaysNo) {
    LogActif = true;
    DefinitSourceLimiteLog([] { return QStringLiteral("2"); });
    for (int i = 0; i < 5; ++i)
        TraceLog(-1, -1, -1, "x", false, true);
    EXPECT_EQ(ListeLog().NbItems(), 5);

    DossierLog = "C:\\Logs\\";
    racine.CreeDossier("C:\\Logs\\");
    LogSuspendu = true;
    TraceLog(-1, -1, -1, "x", false, true);
    LogSuspendu = false;
    TraceLog(-1, -1, -1, "x", false, false);
    EXPECT_EQ(ListeLog().NbItems(), 7);
    // Five lines without a folder, one while suspended and one refused by the caller make 7. This
    // eighth line flushes them all, since the limit of 2 is a threshold to reach or pass; a test
    // for exactly 2 would miss it.
    TraceLog(-1, -1, -1, "x", false, true);
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(LogLignesTest, ALimitThatIsNoNumberFlushesEveryLine) {
    LogActif = true;
    DossierLog = "C:\\Logs\\";
    racine.CreeDossier("C:\\Logs\\");
    DefinitSourceLimiteLog([] { return QStringLiteral("abc"); });
    TraceLog(-1, -1, -1, "one", false, true);
    EXPECT_EQ(ListeLog().NbItems(), 0);
    EXPECT_TRUE(racine.LitFichier("C:\\Logs\\20161226.Log").endsWith("one\r\n"));
}

TEST_F(LogLignesTest, FramedLineOnlyTheMiddleReachesIncidents) {
    LogActif = true;
    // Only the first character of "*x" makes the frame, repeated to the length of the text:
    // "abcde" gives five stars. The incident flag is passed on for the middle line alone.
    TraceLogEncadre(-1, -1, -1, "abcde", "*x", true);
    ASSERT_EQ(ListeLog().NbItems(), 3);
    EXPECT_TRUE(ListeLog().Item(0).endsWith(" : : : :*****"));
    EXPECT_TRUE(ListeLog().Item(1).endsWith(" : : : :abcde"));
    EXPECT_TRUE(ListeLog().Item(2).endsWith(" : : : :*****"));
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).endsWith("abcde"));
}

TEST_F(LogLignesTest, MonitoringListTakesNewEntriesOnTopAndEmptiesPast2000) {
    DebugEcr("first");
    DebugEcr("second");
    EXPECT_EQ(ListeDebug().Item(0), "14:05:09:042 second");
    EXPECT_EQ(ListeDebug().Item(1), "14:05:09:042 first");
    ListeDebug().Vide();
    for (int i = 0; i < 2001; ++i)
        ListeDebug().Ajoute("x");
    DebugEcr("new");
    ASSERT_EQ(ListeDebug().NbItems(), 1);
    EXPECT_EQ(ListeDebug().Item(0), "14:05:09:042 new");
}

// A received text is cut in the log: a peer's 64 KiB datagram must not become a 64 KiB line.
struct CasCoupe {
    // Becomes the end of the test's name through the lambda given below, so each case needs its
    // own, made of letters and digits.
    const char* nom;
    QString texte;
    QString attendu;
};

class CoupeTexteEchappe : public LogLignesTest, public ::testing::WithParamInterface<CasCoupe> {};

TEST_P(CoupeTexteEchappe, LongTextsAreCutWithTheirWholeLengthSaid) {
    const CasCoupe& c = GetParam();
    const QString sortie = TexteEchappe(c.texte);
    EXPECT_EQ(sortie, c.attendu);
    // The 20 leaves room for the ending that tells the length: for 65 507 bytes it takes 16
    // characters.
    EXPECT_LE(sortie.size(), LongueurTexteEchappe + 20);
}

// The limit of 1024 applies to the escaped output, while the length told is that of the source.
// With 1022 letters written, the four characters of \x0D would reach 1026, so the cut falls before
// them and the C after them goes too. For 300 controls, 256 escapes of four characters fill the
// 1024 exactly.
INSTANTIATE_TEST_SUITE_P(
    Textes, CoupeTexteEchappe,
    ::testing::Values(CasCoupe{"Short", "<Do:Play>\r\n", "<Do:Play>\\x0D\\x0A"},
                      CasCoupe{"ExactlyTheLimit", QString(1024, u'A'), QString(1024, u'A')},
                      CasCoupe{"OneOver", QString(1025, u'A'),
                               QString(1024, u'A') + QString::fromUtf8("\u2026 (1 025 bytes)")},
                      CasCoupe{"LargestDatagram", QString(65507, u'x'),
                               QString(1024, u'x') + QString::fromUtf8("\u2026 (65 507 bytes)")},
                      // An escape that would pass the limit is left out whole, never cut in two.
                      CasCoupe{"EscapeAtTheLimit", QString(1022, u'B') + u'\r' + u'C',
                               QString(1022, u'B') + QString::fromUtf8("\u2026 (1 024 bytes)")},
                      CasCoupe{"OnlyControls", QString(300, QChar(0x01)),
                               QString("\\x01").repeated(256) + QString::fromUtf8("\u2026 (300 bytes)")}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(LogLignesTest, CountsAreWrittenWithTheirThousandsApart) {
    EXPECT_EQ(NombreEnMilliers(0), "0");
    EXPECT_EQ(NombreEnMilliers(999), "999");
    EXPECT_EQ(NombreEnMilliers(12873), "12 873");
    EXPECT_EQ(NombreEnMilliers(1234567), "1 234 567");
    EXPECT_EQ(NombreEnMilliers(-65507), "-65 507");
}
