// The transfer of the edited points into the cart's row: the refusals, the points with their rules,
// and a table of the Loop and Hook boxes against the ranges and the wall's option labels, with the
// columns, labels and messages that result; the cart armed while a question is open.

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/frm_start.h"
#include "fixture_editeur.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/tuile_cartouche.h"

#include <QCheckBox>

namespace {

// Length in ms given to the carts in these tests. The end points used below stay under it: the
// furthest, 55000, leaves 5000 ms to spare.
constexpr int32_t LTransfert = 60000;

// Opens cart 0 in the editor with a clean record of calls and questions. A test then sets the
// working points with Points, runs the transfer, and reads the result back through Ligne, Messages
// and appels.
class Transfert : public EditeurTest {
protected:
    void SetUp() override {
        EditeurTest::SetUp();
        Cartouche(0, SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 0.5)), LTransfert);
        // Marks columns outside 42 to 51 with a value naming the column, so a stray write there
        // shows up as a changed marker.
        for (int col : {52, 56, 60, 66, 67})
            Cellule(0, col, QStringLiteral("r%1").arg(col));
        f = &Ouvre(0);
        // These two hooks only note their cart number in appels, so a test can check that they
        // ran, for which cart and in what order.
        CrochetsCartouches().AfficheDureeDeJeuCartouche = [this](int i) {
            appels << QStringLiteral("duree %1").arg(i);
        };
        CrochetsCartouches().AffichePointeurs = [this](int i) {
            appels << QStringLiteral("pointeurs %1").arg(i);
        };
        // Drops what was noted while the cart was set up and opened. From here on, the records
        // hold only what the test itself causes.
        appels.clear();
        Dialogues_().questions.clear();
    }
    // The working points, as after editing.
    void Points(const PointsEditeur& p) { f->Modele().PtxEdites = p; }
    // Copies the whole row, every column, so a refused transfer can be compared with the row as it
    // stood before.
    QStringList Ligne() const {
        QStringList l;
        for (int col = 0; col < TableurCartouches::NombreColonnes; ++col)
            l << Cellule(0, col);
        return l;
    }
    // The question texts in the order they were asked. Tests compare the full list, so an extra
    // message fails as surely as a missing one.
    QStringList Messages() const {
        QStringList m;
        for (const auto& q : Dialogues_().questions)
            m << q.texte;
        return m;
    }
    FrmStart* f = nullptr;
};

// The second and fourth values are positions, but the row stores them as durations. With these
// numbers, 3000 - 1000 gives 2000 in column 43 and 55000 - 50000 gives 5000 in column 46. The last
// four values are the loop's and then the hook's start and end, bound for columns 48 to 51.
const PointsEditeur Ordinaires{1000, 3000, 50000, 55000, 9000, 52000, 20000, 30000, 35000, 45000};

// States 0, 2 and 3 each refuse with their own reason and leave the row as it was, while state 4
// is accepted. A sound of length 0 also stops the transfer, but without any message.
TEST_F(Transfert, AnEmptyArmedOrOnAirCartIsRefusedAndItsRowKept) {
    Points(Ordinaires);
    for (const auto& [etat, raison] : {std::pair{"0", "Cartouche vide"}, std::pair{"2", "Cartouche armée"},
                                       std::pair{"3", "Cartouche ON AIR"}}) {
        Cellule(0, ColCart::Etat, etat);
        // Taken after the state is set, so that the test's own change of the state cell does not
        // count as a difference.
        const QStringList avant = Ligne();
        Dialogues_().questions.clear();
        f->TransfererVersCartouche();
        EXPECT_EQ(Messages(),
                  QStringList({"Impossible de transférer les modifications: " + QString::fromUtf8(raison)}));
        EXPECT_EQ(Dialogues_().questions[0].titre, f->windowTitle());
        EXPECT_EQ(Ligne(), avant);
    }
    // None of the three refusals may refresh the displayed duration. This must be checked before
    // the accepted transfer below adds its own calls.
    EXPECT_TRUE(appels.filter("duree").isEmpty());
    Cellule(0, ColCart::Etat, "4");
    f->TransfererVersCartouche();
    EXPECT_EQ(Cellule(0, ColCart::Change), "1") << "a played cart takes the points";
    // Clears the mark left by the accepted transfer. Otherwise the old "1" would hide whether the
    // zero-length transfer wrote anything.
    Cellule(0, ColCart::Change, "");
    f->Modele().LongueurSon = 0;
    Dialogues_().questions.clear();
    f->TransfererVersCartouche();
    EXPECT_EQ(Cellule(0, ColCart::Change), "");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

// Durations never go below 0: a second point of 400 before a start of 500 gives 0, not -100, and
// 49000 before 50000 gives 0 as well. In the second case the sixth point, 52000, lies past 50000,
// where the third and fourth both stand, and column 47 receives 50000. An intro of 1500 with a
// start of 500 is sent though it lies 1000 ms after that start, so the editor's own intro is not
// recognised by its distance from the new start.
TEST_F(Transfert, ThePointsAreWrittenWithTheirRulesAndNothingElseOfTheRow) {
    const struct {
        const char* nom;
        PointsEditeur points;
        const char* intro;    // column 44 before
        QStringList colonnes; // 42 to 47 after
    } cas[] = {
        {"ordinary", Ordinaires, "0", {"1000", "2000", "9000", "50000", "5000", "52000"}},
        {"intro written from the start 0",
         {0, 0, 50000, 50000, 1000, 52000, 0, 0, 0, 0},
         "0",
         {"0", "0", "1000", "50000", "0", "50000"}},
        // The editor's own intro (1000 ms after the start the cart had) is no intro of the cart's.
        {"the editor's intro kept out after the start",
         {500, 400, 50000, 49000, 1000, 40000, 0, 0, 0, 0},
         "0",
         {"500", "0", "0", "50000", "0", "40000"}},
        {"the operator's intro sent after the start",
         {500, 400, 50000, 49000, 1500, 40000, 0, 0, 0, 0},
         "0",
         {"500", "0", "1500", "50000", "0", "40000"}},
        {"intro written at or before the old one",
         {500, 500, 50000, 50000, 1500, 40000, 0, 0, 0, 0},
         "500",
         {"500", "0", "1500", "50000", "0", "40000"}},
    };
    for (const auto& c : cas) {
        // Set again on each pass, because the transfer before it may have rewritten column 44 and
        // the intro rule depends on the old value.
        Cellule(0, ColCart::IntroPos, c.intro);
        Points(c.points);
        f->TransfererVersCartouche();
        QStringList colonnes;
        for (int col = 42; col <= 47; ++col)
            colonnes << Cellule(0, col);
        EXPECT_EQ(colonnes, c.colonnes) << c.nom;
        EXPECT_EQ(Cellule(0, ColCart::Change), "1");
    }
    // The markers from SetUp must have survived all five transfers.
    for (int col : {52, 56, 60, 66, 67})
        EXPECT_EQ(Cellule(0, col), QStringLiteral("r%1").arg(col));
    // The calls of the five transfers pile up in appels. Only the first three are compared, which
    // fixes the order: duration, pointers, then the cart's face.
    EXPECT_EQ(appels.mid(0, 3), QStringList({"duree 0", "pointeurs 0", "face 0 1"}));
}

// A range is written even when its box is not ticked; the box decides the options and the label. A
// ticked loop sets column 54, and column 26 too if the wall's loop option was on; the hook does
// the same with 55 and 28. With both ticked, 54 ends empty and 55 holds "1", so the hook wins. A
// loop of 0 to 0 counts as no loop, while 0 to 52000 counts as not set: it brings a message and
// leaves that range and its options alone.
TEST_F(Transfert, TheLoopAndHookBoxesDecideTheRangesAndOptionsSent) {
    const uint32_t on = On, off = Off;
    const struct {
        const char* nom;
        bool boucle, crochet;           // boxes
        int32_t debutBoucle, finBoucle; // working loop
        int32_t debutCrochet, finCrochet;
        uint32_t labelBoucle, labelCrochet; // the wall's option labels before
        const char* c48_51;                 // columns 48 to 51 after, "|"-joined
        const char* options;                // 26, 28, 54, 55 after
        const char* visibles;               // loop and hook labels shown after
        QStringList messages;
    } cas[] = {
        // clang-format off
        {"neither box",                  false, false, 20000, 30000, 35000, 45000, on,  on,
         "20000|30000|35000|45000", "|||",       "00",   {}},
        {"loop ticked, option off",      true,  false, 20000, 30000, 35000, 45000, off, off,
         "20000|30000|35000|45000", "||1|",      "10",   {}},
        {"loop ticked, option on",       true,  false, 20000, 30000, 35000, 45000, on,  off,
         "20000|30000|35000|45000", "1||1|",     "10",   {}},
        {"loop ticked, 0 to 0",          true,  false, 0,     0,     35000, 45000, on,  off,
         "0|0|35000|45000",         "|||",       "00",   {}},
        {"both ticked, the hook last",   true,  true,  20000, 30000, 35000, 45000, on,  on,
         "20000|30000|35000|45000", "1|1||1",    "11",   {}},
        {"loop not set",                 true,  false, 0,     52000, 35000, 45000, on,  off,
         "old|old|35000|45000",     "old||old|", "old0", {"Pointeurs de Loop non paramétrés"}},
        {"hook not set",                 false, true,  20000, 30000, 0,     52000, off, on,
         "20000|30000|old|old",     "|old||old", "0old", {"Pointeurs de Hook non paramétrés"}},
        // clang-format on
    };
    for (const auto& c : cas) {
        // Filling the cells with "old" separates a cell the transfer emptied from one it never
        // touched, which would look the same if they started empty.
        for (int col : {48, 49, 50, 51, 26, 28, 54, 55})
            Cellule(0, col, "old");
        TuileCartouche& t = Tuile(0);
        t.LabelLoopCartouche.ForeColor = c.labelBoucle;
        t.LabelHookCartouche.ForeColor = c.labelCrochet;
        // Both labels start visible, so a label found hidden afterwards was hidden by the
        // transfer.
        t.LabelLoopCartouche.Visible = t.LabelHookCartouche.Visible = true;
        PointsEditeur p = Ordinaires;
        p.DebutLoop = c.debutBoucle;
        p.FinLoop = c.finBoucle;
        p.DebutHook = c.debutCrochet;
        p.FinHook = c.finCrochet;
        Points(p);
        f->CheckLoop()->setChecked(c.boucle);
        f->CheckHook()->setChecked(c.crochet);
        Dialogues_().questions.clear();
        f->TransfererVersCartouche();
        EXPECT_EQ(QStringList({Cellule(0, 48), Cellule(0, 49), Cellule(0, 50), Cellule(0, 51)}).join('|'),
                  c.c48_51)
            << c.nom;
        EXPECT_EQ(QStringList({Cellule(0, 26), Cellule(0, 28), Cellule(0, 54), Cellule(0, 55)}).join('|'),
                  c.options)
            << c.nom;
        const QString visibles = QString::fromLatin1(c.visibles);
        auto etat = [](const ControleTuile& l) {
            return l.Visible ? QStringLiteral("1") : QStringLiteral("0");
        };
        // "old" marks a label whose range was refused, and its visibility is not checked. In
        // "old0" the loop is skipped and the hook must be hidden; "0old" is the reverse.
        if (!visibles.startsWith("old")) {
            EXPECT_EQ(etat(t.LabelLoopCartouche), visibles.left(1)) << c.nom;
        }
        if (!visibles.endsWith("old")) {
            EXPECT_EQ(etat(t.LabelHookCartouche), visibles.right(1)) << c.nom;
        }
        // A hidden label must also have its colour back to off, or the option would stay on with
        // nothing on the wall to show it.
        if (!t.LabelLoopCartouche.Visible) {
            EXPECT_EQ(t.LabelLoopCartouche.ForeColor, off) << c.nom;
        }
        EXPECT_EQ(Messages(), c.messages) << c.nom;
        // A range that is not set stops only its own columns: even in those cases the row is
        // marked changed and the next start is written.
        EXPECT_EQ(Cellule(0, ColCart::Change), "1") << c.nom;
        EXPECT_EQ(Cellule(0, ColCart::StartNext), "52000") << c.nom;
    }
}

// The state has to be checked again after the question closes, since the cart can be armed while
// the box waits. The unset loop, 0 to 52000, is there only to make the transfer ask something.
TEST_F(Transfert, ACartArmedWhileAQuestionIsOpenIsNotWritten) {
    PointsEditeur p = Ordinaires;
    p.DebutLoop = 0;
    p.FinLoop = 52000;
    Points(p);
    f->CheckLoop()->setChecked(true);
    const QStringList avant = Ligne();
    Dialogues_().pendantQuestion = [this](const DialoguesFactices::Question& q) {
        // Reacts to the loop question alone. The refusal that follows is a question too, and
        // passes through this same callback.
        if (q.texte.startsWith("Pointeurs")) Cellule(0, ColCart::Etat, "2");
    };
    f->TransfererVersCartouche();
    Dialogues_().pendantQuestion = nullptr;
    EXPECT_EQ(Messages(), QStringList({"Pointeurs de Loop non paramétrés",
                                       "Impossible de transférer les modifications: Cartouche armée"}));
    QStringList apres = Ligne();
    // The state cell was changed by the callback, not by the transfer, so it is put back before
    // the rows are compared.
    apres[ColCart::Etat] = avant[ColCart::Etat];
    EXPECT_EQ(apres, avant);
}

// A cue cell beyond 32 bits (here the hook's end) is reported by the load and leaves that one field as
// the previous cart had it: the other nine are this cart's own, and so is what a transfer writes.
TEST_F(Transfert, ACueCellBeyond32BitsKeepsOnlyItsFieldAndTheTransferWritesThisCartsPoints) {
    // Values for columns 42 to 51 of the first cart. They differ from the second cart's in every
    // column, so a leftover value can be traced to its cart.
    const char* precedente[] = {"1000",  "500",  "2000", "40000", "3000",
                                "45000", "5000", "6000", "7000",  "8000"};
    for (int col = 42; col <= 51; ++col)
        Cellule(0, col, precedente[col - 42]);
    Ouvre(0);
    // Makes sure the first cart's hook end really was loaded. Without it, the 8000 expected later
    // would prove nothing.
    ASSERT_EQ(f->Modele().PtxEdites.FinHook, 8000);
    Cartouche(1, SonCarte(QStringLiteral("Liner.s48"), sons_test::Sinus(500, 0.5)), LTransfert);
    // 3000000000 is above 2147483647, the largest signed 32-bit value. The other nine cells fit.
    const char* cette[] = {"2000",  "1000",  "12000", "50000", "2000",
                           "52000", "20000", "30000", "35000", "3000000000"};
    for (int col = 42; col <= 51; ++col)
        Cellule(1, col, cette[col - 42]);
    // Emptied just before the second load, so the single incident counted next belongs to that
    // load.
    ListeIncidents().Vide();
    FrmStart& editeur = Ouvre(1);
    EXPECT_EQ(TextesIncidents().filter(QStringLiteral("FrmStart:InitPositionnePointeur")).size(), 1)
        << TextesIncidents().join(u'\n').toStdString();
    // Positions are rebuilt from the stored durations: 2000 + 1000 gives 3000 and 50000 + 2000
    // gives 52000. Only the last value, 8000, comes from the other cart.
    EXPECT_EQ(editeur.Modele().PtxEdites,
              (PointsEditeur{2000, 3000, 50000, 52000, 12000, 52000, 20000, 30000, 35000, 8000}))
        << "only the hook's end kept from the previous cart";
    editeur.CheckHook()->setChecked(false);
    editeur.TransfererVersCartouche();
    QStringList ecrites;
    // Stops at column 50. The hook's end in column 51 is the field that could not be read, so it
    // is not compared.
    for (int col = 42; col <= 50; ++col)
        ecrites << Cellule(1, col);
    EXPECT_EQ(ecrites,
              QStringList({"2000", "1000", "12000", "50000", "2000", "52000", "20000", "30000", "35000"}));
    for (int col = 42; col <= 51; ++col)
        EXPECT_EQ(Cellule(0, col), QString::fromLatin1(precedente[col - 42]))
            << "the previous cart untouched";
}

} // namespace
