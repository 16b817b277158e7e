// The audio page's handlers: the card's device lists, the column-count check, the level sliders, the
// back-end choice and the re-initialisation of a pipe.

#include "audio/carte_etat.h"
#include "audio/choix_sorties.h"
#include "audio/crochets_audio.h"
#include "audio/init_carte.h"
#include "audio/lecteurs.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "fixture_mise_en_place.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "support/doublures.h"

#include <QMap>
#include <QWidget>

namespace {

// Looks for the text anywhere inside a line, since log lines carry more than the part a test cares
// about. An empty log gives false.
bool LogContientSorties(const QString& texte) {
    for (const QString& l : ListeLog().Items())
        if (l.contains(texte)) return true;
    return false;
}

// The default card with only its number of mono outputs changed; the device list pairs these
// outputs up.
soundcard::CardProfile Profil(int16_t sorties) {
    soundcard::CardProfile p = soundcard::defaultCardProfile();
    p.monoOutputs = sorties;
    return p;
}

class ChoixSortiesTest : public MiseEnPlaceTest {
protected:
    // The card of the test, with another profile (before the load).
    void CarteDeProfil(const soundcard::CardProfile& profil) {
        // The assignment destroys the previous card, so the global handle is pointed at the new
        // one at once. Call this before SonInit and Charge, which would otherwise work on the old
        // card.
        carte = std::make_unique<soundcard::SimCardTools>(*engine, profil);
        carte->setJournalEnabled(true);
        HandleZEDOvuda = carte.get();
    }
    // The cart table as the audio procedures read it.
    void Table() {
        // A table of 32 cart rows.
        CrochetsAudio().NbLignes = [] { return 32; };
        // A cell that was never written reads as an empty string, so a test fills in only the
        // carts it needs.
        CrochetsAudio().Cellule = [this](int lig, int col) { return cellules.value({lig, col}); };
        CrochetsAudio().EcritCellule = [this](int lig, int col, const QString& t) {
            cellules[{lig, col}] = t;
        };
    }
    // Keyed by row, then column. Rows are one above the cart number: row 3 is cart 2.
    QMap<QPair<int, int>, QString> cellules;
    QStringList appels;
};

} // namespace

// The saved device index is brought back into the list's range. Five mono outputs give three
// entries, 0 to 2, so a saved 7 becomes 2 and a saved -3 becomes 0.
TEST_F(ChoixSortiesTest, LaListeDeLaCarteTientUneEntreeParPaireEtLeChoixSauveEstBorne) {
    CarteDeProfil(Profil(5));
    // One nature per pipe: 2 is a card pipe, 1 a player pipe and 0 no back-end.
    Natures({"2", "2", "1", "1"});
    // The settings have to be saved before Charge, which reads them into the page.
    Ecrit("ZEDOvuda_Player_00", "Device", "7");
    Ecrit("ZEDOvuda_Player_01", "Device", "-3");
    // SonInit comes before Charge so that the load finds the start sound and can allocate the card
    // pipes. The last test of this suite swaps the two on purpose.
    SonInit();
    Charge();
    EXPECT_EQ(::Setup().ComboPeripherique[0].NbItems(), 3) << "mono outputs 1, 3 and 5";
    EXPECT_EQ(::Setup().ComboPeripherique[0].ListIndex(), 2);
    EXPECT_EQ(PeripheriquePCXOut[0], 2);
    EXPECT_EQ(::Setup().ComboPeripherique[1].ListIndex(), 0);
    EXPECT_TRUE(::Setup().ComboForcerCarteOut[0].Active());
}

TEST_F(ChoixSortiesTest, UneCarteSansSortieLeDitPourChaquePipeQuiLaDemandeEtGardeLeurGenre) {
    CarteDeProfil(Profil(0));
    Natures({"2", "2", "1", "1"});
    SonInit();
    Charge();
    int messages = 0;
    // Only this exact text is counted, as the load may ask other things. Two of the four pipes ask
    // for the card, hence two messages.
    for (const auto& q : Dialogues_().questions)
        messages += q.texte == QStringLiteral("Aucune carte PCX trouvée |OUT");
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(TypeSortiePipe[0], 0);
    EXPECT_TRUE(::Setup().SliderDigitalLevelOut[0].Active()) << "card-only controls enabled all the same";
}

TEST_F(ChoixSortiesTest, UnPipeHorsDuMurNAPasSesControlesDeCarte) {
    Natures({"2", "2", "2", "2"});
    SonInit();
    Charge();
    ::Setup().ComboNatureTranche[3].DefinitActive(false);
    ::Setup().ComboPeripherique[3].Vide();
    // The load has already filled this list. It was emptied by hand just above, so a refill by the
    // call would show up in the count.
    InitZEDOvudaOut(3);
    EXPECT_FALSE(::Setup().ComboForcerCarteOut[3].Active());
    EXPECT_EQ(::Setup().ComboPeripherique[3].NbItems(), 0) << "the list is left alone";
}

// A wall width in columns, with the columns of each pipe before and after the check.
struct CasColonnes {
    int mur;
    std::array<int, 4> avant;
    std::array<int, 4> apres;
};

class VerificationColonnes : public MiseEnPlaceTest, public ::testing::WithParamInterface<CasColonnes> {};

// The check adds up the columns from pipe 0 onwards. The pipe that reaches or passes the width
// keeps its own number, and the pipes after it drop to 0.
TEST_P(VerificationColonnes, LesPipesApresCeluiQuiAtteintLeMurNOntPlusDeColonne) {
    Charge();
    QWidget fenetre;
    fenetre.show();
    FrmSetup& s = ::Setup();
    // The check acts only while the page's window is visible, so a real shown widget stands in for
    // it.
    s.Fenetre = &fenetre;
    const CasColonnes c = GetParam();
    s.ComboNbTranches.DefinitTexte(QString::number(c.mur));
    for (int p = 0; p < 4; ++p)
        s.ComboPipeNbTranches[size_t(p)].DefinitTexte(QString::number(c.avant[size_t(p)]));
    s.VerificationNbTranches();
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(s.ComboPipeNbTranches[size_t(p)].Texte(), QString::number(c.apres[size_t(p)])) << p;
    // The widget is local to the test and the page outlives it, so the pointer is cleared before
    // the widget is destroyed.
    s.Fenetre = nullptr;
}

// In the last case 2 + 3 = 5 passes the width of 4 at pipe 1: its 3 stays and the 1 of pipe 2
// becomes 0. The 5 of the fourth case stays too, since an excess is not trimmed.
INSTANTIATE_TEST_SUITE_P(Cas, VerificationColonnes,
                         ::testing::Values(CasColonnes{4, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                           CasColonnes{4, {1, 1, 1, 1}, {1, 1, 1, 1}},
                                           CasColonnes{4, {1, 1, 1, 0}, {1, 1, 1, 0}},
                                           CasColonnes{4, {5, 0, 0, 0}, {5, 0, 0, 0}},
                                           CasColonnes{4, {2, 3, 1, 0}, {2, 3, 0, 0}}));

// With a width of 2, pipe 0 alone fills the wall, so a visible window would bring the other three
// to 0. The check is not called by hand here: the edits themselves must leave pipe 3 at 2.
TEST_F(ChoixSortiesTest, LaVerificationNeChangeRienQuandLaFenetreEstCachee) {
    Charge();
    FrmSetup& s = ::Setup();
    s.ComboNbTranches.DefinitTexte(QStringLiteral("2"));
    for (int p = 0; p < 4; ++p)
        s.ComboPipeNbTranches[size_t(p)].DefinitTexte(QStringLiteral("2"));
    EXPECT_EQ(s.ComboPipeNbTranches[3].Texte(), QStringLiteral("2"));
}

// One analogue slider per kind of pipe: card, player, then none. The level table is updated in all
// three cases, and only the engine call differs.
TEST_F(ChoixSortiesTest, LeCurseurAnalogiqueChangeLeNiveauEtLeDonneAuMoteurDuPipe) {
    Natures({"2", "1", "0", "0"});
    SonInit();
    Charge();
    FrmSetup& s = ::Setup();
    carte->clearJournal();
    Amp3dj1(1)->ClearJournal();
    // Lowered after the load so that the check below proves the slider itself raised it.
    s.SetupModifie = false;
    s.SliderAnalogLevelOut[0].DefinitValeur(-20);
    EXPECT_FLOAT_EQ(NiveauxPipe[0].Sortie[AnalogiqueDroite], -20.0f);
    EXPECT_EQ(Appels("TOOLPipeSetLevel").size(), 1);
    EXPECT_TRUE(s.SetupModifie);
    s.SliderAnalogLevelOut[1].DefinitValeur(-8);
    // Matched as the beginning of the call, which leaves the remaining arguments free.
    EXPECT_TRUE(Amp3dj1(1)->Journal().join(" ").contains(QStringLiteral("StreamVolumeSet(0, -8")))
        << Amp3dj1(1)->Journal().join(" | ").toStdString();
    // No back-end: the table only.
    s.SliderAnalogLevelOut[2].DefinitValeur(-30);
    EXPECT_FLOAT_EQ(NiveauxPipe[2].Sortie[AnalogiqueGauche], -30.0f);
    // The digital slider acts on a card pipe only.
    s.SliderDigitalLevelOut[1].DefinitValeur(6);
    EXPECT_FLOAT_EQ(NiveauxPipe[1].Sortie[NumeriqueGauche], 0.0f);
    s.SliderDigitalLevelOut[0].DefinitValeur(6);
    EXPECT_FLOAT_EQ(NiveauxPipe[0].Sortie[NumeriqueGauche], 6.0f);
    // One call from the analogue slider and one from the digital slider, both on pipe 0. The
    // digital slider of the player pipe added nothing.
    EXPECT_EQ(Appels("TOOLPipeSetLevel").size(), 2);
}

TEST_F(ChoixSortiesTest, ChoisirLeLecteurAvecLActivationDiffereeSauveeNeLieRien) {
    Natures({"0", "0", "0", "0"});
    Charge();
    // Saved after Charge, so the test relies on the option being read at the moment the player is
    // chosen.
    Ecrit("General_Out", "DirectXActivationDifferee", "1");
    ::Setup().ComboNatureTranche[1].DefinitListIndex(1);
    EXPECT_TRUE(::Setup().ListeComportement.Selectionne(7));
    // The pipe keeps kind 0: with deferred activation, choosing a player records the wish without
    // binding it.
    EXPECT_EQ(TypeSortiePipe[1], 0);
    EXPECT_FALSE(Amp3dj1(1)->Journal().join(" ").contains(QStringLiteral("InitDJSystem")));
    EXPECT_TRUE(::Setup().SetupModifie);
}

TEST_F(ChoixSortiesTest, LeChoixDUnPeripheriqueNeChangeQueLIndiceGarde) {
    Natures({"1", "0", "0", "0"});
    Charge();
    // Without a bound player the empty journal below would prove nothing, so the test stops here
    // if the load did not initialise it.
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    Amp3dj1(0)->ClearJournal();
    ::Setup().ComboPeripherique[0].DefinitListIndex(kHorsLigne);
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kHorsLigne);
    EXPECT_TRUE(Amp3dj1(0)->Journal().isEmpty()) << "used at the next re-initialisation";
}

// A single cart in one of these states anywhere in the table blocks the command. Column 9 of the
// table holds the state.
TEST_F(ChoixSortiesTest, LaReinitialisationDuLecteurEstRefuseeQuandUneCartoucheJoueMemeEnPause) {
    Natures({"1", "1", "0", "0"});
    Charge();
    Table();
    for (const char* statut : {"13", "3", "15"}) {
        // Emptied on each pass. Exactly one dialog then means that the refusal came before any
        // confirmation was asked.
        Dialogues_().questions.clear();
        cellules[{5, 9}] = QString::fromLatin1(statut);
        CommandReInitPipeOut_Click(0);
        ASSERT_EQ(Dialogues_().questions.size(), 1) << statut;
        EXPECT_EQ(Dialogues_().questions[0].texte,
                  QStringLiteral("Cartouche en cours de jeu: Impossible de réinitialiser le moteur son."));
    }
}

// The command asks two questions in a row. Pass 0 says no to the first, pass 1 says yes and then
// no, and neither may leave a trace in the log or the player.
TEST_F(ChoixSortiesTest, DireNonAUneQuestionNeFaitRienNiNeJournaliseRien) {
    Natures({"1", "1", "0", "0"});
    Charge();
    Table();
    for (int non : {0, 1}) {
        ListeLog().Vide();
        Amp3dj1(0)->ClearJournal();
        if (non == 1) Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
        Dialogues_().reponsesMsg.push_back(ReponseMsg::Non);
        CommandReInitPipeOut_Click(0);
        EXPECT_FALSE(LogContientSorties(QStringLiteral("ResetEngine")));
        EXPECT_FALSE(Amp3dj1(0)->Journal().join(" ").contains(QStringLiteral("ResetEngine")));
    }
}

// ResetEngine goes once, through the player of the chosen pipe. ResetControl then reaches each
// bound player, 0, 1 and 3, as well as pre-listen, 4; pipe 2 has no back-end and is skipped.
TEST_F(ChoixSortiesTest, LaReinitialisationDuLecteurRemetChaqueLecteurLieEtRechargeLaBanque) {
    Natures({"1", "1", "0", "1"});
    Charge();
    Table();
    int rechargements = 0;
    CrochetsAudio().ComboBanque_Click = [&] { ++rechargements; };
    // The load leaves its own calls in these journals, so they are emptied for the counts to
    // concern the click alone.
    for (int16_t i = 0; i < NbLecteurs; ++i)
        Amp3dj1(i)->ClearJournal();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(1);
    EXPECT_EQ(Amp3dj1(1)->Journal().filter(QStringLiteral("ResetEngine")).size(), 1);
    EXPECT_EQ(Amp3dj1(0)->Journal().filter(QStringLiteral("ResetEngine")).size(), 0);
    for (int16_t i : {0, 1, 3})
        EXPECT_EQ(Amp3dj1(i)->Journal().filter(QStringLiteral("ResetControl")).size(), 1) << i;
    EXPECT_EQ(Amp3dj1(2)->Journal().filter(QStringLiteral("ResetControl")).size(), 0);
    EXPECT_EQ(Amp3dj1(4)->Journal().filter(QStringLiteral("ResetControl")).size(), 1);
    EXPECT_EQ(rechargements, 1);
    EXPECT_TRUE(LogContientSorties(QStringLiteral("DirectX: ResetEngine |ResetControl |InitDJSystem: End")));
}

TEST_F(ChoixSortiesTest, LaReinitialisationDUnPipeDeCarteRefuseeLaisseLePipeEtLeDit) {
    Natures({"2", "2", "2", "2"});
    SonInit();
    Charge();
    Table();
    carte->clearJournal();
    // The next release is refused. The command must stop there, since allocating again would lose
    // track of a pipe the card still holds.
    carte->FailNext(QStringLiteral("TOOLReleasePipe"), -29440);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(1);
    EXPECT_TRUE(LogContientSorties(QStringLiteral("ReInit Pipe |OUT")));
    EXPECT_TRUE(Appels("TOOLAllocatePipeEx").isEmpty()) << "not allocated again";
    // Still marked as allocated, which matches the card: the release did not happen.
    EXPECT_TRUE(PCXPipeOut[1].PipeAlloue);
    bool signale = false;
    for (const QString& l : ListeIncidents().Items())
        signale = signale || l.contains(QStringLiteral("TOOLReleasePipe |OUT"));
    EXPECT_TRUE(signale);
}

TEST_F(ChoixSortiesTest, UnPipeDeCarteReinitialiseDesarmeSesCartouchesEtLesReArmeSiToujoursArmees) {
    Natures({"2", "2", "2", "2"});
    SonInit();
    Charge();
    Table();
    ::Setup().CheckComportement[1].DefinitValeur(1);
    // Three carts to tell apart. Row 3 is on pipe 1 with stream 2, so it is armed. Row 4 is on
    // pipe 1 without a stream, and row 6 is armed but on pipe 0; neither of these may be touched.
    cellules[{3, 7}] = "1";
    cellules[{3, 8}] = "2";
    cellules[{4, 7}] = "1";
    cellules[{4, 8}] = "";
    cellules[{6, 7}] = "0";
    cellules[{6, 8}] = "1";
    // This hook only records the call and leaves column 8 filled, so the cart still counts as
    // armed when the new pipe is ready.
    CrochetsAudio().CartoucheDesarmer = [&](int16_t c) {
        // The stream is still the old pipe's when the cart lets it go.
        appels << QStringLiteral("Desarmer(%1,%2)").arg(c).arg(PCXPipeOut[1].PipeAlloue);
    };
    CrochetsAudio().CartoucheArmer = [&](int16_t c) {
        appels << QStringLiteral("Armer(%1,%2)").arg(c).arg(PCXPipeOut[1].PipeAlloue);
    };
    // Kept before the click, because the new allocation may change the handle while the release
    // must name the old one.
    const int32_t ancien = PCXPipeOut[1].PipeHandle;
    carte->clearJournal();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(1);
    // Cart 2 is row 3. The 1 after it is PipeAlloue at the time of the call: the cart is disarmed
    // before the old pipe is released and armed once the new one exists.
    EXPECT_EQ(appels, QStringList({"Desarmer(2,1)", "Armer(2,1)"}));
    EXPECT_EQ(Appels("TOOLReleasePipe"), QStringList({QStringLiteral("TOOLReleasePipe(%1, 0)").arg(ancien)}));
    EXPECT_EQ(Appels("TOOLAllocatePipeEx").size(), 1);
    EXPECT_EQ(Appels("TOOLPipeStart").size(), 1) << "the start sound again";
}

TEST_F(ChoixSortiesTest, UnPipeDeCarteJamaisAlloueSAlloueSansLiberationALaReinitialisation) {
    Natures({"2", "2", "2", "2"});
    Charge(); // no start sound: no output pipe
    SonInit();
    // Set by hand so that the click takes the card's path, although the load gave this pipe no
    // card output.
    TypeSortiePipe[0] = 2;
    carte->clearJournal();
    Dialogues_().questions.clear();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(0);
    // Nothing was allocated, so there is no handle to release; the command goes straight to the
    // allocation and the start sound.
    EXPECT_TRUE(Appels("TOOLReleasePipe").isEmpty());
    EXPECT_EQ(Appels("TOOLAllocatePipeEx").size(), 1);
    EXPECT_TRUE(PCXPipeOut[0].PipeAlloue);
    EXPECT_EQ(Appels("TOOLPipeStart").size(), 1);
}
