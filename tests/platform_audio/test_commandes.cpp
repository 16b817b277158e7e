// Transport commands reach the render thread through the output's queue: applied at the next block, in
// the order given, none lost when the queue is full, and what the caller reads right after each one is
// what the command leads to.

#include "moteur_test.h"
#include "platform/audioengine/null_device.h"
#include "support/attente_fil.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

using audioengine::PlayPlan;
using audioengine::StreamStatus;
using audioengine::Voice;
using sons_test::IndexDe;

namespace {

// Frames of the output from `debut` on whose index differs from the expected one.
int64_t Ecarts(const std::vector<float>& out, int64_t debut, int64_t premierIndex, int64_t n) {
    int64_t ecarts = 0;
    for (int64_t i = 0; i < n; ++i)
        if (IndexDe(out[size_t(2 * (debut + i))]) != premierIndex + i) ++ecarts;
    return ecarts;
}

// The null device paced by a clock the test moves, with one output of two streams.
struct StudioNul {
    explicit StudioNul(int decodeurs) : engine(Options(horloge, decodeurs)) {
        device = engine.openOutputDevice(engine.nullDeviceIndex(), &erreur);
        EXPECT_TRUE(device) << erreur.toStdString();
        if (device) {
            EXPECT_TRUE(device->attach(&pipe));
        }
    }
    ~StudioNul() {
        if (device) device->detach(&pipe);
    }
    static audioengine::EngineOptions Options(audioengine::ManualClock& horloge, int decodeurs) {
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.clock = &horloge;
        o.framesPerBuffer = 128;
        o.decoderThreads = decodeurs;
        return o;
    }
    // n periods, each rendered before the next; commands held back meanwhile go to the queue.
    void Periodes(int n) {
        for (int i = 0; i < n; ++i) {
            const int64_t avant = device->framesRendered();
            horloge.advanceNs(int64_t(128) * 1'000'000'000 / 48000 + 1);
            ASSERT_TRUE(AttendFil([&] { return device->framesRendered() > avant; }));
            pipe.flushHeld();
        }
    }

    audioengine::ManualClock horloge;
    audioengine::Engine engine;
    std::shared_ptr<audioengine::Device> device;
    audioengine::Mixer pipe{engine, 2, QStringLiteral("Pipe 0")};
    QString erreur;
};

} // namespace

// Commands given between two blocks wait for the next block and are applied there in their order: a
// pause taken back by a resume leaves not a frame out, a stop and a start go on from where it stood.
TEST_F(MoteurTest, DesCommandesEntreDeuxBlocsSAppliquentDansLOrdreAuBlocSuivant) {
    struct Cas {
        const char* nom;
        std::function<void(Voice&)> commandes;
        StreamStatus statut;
        bool continu; // the next block follows on frame for frame
    };
    const std::vector<Cas> cas = {
        {"pause, resume", [](Voice& v) { v.pause(), v.resume(); }, StreamStatus::Playing, true},
        {"pause, resume, pause", [](Voice& v) { v.pause(), v.resume(), v.pause(); }, StreamStatus::Paused,
         false},
        {"stop, play", [](Voice& v) { v.stop(0), v.play(false); }, StreamStatus::Playing, true},
        {"play, stop", [](Voice& v) { v.play(false), v.stop(0); }, StreamStatus::Stopped, false},
        {"stop with fade, stop at once", [](Voice& v) { v.stop(4800), v.stop(0); }, StreamStatus::Stopped,
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Demarre();
        const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
        ASSERT_TRUE(Flux().load(f, nullptr));
        ASSERT_TRUE(Flux().play(false));
        device->render(4800);
        c.commandes(Flux());
        EXPECT_EQ(Flux().status(), c.statut);
        device->render(4800);
        EXPECT_EQ(Flux().status(), c.statut);
        const auto out = Sortie();
        ASSERT_EQ(out.size(), size_t(2 * 9600));
        if (c.continu)
            EXPECT_EQ(Ecarts(out, 4800, 4800, 4800), 0);
        else
            EXPECT_EQ(sons_test::Crete(out, 2, 4800 + 240, 4800 - 240), 0.0f);
        TearDown();
        evenements.clear();
    }
}

// What a caller reads right after each command: the status it leads to and the position it gives.
TEST_F(MoteurTest, LeStatutEtLaPositionLusApresChaqueCommandeSontCeuxQuElleDonne) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    auto lu = [&](StreamStatus statut, int64_t position, const char* ou) {
        EXPECT_EQ(Flux().status(), statut) << ou;
        EXPECT_EQ(Flux().position(), position) << ou;
    };
    lu(StreamStatus::Loaded, 0, "load");
    ASSERT_TRUE(Flux().prepare({24000, 120000}));
    lu(StreamStatus::Loaded, 24000, "prepare");
    ASSERT_TRUE(Flux().play(false));
    lu(StreamStatus::Playing, 24000, "play");
    device->render(4800);
    lu(StreamStatus::Playing, 28800, "render");
    ASSERT_TRUE(Flux().pause());
    lu(StreamStatus::Paused, 28800, "pause");
    EXPECT_FALSE(Flux().pause());
    ASSERT_TRUE(Flux().resume());
    lu(StreamStatus::Playing, 28800, "resume");
    EXPECT_FALSE(Flux().resume());
    ASSERT_TRUE(Flux().seek(60000));
    lu(StreamStatus::Playing, 60000, "seek while playing");
    device->render(4800);
    lu(StreamStatus::Playing, 64800, "render after the seek");
    ASSERT_TRUE(Flux().seek(10000));
    lu(StreamStatus::Playing, 10000, "seek back while playing");
    device->render(4800);
    lu(StreamStatus::Playing, 14800, "render after the seek back");
    EXPECT_EQ(Flux().stop(4800), Voice::StopResult::Fading);
    lu(StreamStatus::Stopping, 14800, "stop with a fade");
    EXPECT_EQ(Flux().stop(9600), Voice::StopResult::Fading);
    EXPECT_TRUE(Flux().play(false)) << "a start while fading changes nothing";
    lu(StreamStatus::Stopping, 14800, "second stop");
    EXPECT_TRUE(Flux().finishFade());
    lu(StreamStatus::Stopped, 14800, "finishFade");
    EXPECT_FALSE(Flux().finishFade());
    EXPECT_EQ(Flux().stop(0), Voice::StopResult::NotPlaying);
    device->render(4800);
    lu(StreamStatus::Stopped, 14800, "render while stopped");
    EXPECT_EQ(sons_test::Crete(Sortie(), 2, 14400, 4800), 0.0f);
    ASSERT_TRUE(Flux().play(false));
    EXPECT_EQ(Flux().stop(0), Voice::StopResult::Stopped);
    lu(StreamStatus::Stopped, 14800, "play, stop");
    Flux().close();
    lu(StreamStatus::Empty, 0, "close");
    EXPECT_FALSE(Flux().play());
    EXPECT_EQ(Flux().stop(0), Voice::StopResult::Empty);
    EXPECT_FALSE(Flux().seek(100));
    device->render(4800);
    lu(StreamStatus::Empty, 0, "render while empty");
}

// A stream that reached its end reads Ended once the render published it; a new preparation takes it
// back to Stopped at once and plays from the new start.
TEST_F(MoteurTest, UnFluxFiniSeRelitEtRepartDuNouveauDebut) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(24000));
    ASSERT_TRUE(Flux().load(f, nullptr));
    ASSERT_TRUE(Flux().play(false));
    device->render(48000);
    EXPECT_EQ(Flux().status(), StreamStatus::Ended);
    EXPECT_EQ(Flux().stop(0), Voice::StopResult::NotPlaying);
    ASSERT_TRUE(Flux().prepare({1000, -1}));
    EXPECT_EQ(Flux().status(), StreamStatus::Stopped);
    EXPECT_EQ(Flux().position(), 1000);
    ASSERT_TRUE(Flux().play(false));
    device->render(4800);
    EXPECT_EQ(Ecarts(Sortie(), 48000, 1000, 4800), 0);
}

// A loop extended while it plays goes on from its end to the new end without a gap, whether the next
// pass was already decoded or not; an extension of a sound already over is refused.
TEST_F(MoteurTest, UneBoucleProlongeeEnJouantContinueJusquALaNouvelleFin) {
    for (const int64_t joueAvant : {int64_t(200), int64_t(9000)}) {
        SCOPED_TRACE(joueAvant);
        Demarre();
        const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
        ASSERT_TRUE(Flux().load(f, nullptr));
        const int64_t a = 30000, b = 40000, fin = 70000;
        ASSERT_TRUE(Flux().prepare({a, b, true, -1}));
        ASSERT_TRUE(Flux().play(false));
        device->render(joueAvant);
        ASSERT_TRUE(Flux().extend(fin));
        EXPECT_EQ(Flux().status(), StreamStatus::Playing);
        device->render(48000 * 2);
        const auto out = Sortie();
        const int64_t tour = b - a;
        // The pass now playing runs to its end, then the sound continues from there.
        const int64_t passes = joueAvant / tour + 1;
        const int64_t finBoucle = passes * tour;
        EXPECT_EQ(Ecarts(out, finBoucle - tour, a, tour), 0);
        EXPECT_EQ(Ecarts(out, finBoucle, b, fin - b), 0);
        EXPECT_EQ(sons_test::Crete(out, 2, finBoucle + (fin - b), 1000), 0.0f);
        EXPECT_EQ(Flux().status(), StreamStatus::Ended);
        EXPECT_FALSE(Flux().extend(fin + 1000));
        TearDown();
        evenements.clear();
    }
}

// A sound whose whole range is decoded (its end marker already in the ring) extended before the render
// reaches that end goes on past it; extended again while that hand-over is pending, it runs on to the
// second extension's end.
TEST_F(MoteurTest, UnePlageDejaDecodeeProlongeeVaJusquALaNouvelleFin) {
    Demarre(0);
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    ASSERT_TRUE(Flux().prepare({10, 12000})); // decoded again from 10, to its end
    ASSERT_TRUE(Flux().play(false));
    device->render(4800);
    ASSERT_TRUE(Flux().extend(30000));
    ASSERT_TRUE(Flux().extend(60000));
    device->render(48000 * 2);
    const auto out = Sortie();
    EXPECT_EQ(Ecarts(out, 0, 10, 60000 - 10), 0);
    EXPECT_EQ(sons_test::Crete(out, 2, 60000 - 10, 1000), 0.0f);
    EXPECT_EQ(Flux().status(), StreamStatus::Ended);
    EXPECT_EQ(Flux().underruns(), 0u);
}

// A loop cut short while it plays (extended to its own end, as when the operator turns the loop off) and
// then extended again once that first continuation is decoded to its end, before the render reached the
// hand-over: the second extension takes the first one's place and the sound runs on without a gap.
TEST_F(MoteurTest, UneSecondeProlongationRemplaceLaPremiereDejaDecodee) {
    const int64_t a = 20000, b = 60000, fin = 100000;
    for (const int64_t premiereFin : {b, int64_t(70000)}) {
        SCOPED_TRACE(premiereFin);
        Demarre(0); // no worker: the test decides when decoding ahead happens
        const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
        ASSERT_TRUE(Flux().load(f, nullptr));
        ASSERT_TRUE(Flux().prepare({a, b, true, -1}));
        ASSERT_TRUE(Flux().play(false));
        device->render(2000);
        auto remplit = [&] {
            do
                ASSERT_TRUE(Flux().fillSome());
            while (Flux().wantsFill());
        };
        remplit(); // the ring is full, the next pass begun: the hand-over waits at the loop's wrap
        ASSERT_TRUE(Flux().extend(premiereFin));
        device->render(30000); // still in the pass, and room for the continuation
        remplit();             // the continuation is decoded to its own end
        ASSERT_TRUE(Flux().extend(fin));
        device->render(48000 * 2);
        const auto out = Sortie();
        EXPECT_EQ(Ecarts(out, 0, a, b - a), 0);
        EXPECT_EQ(Ecarts(out, b - a, b, fin - b), 0);
        EXPECT_EQ(sons_test::Crete(out, 2, fin - a, 1000), 0.0f);
        EXPECT_EQ(Flux().status(), StreamStatus::Ended);
        TearDown();
        evenements.clear();
    }
}

// On the null device paced by a clock that stands still, the render takes nothing: a burst of commands
// far beyond the queue's size waits, in order, and reaches the render once the clock moves on. Every
// read in between gives what the last command leads to.
TEST(CommandesMoteur, UneRafaleAuDelaDeLaFileNePerdRienEtGardeSonOrdre) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath("c.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(f, sons_test::Constant(0.5f, 10)));
    StudioNul studio(1);
    ASSERT_TRUE(studio.device);
    audioengine::Mixer& pipe = studio.pipe;
    auto periodes = [&](int n) { studio.Periodes(n); };
    Voice& v = pipe.stream(0);
    QString erreur;
    ASSERT_TRUE(v.load(f, &erreur)) << erreur.toStdString();
    ASSERT_TRUE(v.play(false));
    periodes(4);
    EXPECT_GT(v.takePeaks().first, 0.4f);

    // 1 001 commands while the render stands still: the last one a pause.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(v.pause());
        ASSERT_EQ(v.status(), StreamStatus::Paused);
        ASSERT_TRUE(v.resume());
        ASSERT_EQ(v.status(), StreamStatus::Playing);
    }
    ASSERT_TRUE(v.pause());
    EXPECT_EQ(v.status(), StreamStatus::Paused);
    EXPECT_GT(pipe.heldCommands(), 0u);

    for (int i = 0; i < 40 && pipe.heldCommands() > 0; ++i)
        periodes(1);
    EXPECT_EQ(pipe.heldCommands(), 0u);
    periodes(4); // the last commands applied, and the pause's short ramp
    v.takePeaks();
    const int64_t figee = v.position();
    periodes(8);
    EXPECT_EQ(v.takePeaks().first, 0.0f) << "the burst's last command, a pause, holds";
    EXPECT_EQ(v.status(), StreamStatus::Paused);
    EXPECT_EQ(v.position(), figee);
    ASSERT_TRUE(v.resume());
    periodes(4);
    EXPECT_GT(v.takePeaks().first, 0.4f);
}

// A start given right after a load, while the render has still to take the load and the ring is full
// of what was decoded before, sounds from the next block: from the sound's start or from a cue, with
// no underrun counted. The decoded data left void must not take the room the new start needs.
TEST(CommandesMoteur, UnDepartJusteApresUnChargementSonneDesLeBlocSuivant) {
    QTemporaryDir dossier;
    const QString a = dossier.filePath("a.wav"), b = dossier.filePath("b.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(a, sons_test::Constant(0.5f, 10)));
    ASSERT_TRUE(sons_test::EcritWavFlottant(b, sons_test::SignalIndex(48000 * 10)));
    for (const int64_t depart : {int64_t(0), int64_t(24000)}) {
        SCOPED_TRACE(depart);
        StudioNul studio(0); // no worker: the test decides when decoding ahead happens
        ASSERT_TRUE(studio.device);
        auto periode = [&] { studio.Periodes(1); };
        Voice& v = studio.pipe.stream(0);
        QString erreur;
        auto remplit = [&] {
            do
                ASSERT_TRUE(v.fillSome());
            while (v.wantsFill());
        };
        ASSERT_TRUE(v.load(a, &erreur)) << erreur.toStdString();
        ASSERT_TRUE(v.play(false));
        periode();
        remplit();
        // The cart is ejected and loaded again between two blocks, and the new sound decoded ahead.
        ASSERT_EQ(v.stop(0), Voice::StopResult::Stopped);
        ASSERT_TRUE(v.load(b, &erreur)) << erreur.toStdString();
        remplit();
        ASSERT_TRUE(v.prepare({depart, -1}));
        ASSERT_TRUE(v.play(false));
        periode();
        EXPECT_EQ(v.status(), StreamStatus::Playing);
        EXPECT_EQ(v.position(), depart + 128);
        EXPECT_EQ(v.underruns(), 0u);
    }
}
