// The main timer's chores on the audio side: the card recorder's chrono, the stop at its length limit
// plus 350 ms and the VU meters, on a simulated card whose record stream reports what the test sets,
// then on the card's own record stream; the end of the send-on relay pulse.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "main_window/entretien_timer.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/soundcard/sim_card_tools.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/colonne_gauche.h"
#include "wall/tuile_cartouche.h"

namespace {

// The record stream as the test sets it: its status, position and VU levels.
class CarteEnregistrement : public soundcard::SimCardTools {
public:
    using SimCardTools::SimCardTools;
    int16_t TOOLStreamGetStatus(int32_t, int16_t, int32_t, int16_t& s) override {
        s = statut;
        return 1;
    }
    int16_t TOOLStreamGetInfo(int32_t, int16_t, int32_t, int32_t& p, int32_t& reste,
                              std::array<char, kFileNameSize>&, int32_t&) override {
        p = position;
        reste = 0;
        return 1;
    }
    int16_t TOOLPipeGetVuMeter(int32_t, int16_t, float& g, float& d, float& pg, float& pd) override {
        g = pg = gauche;
        d = pd = droite;
        return 1;
    }
    int16_t statut = 3;
    int32_t position = 0;
    float gauche = -20.4f, droite = -30.6f;
};

class EnregistreurTimerTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 1;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        carte = std::make_unique<CarteEnregistrement>(*engine, soundcard::defaultCardProfile());
        HandleZEDOvuda = carte.get();
        TypeEntreeRecorder[0] = 2;
        PCXPipeInRecord& in = PCXPipeIn[0];
        in.PipeHandle = 5;
        in.RecordPret = in.RecordEnCours = in.RecordDemarre = true;
        CrochetsCartouches().GestionBtn = [this](int c, int16_t code) {
            boutons << QStringLiteral("%1,%2").arg(c).arg(code);
        };
        // The recorder's meter procedures the ticks ran, as their entry traces show them.
        LogActif = true;
        TraceProcLog = true;
    }
    void TearDown() override {
        HandleZEDOvuda = nullptr;
        PCXPipeIn = {};
        TypeEntreeRecorder = {};
        ::Carte = TablesCarte{};
        PanneauEnregistreur().LabelRecordMaxDuration.Caption.clear();
        CrochetsCartouches().GestionBtn = nullptr;
        carte.reset();
        engine.reset();
        TestAvecRacine::TearDown();
    }
    // One tick at the card's position, the panel's length limit as the test sets it.
    void Tick(int32_t position) {
        carte->position = position;
        PanneauEnregistreur().LabelRecordMaxDuration.Caption = limite;
        TimerMain_Timer();
    }
    // The meter's two covers (twips) as the recorder's procedure set them, and as levels in dB give them.
    static QString Couvercles() {
        const ColonneGaucheMur& g = ColonneGauche();
        return QStringLiteral("%1,%2").arg(g.LabelVuMetre[0].Height).arg(g.LabelVuMetre[1].Height);
    }
    static QString Niveaux(int gauche, int droite) {
        return QStringLiteral("%1,%2")
            .arg(HauteurCouvercleVuMetre(gauche))
            .arg(HauteurCouvercleVuMetre(droite));
    }
    static qsizetype Affichages() {
        return ProceduresTracees({QStringLiteral("FrmMain:AfficherVuMetre")}).size();
    }

    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<CarteEnregistrement> carte;
    QString limite = QStringLiteral("60000");
    QStringList boutons;
};

TEST_F(EnregistreurTimerTest, ARecordingStopsOnTheFirstTickAtItsLimitPlus350) {
    Tick(60000);
    Tick(60349);
    EXPECT_TRUE(boutons.isEmpty());
    Tick(60350);
    EXPECT_EQ(boutons, QStringList{"0,15"});
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, QStringLiteral("1:00"));
}

TEST_F(EnregistreurTimerTest, WithoutALimitItNeverStopsByItself) {
    for (const char* l : {"", "0", "abc"}) {
        limite = QString::fromUtf8(l);
        Tick(10'000'000);
    }
    EXPECT_TRUE(boutons.isEmpty());
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, QStringLiteral("166:40"));
}

TEST_F(EnregistreurTimerTest, TheAnalogVuAddsTheInputGainOffsetAndTheLevelSlider) {
    ::Carte.LevelFeaturesIn[1].OffsetGain = 6.0f;
    ::Setup().SliderAnalogLevelIn.DefinitValeur(-10);
    Tick(1000);
    EXPECT_EQ(Couvercles(), Niveaux(-24, -35));
    PCXPipeIn[0].EntreeNumeriqueCochee = true;
    Tick(1100);
    EXPECT_EQ(Couvercles(), Niveaux(-20, -31));
    EXPECT_EQ(Affichages(), 2);
}

// Only a card recording that is running gets the chrono, the stop and the meters.
TEST_F(EnregistreurTimerTest, NothingForARecordingNotRunningOnTheCard) {
    carte->statut = 2;
    Tick(70000);
    carte->statut = 3;
    TypeEntreeRecorder[0] = 1;
    Tick(70000);
    TypeEntreeRecorder[0] = 2;
    PCXPipeIn[0].RecordDemarre = false;
    Tick(70000);
    EXPECT_TRUE(boutons.isEmpty());
    EXPECT_EQ(Affichages(), 0);
    EXPECT_TRUE(PanneauEnregistreur().LabelRecordChrono.Caption.isEmpty() ||
                PanneauEnregistreur().LabelRecordChrono.Caption == QStringLiteral("0:00"));
}

// The same step on the card's own record stream: the chrono follows what the card recorded from its
// null input, paced by the test's clock, and stands while the pipe is paused (status 5).
class EnregistreurTimerCarteTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 1;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        soundcard::CardProfile profil = soundcard::defaultCardProfile();
        profil.inputDevice = QStringLiteral("Null input (test tone)");
        carte = std::make_unique<soundcard::SimCardTools>(*engine, profil);
        carte->setRecordTimerEnabled(false);
        HandleZEDOvuda = carte.get();
        carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
        ZEDOvudaDisponible = InitToolsFait = true;
        ::Carte.NbMonoInput = 8;
        AllocatePipeIn(0, 0);
        TypeEntreeRecorder[0] = 2;
        PCXPipeInRecord& in = PCXPipeIn[0];
        in.RecordPret = in.RecordEnCours = in.RecordDemarre = true;
        CrochetsCartouches().GestionBtn = [](int, int16_t) {};
    }
    void TearDown() override {
        HandleZEDOvuda = nullptr;
        ZEDOvudaDisponible = InitToolsFait = false;
        PCXPipeIn = {};
        TypeEntreeRecorder = {};
        ::Carte = TablesCarte{};
        PanneauEnregistreur().LabelRecordMaxDuration.Caption.clear();
        CrochetsCartouches().GestionBtn = nullptr;
        carte.reset();
        engine.reset();
        TestAvecRacine::TearDown();
    }
    // Lets this much of the input through, 100 ms at a time, then runs the main timer once.
    void Passe(double secondes) {
        for (int i = 0; i < int(std::lround(secondes * 10)); ++i) {
            horloge.advanceMs(100);
            carte->pumpRecording();
        }
        TimerMain_Timer();
    }

    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
};

TEST_F(EnregistreurTimerCarteTest, TheChronoFollowsTheCardsRecordPositionAndStandsInPause) {
    const PCXPipeInRecord& in = PCXPipeIn[0];
    ASSERT_TRUE(in.PipeAlloue);
    const QString f = racine.Natif(QStringLiteral("C:\\chrono.s48"));
    ASSERT_NE(carte->TOOLStreamSetRecordFormatEx(in.PipeHandle, in.StreamHwnd[0], 0, 1, 0, 2, 256, 1, 0,
                                                 48000, 24576, 0),
              0);
    ASSERT_NE(carte->TOOLRecordFile(in.PipeHandle, in.StreamHwnd[0], f, 1, 1, 0, 0), 0);
    ASSERT_NE(carte->TOOLPipeStart(0, in.PipeHandle), 0);
    ASSERT_NE(carte->TOOLStreamStart(0, in.PipeHandle, in.StreamHwnd[0]), 0);
    Passe(2.6);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, QStringLiteral("0:03"));
    ASSERT_NE(carte->TOOLPipePause(0, in.PipeHandle, 1), 0);
    Passe(5.0);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, QStringLiteral("0:03"));
    ASSERT_NE(carte->TOOLPipePause(0, in.PipeHandle, 0), 0);
    Passe(2.0);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, QStringLiteral("0:05"));
    ASSERT_NE(carte->TOOLPipeStop(0, in.PipeHandle), 0);
}

class ImpulsionSeuleTest : public TestAvecRacine {};

struct CasImpulsion {
    int64_t ecoule;
    bool enService;
    bool relache;
};

class ImpulsionTest : public TestAvecRacine, public ::testing::WithParamInterface<CasImpulsion> {};

TEST_P(ImpulsionTest, TheSendOnRelayIsReleasedAfterMoreThan300msWhileTheCardServes) {
    const CasImpulsion c = GetParam();
    // The relay's box of the settings window, which the GPIO links send to the card.
    ControleCase& relais = ::Setup().ChckBoxP8R8Out[7];
    relais.DefinitValeur(1);
    CarteP8R8Active = c.enService;
    SortieSendOnEnCours = 7;
    DebutImpulsionSendOn = GetTickCount64();
    Horloge_().Avance(c.ecoule);
    TimerMain_Timer();
    EXPECT_EQ(relais.Valeur(), c.relache ? 0 : 1);
    EXPECT_EQ(DebutImpulsionSendOn == 0, c.relache);
}

INSTANTIATE_TEST_SUITE_P(Cas, ImpulsionTest,
                         ::testing::Values(CasImpulsion{300, true, false}, CasImpulsion{301, true, true},
                                           CasImpulsion{400, true, true}, CasImpulsion{400, false, false}));

TEST_F(ImpulsionSeuleTest, APulseWhoseCardWentOutOfServiceWaitsForItsReturn) {
    SortieSendOnEnCours = 0;
    ControleCase& relais = ::Setup().ChckBoxP8R8Out[0];
    relais.DefinitValeur(1);
    CarteP8R8Active = true;
    DebutImpulsionSendOn = GetTickCount64();
    CarteP8R8Active = false;
    Horloge_().Avance(1000);
    TimerMain_Timer();
    EXPECT_EQ(relais.Valeur(), 1);
    CarteP8R8Active = true;
    TimerMain_Timer();
    EXPECT_EQ(relais.Valeur(), 0);
}

} // namespace
