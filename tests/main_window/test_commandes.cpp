// The start and stop commands by start/stop mode: clicks, Ctrl+clicks, keys, the bank change's
// disarm, contacts and remote commands on carts of the card's pipe and of a player pipe.

#include "carts/tableur_cartouches.h"
#include "foundation/clavier.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/fixture_antenne.h"
#include "wall/tuile_cartouche.h"

using namespace Machine;

namespace {

// What the operator, a contact or a remote controller can do to a cart. A value names the gesture,
// not its effect: the same Click arms, starts, disarms, stops or does nothing depending on the
// mode and the cart's state.
enum class Commande {
    Click,
    CtrlClick,
    Jaune,
    Touche,
    Banque,
    ContactStart,
    ContactStop,
    DistantPlay,
    DistantStop
};

class CommandesTest : public AntenneTest {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        fichier = SonConstant();
    }
    // Turns a gesture into the call the program makes for it, on cart index c (from 0). The
    // arguments are fresh locals on each call, so nothing written to them can carry over to the
    // next command. Nothing is returned: callers judge the effect from the cart's cells, the
    // recorded calls and the log.
    void Execute(int c, Commande commande) {
        int16_t zero = 0, moinsUn = -1, flux = -1, un = -1, forcer = -1;
        // Eight carts to a pipe: cart 0 gives pipe 0, carts 8 and 11 give pipe 1. The contact
        // commands need it because they name a pipe, not a cart.
        const auto pipe = int16_t(c / 8);
        switch (commande) {
        case Commande::Click:
            Machine::ClickBtnPlayGris(int16_t(c), zero, flux, un, zero);
            break;
        case Commande::CtrlClick:
            // The modifier is a global flag, not an argument, so it has to be raised before the
            // click and dropped straight after; left up, the next plain click would count as a
            // Ctrl+click.
            ToucheCtrl = true;
            Machine::ClickBtnPlayGris(int16_t(c), zero, flux, un, zero);
            ToucheCtrl = false;
            break;
        case Commande::Jaune:
            ClickBtnPlayJaune(int16_t(c), zero);
            break;
        case Commande::Touche:
            // This entry point counts carts from 1, so cart 8 goes in as 9. The second argument
            // separates a key press (0) from a bank change (-1).
            GestionArmementCartouche(int16_t(c + 1), 0, flux);
            break;
        case Commande::Banque:
            GestionArmementCartouche(int16_t(c + 1), -1, flux);
            break;
        case Commande::ContactStart: {
            // A contact acts on whichever cart of the pipe is armed (state 2), which need not be
            // c. With none found the result is -1 and nothing is started.
            const int16_t trouve = DetermineCartoucheSelonEtat(pipe, 2, "Test:A");
            if (trouve >= 0) CartoucheONAIR_On(trouve, -1, -1, false, "Test");
            break;
        }
        case Commande::ContactStop: {
            // Same search for the cart on air (state 3); -1 again means there is nothing to stop.
            const int16_t trouve = DetermineCartoucheSelonEtat(pipe, 3, "Test:A");
            if (trouve >= 0) CartoucheONAIR_Off(trouve, pipe, -1, 0, false, "Test");
            break;
        }
        case Commande::DistantPlay:
            // Differs from a click in the last two arguments: 0 then -1, where a click passes -1
            // then 0. That is what lets a SLIO cart in state 1 go to 3, while a click leaves it at
            // 1.
            Machine::ClickBtnPlayGris(int16_t(c), zero, flux, zero, forcer);
            break;
        case Commande::DistantStop:
            // The -1 forces the stop. In GPIO mode the yellow button's 0 leaves the cart on air,
            // and this value takes it to state 1.
            ClickBtnPlayJaune(int16_t(c), moinsUn);
            break;
        }
    }
    QString fichier;
};

// One row of the table. States as the rows use them: 1 loaded but not armed, 2 armed, 3 on air, 4
// played. The item is the start/stop mode given to Mode(), from 0 for GPIO to 5 for SLIO.
struct CasCommande {
    const char* nom;
    int item;
    bool sansArmer;
    int etatAvant;
    Commande commande;
    int etatApres;
    bool flux;            // the cart holds a stream afterwards (a disarmed cart gives its stream back)
    const char* messages; // the on-air flag sent, "BOX" for the busy box
};

class ParMode : public CommandesTest, public ::testing::WithParamInterface<CasCommande> {};

// Runs the row on the first cart of pipe 0, then of pipe 1, within one fixture, so whatever the
// first pass leaves behind is there for the second.
TEST_P(ParMode, EtatFluxEtMessages) {
    const CasCommande c = GetParam();
    Mode(c.item, c.sansArmer);
    for (int cartouche : {0, 8}) {
        Prepare(cartouche, c.etatAvant);
        Execute(cartouche, c.commande);
        EXPECT_EQ(Cellule(cartouche, ColCart::Etat), QString::number(c.etatApres))
            << c.nom << " cart " << cartouche;
        EXPECT_EQ(!Cellule(cartouche, ColCart::Stream).isEmpty(), c.flux) << c.nom << " cart " << cartouche;
        QStringList messages;
        // Keeps just the argument of the recorded call: "SendUDPONAIR(" is 13 characters and the
        // closing bracket one more, so "SendUDPONAIR(ON)", 16 long, yields its 2 characters "ON".
        for (const QString& a : Appels("SendUDPONAIR"))
            messages << a.mid(13, a.size() - 14);
        for (const auto& q : Dialogues_().questions)
            if (q.texte == "Cartouche en cours de jeu") messages << "BOX";
        // An exact match: a flag sent twice, or one left over from preparing the cart, fails the
        // row as surely as a missing one.
        EXPECT_EQ(messages.join(','), c.messages) << c.nom << " cart " << cartouche;
        // Back to an empty cart for the other pipe's turn.
        if (Cellule(cartouche, ColCart::Etat) == "3")
            CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    }
}

using C = Commande;
INSTANTIATE_TEST_SUITE_P(
    Table, ParMode,
    ::testing::Values(
        CasCommande{"mouse: a click arms", 2, false, 1, C::Click, 2, true, ""},
        CasCommande{"mouse: a click starts", 2, false, 2, C::Click, 3, true, "ON"},
        CasCommande{"mouse: a Ctrl+click disarms", 2, false, 2, C::CtrlClick, 1, false, ""},
        CasCommande{"mouse: a played cart arms", 2, false, 4, C::Click, 2, true, ""},
        CasCommande{"mouse: on air is busy", 2, false, 3, C::Click, 3, true, "BOX"},
        CasCommande{"mouse: the yellow stops", 2, false, 3, C::Jaune, 1, false, "OFF"},
        CasCommande{"mouse without arming: arms and starts", 2, true, 1, C::Click, 3, true, "ON"},
        CasCommande{"mouse without arming: starts", 2, true, 2, C::Click, 3, true, "ON"},
        CasCommande{"mouse without arming: stops", 2, true, 3, C::Click, 1, false, "OFF"},
        CasCommande{"mouse without arming: Ctrl+click arms", 2, true, 1, C::CtrlClick, 2, true, ""},
        CasCommande{"mouse without arming: Ctrl+click disarms", 2, true, 2, C::CtrlClick, 1, false, ""},
        CasCommande{"mouse without arming: bank change disarms", 2, true, 2, C::Banque, 1, false, ""},
        CasCommande{"keyboard: a key starts", 1, false, 2, C::Touche, 3, true, "ON"},
        CasCommande{"keyboard: a key stops", 1, false, 3, C::Touche, 1, false, "OFF"},
        CasCommande{"keyboard: bank change disarms", 1, false, 2, C::Banque, 1, false, ""},
        CasCommande{"keyboard without arming: a key arms and starts", 1, true, 1, C::Click, 3, true, "ON"},
        CasCommande{"GPIO: a click arms", 0, false, 1, C::Click, 2, true, ""},
        CasCommande{"GPIO: a click disarms", 0, false, 2, C::Click, 1, false, ""},
        CasCommande{"GPIO: on air is busy", 0, false, 3, C::Click, 3, true, "BOX"},
        CasCommande{"GPIO: the yellow needs a held contact", 0, false, 3, C::Jaune, 3, true, ""},
        CasCommande{"GPIO: a contact starts the armed cart", 0, false, 2, C::ContactStart, 3, true, "ON"},
        CasCommande{"GPIO: a contact stops the cart on air", 0, false, 3, C::ContactStop, 1, false, "OFF"},
        CasCommande{"GPIO: a remote stop stops", 0, false, 3, C::DistantStop, 1, false, "OFF"},
        CasCommande{"Axia: a click arms", 3, false, 1, C::Click, 2, true, ""},
        CasCommande{"RAMI: a forced play starts a played cart", 4, false, 4, C::DistantPlay, 3, true, "ON"},
        CasCommande{"SLIO: a click does nothing", 5, false, 1, C::Click, 1, false, ""},
        CasCommande{"SLIO: the yellow does nothing", 5, false, 3, C::Jaune, 3, true, ""},
        CasCommande{"SLIO: a forced play arms and starts", 5, false, 1, C::DistantPlay, 3, true, "ON"},
        CasCommande{"SLIO: a forced stop stops", 5, false, 3, C::DistantStop, 1, false, "OFF"}));

TEST_F(CommandesTest, LesInfobullesEtLesTracesDesClicsALaSouris) {
    Mode(2);
    Prepare(0, 1);
    Execute(0, Commande::Click);
    EXPECT_EQ(Tuile(0).ImagePlayGris.ToolTipText,
              QString::fromUtf8("Jouer la cartouche (Ctrl + Click pour la désarmer)"));
    EXPECT_EQ(Tuile(0).LabelNoCartoucheArmee.ToolTipText, Tuile(0).ImagePlayGris.ToolTipText);
    EXPECT_EQ(LogAvec("--> CartoucheArmer"),
              (QStringList{"--> CartoucheArmer: Start /I", "--> CartoucheArmer: End /I |Ok: True"}));
    // Empties the log between the two clicks, so the traces checked below belong to the start and
    // not to the arming.
    ListeLog().Vide();
    Execute(0, Commande::Click);
    EXPECT_EQ(LogAvec("Launch cart"), (QStringList{"Launch cart: Start", "Launch cart: End"}));
    EXPECT_EQ(LogAvec("Cart ON AIR: 0"), QStringList{"Cart ON AIR: 0 |A1 |Sub:FrmMain:ClickBtnPlayGris/B"});
    EXPECT_EQ(Tuile(0).ImagePlayGris.ToolTipText, "Armer la cartouche");
}

// The letter after the slash tells which branch of the dispatcher acted, so a wrong route fails
// even when the final state is right. Each part takes another cart, since cart 0 has just been put
// on air.
TEST_F(CommandesTest, LesTracesDuDispatcherNommentLaBranche) {
    Mode(1);
    Prepare(0, 2);
    Execute(0, Commande::Touche);
    EXPECT_EQ(LogAvec("--> CartoucheONAIR_On"),
              (QStringList{"--> CartoucheONAIR_On: Start /D", "--> CartoucheONAIR_On: End /D |Ok: True"}));
    EXPECT_EQ(LogAvec("Sub:FrmMain:GestionArmementCartouche/B").size(), 1);
    Mode(0);
    Prepare(1, 2);
    Execute(1, Commande::Click);
    EXPECT_EQ(LogAvec("--> CartoucheDesarmer"),
              (QStringList{"--> CartoucheDesarmer: Start /A", "--> CartoucheDesarmer: End /A |Ok: True"}));
    // Start without arming ticked: the face keeps its look until the start.
    Mode(2, true);
    ::Setup().CheckComportement[1].DefinitValeur(0);
    Prepare(2, 1);
    Execute(2, Commande::Touche);
    // The key arms without starting here: a single arming trace, by branch H, and the state stops
    // at 2.
    EXPECT_EQ(LogAvec("--> CartoucheArmer: Start"), QStringList{"--> CartoucheArmer: Start /H"});
    EXPECT_EQ(Tuile(2).ImageCartouche.Picture, 2);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "2");
}

TEST_F(CommandesTest, LeContactTrouveLaPremiereCartoucheDuPipeDansLEtat) {
    Mode(0);
    // Armed in reverse order on purpose: finding 10 shows that the lowest index wins, not the cart
    // armed first. The two -1 results below are the right pipe in the wrong state, then the right
    // state in the wrong pipe.
    Prepare(11, 2);
    Prepare(10, 2);
    EXPECT_EQ(DetermineCartoucheSelonEtat(1, 2, "Test:A"), 10);
    EXPECT_EQ(DetermineCartoucheSelonEtat(1, 3, "Test:A"), -1);
    EXPECT_EQ(DetermineCartoucheSelonEtat(0, 2, "Test:A"), -1);
}

} // namespace
