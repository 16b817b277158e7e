// A cart going on air (the start spacing of its pipe, the back-end's start, the on-air bookkeeping and
// messages, Solo) and leaving it (at once, with a fade, by a fade only; next state, Eject, Auto).

#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "fixture_antenne.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/etats_cartouche.h"

#include <QMap>
#include <QTimer>
#include <cmath>
#include <optional>

using namespace Machine;

namespace {

// Common ground for the start and stop tests: two sound files of different levels, and helpers to
// arm, start and measure. With 0.25 and 0.5, the mix of both reaches 0.75, which tells it from
// either one alone.
class OnAirTest : public AntenneTest {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        // The files come after the base SetUp, which creates their folder.
        constant = Son("constant.wav", sons_test::Constant(0.25f, 3.0));
        fort = Son("fort.wav", sons_test::Constant(0.5f, 3.0));
    }
    // A cart loaded with the file and armed.
    void Arme(int c, const QString& fichier, int32_t duree = 3000) {
        // The song code is the cart number plus one on eight digits: cart 0 gets "00000001", cart
        // 9 "00000010".
        Charge(c, QStringLiteral("%1").arg(c + 1, 8, 10, QLatin1Char('0')), fichier, duree);
        // Arming takes the table row, one above the cart number, and answers -1 on success. A
        // failure here ends Arme only, and the test goes on.
        ASSERT_EQ(CartoucheArmer(int16_t(c + 1), int16_t(c), -1, true), -1) << c;
    }
    // Pipe and stream are left at -1, so the start finds them from the cart. `solo` says whether a
    // Solo cart may stop the others, as when the operator starts it.
    bool Lance(int c, bool solo = true) {
        return CartoucheONAIR_On(int16_t(c), -1, -1, solo, QStringLiteral("Test"));
    }
    // Mean absolute level of the left channel over [debut, fin) ms of a recorded output.
    double Niveau(const std::vector<float>& s, double debut, double fin) const {
        // The samples are interleaved stereo, so there are half as many frames as values and the
        // left channel is at 2 * i. The window is cut at the end of the recording, and an empty
        // one gives 0; render at least up to `fin` before expecting silence.
        const auto a = size_t(Trames(debut)), b = std::min(size_t(Trames(fin)), s.size() / 2);
        double somme = 0;
        for (size_t i = a; i < b; ++i)
            somme += std::fabs(s[2 * i]);
        return b > a ? somme / double(b - a) : 0;
    }
    QString constant, fort;
};

// Cart 0 starts, 50 ms pass, then cart 1 asks for the same pipe. The wait yields sixteen times 10
// ms, so the starts are 210 ms apart, inside the 200 to 240 ms checked on the recorded sound.
TEST_F(OnAirTest, DeuxDepartsRapprochesSurUnPipeSontEspacesDePlusDe200ms) {
    Arme(0, constant);
    Arme(1, fort);
    Arme(8, constant);
    ASSERT_TRUE(Lance(0));
    EXPECT_TRUE(LogAvec("Waiting").isEmpty()); // the first start never waits
    horloge.Avance(50);
    Rend(50);
    bool evenement = false;
    // A zero timer fires only if the event loop runs, which shows that the wait yields to it.
    QTimer::singleShot(0, [&] { evenement = true; });
    ASSERT_TRUE(Lance(1));
    EXPECT_TRUE(evenement); // the window went on handling events during the wait
    EXPECT_EQ(LogAvec("Waiting"), QStringList{"Waiting 150 ms before launch next sound (Sub: Test)"});
    // Another pipe does not wait for this one.
    ASSERT_TRUE(Lance(8));
    EXPECT_EQ(LogAvec("Waiting").size(), 1);
    Rend(300);
    const std::vector<float> s = SortieCarte();
    // Positions are stored plus one, so that 0 means not found yet. Above 0.1 the first sound is
    // there; above 0.6 both are, since 0.25 + 0.5 = 0.75.
    size_t premier = 0, second = 0;
    for (size_t i = 0; i < s.size() / 2; ++i) {
        if (!premier && s[2 * i] > 0.1f) premier = i + 1;
        if (!second && s[2 * i] > 0.6f) second = i + 1;
    }
    ASSERT_GT(premier, 0u);
    ASSERT_GT(second, 0u);
    EXPECT_GT(double(second - premier), double(Trames(200)));
    EXPECT_LT(double(second - premier), double(Trames(240)));
}

// The rests a wait asks for, pass after pass, from its first rest down by the clock's 10 ms a yield.
QList<int32_t> ReposDecroissants(int32_t premier) {
    // From 151 this gives 151, 141 and so on down to 1, sixteen rests; from 501 it gives
    // fifty-one.
    QList<int32_t> repos;
    for (int32_t r = premier; r > 0; r -= 10)
        repos << r;
    return repos;
}

// After 50 ms, 151 remain until the spacing is strictly more than 200 ms. Each rest asks for all
// the time left, not for a fixed slice, hence the falling list.
TEST_F(OnAirTest, LAttenteDeLEspacementDortJusquASonHeureAuLieuDeTourner) {
    Arme(0, constant);
    Arme(1, fort);
    ASSERT_TRUE(Lance(0));
    EXPECT_TRUE(horloge.repos.isEmpty());
    horloge.Avance(50);
    ASSERT_TRUE(Lance(1));
    // Each pass sleeps until the spacing is over (more than 200 ms after the first start), or an event.
    EXPECT_EQ(horloge.repos, ReposDecroissants(151));
}

// A start asked for again while the same cart's start waits its spacing (a held key, a second click)
// is the same start: the cart goes on air once. Once it has started, it can start again later.
TEST_F(OnAirTest, UnDepartRedemandePendantSonAttenteNEstPasUnSecondDepart) {
    Arme(0, constant);
    Arme(1, fort);
    ASSERT_TRUE(Lance(0));
    horloge.Avance(50);
    std::optional<bool> redemande;
    // The second request comes from inside the first one's wait, so Lance is entered again before
    // it has returned.
    horloge.DeclencheA(3, [&] { redemande = Lance(1); });
    ASSERT_TRUE(Lance(1));
    // Without this check, a hook that never ran would pass unnoticed.
    ASSERT_TRUE(redemande.has_value());
    EXPECT_FALSE(*redemande);
    EXPECT_EQ(LogAvec("Cart ON AIR: 1 |").size(), 1);
    EXPECT_EQ(LogAvec("Cart ON AIR: 1 already starting (Sub: Test)").size(), 1);
    EXPECT_EQ(Appels("SendUDPONAIR").size(), 2) << "carts 0 and 1, once each";
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3");
    // Started again later, while another cart of the pipe asked for meanwhile starts after its own wait.
    Ecrit(1, ColCart::Statut, "3");
    // The cart is stopped and armed again, which makes the next start a new one rather than a
    // repeat.
    CartoucheONAIR_Off(1, -1, -1, 0, false, "Test");
    ASSERT_EQ(CartoucheArmer(2, 1, -1, true), -1);
    Arme(2, constant);
    redemande.reset();
    // This time the nested request is for another cart: it must succeed, unlike the repeat of the
    // same cart above.
    horloge.DeclencheA(2, [&] { redemande = Lance(2); });
    ASSERT_TRUE(Lance(1));
    ASSERT_TRUE(redemande.has_value());
    EXPECT_TRUE(*redemande);
    // The count covers the whole test: one line from the first start and one from this one.
    EXPECT_EQ(LogAvec("Cart ON AIR: 1 |").size(), 2);
    EXPECT_EQ(LogAvec("Cart ON AIR: 2 |").size(), 1);
}

// Follows one start on cart 9, the second of pipe 1 (B2 in the log), with the options that send
// something switched on, and compares the signals as one ordered list.
TEST_F(OnAirTest, LeDepartNoteSesHeuresEtEnvoieSesSignauxDansLOrdre) {
    PbBSendInfoOnAirPulsaires = true;
    ::Setup().CheckInfosOnAirPulsaires[1].DefinitValeur(1);
    ::Setup().CheckInfosOnAirPulsairesArchiver[1].DefinitValeur(1);
    ::Setup().ComboStation.AjouteItem("Station 1");
    ::Setup().ComboStation.AjouteItem("Station 2");
    ::Setup().ComboStation.DefinitListIndex(1);
    ::Setup().CheckContactSurOnAir[1].DefinitValeur(1);
    ::Setup().ComboContactOnAir[1].DefinitListIndex(20);
    Arme(9, constant);
    // The duration on air is what remains after the start position: 3000 - 400 = 2600 ms, rounded
    // to 3 s, so 14:05:09 ends at 14:05:12.
    Ecrit(9, ColCart::StartPos, "400");
    Ecrit(9, ColCart::EndPos, "0");
    Ecrit(9, ColCart::Duree, "3000");
    Ecrit(9, ColCart::CleConducteur, "KEY-1");
    Ecrit(9, ColCart::LinkOn, "1");
    Ecrit(9, ColCart::TimingAnalyse, "x");
    Ecrit(9, ColCart::Level, "-3.456");
    QStringList niveaux;
    // The "!" records that the force flag was up during the call; it must be down again once the
    // start is over.
    voisins.surNiveau = [&](int16_t, const QString& t) { niveaux << t + (PvBForceLevelChange ? "!" : ""); };
    appels.clear();
    ASSERT_TRUE(Lance(9));
    // The level is first sent as "*", then as the cell's value rounded to two decimals, -3.456
    // giving -3.46.
    EXPECT_EQ(niveaux, (QStringList{"*!", "-3.46!"}));
    EXPECT_FALSE(PvBForceLevelChange);
    EXPECT_EQ(Cellule(9, ColCart::Etat), "3");
    EXPECT_TRUE(ComboListeArmement[1].isEmpty());
    EXPECT_EQ(Cellule(9, ColCart::TimingOnAir), "26/12/2016 14:05:09");
    EXPECT_EQ(Cellule(9, ColCart::FinOnAir), "26/12/2016 14:05:12"); // 2.6 s rounded
    EXPECT_EQ(Cellule(9, ColCart::LinkOn), "");
    EXPECT_EQ(Cellule(9, ColCart::TimingAnalyse), "");
    EXPECT_EQ(Cellule(9, ColCart::SortieOnAir), "1");
    EXPECT_EQ(Cellule(9, ColCart::NoSortieOnAir), "20");
    // Status messages and button actions are taken out, so the comparison bears on the order of
    // the other signals.
    appels.removeIf(
        [](const QString& a) { return a.startsWith("SendUDPStatus") || a.startsWith("GestionBtn"); });
    EXPECT_EQ(appels,
              (QStringList{"LeveSortieAxia(4)", "ConducteurColorise(KEY-1,755384,P)",
                           "GestionMaitreEsclave(9,Play,-1)",
                           "SendUDPInfosOnAir(9,1,00000010,26/12/2016 14:05:09,1)", "SendUDPONAIR(ON)"}));
    EXPECT_EQ(LogAvec("Cart ON AIR: 9 |B2 |Sub:Test").size(), 1);
    // Both flags are lowered at the end of a start, the general one and the pipe's; a stop reads
    // the pipe's to decide whether to release the output.
    EXPECT_FALSE(LancementEnCours);
    EXPECT_FALSE(LancementEnCoursPipe[1]);
}

// One case of output choice: the item picked in the list, the call it must cause and the text
// expected in the output number cell.
struct CasSortie {
    int index;         // -1: the box unticked
    const char* appel; // the output raised, "" none
    const char* colonne77;
};

// Joins the on-air fixture with googletest's parameters, so each case runs on a fresh card and
// table.
class SortieOnAir : public OnAirTest, public ::testing::WithParamInterface<CasSortie> {};

// The list number is global, the raised one is counted inside its family: 55 gives Axia 55 - 16 =
// 39, and 87 gives Wheatstone 87 - 56 = 31.
TEST_P(SortieOnAir, LaSortieDuPipeSuitSaFamille) {
    const CasSortie c = GetParam();
    if (c.index >= 0) {
        ::Setup().CheckContactSurOnAir[0].DefinitValeur(1);
        ::Setup().ComboContactOnAir[0].DefinitListIndex(c.index);
    }
    Arme(0, constant);
    // The mark put here beforehand shows whether the start touched the cell: with the box unticked
    // it must still read "old".
    Ecrit(0, ColCart::NoSortieOnAir, "old");
    ASSERT_TRUE(Lance(0));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), c.index >= 0 ? "1" : "");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), c.colonne77);
    QStringList leves = Appels("LeveSortieP8R8") + Appels("LeveSortieAxia") + Appels("LeveSortieWheatstone");
    // An empty expected text means that no output at all is raised, in any of the three families.
    EXPECT_EQ(leves, *c.appel ? QStringList{c.appel} : QStringList{});
    EXPECT_EQ(Appels("SendUDPONAIR"), QStringList{"SendUDPONAIR(ON)"});
}

INSTANTIATE_TEST_SUITE_P(Sorties, SortieOnAir,
                         ::testing::Values(CasSortie{-1, "", "old"}, CasSortie{5, "LeveSortieP8R8(5)", "5"},
                                           CasSortie{55, "LeveSortieAxia(39)", "55"},
                                           CasSortie{87, "LeveSortieWheatstone(31)", "87"},
                                           // Only 32 Wheatstone outputs exist: reported, nothing raised.
                                           CasSortie{100, "", "100"}));

// A pipe whose output list has no choice (a number outside 0 to 183): nothing is marked, so the
// release cannot take the empty number for relay 0.
TEST_F(OnAirTest, UnNumeroDeSortieHorsDesSortiesNeMarqueRien) {
    ::Setup().CheckContactSurOnAir[0].DefinitValeur(1);
    ::Setup().ComboContactOnAir[0].DefinitListIndex(-1);
    Arme(0, constant);
    ASSERT_TRUE(Lance(0));
    EXPECT_EQ(Cellule(0, ColCart::SortieOnAir), "");
    EXPECT_EQ(Cellule(0, ColCart::NoSortieOnAir), "");
    EXPECT_TRUE(
        (Appels("LeveSortieP8R8") + Appels("LeveSortieAxia") + Appels("LeveSortieWheatstone")).isEmpty());
}

// 88 - 56 = 32 is the first number past the Wheatstone outputs 0 to 31. The start adds an incident
// and still sends its on-air message.
TEST_F(OnAirTest, UneSortieWheatstoneInexistanteEstSignaleeEtLeDepartContinue) {
    ::Setup().CheckContactSurOnAir[0].DefinitValeur(1);
    ::Setup().ComboContactOnAir[0].DefinitListIndex(88);
    Arme(0, constant);
    ASSERT_TRUE(Lance(0));
    EXPECT_FALSE(ListeIncidents().Items().filter("FrmMain:CartoucheONAIR_On").isEmpty());
    EXPECT_EQ(Appels("SendUDPONAIR"), QStringList{"SendUDPONAIR(ON)"});
}

// Cart 16 is on pipe 2, for which the fixture opens no back-end. State 2 and a stream are written
// directly to bring the start as far as the refusal.
TEST_F(OnAirTest, UnDepartRefuseNEnvoieRienMaisCompteDansLEspacement) {
    Charge(16, "00000001", constant, 3000);
    Machine::GestionEtatCartouche(16, 2, true);
    Ecrit(16, ColCart::Stream, "0");
    appels.clear();
    EXPECT_FALSE(Lance(16));
    EXPECT_EQ(LogAvec("Cart ON AIR: "), (QStringList{"Cart ON AIR: 16 |C1 |Sub:Test", "Cart ON AIR: False",
                                                     "Cart ON AIR: Ok = False"}));
    // The refused attempt is dated like a successful one, so the next start on this pipe is spaced
    // from it.
    EXPECT_EQ(DernierLancementPipe[2], GetTickCount64());
    // The flag must come down on failure too, and the cart stays armed, ready for another try.
    EXPECT_FALSE(LancementEnCours);
    EXPECT_TRUE(Appels("SendUDPONAIR").isEmpty());
    EXPECT_TRUE(Appels("GestionMaitreEsclave").isEmpty());
    EXPECT_EQ(Cellule(16, ColCart::Etat), "2");
}

// Covers the Solo stop on the card pipe: the playing cart and the one that merely holds a stream
// lose it, while the armed one is left alone.
TEST_F(OnAirTest, UnSoloLanceParLOperateurArreteLesAutresCartouchesDuPipe) {
    for (int c : {0, 1, 2, 3})
        Arme(c, constant);
    ASSERT_TRUE(Lance(0));
    // Cart 1 holds its stream but was disarmed: on a card pipe it is stopped too; cart 2 stays armed.
    CartoucheDesarmer(2, 1);
    Ecrit(3, ColCart::Solo, "1");
    // Clears what the preparation noted, so that the button action on cart 0 can only come from
    // cart 3's start.
    appels.clear();
    // Gets past the spacing, which would otherwise make the Solo start wait.
    horloge.Avance(300);
    ASSERT_TRUE(Lance(3));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(0, ColCart::Stream), "");
    EXPECT_EQ(Cellule(1, ColCart::Stream), "");
    EXPECT_EQ(Cellule(2, ColCart::Etat), "2");
    EXPECT_EQ(Cellule(3, ColCart::Etat), "3");
    EXPECT_TRUE(Appels("GestionBtn").contains("GestionBtn(0,10)"));
    // Started by a contact or a chain, a Solo cart leaves the others playing.
    Arme(4, constant);
    Ecrit(4, ColCart::Solo, "1");
    horloge.Avance(300);
    // With `solo` false the same Solo cell has no effect, and cart 3 goes on playing.
    ASSERT_TRUE(Lance(4, false));
    EXPECT_EQ(Cellule(3, ColCart::Etat), "3");
}

TEST_F(OnAirTest, LEditeurOuvertSuitLaCartoucheQuiPartSaufSiElleEstDejaLiee) {
    QStringList clics;
    // Collects the carts for which the editor is asked to open.
    voisins.surEdit = [&](int16_t c) { clics << QString::number(c); };
    FrmStartOuvert = true;
    ::Setup().ListeComportement.DefinitSelectionne(1, true);
    ::Setup().TexteCouleur[21].DefinitCouleur(0x00FF00);
    Arme(0, constant);
    Arme(1, constant);
    voisins.editionActive.insert(1); // the editor already shows it
    ASSERT_TRUE(Lance(0));
    horloge.Avance(300);
    ASSERT_TRUE(Lance(1));
    // Cart 1 is missing from the list because the editor was already linked to it; cart 0 was not,
    // and is followed.
    EXPECT_EQ(clics, QStringList{"0"});
}

// Adds the usual starting point of the stop tests, a cart really on air with its call list
// emptied.
class OffAirTest : public OnAirTest {
protected:
    // Cart c armed and on air.
    void AAntenne(int c, const QString& fichier) {
        Arme(c, fichier);
        // Lets AAntenne be called several times on one pipe without a spacing wait.
        horloge.Avance(300);
        ASSERT_TRUE(Lance(c));
        // The status depends on the back-end: cart 0, on the card, gets "3", and cart 8, on the
        // player, gets "13".
        Ecrit(c, ColCart::Statut, c / 8 == kPipeCarte ? "3" : "13");
        appels.clear();
    }
};

TEST_F(OffAirTest, UnArretCompletRendLeFluxEtSignaleLaFin) {
    // One cart on each back-end: a full stop must have the same effects on both.
    for (int c : {0, 8}) {
        AAntenne(c, constant);
        // Read before the stop, which empties the cell, because the end of contact must carry this
        // stream number.
        const QString flux = Cellule(c, ColCart::Stream);
        Ecrit(c, ColCart::CleConducteur, "K");
        CartoucheONAIR_Off(int16_t(c), -1, -1, 0, false, "Test");
        EXPECT_EQ(Cellule(c, ColCart::Etat), "1") << c;
        EXPECT_EQ(Cellule(c, ColCart::Stream), "") << c;
        EXPECT_EQ(Cellule(c, ColCart::Statut), "") << c;
        appels.removeIf([](const QString& a) { return a.startsWith("SendUDPStatus"); });
        // The order is part of the check: end of contact, master and slave, playlist colour, the
        // on-air flag, then the history.
        EXPECT_EQ(appels,
                  (QStringList{QStringLiteral("GestionFinContactContinu(%1,%2,%3,FrmMain:CartoucheONAIR_Off)")
                                   .arg(c / 8)
                                   .arg(flux)
                                   .arg(c + 1),
                               QStringLiteral("GestionMaitreEsclave(%1,Stop,-1)").arg(c),
                               "ConducteurColorise(K,4210752,X)", "SendUDPONAIR(OFF)",
                               QStringLiteral("ReconciliationHistorisation(%1)").arg(c)}))
            << c;
    }
}

// With item 2 selected, a stopped cart goes to state 4 and the pipe's previous one returns to 1.
// Each pipe keeps its own last played cart, whereas the on-air flag is common to the pipes and
// goes OFF once, after the third stop.
TEST_F(OffAirTest, LeDernierJoueDuPipeSeulResteJoueEtLeDrapeauAttendLaFinDeTous) {
    ::Setup().ListeComportement.DefinitSelectionne(2, true);
    AAntenne(0, constant);
    AAntenne(1, constant);
    AAntenne(8, constant);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "4");
    EXPECT_TRUE(Appels("SendUDPONAIR").isEmpty()); // carts 1 and 8 still play
    CartoucheONAIR_Off(1, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(1, ColCart::Etat), "4");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    CartoucheONAIR_Off(8, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(8, ColCart::Etat), "4");
    EXPECT_EQ(Cellule(1, ColCart::Etat), "4"); // another pipe's
    EXPECT_EQ(Appels("SendUDPONAIR"), QStringList{"SendUDPONAIR(OFF)"});
}

TEST_F(OffAirTest, UneCartoucheVideeEnJeuResteVide) {
    AAntenne(0, constant);
    // The cart is emptied while it plays; the stop must not bring it back to the loaded state.
    Machine::GestionEtatCartouche(0, 0, true);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "0");
}

TEST_F(OffAirTest, LaSortieResteLeveePendantUnDepartDuPipe) {
    AAntenne(0, constant);
    // Simulates a start under way on the pipe. The output is then kept for the cart about to play,
    // so no end of contact is sent. The reset between tests lowers the flag again.
    LancementEnCoursPipe[0] = true;
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_TRUE(Appels("GestionFinContactContinu").isEmpty());
}

// On the card, the cart returns to state 1 at once while its sound is still fading.
TEST_F(OffAirTest, AvecUnFonduLeSonDecroitPuisSeTait) {
    AAntenne(0, constant);
    Rend(100);
    CartoucheONAIR_Off(0, -1, -1, 400, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    Rend(600);
    const std::vector<float> s = SortieCarte();
    // The fade runs from 100 to 500 ms of the recording: the windows fall before it, inside it and
    // after it.
    const double avant = Niveau(s, 50, 100), milieu = Niveau(s, 250, 300), apres = Niveau(s, 550, 650);
    EXPECT_NEAR(avant, 0.25, 0.01);
    EXPECT_LT(milieu, avant * 0.9);
    EXPECT_GT(milieu, 0.01);
    EXPECT_LT(apres, 0.001);
}

// With `seul` true, the call starts the fade and leaves the cart on air. Auto and Eject are set to
// show that both wait for the real end of the sound.
TEST_F(OffAirTest, UnFonduSeulLaisseLaCartoucheAntenneJusquaSaFin) {
    AAntenne(0, constant);
    Ecrit(0, ColCart::Auto, "1");
    Ecrit(0, ColCart::Eject, "1");
    const QString flux = Cellule(0, ColCart::Stream);
    CartoucheONAIR_Off(0, -1, -1, 400, true, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(Cellule(0, ColCart::Stream), flux);
    EXPECT_EQ(Cellule(0, ColCart::Statut), "3");
    // Only this mode writes the log line; a normal fade does not.
    EXPECT_EQ(LogAvec("FadeSeul"), QStringList{"FadeSeul: True FadeOutDuration: 400"});
    // Still on air: neither the output, nor ejection, nor the Auto re-arm onto a second stream.
    EXPECT_EQ(appels, QStringList{"ReconciliationHistorisation(0)"});
    EXPECT_TRUE(ComboListeArmement[0].isEmpty());
    // The end of the sound completes it.
    Ecrit(0, ColCart::Statut, "16");
    const int64_t avant = GetTickCount64();
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_TRUE(Appels("GestionBtn").contains("GestionBtn(0,8)"));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2"); // armed again by Auto
    // The Auto re-arm comes after a pause of more than 500 ms on the fake clock.
    EXPECT_GT(GetTickCount64() - avant, 500);
}

TEST_F(OffAirTest, LAttenteDuReArmementAutoDortJusquASonHeure) {
    AAntenne(0, constant);
    Ecrit(0, ColCart::Auto, "1");
    // Rests noted while preparing the cart must not mix with those of the re-arm.
    horloge.repos.clear();
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2"); // armed again by Auto
    // Same pattern as the spacing wait: 501 ms are asked for first, then 10 less after each yield.
    EXPECT_EQ(horloge.repos, ReposDecroissants(501));
}

// On the player, a fade keeps the cart in state 3 with its stream even when `seul` is false,
// unlike the card. Auto is set to show that no re-arm happens at this point.
TEST_F(OffAirTest, UnFonduDuPlayerAttendLEvenementDArret) {
    AAntenne(8, constant);
    Ecrit(8, ColCart::Auto, "1");
    CartoucheONAIR_Off(8, -1, -1, 300, false, "Test");
    EXPECT_EQ(Cellule(8, ColCart::Etat), "3");
    EXPECT_FALSE(Cellule(8, ColCart::Stream).isEmpty());
    EXPECT_EQ(appels, QStringList{"ReconciliationHistorisation(8)"});
    EXPECT_TRUE(LogAvec("FadeSeul").isEmpty());
    // Renders 100 ms more than the fade, so the measured window lies wholly after its end.
    Rend(400);
    const std::vector<float> s = SortiePlayer();
    EXPECT_LT(Niveau(s, 350, 400), 0.001);
}

// Stopping a cart that is armed but never played only gives its stream back. The played state,
// Auto and Eject are all enabled so that a wrong effect of any of them would show.
TEST_F(OffAirTest, DesarmerUneCartoucheArmeeRendSonFluxSansLaJouerNiLEjecter) {
    ::Setup().ListeComportement.DefinitSelectionne(2, true);
    for (int c : {0, 8}) {
        Arme(c, constant);
        Ecrit(c, ColCart::Auto, "1");
        Ecrit(c, ColCart::Eject, "1");
        appels.clear();
        const int64_t avant = GetTickCount64();
        CartoucheONAIR_Off(int16_t(c), -1, -1, 0, false, "Test");
        EXPECT_EQ(Cellule(c, ColCart::Etat), "1") << c;
        EXPECT_EQ(Cellule(c, ColCart::Stream), "") << c;
        appels.removeIf([](const QString& a) { return a.startsWith("SendUDPStatus"); });
        EXPECT_TRUE(appels.isEmpty()) << appels.join(' ').toStdString();
        // The tick follows the fake clock, which moves on yields, so an equal value means that
        // nothing waited.
        EXPECT_EQ(GetTickCount64(), avant); // no Auto wait
    }
}

// With this box ticked, a stopped card cart returns to state 2 on the same stream, ready at once.
// The second stop finds it armed and must leave it so.
TEST_F(OffAirTest, LesCartouchesToujoursArmeesDeLaCarteLeRestent) {
    ::Setup().CheckComportement[1].DefinitValeur(1);
    AAntenne(0, constant);
    const QString flux = Cellule(0, ColCart::Stream);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2");
    EXPECT_EQ(Cellule(0, ColCart::Stream), flux); // the stream it played on
    // Also when it is disarmed.
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2");
    // Not on a player pipe.
    AAntenne(8, constant);
    CartoucheONAIR_Off(8, -1, -1, 0, false, "Test");
    EXPECT_EQ(Cellule(8, ColCart::Etat), "1");
}

// The console only offers a switch, so the double keeps a state for each lamp and inverts it. A
// switch too many would light the lamp again at the stop.
TEST_F(OffAirTest, LaLampeDeLaConsoleSuitLAntenneSansRappuyerSurLaCartouche) {
    QMap<QString, bool> lampes;
    voisins.consoleConnectee = true;
    voisins.lampeAllumee = [&](int16_t c, int16_t l) {
        return lampes.value(QStringLiteral("%1,%2").arg(c).arg(l));
    };
    voisins.basculeLampe = [&](int16_t c, int16_t l) {
        const QString k = QStringLiteral("%1,%2").arg(c).arg(l);
        lampes[k] = !lampes.value(k);
        appels << "BasculeLampeRAMI(" + k + ")";
    };
    Arme(10, constant);
    horloge.Avance(300);
    ASSERT_TRUE(Lance(10));
    // Cart 10 is the third of the second pipe: 10 / 8 + 1 = 2 and 10 % 8 + 1 = 3.
    EXPECT_TRUE(lampes.value("2,3"));
    CartoucheONAIR_Off(10, -1, -1, 0, false, "Test");
    EXPECT_FALSE(lampes.value("2,3"));
    // Exactly one switch for the start and one for the stop.
    EXPECT_EQ(Appels("BasculeLampeRAMI"), (QStringList{"BasculeLampeRAMI(2,3)", "BasculeLampeRAMI(2,3)"}));
}

// While the program closes, the stream, the end of contact and the history are still dealt with,
// but Auto and Eject are ignored.
TEST_F(OffAirTest, PendantLaFermetureLaCartoucheRendSonFluxSansAutreEffet) {
    AAntenne(0, constant);
    Ecrit(0, ColCart::Eject, "1");
    Ecrit(0, ColCart::Auto, "1");
    ApplicationEnFermeture = true;
    EXPECT_FALSE(Lance(1));
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    // Lowered before the checks, as the flag is program-wide.
    ApplicationEnFermeture = false;
    EXPECT_EQ(Cellule(0, ColCart::Stream), "");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3"); // the display and the state are left as they are
    EXPECT_TRUE(Appels("GestionBtn").isEmpty());
    EXPECT_EQ(Appels("GestionFinContactContinu").size(), 1);
    EXPECT_EQ(Appels("ReconciliationHistorisation"), QStringList{"ReconciliationHistorisation(0)"});
}

// The eject may empty the row, so the broadcast's times and title must be taken before it and
// passed on to the history.
TEST_F(OffAirTest, UneCartoucheEjecteeGardeSaDiffusionPourLHistorique) {
    AAntenne(0, constant);
    Ecrit(0, ColCart::Eject, "1");
    Ecrit(0, ColCart::Titre, "Titre");
    // Kept now, because the stop clears both cells.
    const QString debut = Cellule(0, ColCart::TimingOnAir), fin = Cellule(0, ColCart::FinOnAir);
    ASSERT_FALSE(debut.isEmpty());
    QStringList colonnesAuMomentDeLEjection;
    // Looks at the cells from inside the button action, the only moment that shows what was
    // cleared before it.
    voisins.surGestionBtn = [&](int16_t, int16_t) {
        colonnesAuMomentDeLEjection = {Cellule(0, ColCart::TimingOnAir), Cellule(0, ColCart::FinOnAir),
                                       Cellule(0, ColCart::TimingAnalyse)};
    };
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
    EXPECT_TRUE(Appels("GestionBtn").contains("GestionBtn(0,8)"));
    // The on-air times were taken and cleared before the eject, and handed over once.
    EXPECT_EQ(colonnesAuMomentDeLEjection, (QStringList{"", "", ""}));
    EXPECT_EQ(Appels("ReconciliationHistorisation"), QStringList{"ReconciliationHistorisation(0)"});
    // The history receives the values noted before the stop, not those of the cleared cells.
    EXPECT_EQ(voisins.diffusion.debut, debut);
    EXPECT_EQ(voisins.diffusion.fin, fin);
    EXPECT_EQ(voisins.diffusion.titre, "Titre");
    EXPECT_EQ(voisins.diffusion.code, Cellule(0, ColCart::Morceau));
    EXPECT_EQ(voisins.diffusion.pipe, "0");
}

// The operator's stop goes through StopperPlayer, which also clears the cart's contact cell and
// has the contact forgotten for the whole pipe, here 1 for cart 9.
TEST_F(OffAirTest, LArretDeLOperateurOublieLeContact) {
    AAntenne(9, constant);
    Ecrit(9, ColCart::Contact, "1");
    QStringList oublies;
    voisins.surOublieContact = [&](int16_t p) { oublies << QString::number(p); };
    StopperPlayer(9, 10);
    EXPECT_EQ(Cellule(9, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(9, ColCart::Contact), "");
    EXPECT_EQ(oublies, QStringList{"1"});
    EXPECT_EQ(LogAvec("CART STOPPED"), QStringList{"CART STOPPED: 9 |B2"});
    // The second argument given to StopperPlayer is the code found in the button action.
    EXPECT_EQ(Appels("GestionBtn"), QStringList{"GestionBtn(9,10)"});
}

} // namespace
