// The real program's start on the demo station logs what it logged when its log was taken as the
// reference (journal_demarrage*.txt beside this file): the same lines, in the same order, from
// "Form_Load: Start" to the end of its load, and from the stop signal to its last line. Times, durations,
// dates, the machine's name, its free space and the engine's library versions are masked, and a framed
// line's rules are compared by their shape (as long as the text they frame), since that length follows
// the figures of the text; the audio
// engine's device notes, which its render thread posts whenever it gets there, are left out. Once with
// the entry traces of every procedure ("Mode Debug Log" ticked), whose order is the order of the steps.
//
// A change of the start that is meant: the test writes what it read, masked, into its working folder
// (the build's tests/ folder) and says where; copy that file over the reference.

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/programme_enfant.h"
#include "main_window/station_chargement.h"
#include "network/pair_udp.h"
#include "support/journaux_test.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <ostream>
#include <signal.h>

namespace {

struct CasJournal {
    const char* reference; // the reference's file name, beside this test
    bool traces;           // "Mode Debug Log" ticked
};

void PrintTo(const CasJournal& c, std::ostream* os) {
    *os << c.reference;
}

// The log's text with what changes from run to run or from machine to machine masked.
QString Masque(QString ligne, const QStringList& dates) {
    static const QRegularExpression heure(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d :"));
    static const QRegularExpression duree(QStringLiteral("\\d+ ms\\b"));
    static const QRegularExpression espace(QStringLiteral("\\d+ (KBytes|Mo|Go)\\b"));
    static const QRegularExpression heureTexte(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
    static const QRegularExpression poste(QStringLiteral("ComputerName: .*$"));
    static const QRegularExpression moteur(QStringLiteral("EngineVersion: .*$"));
    ligne.replace(heure, QStringLiteral("hh:mm:ss:mmm :"));
    ligne.replace(duree, QStringLiteral("# ms"));
    ligne.replace(espace, QStringLiteral("# (size)"));
    for (const QString& date : dates)
        ligne.replace(date, QStringLiteral("(date)"));
    ligne.replace(heureTexte, QStringLiteral("hh:mm:ss"));
    ligne.replace(poste, QStringLiteral("ComputerName: (machine)"));
    ligne.replace(moteur, QStringLiteral("EngineVersion: (libraries)"));
    return ligne;
}

// A log line split into its time and tag fields ("12:00:00:000 :1:2:3:") and its text.
struct LigneDecoupee {
    QString entete;
    QString texte;
};
LigneDecoupee Decoupe(const QString& ligne) {
    static const QRegularExpression forme(
        QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d :[^:]*:[^:]*:[^:]*:)(.*)$"));
    const QRegularExpressionMatch m = forme.match(ligne);
    if (!m.hasMatch()) return {QString(), ligne};
    return {m.captured(1), m.captured(2)};
}

// A rule of a framed line: one punctuation character repeated.
bool EstRegle(const QString& texte) {
    if (texte.size() < 2 || texte[0].isLetterOrNumber() || texte[0].isSpace()) return false;
    return std::all_of(texte.begin(), texte.end(), [&](QChar c) { return c == texte[0]; });
}

// Framed lines (a rule, a text, the same rule) have rules as long as their text, which varies with the
// figures the text holds: each rule is compared by its shape, and written as that shape when it holds,
// or with both lengths when it does not, so that a wrong frame still differs from the reference.
QStringList ReglesParForme(const QStringList& lignes) {
    QStringList sortie = lignes;
    for (qsizetype i = 0; i + 2 < lignes.size(); ++i) {
        const LigneDecoupee haut = Decoupe(lignes[i]);
        const LigneDecoupee bas = Decoupe(lignes[i + 2]);
        if (!EstRegle(haut.texte) || bas.texte != haut.texte || EstRegle(Decoupe(lignes[i + 1]).texte))
            continue;
        const qsizetype longueurTexte = Decoupe(lignes[i + 1]).texte.size();
        const QString forme = haut.texte.size() == longueurTexte
                                  ? QStringLiteral("(rule of '%1' as long as its text)").arg(haut.texte[0])
                                  : QStringLiteral("(rule of %1 '%2' around a text of %3)")
                                        .arg(haut.texte.size())
                                        .arg(haut.texte[0])
                                        .arg(longueurTexte);
        sortie[i] = haut.entete + forme;
        sortie[i + 2] = bas.entete + forme;
        i += 2;
    }
    return sortie;
}

// The dates of a day as the log may write them.
QStringList Dates(const QDate& jour) {
    QStringList d;
    for (const char* format : {"yyyyMMdd", "dd/MM/yyyy", "yyyy-MM-dd", "dd/MM/yy"})
        d << jour.toString(QString::fromLatin1(format));
    return d;
}

// The start's lines and the end's, masked.
QStringList DemarrageEtFin(const QString& journal, const QStringList& dates) {
    const QStringList lignes = ReglesParForme(journal.split(QStringLiteral("\r\n")));
    static const QRegularExpression moteur(
        QStringLiteral("^[0-9:]+ :[^:]*:[^:]*:[^:]*:Audio (device|underrun) "));
    static const QRegularExpression ecrivain(QStringLiteral("^[0-9:]+ :Debug:\\s*Lib_Public:TraceLogForce$"));
    static const QRegularExpression ecrivainFichier(
        QStringLiteral("^[0-9:]+ :Debug:\\s*Lib_Public:CheckFreeFile$"));
    static const QRegularExpression entree(QStringLiteral("^[0-9:]+ :Debug:"));
    QStringList sortie;
    bool dedans = false;
    // From the stop's frame to the close query, the first layout of the window just shown may still run
    // or not, as fast as the machine is: its entry traces there are left out.
    bool avantFermeture = false;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString& l = lignes[i];
        if (avantFermeture) {
            if (entree.match(l).hasMatch() && !l.endsWith(QStringLiteral("FrmMain:Form_QueryUnload")))
                continue;
            avantFermeture = false;
        }
        if (i > 0 && lignes[i - 1].endsWith(QStringLiteral("Application closed by signal SIGTERM")))
            avantFermeture = true;
        if (l.endsWith(QStringLiteral("---------- Form_Load: Start"))) dedans = true;
        // The frame of the stop's line opens the end.
        if (i + 1 < lignes.size() &&
            lignes[i + 1].endsWith(QStringLiteral("Application closed by signal SIGTERM")))
            dedans = true;
        // The log writer's own entry traces say when the buffer was written out, which a timer decides
        // as often as the buffer's size: where they fall among the start's lines follows the machine's
        // speed.
        if (ecrivain.match(l).hasMatch()) {
            if (i + 1 < lignes.size() && ecrivainFichier.match(lignes[i + 1]).hasMatch()) ++i;
            continue;
        }
        if (dedans && !moteur.match(l).hasMatch() && !l.isEmpty()) sortie << Masque(l, dates);
        // The load's last line is the frame under its duration.
        if (i > 0 && lignes[i - 1].contains(QStringLiteral("Form_Load: End: Duration:"))) dedans = false;
    }
    return sortie;
}

// The first lines where the two differ, with a few lines around them.
std::string Ecart(const QStringList& attendu, const QStringList& obtenu) {
    qsizetype i = 0;
    while (i < attendu.size() && i < obtenu.size() && attendu[i] == obtenu[i])
        ++i;
    QString texte = QStringLiteral("first difference at line %1\n").arg(i + 1);
    for (qsizetype j = std::max<qsizetype>(0, i - 3); j < std::min<qsizetype>(i + 6, attendu.size()); ++j)
        texte += QStringLiteral("  expected: ") + attendu[j] + u'\n';
    for (qsizetype j = std::max<qsizetype>(0, i - 3); j < std::min<qsizetype>(i + 6, obtenu.size()); ++j)
        texte += QStringLiteral("  read:     ") + obtenu[j] + u'\n';
    return texte.toStdString();
}

// The reference's lines as a program would log them: times, durations and sizes of every width, and
// each rule as long as the text it frames.
QStringList JournalDepuisReference(const QStringList& reference, const QDate& jour) {
    static const QRegularExpression regle(QStringLiteral("\\(rule of '(.)' as long as its text\\)$"));
    QStringList lignes;
    int n = 0;
    for (const QString& r : reference) {
        QString l = r;
        l.replace(QStringLiteral("hh:mm:ss:mmm :"), QStringLiteral("09:41:07:215 :"));
        // 3 ms, 35 ms, 350 ms, 3500 ms… in turn: a frame's length follows its figure.
        while (l.contains(QStringLiteral("# ms")))
            l.replace(l.indexOf(QStringLiteral("# ms")), 1, QStringLiteral("35000").left(1 + n++ % 5));
        l.replace(QStringLiteral("# (size)"), QStringLiteral("%1 Go").arg(n % 2 ? 7 : 1234));
        l.replace(QStringLiteral("(date)"), jour.toString(QStringLiteral("yyyyMMdd")));
        l.replace(QStringLiteral("hh:mm:ss"), QStringLiteral("09:41:07"));
        l.replace(QStringLiteral("ComputerName: (machine)"), QStringLiteral("ComputerName: studio-b"));
        l.replace(QStringLiteral("EngineVersion: (libraries)"), QStringLiteral("EngineVersion: av 59"));
        lignes << l;
    }
    for (qsizetype i = 0; i + 2 < lignes.size(); ++i) {
        const QRegularExpressionMatch m = regle.match(lignes[i]);
        if (!m.hasMatch()) continue;
        const QString trait(Decoupe(lignes[i + 1]).texte.size(), m.captured(1)[0]);
        lignes[i] = Decoupe(lignes[i]).entete + trait;
        lignes[i + 2] = Decoupe(lignes[i + 2]).entete + trait;
        i += 2;
    }
    return lignes;
}

QStringList Reference(const char* nom) {
    QFile reference(QStringLiteral(ZQ3_JOURNAUX_DEMARRAGE "/") + QString::fromLatin1(nom));
    if (!reference.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(reference.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A change made to the log a program wrote, and whether the comparison must still find it the same.
struct CasComparaison {
    const char* nom;
    bool egal;
    void (*change)(QStringList& journal);
};

class ComparaisonJournal : public ::testing::TestWithParam<CasComparaison> {};

TEST_P(ComparaisonJournal, TheMaskedLogMatchesTheReferenceOnlyWhenItsLinesAndOrderDo) {
    const QStringList reference = Reference("journal_demarrage.txt");
    ASSERT_GT(reference.size(), 300);
    const QDate jour(2026, 12, 24);
    QStringList journal = JournalDepuisReference(reference, jour);
    GetParam().change(journal);
    const QStringList lu = DemarrageEtFin(journal.join(QStringLiteral("\r\n")), Dates(jour));
    EXPECT_EQ(lu == reference, GetParam().egal) << Ecart(reference, lu);
}

INSTANTIATE_TEST_SUITE_P(
    Journaux, ComparaisonJournal,
    ::testing::Values(
        CasComparaison{"Unchanged", true, [](QStringList&) {}},
        CasComparaison{"OneLineMoved", false, [](QStringList& l) { l.move(100, 101); }},
        CasComparaison{"OneLineMissing", false, [](QStringList& l) { l.removeAt(150); }},
        CasComparaison{"OneLineAdded", false,
                       [](QStringList& l) { l.insert(200, QStringLiteral("09:41:07:215 : : : :Extra")); }},
        // The log writer's flush, which a timer may start anywhere.
        CasComparaison{"AWriterFlushAnywhere", true,
                       [](QStringList& l) {
                           l.insert(120, QStringLiteral("09:41:07:215 :Debug:     Lib_Public:CheckFreeFile"));
                           l.insert(120, QStringLiteral("09:41:07:215 :Debug:     Lib_Public:TraceLogForce"));
                       }},
        // The load's end frame one "=" short of its text.
        CasComparaison{"AFrameOneShort", false,
                       [](QStringList& l) {
                           for (qsizetype i = 1; i < l.size(); ++i)
                               if (l[i].contains(QStringLiteral("Form_Load: End: Duration:")))
                                   l[i - 1].chop(1);
                       }}),
    [](const auto& info) { return std::string(info.param.nom); });

class JournalDemarrage : public ChargementStationTest, public ::testing::WithParamInterface<CasJournal> {
protected:
    void SetUp() override {
        // A station with sounds and a first bank, so that the load copies and loads its carts.
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("3"), QStringLiteral("--secondes"),
                       QStringLiteral("1")};
        ChargementStationTest::SetUp();
        const QString settings = NomFichierSettings();
        // The network links stay closed: another test's program may hold their ports.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(EcritureIni(settings, "UDP_IN", QStringLiteral("Actif_%1").arg(i), "0"));
        if (GetParam().traces) {
            ASSERT_TRUE(EcritureIni(settings, "General_Out", "DebugLog", "1"));
        }
    }
    void TearDown() override {
        if (programme.state() != QProcess::NotRunning) {
            programme.kill();
            programme.waitForFinished(60000);
        }
        ChargementStationTest::TearDown();
    }
    QString Log() const { return JournauxSous(racine.Racine()); }

    QProcess programme;
};

TEST_P(JournalDemarrage, TheStartLogsTheLinesOfItsReferenceInTheirOrder) {
    const QDate jour = QDate::currentDate();
    LanceHorsEcran(programme);
    ASSERT_TRUE(programme.waitForStarted(60000));
    // The load is over once its last line is in the log file; the bound only ends a failing test.
    ASSERT_TRUE(Jusqua([&] { return Log().contains(QStringLiteral("Form_Load: End")); }, 180000))
        << Log().right(3000).toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGTERM), 0);
    ASSERT_TRUE(programme.waitForFinished(180000));
    ASSERT_EQ(programme.exitCode(), 0);

    const QStringList obtenu = DemarrageEtFin(Log(), Dates(jour) + Dates(QDate::currentDate()));
    QFile reference(QStringLiteral(ZQ3_JOURNAUX_DEMARRAGE "/") + QString::fromLatin1(GetParam().reference));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << reference.fileName().toStdString();
    const QStringList attendu = QString::fromUtf8(reference.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (obtenu != attendu) {
        QFile lu(QDir::current().filePath(QString::fromLatin1(GetParam().reference)));
        if (lu.open(QIODevice::WriteOnly)) lu.write((obtenu.join(u'\n') + u'\n').toUtf8());
        ADD_FAILURE() << Ecart(attendu, obtenu) << "the log as read: " << lu.fileName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Journaux, JournalDemarrage,
                         ::testing::Values(CasJournal{"journal_demarrage.txt", false},
                                           CasJournal{"journal_demarrage_traces.txt", true}),
                         [](const auto& info) { return info.param.traces ? "WithEntryTraces" : "Plain"; });

} // namespace
