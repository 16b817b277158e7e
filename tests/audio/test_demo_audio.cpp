// The demo station's settings put the audio on the null device, through the set-up of the program:
// the engine lists the null device alone, the card pipes and the player pipes all play on it.

#include "audio/carte_etat.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/racine_temporaire.h"

// Generates a demo station on disk, builds an audio engine from the settings that station carries,
// then loads the settings form and checks where each output landed. The order is part of the test:
// the station is written first, the settings and tables in memory are cleared, the engine options
// are worked out, and the card tools and players are created on that engine before Form_Load runs.
// The fixture owns the engine and its clock, while the card tools, the players and the settings
// live in globals that TearDown has to put back.
class DemoAudioTest : public TestAvecRacine {
protected:
    // Goes from the users of the engine to the engine itself: audio, players and card tools were
    // set up on it, so they are removed while it still exists. The base class comes last, after
    // everything this fixture added.
    void TearDown() override {
        RetireAudio();
        LibereLecteurs();
        RetireOutilsCarte();
        engine.reset();
        RemiseAZeroSetup();
        TestAvecRacine::TearDown();
    }
    // The engine receives the address of this clock, so the clock is declared first: members are
    // destroyed in reverse order and it outlives the engine.
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
};

TEST_F(DemoAudioTest, LesReglagesDeLaStationDeDemonstrationChoisissentLePeripheriqueNul) {
    QStringList journal, erreurs;
    OptionsStationDemo options;
    options.morceauxParNature = 1;
    options.fichiersSons = false;
    options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
    ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
    EXPECT_TRUE(racine.Existe(DossierApplication + QStringLiteral("ZQ3_Init.s48")));

    // Clears what the generation may have left in memory, so that the checks below do not pass on
    // leftover values.
    RemiseAZeroSetup();
    RAZEtatCarte();
    RAZTablesPlayers();
    LogActif = true;
    audioengine::EngineOptions base;
    base.clock = &horloge;
    base.decoderThreads = 1;
    const audioengine::EngineOptions o = OptionsMoteurAudio(base);
    EXPECT_FALSE(o.realDevices) << "the sound cards of this machine are not listed";
    engine = std::make_unique<audioengine::Engine>(o);
    const auto liste = engine->outputDevices();
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].kind, audioengine::DeviceInfo::Null);

    InstalleOutilsCarte(*engine);
    ASSERT_NE(HandleZEDOvuda, nullptr);
    CreeLecteurs(*engine);
    InstalleAudio();
    DossiersConfigStation[0] = StationDemo::DossierConfig;
    ::Setup().Form_Load();

    EXPECT_TRUE(ZEDOvudaDisponible);
    EXPECT_TRUE(PCXPipeOut[0].PipeAlloue);
    EXPECT_TRUE(PCXPipeOut[1].PipeAlloue);
    EXPECT_EQ(TypeSortiePipe[2], 1);
    EXPECT_EQ(TypeSortiePipe[3], 1);
    EXPECT_TRUE(DirectXPlayer[2].Initialise);
    EXPECT_TRUE(DirectXPlayer[3].Initialise);
    // The list held one device, so index 0 is the only one that can be open and its count covers
    // card pipes and players together.
    auto nul = engine->openedDevice(0);
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->name(), QStringLiteral("Null device (no sound card)"));
    // Two card pipes, two player pipes and the pre-listen player.
    EXPECT_EQ(nul->attachedCount(), 5);
}
