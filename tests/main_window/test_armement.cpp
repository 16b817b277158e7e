// Arming loads a cart's sound into a free stream of its pipe at its start point and queues it in the
// pipe's armed order; disarming puts it back to loaded and out of the queue.

#include "audio/crochets_audio.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/fixture_antenne.h"
#include "wall/tuile_cartouche.h"

using namespace Machine;
using sons_test::IndexDe;

namespace {

// The sound lasts 3000 ms and its samples carry their own position, so IndexDe can tell from the
// rendered output which frame of the file is being played.
class ArmementTest : public AntenneTest {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        fichier = Son("index.wav", sons_test::SignalIndex(Trames(3000)));
    }
    // The cart goes in twice, as its number counted from 1 and as its index counted from 0. A
    // stream of -1 asks for a free one. The answer is -1 when the cart was armed and 0 when it was
    // refused.
    int16_t Arme(int c, int16_t flux = -1) { return CartoucheArmer(int16_t(c + 1), int16_t(c), flux, true); }
    QString fichier;
};

struct CasDepart {
    const char* nom;
    const char* loop;
    const char* hook;
    const char* intro;
    double depart; // ms where the sound starts
};

class DepartParOptions : public ArmementTest, public ::testing::WithParamInterface<CasDepart> {};

// The cue points are the same in every case, so the three option cells alone decide where the
// sound starts.
TEST_P(DepartParOptions, LeSonPartDuPointQueLesOptionsChoisissent) {
    const CasDepart c = GetParam();
    for (int cartouche : {0, 8}) { // the card's pipe and the player's
        Charge(cartouche, "00000001", fichier, 3000);
        Ecrit(cartouche, ColCart::Loop, c.loop);
        Ecrit(cartouche, ColCart::Hook, c.hook);
        Ecrit(cartouche, ColCart::Intro, c.intro);
        Ecrit(cartouche, ColCart::StartPos, "300");
        // No fade-in, so the first samples come out at full level.
        Ecrit(cartouche, ColCart::FadeIn, "0");
        Ecrit(cartouche, ColCart::IntroPos, "1000");
        Ecrit(cartouche, ColCart::HookStart, "700");
        Ecrit(cartouche, ColCart::HookEnd, "2000");
        ASSERT_EQ(Arme(cartouche), -1) << cartouche;
        ASSERT_TRUE(CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test")) << cartouche;
    }
    // One render serves both carts, and the first frame of each output shows where its sound
    // started. The tolerance of one frame absorbs the rounding from milliseconds to frames.
    Rend(50);
    ASSERT_FALSE(SortieCarte().empty());
    ASSERT_FALSE(SortiePlayer().empty());
    EXPECT_NEAR(double(IndexDe(SortieCarte()[0])), double(Trames(c.depart)), 1) << c.nom;
    EXPECT_NEAR(double(IndexDe(SortiePlayer()[0])), double(Trames(c.depart)), 1) << c.nom;
}

// With all three options set the sound starts at 0, despite a StartPos of 300. Intro alone gives
// IntroPos 1000 + 24 = 1024, and no option falls back on StartPos, 300.
INSTANTIATE_TEST_SUITE_P(Options, DepartParOptions,
                         ::testing::Values(CasDepart{"loop wins", "1", "1", "1", 0},
                                           CasDepart{"intro plus 24 ms", "", "", "1", 1024},
                                           CasDepart{"start point", "", "", "", 300}));

TEST_F(ArmementTest, ArmerPrendUnFluxLibreEtFileLaCartouche) {
    for (int c : {8, 9, 10})
        Charge(c, "00000001", fichier, 3000);
    // Cart 9 is armed before cart 8, so that the queue's order can be told from the carts' order.
    EXPECT_EQ(Arme(9), -1);
    EXPECT_EQ(Arme(8), -1);
    EXPECT_EQ(Cellule(9, ColCart::Etat), "2");
    EXPECT_FALSE(Cellule(9, ColCart::Stream).isEmpty());
    EXPECT_NE(Cellule(9, ColCart::Stream), Cellule(8, ColCart::Stream));
    EXPECT_EQ(ComboListeArmement[1], (QStringList{"9", "8"}));
    EXPECT_EQ(Tuile(9).LabelNoCartoucheArmee.Caption, "1");
    EXPECT_EQ(Tuile(8).LabelNoCartoucheArmee.Caption, "2");
    EXPECT_EQ(LogAvec("--> ").mid(0, 6),
              (QStringList{"--> SelectionFichierSon: Start", "--> SelectionFichierSon: End",
                           "--> SoundFile to Check: " + fichier, "--> SoundFile checked",
                           "--> DirectXOutLoadSound: Start", "--> DirectXOutLoadSound: End"}));
    // The cart's pipe and stream in the lines' second and third fields: no stream before one is taken.
    QStringList champs;
    // The fields examined start at column 12 and run up to the arrow. A line with no arrow gives
    // -1 and is skipped, as is one whose arrow comes too early to leave any field.
    for (const QString& l : ListeLog().Items())
        if (const qsizetype fleche = l.indexOf(QStringLiteral("--> ")); fleche > 12)
            champs << l.mid(12, fleche - 12);
    const QString avecFlux = QStringLiteral(" : :1:%1:").arg(Cellule(9, ColCart::Stream));
    // The first four lines precede the choice of a stream and leave its field blank; the two lines
    // of the load itself carry it.
    EXPECT_EQ(champs.mid(0, 6),
              (QStringList{" : :1: :", " : :1: :", " : :1: :", " : :1: :", avecFlux, avecFlux}));
    // Armed or on air: refused, so that the cart never holds a second stream.
    const QString flux = Cellule(9, ColCart::Stream);
    EXPECT_EQ(Arme(9), 0);
    EXPECT_EQ(Cellule(9, ColCart::Stream), flux);
    EXPECT_EQ(ComboListeArmement[1], (QStringList{"9", "8"}));
    // A given stream is taken as it is.
    EXPECT_EQ(Arme(10, 3), -1);
    EXPECT_EQ(Cellule(10, ColCart::Stream), "3");
}

TEST_F(ArmementTest, LaFileRetireToutesLesEntreesEtRenumerote) {
    // Adding does not remove duplicates: the queue becomes 3, 5, 3, 6 and cart 3's tile shows
    // place 3. One removal then takes out both of its entries, and carts 5 and 6 move up to places
    // 1 and 2.
    for (int c : {3, 5, 3, 6})
        GestionListeArmement(0, int16_t(c), true);
    EXPECT_EQ(Tuile(3).LabelNoCartoucheArmee.Caption, "3"); // its last place
    GestionListeArmement(0, 3, false);
    EXPECT_EQ(ComboListeArmement[0], (QStringList{"5", "6"}));
    EXPECT_EQ(Tuile(5).LabelNoCartoucheArmee.Caption, "1");
    EXPECT_EQ(Tuile(6).LabelNoCartoucheArmee.Caption, "2");
}

TEST_F(ArmementTest, UneCartoucheQuittantLEtatArmeQuitteLaFile) {
    // Disarmed, unloaded (state 0) or loaded again: the chain in armed order must never find it.
    for (int c : {8, 9, 10}) {
        Charge(c, "00000001", fichier, 3000);
        ASSERT_EQ(Arme(c), -1);
    }
    EXPECT_EQ(TeteListeArmement(1), 8);
    // The two calls name different carts: here 9 is the number of the cart at index 8, while in
    // the next call 9 is an index. Carts 8 and 9 have then both left, and only 10 stays queued.
    EXPECT_EQ(CartoucheDesarmer(9, 8), -1);
    Machine::GestionEtatCartouche(9, 0, true);
    EXPECT_EQ(ComboListeArmement[1], (QStringList{"10"}));
    EXPECT_EQ(TeteListeArmement(1), 10);
    // An entry whose cart is no longer armed or holds no stream is passed over.
    ComboListeArmement[1].prepend("8");
    EXPECT_EQ(TeteListeArmement(1), 10);
    // Cart 8 is no longer armed and cart 10 now has no stream, so no entry qualifies and the
    // answer is -1.
    Ecrit(10, ColCart::Stream, "");
    EXPECT_EQ(TeteListeArmement(1), -1);
}

TEST_F(ArmementTest, UnFichierManquantEstDitEtLaLampeDeLaConsoleSEteint) {
    Charge(2, "00000002", "C:\\Sons\\absent.wav", 3000);
    // The failing cart's own lamp goes out, not that of another lit button.
    bool lampe = true;
    QStringList basculees;
    voisins.consoleConnectee = true;
    // Two lamps are lit, 1,3 for the failing cart and 2,5 for another button, so switching off the
    // wrong one would show.
    voisins.lampeAllumee = [&](int16_t c, int16_t l) {
        return (c == 1 && l == 3 && lampe) || (c == 2 && l == 5);
    };
    // The hook toggles rather than switches off, so a second call would light the lamp again; the
    // list of calls proves there was just one.
    voisins.basculeLampe = [&](int16_t c, int16_t l) {
        basculees << QStringLiteral("%1,%2").arg(c).arg(l);
        if (c == 1 && l == 3) lampe = !lampe;
    };
    EXPECT_EQ(Arme(2), 0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QString::fromUtf8("Pas de fichier son associé à la cartouche A3 (Titre 00000002)\r\n\r\n"
                                "C:\\Sons\\absent.wav"));
    EXPECT_EQ(Dialogues_().questions[0].style & 16, 16);
    EXPECT_FALSE(lampe);
    EXPECT_EQ(basculees, QStringList{"1,3"});
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1");
    EXPECT_TRUE(ComboListeArmement[0].isEmpty());
}

// The player pipe has four streams: carts 8 to 11 take them all and cart 12 finds none.
TEST_F(ArmementTest, SansFluxLibreRienNeChange) {
    for (int c = 8; c < 13; ++c)
        Charge(c, "00000001", fichier, 3000);
    for (int c = 8; c < 12; ++c)
        ASSERT_EQ(Arme(c), -1);
    // Emptied here so that the log check below sees only the refused cart, which must be turned
    // away before any load begins.
    Dialogues_().questions.clear();
    ListeLog().Vide();
    EXPECT_EQ(Arme(12), 0);
    EXPECT_EQ(Cellule(12, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(12, ColCart::Stream), "");
    EXPECT_TRUE(LogAvec("LoadSound").isEmpty());
}

struct CasRafraichissement {
    int age; // seconds since the cue points were loaded
    const char* change;
    bool relu;
};

class RafraichissementPointeurs : public ArmementTest,
                                  public ::testing::WithParamInterface<CasRafraichissement> {};

TEST_P(RafraichissementPointeurs, LesPointsDeplusDeCinqMinutesSontRelusSaufModifies) {
    const CasRafraichissement c = GetParam();
    Charge(8, "xxxxxxxx", fichier, 3000);
    const QString date = TexteDateCartouche(horloge.maintenant.addSecs(-c.age));
    Ecrit(8, ColCart::TimingPtx, date);
    Ecrit(8, ColCart::Change, c.change);
    ASSERT_EQ(Arme(8), -1);
    // A reread shows in two ways, its trace in the log and a new date in the cell, and both must
    // agree with the case.
    EXPECT_EQ(!LogAvec("--> TableurUpdatePtx: Start").isEmpty(), c.relu);
    EXPECT_EQ(Cellule(8, ColCart::TimingPtx) != date, c.relu);
}

// The limit lies between 299 and 301 seconds. The distance counts in either direction, so a date
// 301 seconds in the future is reread too, while a cart marked as changed keeps its points
// whatever their age.
INSTANTIATE_TEST_SUITE_P(Ages, RafraichissementPointeurs,
                         ::testing::Values(CasRafraichissement{299, "", false},
                                           CasRafraichissement{301, "", true},
                                           CasRafraichissement{-301, "", true},
                                           CasRafraichissement{301, "1", false}));

TEST_F(ArmementTest, LaMiseEnPlaceDiffereeNEstPasUnChangementDesReglages) {
    ::Setup().ListeComportement.DefinitSelectionne(7, true);
    ::Setup().SetupModifie = false;
    // Type 0 marks the pipe as not set up yet, which makes arming a cart on it call the
    // initialisation. There are eight carts to a pipe, so cart 16 is the first of pipe 2.
    TypeSortiePipe[2] = 0;
    // Stands in for the real initialisation: it opens the player, marks the pipe ready and, on
    // purpose, sets the settings' changed flag, which arming must put back to false.
    CrochetsAudio().InitDirectXOut = [this](int16_t pipe, bool forcer) {
        appels << QStringLiteral("InitDirectXOut(%1,%2)").arg(pipe).arg(forcer);
        Amp3dj1(pipe)->InitDJSystemOn(NbFluxPlayer, device);
        DirectXPlayer[size_t(pipe)].Initialise = true;
        TypeSortiePipe[size_t(pipe)] = 1;
        ::Setup().SetupModifie = true;
    };
    Charge(16, "00000001", fichier, 3000);
    ListeLog().Vide();
    EXPECT_EQ(Arme(16), -1);
    EXPECT_EQ(Appels("InitDirectXOut"), QStringList{"InitDirectXOut(2,1)"});
    EXPECT_FALSE(::Setup().SetupModifie);
    // On this path the load leaves its End line without a Start line, and the log was emptied just
    // before so that nothing older is counted.
    EXPECT_TRUE(LogAvec("--> DirectXOutLoadSound: Start").isEmpty());
    EXPECT_EQ(LogAvec("--> DirectXOutLoadSound: End").size(), 1);
    // Without the option the pipe stays unset and nothing is armed.
    ::Setup().ListeComportement.DefinitSelectionne(7, false);
    TypeSortiePipe[3] = 0;
    Charge(24, "00000001", fichier, 3000);
    EXPECT_EQ(Arme(24), 0);
    EXPECT_EQ(Cellule(24, ColCart::Etat), "1");
}

class DesarmeEnEnregistrement : public ArmementTest, public ::testing::WithParamInterface<int> {};

// Armed on the file being recorded or not, in every start/stop mode: the disarm gives the stream back.
TEST_P(DesarmeEnEnregistrement, ToutModeRendLeFlux) {
    for (const char* item : {"Axia", "RAMI", "SLIO"})
        ::Setup().ComboModeStart.AjouteItem(item);
    Mode(GetParam());
    // Both rounds use the same cart, so the second also shows that the first disarm left it fit to
    // be loaded and armed again.
    for (const char* enregistrement : {"1", ""}) {
        Charge(0, "00000001", fichier, 3000);
        ASSERT_EQ(Arme(0), -1);
        Ecrit(0, ColCart::RecArme, enregistrement);
        EXPECT_EQ(CartoucheDesarmer(1, 0), -1) << enregistrement;
        EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
        EXPECT_EQ(Cellule(0, ColCart::Stream), QString()) << enregistrement;
        EXPECT_TRUE(ComboListeArmement[0].isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DesarmeEnEnregistrement, ::testing::Values(0, 1, 2, 3, 4, 5));

// Arming and disarming never wears a pipe out: a hundred rounds on the player pipe's four streams,
// then a cart still arms and plays.
TEST_F(ArmementTest, ArmerEtDesarmerCentFoisLaisseLesFluxLibres) {
    for (int c : {8, 9, 10, 11, 12})
        Charge(c, "00000001", fichier, 3000);
    // Each cart is disarmed before the next one is armed. If a disarm kept its stream, the four
    // would be gone after the first round and cart 8 would fail at the start of the second.
    for (int tour = 0; tour < 100; ++tour)
        for (int c : {8, 9, 10, 11}) {
            ASSERT_EQ(Arme(c), -1) << "round " << tour << ", cart " << c;
            ASSERT_EQ(CartoucheDesarmer(int16_t(c + 1), int16_t(c)), -1);
        }
    ASSERT_EQ(Arme(12), -1);
    ASSERT_TRUE(CartoucheONAIR_On(12, -1, -1, false, "Test"));
    Rend(50);
    ASSERT_FALSE(SortiePlayer().empty());
    // No start option or start point was set for cart 12, so it must play from the first frame.
    EXPECT_NEAR(double(IndexDe(SortiePlayer()[0])), 0, 1);
}

TEST_F(ArmementTest, UnDesarmementOrdinaireRendLeFlux) {
    Charge(0, "00000001", fichier, 3000);
    ASSERT_EQ(Arme(0), -1);
    // The disarm must bring the cart back to state 1, loaded, with its stream cell empty; that
    // empty cell is what the second call meets.
    EXPECT_EQ(CartoucheDesarmer(1, 0), -1);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(0, ColCart::Stream), QString());
    // A cart that holds no stream has nothing to give back.
    EXPECT_EQ(CartoucheDesarmer(1, 0), 0);
}

} // namespace
