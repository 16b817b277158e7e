// The log lines of one outside sender on the program's clock: a station's pace keeps every line, a
// flood keeps a second's first lines and sums up the rest once a second with its kinds, lines of a
// yield are nobody's, and a report left out stays out of the incidents too.

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <vector>

namespace {

class LignesExpediteur : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The buffer is read by the test, never written out.
        DefinitSourceLimiteLog([] { return QStringLiteral("1000000"); });
    }
    // n lines from the sender within the current second, cycling over the texts.
    static void Envoie(const QString& expediteur, int n, const QStringList& textes) {
        const PorteeExpediteur portee(expediteur);
        for (int i = 0; i < n; ++i)
            TraceLog(-1, -1, -1, textes[i % textes.size()], false, true);
    }
    static QStringList Resumes() { return TextesLogAvec(QStringLiteral("Log: ")); }
};

const QStringList Datagramme = {"UDP: <From:127.0.0.2:5000><Do:Play><Cart:A1>",
                                "UDP: Receipt: <Do:Play><Cart:A1>"};

TEST_F(LignesExpediteur, AStationsPaceKeepsEveryLine) {
    for (int seconde = 0; seconde < 10; ++seconde) {
        Envoie("127.0.0.2:5000", LignesParSecondeExpediteur, Datagramme);
        Horloge_().Avance(1000);
        ResumeExpediteurs();
    }
    EXPECT_EQ(ListeLog().NbItems(), 10 * LignesParSecondeExpediteur);
    EXPECT_TRUE(Resumes().isEmpty());
}

TEST_F(LignesExpediteur, AFloodKeepsEachSecondsFirstLinesAndSumsUpTheRestOnceASecond) {
    const QStringList flot = Datagramme + QStringList{"Err:6 (Overflow) Source:FrmSetup:X:70"};
    for (int seconde = 0; seconde < 3; ++seconde) {
        // 10 000 lines in the second, spread over it.
        for (int dixieme = 0; dixieme < 10; ++dixieme) {
            Envoie("127.0.0.2:5000", 1000, flot);
            Horloge_().Avance(100);
        }
    }
    // The last second's summary comes at the log's tick once it is over, without any further line.
    TraceLogEnAttente();
    // The kinds in the order they were first left out.
    const QString resume = "Log: 9 800 more lines from 127.0.0.2 not logged in one second: Err:6, UDP: "
                           "<From:, UDP: Receipt: <Do:";
    EXPECT_EQ(Resumes(), QStringList(3, resume));
    EXPECT_EQ(ListeLog().NbItems(), 3 * (LignesParSecondeExpediteur + 1));
    // Each summary stands after its second's first lines and before the next second's.
    const QStringList textes = TextesLog();
    EXPECT_EQ(textes.indexOf(resume), LignesParSecondeExpediteur);
    EXPECT_EQ(textes.indexOf(resume, LignesParSecondeExpediteur + 1), 2 * LignesParSecondeExpediteur + 1);
    // Once it has gone quiet, the sender starts afresh.
    Horloge_().Avance(5000);
    ListeLog().Vide();
    Envoie("127.0.0.2:6000", 10, Datagramme);
    TraceLogEnAttente();
    EXPECT_EQ(ListeLog().NbItems(), 10);
}

// 10 000 lines a second for three minutes of the program's clock: in any minute, under 1 MB of log
// with the summaries, which come once a second all through.
TEST_F(LignesExpediteur, AFloodWritesUnderOneMegabyteInAnyMinute) {
    // Lines long enough for a second's bytes to be spent before its line count.
    const QString titre = QStringLiteral("<Title:") + QString(80, u't') + u'>';
    const QStringList flot = {"UDP: <From:127.0.0.2:5000><Do:Load><Cart:A1><Song:00000001>" + titre,
                              "UDP: Receipt: <Do:Load><Cart:A1><Song:00000001>" + titre,
                              "Err:6 (Overflow) Source:FrmSetup:X:70"};
    constexpr int Secondes = 180;
    std::vector<qsizetype> parSeconde;
    int resumes = 0;
    for (int seconde = 0; seconde < Secondes; ++seconde) {
        for (int dixieme = 0; dixieme < 10; ++dixieme) {
            Envoie("127.0.0.2:5000", 1000, flot);
            Horloge_().Avance(100);
            ResumeExpediteurs();
        }
        qsizetype octets = 0;
        for (const QString& l : ListeLog().Items())
            octets += l.size() + 2;
        resumes += static_cast<int>(Resumes().size());
        parSeconde.push_back(octets);
        ListeLog().Vide();
    }
    EXPECT_EQ(resumes, Secondes);
    qsizetype pire = 0;
    for (size_t debut = 0; debut + 60 <= parSeconde.size(); ++debut) {
        qsizetype minute = 0;
        for (size_t s = debut; s < debut + 60; ++s)
            minute += parSeconde[s];
        pire = std::max(pire, minute);
    }
    std::cout << "a flood of 10 000 lines a second: at most " << pire << " bytes of log in a minute\n";
    EXPECT_LT(pire, 1000000);
    // Once the allowance is spent, each second writes what grew back.
    EXPECT_LT(parSeconde.back(), OctetsSoutenusExpediteur + 512);
    EXPECT_GT(parSeconde.back(), OctetsSoutenusExpediteur - 512);
}

// A sender that goes quiet gets its whole allowance back, and is then forgotten.
TEST_F(LignesExpediteur, AQuietSenderGetsItsAllowanceBack) {
    for (int seconde = 0; seconde < 20; ++seconde) {
        Envoie("127.0.0.2", 1000, Datagramme);
        Horloge_().Avance(1000);
        ResumeExpediteurs();
    }
    ListeLog().Vide();
    Horloge_().Avance(ReserveOctetsExpediteur * 1000 / OctetsSoutenusExpediteur);
    ResumeExpediteurs();
    Envoie("127.0.0.2", 1000, Datagramme);
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(ListeLog().NbItems(), LignesParSecondeExpediteur + 1) << "a whole second's lines again";
}

// With the entry traces on, a remote command's traces are the program's, not the sender's: written
// whole, however many, while the sender's own lines are within its bound.
TEST_F(LignesExpediteur, ACommandsTracesAreWrittenWholeAndNotCounted) {
    {
        const PorteeExpediteur portee(QStringLiteral("127.0.0.2:5000"));
        for (int commande = 0; commande < 3; ++commande) {
            TraceLog(-1, -1, -1, Datagramme[0], false, true);
            for (int i = 0; i < 150; ++i)
                TraceLogDebug(QStringLiteral("FrmMain:Procedure%1").arg(i));
            TraceLog(-1, -1, -1, Datagramme[1], false, true);
        }
    }
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(ListeLog().NbItems(), 3 * 152);
    EXPECT_TRUE(Resumes().isEmpty());
}

// Past the sender's bound its messages' traces are left out with its lines, counted as "Debug".
TEST_F(LignesExpediteur, PastTheBoundTracesAreLeftOutWithTheSendersLines) {
    {
        const PorteeExpediteur portee(QStringLiteral("127.0.0.2:5000"));
        for (int commande = 0; commande < 300; ++commande) {
            TraceLog(-1, -1, -1, Datagramme[1], false, true);
            TraceLogDebug(QStringLiteral("FrmMain:ClickBtnPlayGris"));
        }
    }
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(TextesLog().filter(QRegularExpression("^UDP: Receipt:")).size(), LignesParSecondeExpediteur);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("FrmMain:ClickBtnPlayGris")).size(), LignesParSecondeExpediteur)
        << "the traces of the commands whose lines were written";
    EXPECT_EQ(Resumes(),
              QStringList{
                  "Log: 200 more lines from 127.0.0.2 not logged in one second: UDP: Receipt: <Do:, Debug"});
}

// A datagram as the program handles it: its receipt, then its interpretation; a command carried out
// says so between its checks' lines and its own.
void TraiteDatagramme(const QString& texte, bool obei, int lignesAvant, int lignesApres) {
    {
        const PorteeExpediteur reception(QStringLiteral("127.0.0.2"), texte);
        TraceLog(-1, -1, -1, "UDP: <From:127.0.0.2:5000>" + texte, false, true);
    }
    const PorteeExpediteur interpretation(QStringLiteral("127.0.0.2:5000"), texte);
    TraceLog(-1, -1, -1, "UDP: Receipt: " + texte, false, true);
    for (int i = 0; i < lignesAvant; ++i)
        TraceLog(-1, -1, -1, QStringLiteral("Check %1 of ").arg(i) + texte, false, true);
    if (obei) CommandeExpediteurExecutee();
    for (int i = 0; i < lignesApres; ++i)
        TraceLog(-1, -1, -1, QStringLiteral("Done %1 of ").arg(i) + texte, false, true);
}

// 20 commands within a second, each writing 20 lines: far past the peer's bound, every line of each is
// in the log, in its order.
TEST_F(LignesExpediteur, EveryLineOfACommandCarriedOutIsWritten) {
    QStringList attendues;
    for (int c = 0; c < 20; ++c) {
        const QString texte = QStringLiteral("<Do:%1><Cart:A%2>").arg(c % 2 ? "Stop" : "Play").arg(c % 8 + 1);
        TraiteDatagramme(texte, true, 6, 12);
        attendues << "UDP: <From:127.0.0.2:5000>" + texte << "UDP: Receipt: " + texte;
        for (int i = 0; i < 6; ++i)
            attendues << QStringLiteral("Check %1 of ").arg(i) + texte;
        for (int i = 0; i < 12; ++i)
            attendues << QStringLiteral("Done %1 of ").arg(i) + texte;
        Horloge_().Avance(40);
    }
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(TextesLog(), attendues);
    EXPECT_GT(attendues.size(), LignesParSecondeExpediteur);
}

// The same burst with none carried out (a cart not loaded, say): the bound holds, and the lines held
// back for the messages are summed up once their second is over.
TEST_F(LignesExpediteur, MessagesNotCarriedOutStayBound) {
    for (int c = 0; c < 20; ++c) {
        TraiteDatagramme(QStringLiteral("<Do:Play><Cart:A%1>").arg(c % 8 + 1), false, 6, 12);
        Horloge_().Avance(40);
    }
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(ListeLog().NbItems(), LignesParSecondeExpediteur + 1);
    ASSERT_EQ(Resumes().size(), 1);
    EXPECT_TRUE(Resumes()[0].startsWith("Log: 200 more lines from 127.0.0.2 not logged in one second:"))
        << Resumes()[0].toStdString();
}

// A flood's lines held back are never written by a later command of another text: it claims its own.
TEST_F(LignesExpediteur, ACommandClaimsOnlyItsOwnLines) {
    for (int c = 0; c < 300; ++c)
        TraiteDatagramme(QStringLiteral("<Do:Bogus%1>").arg(c), false, 0, 0);
    TraiteDatagramme(QStringLiteral("<Do:Play><Cart:A1>"), true, 1, 1);
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    const QStringList textes = TextesLog();
    EXPECT_EQ(textes.filter("Bogus").size(), LignesParSecondeExpediteur);
    EXPECT_EQ(textes.filter("<Cart:A1>").size(), 4);
    EXPECT_EQ(Resumes(),
              QStringList{"Log: 400 more lines from 127.0.0.2 not logged in one second: UDP: <From:, "
                          "UDP: Receipt: <Do:"});
}

TEST_F(LignesExpediteur, LongLinesAreBoundByTheirBytes) {
    const QString longue = "UDP: Receipt: <Do:" + QString(1000, u'x');
    Envoie("127.0.0.2", 100, {longue});
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    qsizetype octets = 0;
    for (const QString& l : ListeLog().Items())
        if (!l.contains("Log: ")) octets += l.size() + 2;
    EXPECT_LE(octets, OctetsParSecondeExpediteur);
    EXPECT_EQ(ListeLog().NbItems() - 1, 23) << "23 lines of 1 042 bytes in 24 KiB";
    EXPECT_EQ(Resumes(),
              QStringList{"Log: 77 more lines from 127.0.0.2 not logged in one second: UDP: Receipt: <Do:"});
}

TEST_F(LignesExpediteur, EachSenderHasItsOwnSecondAndTheInnermostScopeCounts) {
    Envoie("127.0.0.2", 300, {"UDP: <From:a>x"});
    {
        const PorteeExpediteur b(QStringLiteral("127.0.0.3:99"));
        // The master's datagram handed on by a slave listener: the innermost scope is the sender.
        Envoie("127.0.0.4", 250, {"UDP: <From:c>x"});
        TraceLog(-1, -1, -1, "UDP: Receive Slave", false, true);
    }
    // No scope: never counted.
    for (int i = 0; i < 500; ++i)
        TraceLog(-1, -1, -1, "Cart: A1 |Status: OnAir", false, true);
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(TextesLogAvec("<From:a>").size(), LignesParSecondeExpediteur);
    EXPECT_EQ(TextesLogAvec("<From:c>").size(), LignesParSecondeExpediteur);
    EXPECT_EQ(TextesLogAvec("UDP: Receive Slave").size(), 1);
    EXPECT_EQ(TextesLogAvec("Cart: A1").size(), 500);
    QStringList resumes = Resumes();
    resumes.sort();
    EXPECT_EQ(resumes,
              (QStringList{"Log: 100 more lines from 127.0.0.2 not logged in one second: UDP: <From:",
                           "Log: 50 more lines from 127.0.0.4 not logged in one second: UDP: <From:"}));
}

// What a yield lets run inside a sender's handling (the heartbeat, the operator's click) is nobody's.
TEST_F(LignesExpediteur, TheLinesOfAYieldAreNotTheSenders) {
    const PorteeExpediteur portee(QStringLiteral("127.0.0.2"));
    for (int i = 0; i < LignesParSecondeExpediteur + 5; ++i)
        TraceLog(-1, -1, -1, "UDP: Receipt: x", false, true);
    QTimer::singleShot(0, [] { TraceLog(-1, -1, -1, "Mouse: click on A1", false, true); });
    Cede();
    EXPECT_EQ(TextesLogAvec("Mouse: click on A1").size(), 1);
    TraceLog(-1, -1, -1, "UDP: Receipt: y", false, true);
    EXPECT_TRUE(TextesLogAvec("UDP: Receipt: y").isEmpty()) << "the scope holds again after the yield";
}

// A line for the incidents left out stays out of them; the summary goes there instead, once a second.
TEST_F(LignesExpediteur, ALineLeftOutStaysOutOfTheIncidentsAndItsSummaryGoesThere) {
    {
        const PorteeExpediteur portee(QStringLiteral("127.0.0.2"));
        for (int i = 0; i < LignesParSecondeExpediteur; ++i)
            TraceLog(-1, -1, -1, "UDP: Receipt: x", false, true);
        for (int i = 0; i < 50; ++i) {
            TraceLog(-1, -1, -1, "UDP: Queue full: datagram dropped", true, true);
            ErreurCourante = {6, 70, QStringLiteral("Overflow"), {}};
            TraiteErreur(QStringLiteral("FrmSetup:LabelDataArrivalUDP_Change"));
        }
    }
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join('\n').toStdString();
    EXPECT_EQ(ErreurCourante.Numero, 0) << "the report is done with, as any other";
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    const QString resume = "Log: 100 more lines from 127.0.0.2 not logged in one second: UDP: Queue full: "
                           "datagram dropped, Err:6";
    EXPECT_EQ(Resumes(), QStringList{resume});
    EXPECT_EQ(TextesIncidents(), QStringList{resume});
}

TEST_F(LignesExpediteur, ALinesKindIsItsLeadingWordsUpToTheFirstValue) {
    const std::pair<const char*, const char*> cas[] = {
        {"UDP: <From:127.0.0.2:5000><Do:Play><Cart:A1>", "UDP: <From:"},
        {"UDP: Receipt: <Do:Change><Bank:99999999>", "UDP: Receipt: <Do:"},
        {"Err:6 (Overflow)  Source:FrmSetup:LabelDataArrivalUDP_Change:70", "Err:6"},
        {"Err:-2147 (x)", "Err:-2147"},
        {"UDP: Cart no free", "UDP: Cart no free"},
        {"UDP: Unknow action: 'Dance'", "UDP: Unknow action:"},
        {"UDP: Send complete |SocketRAMITCP: 0", "UDP: Send complete"},
        {"12:00 anything", "?"},
        {"GPIO Axia: Receipt: VER 12", "GPIO Axia: Receipt: VER"},
        {"A kind whose words run on and on far beyond forty characters",
         "A kind whose words run on and on far bey"},
        {"Control\x01 char", "Control\\x01 char"},
    };
    for (const auto& [texte, genre] : cas)
        EXPECT_EQ(GenreLigneLog(QString::fromLatin1(texte)), QString::fromLatin1(genre)) << texte;
}

TEST_F(LignesExpediteur, ManySendersShareOneCountBeyondThoseFollowed) {
    for (int i = 0; i < 300; ++i)
        Envoie(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256), 1, {"UDP: <From:x>"});
    EXPECT_EQ(ListeLog().NbItems(), 300) << "one line each: far below any bound";
    Envoie("10.9.9.9", LignesParSecondeExpediteur, {"UDP: <From:x>"});
    Horloge_().Avance(1000);
    ResumeExpediteurs();
    EXPECT_EQ(Resumes().size(), 1);
    EXPECT_TRUE(Resumes().value(0).contains("from *")) << Resumes().value(0).toStdString();
}

} // namespace
