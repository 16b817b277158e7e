// The received-command interpreter: each action word on each cart state, the web stream, the bank,
// the notices and the keys reach the program (here a recording double) exactly as the station's
// protocol says, with the exact log lines; the safe forms (locked bank, a change while a cart plays,
// an outside sound, escaped texts); the queue in front of the busy interpreter; and a seeded stream of
// random and mutated datagrams.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/log_lignes.h"
#include "foundation/verrous.h"
#include "network/boites_arrivee.h"
#include "network/doublure_commandes.h"
#include "network/interpreteur.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>
#include <random>

namespace {

const QString Expediteur = QStringLiteral("127.0.0.2:5000");

// Puts a recording double behind the interpreter, on a laid-out wall where every cart starts in
// state 0. Tests set the states they need with Etat(), hand in a text with Recoit(), then compare
// the calls recorded in doublure and the log lines. The double only records, so a cart keeps its
// state after a command unless the test changes it.
class InterpreteurTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The program as it runs once started: what arrives is interpreted at once.
        DemarrageTermine = true;
        InitGeneralTableurCartouches();
        TableurCartouches& t = Tableur();
        for (int i = 0; i < TableurCartouches::NombreCartouches; ++i) {
            t.DefinitTextMatrix(i + 1, ColCart::ColonneMur, QString::number(i / 8 + 1));
            t.DefinitTextMatrix(i + 1, ColCart::LigneMur, QString::number(i % 8 + 1));
            Etat(i, 0);
        }
        InstalleCommandesReseau(&doublure);
    }
    void TearDown() override {
        // The double is a member of the fixture, so the installed pointer has to be withdrawn
        // before the object goes.
        InstalleCommandesReseau(nullptr);
        TestAvecRacine::TearDown();
    }
    static void Etat(int cartouche, int etat) {
        Tableur().DefinitTextMatrix(cartouche + 1, ColCart::Etat, QString::number(etat));
    }
    // The datagram handed to mailbox 0 as a link hands it, and run as the event loop runs it; the log
    // lines it wrote.
    QStringList Recoit(const QString& texte, int boite = 0) {
        // Emptied first, so that the receipt line is the first one returned; a test that calls
        // this twice sees only the last call's lines.
        ListeLog().Vide();
        DeposeArriveeUDP(boite, ArriveeUDP{texte, Expediteur, {QStringLiteral("127.0.0.2")}});
        VideFileArrivees();
        return TextesLog();
    }
    CommandesEnregistrees doublure;
};

// One datagram with the state of A1 before it, and the exact calls and log lines it must give, in
// order. An empty appels means that the program must not be touched.
struct Cas {
    int etat; // of cart A1 (index 0)
    const char* message;
    QStringList appels;
    QStringList lignes; // after the receipt line
};

// Song codes are fitted to eight characters: 12345 gains three spaces, 123456789 loses its 9, a
// missing tag gives eight spaces. Action words match in any letter case, but a leading space makes
// them unknown; cart names need the capital letter, and A10 is read as A1. A bank of 2.5 becomes 2
// and abc becomes 0, while a Change without a bank only logs a line. Flux:2 chooses stream index
// 1; 0, empty or absent chooses none and still plays. When Do and Info come together, Do wins
// unless it is blank.
const Cas CasCommandes[] = {
    {0,
     "<Do:Load><Cart:A1><Song:12345>",
     {"EcritLabelCartoucheCode(0,12345   )", "AfficherSpectreSpecifique(0,1)"},
     {}},
    {0,
     "<Do:Load><Cart:A1><Song:123456789>",
     {"EcritLabelCartoucheCode(0,12345678)", "AfficherSpectreSpecifique(0,1)"},
     {}},
    {0, "<Do:Load><Cart:A1>", {"EcritLabelCartoucheCode(0,        )", "AfficherSpectreSpecifique(0,1)"}, {}},
    {1, "<Do:Load><Cart:A1><Song:12345>", {}, {"UDP: Cart no free"}},
    {0, "<Do:Load><Bank:3>", {}, {}},
    {0, "<Do:Load><Cart:A1><Song:xxxxxxxx>", {}, {"UDP: Load of an outside sound refused"}},
    {1, "<Do:Lock><Cart:A1>", {"ArmeSansDemarrer(0)"}, {}},
    {4, "<do:LOCK><Cart:A1>", {"ArmeSansDemarrer(0)"}, {}},
    {0, "<Do:Lock><Cart:A1>", {}, {"UDP: Cart not loaded"}},
    {2, "<Do:Lock><Cart:A1>", {}, {"UDP: Cart not loaded"}},
    {3, "<Do:Lock><Cart:A1>", {}, {"UDP: Cart not loaded"}},
    {1, "<Do:Play><Cart:A1>", {"ClickBtnPlayGris(0,0,-1,0,-1)"}, {}},
    {2, "<Do:Play><Cart:A1>", {"ClickBtnPlayGris(0,0,-1,0,-1)"}, {}},
    {4, "<Do:Play><Cart:A1>", {"ClickBtnPlayGris(0,0,-1,0,-1)"}, {}},
    {3, "<Do:Play><Cart:A1>", {}, {"UDP: Cart already playing"}},
    {0, "<Do:Play><Cart:A1>", {}, {"UDP: Cart empty"}},
    {7, "<Do:Play><Cart:A1>", {}, {"UDP: Cart not locked"}},
    {3, "<Do:Stop><Cart:A1>", {"ClickBtnPlayJaune(0,-1)"}, {}},
    {1, "<Do:Stop><Cart:A1>", {}, {"UDP: Cart not On Air"}},
    {2, "<Do:UnLock><Cart:A1>", {"ClickBtnPlayGris(0,-1,-1,0,0)"}, {}},
    {1, "<Do:UnLock><Cart:A1>", {}, {"UDP: Cart not locked"}},
    {1, "<Do:UnLoad><Cart:A1>", {"GestionBtn(0,8)"}, {}},
    {4, "<Do:unload><Cart:A1>", {"GestionBtn(0,8)"}, {}},
    {0, "<Do:UnLoad><Cart:A1>", {}, {"UDP: Cart not loaded"}},
    {3, "<Do:UnLoad><Cart:A1>", {}, {"UDP: Cart not loaded"}},
    {0, "<Do:Change><Bank:12>", {"DefinitIndexListeBanques(12)"}, {}},
    {1, "<Do:Change><Cart:A1><Bank:2.5>", {"DefinitIndexListeBanques(2)"}, {}},
    {0, "<Do:Change><Bank:abc>", {"DefinitIndexListeBanques(0)"}, {}},
    {1, "<Do:Change><Cart:A1>", {}, {"UDP: Change without a bank: nothing done"}},
    {0, "<Do:LockBnk><Bank:12>", {}, {}},
    {0, "<Do:Play><Bank:3>", {}, {"UDP: Cart empty"}},
    {0, "<Do:Stop><Bank:3>", {}, {"UDP: Cart not On Air"}},
    {1, "<Do: Play><Cart:A1>", {}, {"UDP: Unknow action: ' Play'"}},
    {1, "<Do:Jump><Cart:A1>", {}, {"UDP: Unknow action: 'Jump'"}},
    {1, "<Do:SendCfg><Cart:A1>", {}, {"UDP: Unknow action: 'SendCfg'"}},
    {1, "<Do:Play><Cart:A10>", {"ClickBtnPlayGris(0,0,-1,0,-1)"}, {}},
    {1, "<Do:Play><Cart:a1>", {}, {}},
    {1, "<Do:Play><Cart: A1>", {}, {}},
    {1, "<Do:Play><Cart:Z9>", {}, {}},
    {1, "<Do:Play><Cart:@0>", {}, {}},
    {1, "<Do:Play><Cart:A>", {}, {}},
    {0, "<Do:Play><Cart:WEB><Flux:2>", {"ChoisitFluxWeb(1)", "GestionBtn(0,19)"}, {"UDP: Cart:Web"}},
    {0, "<Do:Play><Cart:Web><Flux:0>", {"GestionBtn(0,19)"}, {"UDP: Cart:Web"}},
    {0, "<Do:Play><Cart:web><Flux:>", {"GestionBtn(0,19)"}, {"UDP: Cart:Web"}},
    {0, "<Do:play><Cart:Web>", {"GestionBtn(0,19)"}, {"UDP: Cart:Web"}},
    {0, "<Do:Stop><Cart:Web>", {"GestionBtn(0,23)"}, {"UDP: Cart:Web"}},
    {0, "<Do:Lock><Cart:Web>", {}, {"UDP: Cart:Web"}},
    {0, "<Do:Play><Cart:Web ><Flux:2>", {}, {}},
    {0, "<Do:Play><Cart:Web><Bank:3>", {"GestionBtn(0,19)"}, {"UDP: Cart:Web", "UDP: Cart empty"}},
    {1, "<Do:Play><Cart:A1><Info:Keyboard><Keys:100065>", {"ClickBtnPlayGris(0,0,-1,0,-1)"}, {}},
    {0,
     "<Info:Updated><Song:ABC>",
     {"EcritLabelCodeMorceauAMettreAJour(ABC)"},
     {"UDP: Info: 'Updated' update todo for song ABC", "UDP: Info: 'Updated' update done"}},
    {0,
     "<Info:converted><Song: 12 >",
     {"EcritLabelCodeMorceauAMettreAJour( 12 )"},
     {"UDP: Info: 'converted' update todo for song  12 ", "UDP: Info: 'converted' update done"}},
    {0,
     "<Info:Recorded><Song:00000042>",
     {"EcritLabelCodeMorceauAMettreAJour(00000042)"},
     {"UDP: Info: 'Recorded' update todo for song 00000042", "UDP: Info: 'Recorded' update done"}},
    {0,
     "<Info:CHANGED><Song:X>",
     {"EcritLabelCodeMorceauAMettreAJour(X)"},
     {"UDP: Info: 'CHANGED' update todo for song X", "UDP: Info: 'CHANGED' update done"}},
    {0, "<Info:Updated><Song:>", {}, {}},
    {0, "<Info:Updated>", {}, {}},
    {0, "<Info:Test><From:10.0.0.1>", {}, {}},
    {0, "<Info:Foo>", {}, {"UDP: Unknow info: 'Foo'"}},
    {0,
     "<Info:Keyboard><Keys:100065>",
     {"RejoueClavierReseau(100065,127.0.0.2:5000,127.0.0.2)"},
     {"UDP: Info: 'Keyboard' Keys: 100065"}},
    {0, "<Info:Keyboard><Keys:>", {}, {}},
    {0, "<Cart:A1><Song:1>", {}, {}},
    {0, "<Do:  ><Info:Foo>", {}, {"UDP: Unknow info: 'Foo'"}},
    {1,
     "<Do:Play\r\n12:00:00:000 : : : :forged><Cart:A1>",
     {},
     {"UDP: Unknow action: 'Play\\x0D\\x0A12:00:00:000 : : : :forged'"}},
};

TEST_F(InterpreteurTest, EachMessageOnEachCartStateReachesTheProgramAsTheProtocolSays) {
    for (const Cas& c : CasCommandes) {
        Etat(0, c.etat);
        doublure.appels.clear();
        const QString message = QString::fromLatin1(c.message);
        const QStringList lignes = Recoit(message);
        ASSERT_FALSE(lignes.isEmpty()) << c.message;
        // Control characters are escaped in the log: in the last case the CR LF inside the action
        // appears as \x0D\x0A, so a received text cannot begin a log line of its own.
        EXPECT_EQ(lignes.first(), QStringLiteral("UDP: Receipt: ") + TexteEchappe(message)) << c.message;
        EXPECT_EQ(lignes.mid(1), c.lignes) << c.message;
        EXPECT_EQ(doublure.appels, c.appels) << c.message;
        // The mailbox is emptied once its command has run, whatever the outcome, refused and
        // unknown commands included.
        EXPECT_TRUE(LabelDataArrivalUDP(0).Texte().isEmpty()) << c.message;
        EXPECT_FALSE(LectureUDPEnCours);
    }
}

TEST_F(InterpreteurTest, TheCartTextNamesTheCartOfItsColumnAndLine) {
    Etat(10, 1); // B3
    Etat(31, 1); // D8
    Recoit("<Do:Play><Cart:B3>");
    Recoit("<Do:Play><Cart:D8>");
    // E1 would be index 32 and must give no call.
    Recoit("<Do:Play><Cart:E1>");
    EXPECT_EQ(doublure.appels,
              QStringList({"ClickBtnPlayGris(10,0,-1,0,-1)", "ClickBtnPlayGris(31,0,-1,0,-1)"}));
}

TEST_F(InterpreteurTest, ALockedBankRefusesRemoteLoadAndUnloadButNotTheChange) {
    BanqueCourante = 2;
    VerrousBanques[2] = true;
    EXPECT_EQ(Recoit("<Do:Load><Cart:A1><Song:00000042>").mid(1),
              QStringList{"UDP: Bank locked: Load refused"});
    // In state 1 the cart could be unloaded, so the refusal can only come from the lock.
    Etat(1, 1);
    EXPECT_EQ(Recoit("<Do:UnLoad><Cart:A2>").mid(1), QStringList{"UDP: Bank locked: UnLoad refused"});
    EXPECT_TRUE(doublure.appels.isEmpty());
    Recoit("<Do:Change><Bank:5>");
    EXPECT_EQ(doublure.appels, QStringList{"DefinitIndexListeBanques(5)"});
    VerrousBanques[2] = false;
}

TEST_F(InterpreteurTest, AChangeWhileACartPlaysIsRefusedWithALogLineNotABox) {
    // Row 6 is the cart of index 5. Its Etat stays 0, so the refusal rests on the Statut column
    // alone.
    Tableur().DefinitTextMatrix(6, ColCart::Statut, QStringLiteral("13"));
    EXPECT_EQ(Recoit("<Do:Change><Bank:5>").mid(1), QStringList{"UDP: Change refused: a cart is playing"});
    EXPECT_TRUE(doublure.appels.isEmpty());
}

TEST_F(InterpreteurTest, ABankBeyondSixteenBitsIsReportedAndNothingIsDone) {
    // 99999 fits no 16-bit integer, signed or unsigned. The failure ends as an incident naming the
    // procedure, and no truncated number reaches the bank list.
    Recoit("<Do:Change><Bank:99999>");
    EXPECT_TRUE(doublure.appels.isEmpty());
    ASSERT_FALSE(TextesIncidents().isEmpty());
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("FrmSetup:LabelDataArrivalUDP_Change"));
    EXPECT_FALSE(LectureUDPEnCours);
}

TEST_F(InterpreteurTest, AFailureInsideTheRunIsReportedAndTheInterpreterStaysFree) {
    RemetTableurCartouchesAZero(); // the bank change cannot read whether a cart plays
    Recoit("<Do:Change><Bank:1>");
    // The busy flag must be released and the mailbox emptied on the failure path too; a flag left
    // set would hold later datagrams in the queue.
    EXPECT_FALSE(LectureUDPEnCours);
    EXPECT_TRUE(LabelDataArrivalUDP(0).Texte().isEmpty());
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("FrmSetup:LabelDataArrivalUDP_Change"));
    Recoit("<Info:Foo>");
    EXPECT_EQ(TextesLog().last(), "UDP: Unknow info: 'Foo'");
}

// A repeat counts as a new command: no filter on equal texts may sit between the arrival of a
// datagram and the calls.
TEST_F(InterpreteurTest, TwoIdenticalDatagramsAreBothHandled) {
    Etat(0, 1);
    Recoit("<Do:Lock><Cart:A1>");
    Recoit("<Do:Lock><Cart:A1>");
    EXPECT_EQ(doublure.appels.size(), 2);
}

TEST_F(InterpreteurTest, ABlankTextStaysInTheMailboxAndTheSameTextAgainRunsNothing) {
    ListeLog().Vide();
    // Written straight into the mailbox, past the queue. Blank text gives not even a receipt line,
    // and it stays there instead of being cleared.
    LabelDataArrivalUDP(3).Ecrit(QStringLiteral("   "));
    EXPECT_EQ(LabelDataArrivalUDP(3).Texte(), "   ");
    LabelDataArrivalUDP(3).Ecrit(QStringLiteral("   "));
    EXPECT_TRUE(TextesLog().isEmpty());
    EXPECT_FALSE(LectureUDPEnCours);
}

TEST_F(InterpreteurTest, DatagramsArrivingWhileTheInterpreterIsBusyRunAfterItInTheirOrder) {
    Etat(0, 1);
    Etat(8, 3);
    Etat(16, 1);
    bool premiere = true;
    // The double runs this after recording a call and before returning, so its body executes while
    // the command is still in progress. The flag limits it to the first start.
    doublure.pendant = [&](const QString& appel) {
        if (!premiere || !appel.startsWith("ClickBtnPlayGris(0")) return;
        premiere = false;
        // A start yields (its spacing on the pipe): two more datagrams arrive on two links meanwhile.
        DeposeArriveeUDP(1, ArriveeUDP{"<Do:Stop><Cart:B1>", Expediteur, {}});
        DeposeArriveeUDP(2, ArriveeUDP{"<Do:Lock><Cart:C1>", Expediteur, {}});
        EXPECT_EQ(ArriveesEnAttente(), 2);
        doublure.appels << "end of the start";
    };
    Recoit("<Do:Play><Cart:A1>");
    // The Stop of B1 and the Lock of C1 come after the end of the start, in order of arrival
    // though they use different mailboxes.
    EXPECT_EQ(doublure.appels, QStringList({"ClickBtnPlayGris(0,0,-1,0,-1)", "end of the start",
                                            "ClickBtnPlayJaune(8,-1)", "ArmeSansDemarrer(16)"}));
    EXPECT_EQ(ArriveesEnAttente(), 0);
    for (int i = 0; i < NombreBoitesArrivee; ++i)
        EXPECT_TRUE(LabelDataArrivalUDP(i).Texte().isEmpty()) << i;
}

// A command that meets a box waiting for the operator (a question of the loading road): while it is
// open the datagrams that arrive are carried out, each as a message of its own (the same text as the
// held one included); the held command goes on after the answer.
TEST_F(InterpreteurTest, CommandsArrivingWhileAnEarlierOneWaitsOnAQuestionAreCarriedOutMeanwhile) {
    Etat(8, 3);
    bool posee = false;
    doublure.pendant = [&](const QString& appel) {
        // The second Load of A1 makes this same call; without the guard it would ask the question
        // again inside the first one.
        if (posee || !appel.startsWith("EcritLabelCartoucheCode(0")) return;
        posee = true;
        Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question&) {
            DeposeArriveeUDP(1, ArriveeUDP{"<Do:Stop><Cart:B1>", Expediteur, {}});
            // The same text goes to mailbox 0, whose first command is still held by the question,
            // and must still count as a new message.
            DeposeArriveeUDP(0, ArriveeUDP{"<Do:Load><Cart:A1><Song:12345>", Expediteur, {}});
            // The box's wait runs the event loop.
            for (int i = 0; i < 100 && ArriveesEnAttente() > 0; ++i)
                QCoreApplication::processEvents();
            doublure.appels << "answered";
        };
        MessageBoite(QStringLiteral("Voulez-vous forcer ?"), BoutonsMsg::OuiNon, QStringLiteral("Test"));
    };
    Recoit("<Do:Load><Cart:A1><Song:12345>");
    // The order shows the nesting: the first Load writes its code and stops at the question, the
    // Stop and the whole second Load run, the answer comes, and only then does the first Load make
    // its AfficherSpectreSpecifique call.
    EXPECT_EQ(doublure.appels,
              QStringList({"EcritLabelCartoucheCode(0,12345   )", "ClickBtnPlayJaune(8,-1)",
                           "EcritLabelCartoucheCode(0,12345   )", "AfficherSpectreSpecifique(0,1)",
                           "answered", "AfficherSpectreSpecifique(0,1)"}));
    EXPECT_EQ(TextesLog().filter("UDP: Receipt: ").size(), 3);
    EXPECT_FALSE(LectureUDPEnCours);
    EXPECT_EQ(ArriveesEnAttente(), 0);
}

// Held by a busy interpreter (a start's spacing, no box), the datagrams wait for its end.
TEST_F(InterpreteurTest, NothingRunsInTheMiddleOfACommandThatYieldsWithoutABox) {
    Etat(0, 1);
    Etat(8, 3);
    doublure.pendant = [&](const QString& appel) {
        if (!appel.startsWith("ClickBtnPlayGris(0")) return;
        DeposeArriveeUDP(1, ArriveeUDP{"<Do:Stop><Cart:B1>", Expediteur, {}});
        // Twenty turns of the event loop give the Stop every chance to run too early; without an
        // open box it has to stay queued.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        doublure.appels << "end of the start";
    };
    Recoit("<Do:Play><Cart:A1>");
    EXPECT_EQ(doublure.appels,
              QStringList({"ClickBtnPlayGris(0,0,-1,0,-1)", "end of the start", "ClickBtnPlayJaune(8,-1)"}));
}

TEST_F(InterpreteurTest, AFullQueueDropsTheNextDatagramWithALine) {
    Etat(0, 1);
    int vus = 0;
    doublure.pendant = [&](const QString& appel) {
        // Only the first Lock fills the queue; vus++ is reached for Lock calls alone, and the
        // queued ones must not add more.
        if (appel != "ArmeSansDemarrer(0)" || vus++ > 0) return;
        // One more than the queue holds. The numbers run from 0, so with a capacity of 64 the one
        // dropped is N:64.
        for (int k = 0; k < CapaciteFileArrivees + 1; ++k)
            DeposeArriveeUDP(1,
                             ArriveeUDP{QStringLiteral("<Do:Lock><Cart:A1><N:%1>").arg(k), Expediteur, {}});
    };
    Recoit("<Do:Lock><Cart:A1>");
    // The command in progress takes no place in the queue: 64 queued and the one running make 65
    // calls.
    EXPECT_EQ(doublure.appels.size(), 1 + CapaciteFileArrivees);
    EXPECT_EQ(TextesIncidents()
                  .filter("UDP: Queue full: datagram dropped (mailbox 1) |From: 127.0.0.2:5000 |Data: "
                          "<Do:Lock><Cart:A1><N:64>")
                  .size(),
              1);
}

TEST_F(InterpreteurTest, ASeededStreamOfRandomAndMutatedDatagramsNeverNamesACartOutsideTheWall) {
    // A fixed seed with mt19937 gives the same sequence on each run, so a failing datagram comes
    // back.
    std::mt19937 hasard(20260305);
    const QStringList pieces{"<Do:", "<Cart:",   "<Bank:",  "<Song:", "<Info:", "<Keys:", "<Flux:", ">",
                             "Load", "UnLoad",   "Lock",    "UnLock", "Play",   "Stop",   "Change", "SendCfg",
                             "Web",  "Keyboard", "Updated", "A1",     "D8",     "Z9",     "@",      "0",
                             "9",    "-1",       "1e9",     " ",      "\r\n",   "\x01",   "\xff",   ":"};
    const QStringList valides{"<Do:Play><Cart:A1>",           "<Do:Load><Cart:B3><Song:00000001>",
                              "<Do:Change><Bank:12>",         "<Do:Stop><Cart:Web>",
                              "<Info:Keyboard><Keys:100065>", "<Do:UnLoad><Cart:D8>"};
    // Gives 0 to n - 1 and needs n above zero, hence the texte.size() + 1 below for a text that
    // may be empty.
    auto au = [&](int n) { return static_cast<int>(hasard() % static_cast<unsigned>(n)); };
    for (int i = 0; i < TableurCartouches::NombreCartouches; ++i)
        Etat(i, au(5));
    for (int k = 0; k < 4000; ++k) {
        QString texte;
        // Even turns assemble up to 11 pieces, about one in four a random character below 256; odd
        // turns take a valid message and make up to 3 edits, so that nearly correct texts are
        // tried too.
        if (k % 2 == 0) {
            for (int n = au(12); n > 0; --n)
                texte += au(4) == 0 ? QString(QChar(char16_t(au(256)))) : pieces[au(pieces.size())];
        } else {
            texte = valides[au(valides.size())];
            for (int n = au(4); n > 0; --n) {
                // p may equal the length: insert() then appends and remove() does nothing, but an
                // assignment needs the bounds test in the last case.
                const int p = au(texte.size() + 1);
                switch (au(3)) {
                case 0:
                    texte.insert(p, pieces[au(pieces.size())]);
                    break;
                case 1:
                    texte.remove(p, au(4));
                    break;
                default:
                    if (p < texte.size()) texte[p] = QChar(char16_t(au(256)));
                }
            }
        }
        DeposeArriveeUDP(au(NombreBoitesArrivee), ArriveeUDP{texte, Expediteur, {}});
        // Drained after each deposit, so the queue never fills and no datagram is dropped.
        VideFileArrivees();
    }
    EXPECT_FALSE(LectureUDPEnCours);
    EXPECT_EQ(ArriveesEnAttente(), 0);
    // Without any recorded call the loop below would check nothing and still pass.
    EXPECT_FALSE(doublure.appels.isEmpty());
    for (const QString& appel : doublure.appels) {
        // Isolates the first argument: "GestionBtn(0,8)" gives "0,8)" and then 0;
        // "ArmeSansDemarrer(0)" has no comma, so the last section() takes off the bracket.
        const QString premier = appel.section('(', 1).section(',', 0, 0).section(')', 0, 0);
        // These calls begin with a bank, a stream, a song code or keys, not with a cart index.
        if (appel.startsWith("DefinitIndexListeBanques") || appel.startsWith("ChoisitFluxWeb") ||
            appel.startsWith("EcritLabelCodeMorceau") || appel.startsWith("RejoueClavier"))
            continue;
        bool nombre = false;
        const int cartouche = premier.toInt(&nombre);
        // toInt() returns 0 on failure, which would pass for cart A1, so the conversion is checked
        // first.
        ASSERT_TRUE(nombre) << appel.toStdString();
        EXPECT_TRUE(cartouche >= 0 && cartouche < TableurCartouches::NombreCartouches) << appel.toStdString();
    }
}

} // namespace
