/*
 * Builds and takes down one simulated card and one offline player on a single engine, and ties
 * their rendering to the program's fake clock. SetUp leaves pipe 0 allocated on the card and pipe
 * 1 open on the player, both recording or recordable, so a test loads carts, starts them, calls
 * Rend and reads the samples back. A wait inside the state machine yields to the clock, which
 * comes back into Rend. TearDown undoes it all in the order the borrowed references impose.
 */
#include "fixture_antenne.h"

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "foundation/seams.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "platform/soundcard/sim_card_tools.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"

#include <QCoreApplication>
#include <QFileInfo>

// The base moves the time first, then the same span is rendered. `test` is null outside SetUp and
// TearDown, and a yield then renders nothing.
void AntenneTest::HorlogeQuiRend::ApresCession() {
    HorlogeFactice::ApresCession();
    if (test) test->Rend(static_cast<double>(pasParCession));
}

void AntenneTest::SetUp() {
    MachineEtatsTest::SetUp();
    // The fixture's own clock takes over the date and tick of the shared one, so time does not
    // jump when it is installed.
    horloge.maintenant = Horloge_().maintenant;
    horloge.tick = Horloge_().tick;
    horloge.test = this;
    InstalleHorloge(&horloge);
    RAZEtatCarte();
    RAZTablesPlayers();
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 1;
    o.clock = &horlogeMoteur;
    engine = std::make_unique<audioengine::Engine>(o);
    carte = std::make_unique<soundcard::SimCardTools>(*engine);
    // The program keeps a bare pointer to the card that `carte` owns; TearDown clears it before
    // the card goes.
    HandleZEDOvuda = carte.get();
    carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    ZEDOvudaDisponible = true;
    InitToolsFait = true;
    Carte.NbMonoOutput = 8;
    AllocatePipeOut(kPipeCarte, 0);
    ASSERT_TRUE(PCXPipeOut[kPipeCarte].PipeAlloue);
    // Output type 2 sends a pipe to the card, 1 to a player.
    TypeSortiePipe[kPipeCarte] = 2;

    device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
    device->setRecording(true);
    CreeLecteurs(*engine);
    ASSERT_GT(Amp3dj1(kPipePlayer)->InitDJSystemOn(NbFluxPlayer, device), 0);
    DirectXPlayer[kPipePlayer].Initialise = true;
    TypeSortiePipe[kPipePlayer] = 1;
    racine.CreeDossier(QStringLiteral("C:\\Sons"));
}

// Order matters: the clock stops rendering before the back-ends go, and the shared clock returns
// because `horloge` dies with the fixture. Players, card and device all refer to the engine, so it
// is freed last.
void AntenneTest::TearDown() {
    horloge.test = nullptr;
    InstalleHorloge(&Horloge_());
    LibereLecteurs();
    HandleZEDOvuda = nullptr;
    carte.reset();
    device.reset();
    engine.reset();
    RAZEtatCarte();
    RAZTablesPlayers();
    TypeSortiePipe = {};
    MachineEtatsTest::TearDown();
}

QString AntenneTest::Son(const QString& nom, const sons_test::Signal& signal) {
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    EXPECT_TRUE(sons_test::EcritWavFlottant(racine.Natif(texte), signal));
    return texte;
}

// Both back-ends advance by the same span and stay in step. The program clock does not move here:
// a test that needs both calls `horloge.Avance(50)` and `Rend(50)`.
void AntenneTest::Rend(double ms) {
    carte->Render(ms);
    device->renderMs(ms);
    QCoreApplication::processEvents();
}

std::vector<float> AntenneTest::SortieCarte() const {
    return carte->Device().recorded(carte->output(PCXPipeOut[kPipeCarte].PipeHandle));
}

std::vector<float> AntenneTest::SortiePlayer() const {
    return device->recorded(Amp3dj1(kPipePlayer)->Output());
}

int64_t AntenneTest::Trames(double ms) const {
    return engine->msToFrames(ms);
}

void AntenneTest::EnregistrementDepuis(int secondes) {
    PCXPipeIn[0].RecordPret = PCXPipeIn[0].RecordEnCours = PCXPipeIn[0].RecordDemarre = true;
    // The start is dated back from the fake clock: 9 seconds at 14:05:09 gives 14:05:00.
    PCXPipeIn[0].DebutRecord = horloge.maintenant.addSecs(-secondes);
}

void AntenneTest::Mode(int item, bool sansArmer) {
    // The leading `::` is needed, as googletest's Test class has a member named Setup.
    FrmSetup& s = ::Setup();
    s.CheckComportement[0].DefinitValeur(sansArmer ? 1 : 0);
    // The list's click sets the mode: it runs even when the list already shows the item.
    if (s.ComboModeStart.ListIndex() == item)
        s.ComboModeStart_Click();
    else
        s.ComboModeStart.DefinitListIndex(item);
}

QString AntenneTest::SonConstant() {
    const QString texte = QStringLiteral("C:\\Sons\\constant.wav");
    if (!QFileInfo::exists(racine.Natif(texte)))
        Son(QStringLiteral("constant.wav"), sons_test::Constant(0.25f, 3.0));
    return texte;
}

// States 2 and 3 go through real arming, and 3 through a real start without the Solo stop; 4 is
// simply applied. A failed ASSERT leaves this method only, not the calling test.
void AntenneTest::Prepare(int c, int etat, const QString& code) {
    Charge(c, code, SonConstant(), 3000);
    if (etat == 4) Machine::GestionEtatCartouche(int16_t(c), 4, true);
    if (etat == 2 || etat == 3) {
        ASSERT_EQ(Machine::CartoucheArmer(int16_t(c + 1), int16_t(c), -1, true), -1);
    }
    if (etat == 3) {
        ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(c), -1, -1, false, "Test"));
    }
    // 300 ms exceeds the 200 ms spacing, so the test's next start on the pipe does not wait.
    horloge.Avance(300);
    appels.clear();
    ListeLog().Vide();
    Dialogues_().questions.clear();
}
