// The audio engine's figures: how soon a start is heard, how many streams one core renders, how fast a
// long MP3 is ready to start, and what a loaded stream costs in memory; and the first sound load of a
// run beside the later ones, in the engine (a card file, an MP3, a WAV) and in the program (the first
// cart loaded and armed once the main window shows, on the demo station); a cart armed at 2:59:40 of a
// three-hour sound beside one armed at 0; an MP3 with a cover picture beside one without. Each figure is printed as
// "name: value unit"; the program fails when one misses its target.

#include "boucle_ffmpeg.h"
#include "carts/boite_code_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/colonnes_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/audioengine/decoder.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mix_kernel.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/offline_device.h"
#include "platform/audioengine/voice.h"
#include "platform/player/amp3dj.h"
#include "platform/soundcard/engine_card_tools.h"
#include "rapport_lignes.h"
#include "state_machine/machine_etats.h"
#include "station_bench.h"
#include "station_demo.h"
#include "support/serveur_jack.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <jack/jack.h>
#include <map>
#include <random>
#include <sched.h>
#include <thread>
#include <unistd.h>

#ifdef ZQ3_GSTREAMER
#include <gst/gst.h>
#endif

namespace {

struct Chiffre {
    std::string nom;
    double valeur;
    const char* unite;
    bool atteint;
};
std::vector<Chiffre>& Chiffres() {
    static std::vector<Chiffre> c;
    return c;
}
void Note(const std::string& nom, double valeur, const char* unite, bool atteint) {
    Chiffres().push_back({nom, valeur, unite, atteint});
}

QTemporaryDir& Dossier() {
    static QTemporaryDir d;
    return d;
}

QString Genere(const QString& nom, const QStringList& codage, double secondes, int rate) {
    const QString f = Dossier().filePath(nom);
    if (QFile::exists(f)) return f;
    QProcess p;
    p.start(
        "ffmpeg",
        QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    QStringLiteral("sine=frequency=997:sample_rate=%1:duration=%2").arg(rate).arg(secondes),
                    "-ac", "2"} +
            codage + QStringList{f});
    p.waitForFinished(300000);
    return f;
}

// Resident memory of the process, bytes.
double Resident() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> champs = f.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

bool Attend(const std::function<bool()>& c) {
    QDeadlineTimer limite(30000);
    while (!c()) {
        if (limite.hasExpired()) return false;
        QThread::usleep(100);
    }
    return true;
}

// A start issued between two periods of the null device (48 kHz, 128 frames) is heard from the first
// frame of the next period: the delay is what is left of the current period, at most one period.
void LatenceDeDemarrage(benchmark::State& state) {
    audioengine::ManualClock horloge;
    audioengine::EngineOptions o;
    o.clock = &horloge;
    o.realDevices = false;
    o.framesPerBuffer = 128;
    audioengine::Engine engine(o);
    Amp3dj player(0, engine);
    const QString son = Genere("constant.wav", {"-c:a", "pcm_s16le"}, 5, 48000);
    player.InitDJSystem(4, 0, 0, 0, 0, 0);
    audioengine::Device* device = player.Output()->device();
    const double periode = 128.0 * 1e9 / 48000.0;
    int64_t periodes = 1; // the device renders period 0 when it starts
    Attend([&] { return device->framesRendered() >= 128; });
    double pire = 0.0;
    bool toujoursLaPeriodeSuivante = true;
    for (auto _ : state) {
        for (int essai = 1; essai <= 20; ++essai) {
            player.LoadSoundFast(0, son);
            const double fraction = essai / 21.0;
            const double emission = (double(periodes - 1) + fraction) * periode; // inside the last period
            horloge.advanceNs(int64_t(emission) - horloge.nowNs());
            player.PlaySound(0);
            horloge.advanceNs(int64_t(std::ceil(double(periodes) * periode)) - horloge.nowNs());
            ++periodes;
            Attend([&] { return device->framesRendered() >= periodes * 128; });
            // Heard in the next period means the whole of that period played.
            double position = 0;
            player.GetSoundPositionEx(0, position, 0);
            const int32_t joue = int32_t(std::lround(position * 48.0));
            if (joue != 128) toujoursLaPeriodeSuivante = false;
            const double delaiMs = (double(periodes - 1) * periode - emission) / 1e6 + (128 - joue) / 48.0;
            pire = std::max(pire, delaiMs);
            player.StopSound(0, 0);
        }
    }
    state.counters["pire_ms"] = pire;
    Note("start_latency_worst", pire, "ms", toujoursLaPeriodeSuivante && pire <= 128.0 / 48.0 + 1e-6);
    Note("start_latency_period", 128.0 / 48.0, "ms", true);
}
BENCHMARK(LatenceDeDemarrage)->Iterations(1)->Unit(benchmark::kMillisecond);

// 300 starts of a loaded stream on the device, each after the block that played the one before (and,
// `auHasard`, after a random part of a period more); the ms from each start to its first frame heard
// (rendered, and past the device's output latency), sorted; with `rendu`, to its first frame
// rendered. `avant` runs before each.
std::vector<double> Demarrages(audioengine::Voice& flux, const audioengine::Device& device, bool auHasard,
                               const std::function<void()>& avant, bool rendu = false) {
    std::vector<double> delais;
    const int64_t periodeNs = int64_t(device.framesPerBuffer()) * 1000000000 / int64_t(device.sampleRate());
    std::mt19937 hasard(20261219);
    std::uniform_int_distribution<int64_t> moment(0, periodeNs - 1);
    for (int essai = 0; essai < 300; ++essai) {
        flux.stop(0);
        flux.prepare({0, -1});
        avant();
        if (auHasard) {
            QElapsedTimer attente;
            attente.start();
            const int64_t ns = moment(hasard);
            while (attente.nsecsElapsed() < ns)
                std::this_thread::yield();
        }
        QElapsedTimer t;
        t.start();
        flux.play(false);
        // The bound only ends a device that stopped rendering.
        while ((rendu ? flux.renderedPosition() : flux.position()) == 0 && t.elapsed() < 5000)
            std::this_thread::yield();
        delais.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(delais.begin(), delais.end());
    return delais;
}

// Command to first sample on the null device paced by the real clock, at the default period: from a
// start to the moment the render block that plays its first frame is done, over 300 starts (median,
// 95th percentile and worst). Each start follows the block that played the one before: it falls at the
// start of a period. With `occupe`, a decoder worker is filling another stream of the pipe at every
// start (that stream sent to a new place just before). With `auHasard`, each start waits a random part
// of a period first, as an operator's click falls anywhere in one: that worst is what the air meets, so
// it has no goal of the aligned starts' kind and is printed in periods too. The engine runs as the
// program runs it (its render thread asks for real-time priority). Goal of the aligned starts: worst
// within one period (2.7 ms at 128 frames).
void LatenceHorlogeReelle(benchmark::State& state, bool occupe, bool auHasard) {
    audioengine::EngineOptions o;
    o.realDevices = false;
    audioengine::Engine engine(o);
    audioengine::Mixer pipe(engine, 2, QStringLiteral("Pipe 0"));
    QString pourquoi;
    const auto device = engine.openOutputDevice(engine.nullDeviceIndex(), &pourquoi);
    if (!device || !device->attach(&pipe)) {
        state.SkipWithError("no null device");
        return;
    }
    const QString son = Genere("constant.wav", {"-c:a", "pcm_s16le"}, 5, 48000);
    const QString autre = Genere("long.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 240, 48000);
    audioengine::Voice& flux = pipe.stream(0);
    audioengine::Voice& occupant = pipe.stream(1);
    if (!flux.load(son, &pourquoi) || (occupe && !occupant.load(autre, &pourquoi))) {
        state.SkipWithError("not loaded");
        return;
    }
    std::vector<double> delais;
    int64_t place = 0;
    for (auto _ : state)
        delais = Demarrages(flux, *device, auHasard, [&] {
            if (occupe) occupant.seek(place = (place + 48000 * 7) % (48000 * 230));
        });
    const double periode = double(device->framesPerBuffer()) * 1000.0 / double(device->sampleRate());
    const double mediane = delais.empty() ? 0.0 : delais[delais.size() / 2];
    const double p95 = delais.empty() ? 0.0 : delais[delais.size() * 95 / 100];
    const double pire = delais.empty() ? 0.0 : delais.back();
    const std::string nom =
        std::string(auHasard ? "start_random_moment" : "start_real_clock") + (occupe ? "_worker_busy" : "");
    Note(nom + "_median", mediane, "ms", auHasard || mediane <= periode);
    Note(nom + "_p95", p95, "ms", true);
    Note(nom + "_worst", pire, "ms", auHasard || pire <= periode);
    if (auHasard) Note(nom + "_worst_in_periods", pire / periode, "periods", true);
    Note(nom + "_period", periode, "ms", true);
    const bool tempsReel = device->renderPriority() == audioengine::RenderPriority::RealTime;
    Note(nom + "_render_thread_real_time", tempsReel ? 1.0 : 0.0, "", true);
}
BENCHMARK_CAPTURE(LatenceHorlogeReelle, libre, false, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LatenceHorlogeReelle, decodeur_occupe, true, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LatenceHorlogeReelle, au_hasard, false, true)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real back-ends of a station: a JACK server of the bench's own (jackd on its dummy back-end, 48 kHz,
// 128 frames) and an ALSA PCM that takes what it is given at a card's pace (the tests' recording PCM,
// writing nowhere). The ALSA configuration is the bench's alone.
struct PileReelle {
    explicit PileReelle(bool jack) {
        QFile conf(Dossier().filePath("asound.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write(
                QStringLiteral("pcm_type.zq3enreg { lib \"%1\" }\n"
                               "pcm.zq3banc { type zq3enreg file \"/dev/null\" format \"FLOAT_LE\" }\n"
                               "pcm.default { type zq3enreg file \"/dev/null\" format \"FLOAT_LE\" }\n")
                    .arg(QStringLiteral(ZQ3_PCM_ENREGISTREUR))
                    .toUtf8());
        conf.close();
        qputenv("ALSA_CONFIG_PATH", conf.fileName().toUtf8());
        if (jack && !serveur.Demarre()) return;
        audioengine::EngineOptions o;
        o.clientName = NomClientJack(QStringLiteral("ZQ3_Rotalier"));
        o.framesPerBuffer = 128;
        engine = std::make_unique<audioengine::Engine>(o);
        const QString nom =
            jack ? QStringLiteral("JACK Audio Connection Kit: system") : QStringLiteral("ALSA: zq3banc");
        const auto liste = engine->outputDevices();
        for (int i = 0; i < liste.size(); ++i)
            if (liste[i].name == nom) device = engine->openOutputDevice(i, nullptr);
    }
    ServeurJack serveur{false}; // the server's own default mode, as a station runs it
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::Device> device;
};

// Command to first sample at random moments, as LatenceHorlogeReelle's `au_hasard`, on a real
// back-end: the same starts, heard through JACK's process callback or ALSA's writes.
void LatenceAuHasardReelle(benchmark::State& state, bool jack) {
    PileReelle pile(jack);
    const std::string nom = jack ? "start_random_moment_jack" : "start_random_moment_alsa";
    if (!pile.device) {
        Note(nom + "_device", 0, "not opened", false);
        state.SkipWithError("no device");
        return;
    }
    audioengine::Mixer pipe(*pile.engine, 1, QStringLiteral("Pipe 0"));
    pile.device->attach(&pipe);
    const QString son = Genere("constant.wav", {"-c:a", "pcm_s16le"}, 5, 48000);
    audioengine::Voice& flux = pipe.stream(0);
    QString pourquoi;
    if (!flux.load(son, &pourquoi)) {
        state.SkipWithError("not loaded");
        return;
    }
    std::vector<double> delais, rendus;
    for (auto _ : state) {
        delais = Demarrages(flux, *pile.device, true, [] {});
        rendus = Demarrages(
            flux, *pile.device, true, [] {}, true);
    }
    pile.device->detach(&pipe);
    // What the back-end itself takes (command to first frame rendered), apart from the latency the
    // device declares after it (its buffer, or the JACK server's).
    Note(nom + "_rendered_median", rendus[rendus.size() / 2], "ms", true);
    Note(nom + "_rendered_worst", rendus.back(), "ms", true);
    Note(nom + "_declared_output_latency", 1000.0 * double(pile.device->outputLatencyFrames()) / 48000.0,
         "ms", true);
    const double periode =
        double(pile.device->framesPerBuffer()) * 1000.0 / double(pile.device->sampleRate());
    Note(nom + "_median", delais[delais.size() / 2], "ms", true);
    Note(nom + "_p95", delais[delais.size() * 95 / 100], "ms", true);
    Note(nom + "_worst", delais.back(), "ms", true);
    Note(nom + "_worst_in_periods", delais.back() / periode, "periods", true);
    Note(nom + "_period", periode, "ms", true);
}
BENCHMARK_CAPTURE(LatenceAuHasardReelle, jack, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LatenceAuHasardReelle, alsa, false)->Iterations(1)->Unit(benchmark::kMillisecond);

// A JACK client of the bench's own that listens to ports of the program's client and notes, in the
// server's frame time, the first frame above silence that each carries once it is told to listen.
class GuetteurJack {
public:
    explicit GuetteurJack(int ports) {
        jack_status_t statut{};
        client_ = jack_client_open(NomClientJack(QStringLiteral("zq3guet")).toUtf8().constData(),
                                   JackNoStartServer, &statut);
        if (!client_) return;
        for (int i = 0; i < ports && i < kPorts; ++i)
            ports_.push_back(jack_port_register(client_, QStringLiteral("in_%1").arg(i).toUtf8().constData(),
                                                JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        jack_set_process_callback(client_, &GuetteurJack::Process, this);
        actif_ = jack_activate(client_) == 0;
    }
    // Connects its ports to those given, in order, once they are there (the program makes its own on
    // its link's thread); false when they are not there within 10 s.
    bool Connecte(const QStringList& ports) {
        if (!actif_) return false;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < ports.size() && i < int(ports_.size());) {
            const QByteArray source = ports[i].toUtf8();
            if (jack_port_by_name(client_, source.constData()) &&
                jack_connect(client_, source.constData(), jack_port_name(ports_[size_t(i)])) == 0) {
                ++i;
                continue;
            }
            if (t.elapsed() > 10000) return false;
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        return true;
    }
    ~GuetteurJack() {
        if (client_) jack_client_close(client_);
    }
    // The server's frame time now, as a command given now meets it.
    int64_t Maintenant() const { return int64_t(jack_frame_time(client_)); }
    // Listens to port i from now on: its next sound's first frame.
    void Ecoute(int i) {
        debut_[size_t(i)].store(-1, std::memory_order_relaxed);
        ecoute_[size_t(i)].store(true, std::memory_order_release);
    }
    // The frame time of that first frame, -1 while none came.
    int64_t Entendu(int i) const { return debut_[size_t(i)].load(std::memory_order_acquire); }
    // Whether port i carried only silence over the last period.
    bool Silence(int i) const { return silence_[size_t(i)].load(std::memory_order_acquire); }

private:
    static constexpr int kPorts = 4;
    static int Process(jack_nframes_t n, void* moi) {
        auto* g = static_cast<GuetteurJack*>(moi);
        const int64_t cycle = int64_t(jack_last_frame_time(g->client_));
        for (size_t i = 0; i < g->ports_.size(); ++i) {
            const auto* b = static_cast<const float*>(jack_port_get_buffer(g->ports_[i], n));
            int premier = -1;
            for (jack_nframes_t k = 0; k < n && premier < 0; ++k)
                if (std::fabs(b[k]) > 1e-4f) premier = int(k);
            g->silence_[i].store(premier < 0, std::memory_order_release);
            if (premier >= 0 && g->ecoute_[i].load(std::memory_order_acquire)) {
                g->ecoute_[i].store(false, std::memory_order_relaxed);
                g->debut_[i].store(cycle + premier, std::memory_order_release);
            }
        }
        return 0;
    }
    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> ports_;
    std::array<std::atomic<bool>, kPorts> ecoute_{};
    std::array<std::atomic<int64_t>, kPorts> debut_{};
    std::array<std::atomic<bool>, kPorts> silence_{};
    bool actif_ = false;
};

// A cart on a card pipe beside a cart on a player pipe, on one engine on the bench's JACK server (48 kHz,
// 128 frames): each round arms both the way the program arms a cart (the card's TOOLPlayFile in its
// "load silent" mode, the player's LoadSoundFast), lets the arm settle, then gives each its start command
// in turn (TOOLStreamStart, PlaySound), the order swapped every round. A client of the bench's own
// listening to both outputs' ports notes the first frame above silence; the figure is its frame time less
// the command's, plus the server's declared playback latency: from the command to the sound heard.
// Goal: the card's median within one period of the player's.
void CarteAcotePlayerJack(benchmark::State& state, const QString& son, const std::string& nom) {
    PileReelle pile(true);
    if (!pile.device) {
        Note(nom + "_device", 0, "not opened", false);
        state.SkipWithError("no device");
        return;
    }
    Amp3dj player(0, *pile.engine);
    player.InitDJSystemOn(4, pile.device);
    soundcard::EngineCardTools carte(*pile.engine, soundcard::defaultCardProfile(), [&](int, QString*) {
        return soundcard::EngineCardTools::PairOutput{pile.device, 0, false};
    });
    int16_t canal = 1;
    int32_t pipe = 0;
    carte.TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    if (carte.TOOLAllocatePipeEx(2, canal, 8, 0, 64, 0, 0, 0, 0, pipe) == 0 ||
        carte.TOOLPipeStart(pipe, 0) == 0) {
        Note(nom + "_card_pipe", 0, "not allocated", false);
        state.SkipWithError("no card pipe");
        return;
    }
    const QString client = NomClientJack(QStringLiteral("ZQ3_Rotalier"));
    GuetteurJack guetteur(2);
    if (!guetteur.Connecte({client + ":pair0_L", client + ":pipe0_L"})) {
        Note(nom + "_listener", 0, "not connected", false);
        state.SkipWithError("no listener");
        return;
    }
    constexpr int kCarte = 0, kPlayer = 1;
    const double latence = double(pile.device->outputLatencyFrames());
    const double parMs = double(pile.device->sampleRate()) / 1000.0;
    std::vector<double> delais[2];
    bool toutEntendu = true;
    auto attendSilence = [&](int i) {
        QElapsedTimer t;
        t.start();
        while (!guetteur.Silence(i) && t.elapsed() < 2000)
            QThread::msleep(2);
    };
    auto arme = [&](int i) {
        if (i == kCarte)
            carte.TOOLPlayFile(pipe, 1, son, 1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0.0f, 0);
        else
            player.LoadSoundFast(0, son);
    };
    auto lance = [&](int i) {
        attendSilence(i);
        guetteur.Ecoute(i);
        const int64_t commande = guetteur.Maintenant();
        if (i == kCarte)
            carte.TOOLStreamStart(pipe, 0, 1);
        else
            player.PlaySound(0);
        QElapsedTimer t;
        t.start();
        while (guetteur.Entendu(i) < 0 && t.elapsed() < 2000)
            QThread::usleep(200);
        const int64_t entendu = guetteur.Entendu(i);
        if (entendu < 0) {
            toutEntendu = false;
            return;
        }
        delais[i].push_back((double(entendu - commande) + latence) / parMs);
    };
    auto arrete = [&](int i) {
        if (i == kCarte) {
            carte.TOOLStreamStop(pipe, 0, 1, 0);
        } else {
            player.StopSound(0, 0);
            player.CloseSound(0);
        }
    };
    for (auto _ : state) {
        for (int tour = 0; tour < 20; ++tour) {
            const int premier = tour % 2 == 0 ? kCarte : kPlayer;
            for (const int i : {premier, 1 - premier}) {
                arme(i);
                // The arm is over before the operator's command, as on the air.
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 300)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                lance(i);
                QThread::msleep(30);
                arrete(i);
                QCoreApplication::processEvents();
            }
        }
    }
    pile.device->detach(player.Output());
    const double periode = double(pile.device->framesPerBuffer()) / parMs;
    auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto pire = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    const double mc = mediane(delais[kCarte]), mp = mediane(delais[kPlayer]);
    Note(nom + "_card_median", mc, "ms", toutEntendu);
    Note(nom + "_card_worst", pire(delais[kCarte]), "ms", true);
    Note(nom + "_player_median", mp, "ms", toutEntendu);
    Note(nom + "_player_worst", pire(delais[kPlayer]), "ms", true);
    Note(nom + "_card_over_player", mp > 0 ? mc / mp : 0.0, "ratio", true);
    Note(nom + "_card_minus_player_in_periods", (mc - mp) / periode, "periods", mc - mp <= periode);
    Note(nom + "_period", periode, "ms", true);
    Note(nom + "_declared_output_latency", latence / parMs, "ms", true);
}
void CarteAcotePlayerJackWav(benchmark::State& state) {
    CarteAcotePlayerJack(state, Genere("constant.wav", {"-c:a", "pcm_s16le"}, 5, 48000),
                         "card_beside_player_jack_wav");
}
BENCHMARK(CarteAcotePlayerJackWav)->Iterations(1)->Unit(benchmark::kMillisecond);
void CarteAcotePlayerJackMp3(benchmark::State& state) {
    CarteAcotePlayerJack(state, Genere("trente.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 30, 44100),
                         "card_beside_player_jack_mp3");
}
BENCHMARK(CarteAcotePlayerJackMp3)->Iterations(1)->Unit(benchmark::kMillisecond);

// Five carts playing together on JACK at 128 frames for 60 s of real time: the device's underruns
// (xruns) and the streams' own (a decoder falling behind). A loaded machine (other builds) shows in
// the first; the second should stay at 0.
void SousRemplissagesJack(benchmark::State& state) {
    PileReelle pile(true);
    if (!pile.device) {
        Note("jack_5_carts_60s_device", 0, "not opened", false);
        state.SkipWithError("no device");
        return;
    }
    audioengine::Mixer pipe(*pile.engine, 5, QStringLiteral("Pipe 0"));
    pile.device->attach(&pipe);
    const QString son = Genere("soixante.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 65, 44100);
    for (int s = 0; s < 5; ++s) {
        pipe.stream(s).load(son, nullptr);
        pipe.stream(s).setGainDb(-20.0f, 0);
    }
    const uint64_t avant = pile.device->underruns();
    for (auto _ : state) {
        for (int s = 0; s < 5; ++s)
            pipe.stream(s).play(false);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000)
            QThread::msleep(100);
    }
    uint64_t flux = 0;
    for (int s = 0; s < 5; ++s)
        flux += pipe.stream(s).underruns();
    Note("jack_5_carts_60s_device_underruns", double(pile.device->underruns() - avant), "", true);
    Note("jack_5_carts_60s_stream_underruns", double(flux), "", flux == 0);
    Note("jack_5_carts_60s_period", pile.device->framesPerBuffer(), "frames", true);
    pile.device->detach(&pipe);
}
BENCHMARK(SousRemplissagesJack)->Iterations(1)->Unit(benchmark::kMillisecond);

// The clip of the mix to full scale over `samples` samples (one period of a device), ns a pass: the
// best of 20 runs of 10000 passes, over overs of both signs.
double NoyauEcreteurNs(int samples) {
    const auto n = static_cast<size_t>(samples);
    std::vector<float> source(n), tampon(n);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 3.0f * std::sin(float(i) * 0.01f);
    double meilleur = 1e18;
    for (int run = 0; run < 20; ++run) {
        constexpr int kPasses = 10000;
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < kPasses; ++k) {
            std::copy(source.begin(), source.end(), tampon.begin());
            audioengine::ClipToFullScale(tampon.data(), tampon.size());
            benchmark::DoNotOptimize(tampon.data());
        }
        const double copieEtEcreteur = double(t.nsecsElapsed());
        t.restart();
        for (int k = 0; k < kPasses; ++k) {
            std::copy(source.begin(), source.end(), tampon.begin());
            benchmark::DoNotOptimize(tampon.data());
        }
        meilleur = std::min(meilleur, std::max(0.0, copieEtEcreteur - double(t.nsecsElapsed())) / kPasses);
    }
    return meilleur;
}

// 96 streams (4 outputs of 24) playing at once, rendered offline on one core, beside the same render
// without the clip of the mix to full scale (as it was before overs were clipped) and beside the plain
// FFmpeg loop over the same file. The three take turns, three rounds of 20 s each, and the best round of
// each is compared: a neighbour's burst on a shared machine then spoils one round, not the figure. The
// clip's own cost, far below that noise (and below the decodes that fall in one slice of a render and
// not in another), is timed on its own: the kernel over one period of the device, as the render runs
// it, against the render's time per period.
void Rendu96Flux(benchmark::State& state, const QString& son, const std::string& nom, double cible) {
    constexpr int kTours = 3;
    constexpr double kSecondesParTour = 20.0;
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 0; // every decode happens in the render, on the one core
    audioengine::Engine engine(o);
    audioengine::OfflineDevice device(engine, 256);
    std::vector<std::unique_ptr<audioengine::Mixer>> pipes;
    for (int p = 0; p < 4; ++p) {
        pipes.push_back(std::make_unique<audioengine::Mixer>(engine, 24, QStringLiteral("Pipe %1").arg(p)));
        device.attach(pipes.back().get());
        for (int s = 0; s < 24; ++s) {
            pipes.back()->stream(s).load(son, nullptr);
            pipes.back()->stream(s).setGainDb(-40.0f, 0);
            pipes.back()->stream(s).play(false);
        }
    }
    auto rendu = [&](bool ecreteur, double secondes) {
        device.setClipToFullScale(ecreteur);
        QElapsedTimer t;
        t.start();
        device.render(int64_t(48000 * secondes));
        return double(t.nsecsElapsed()) / 1e9;
    };
    double moteur = 1e9, sansEcreteur = 1e9, boucle = 1e9;
    for (auto _ : state) {
        double total = 0;
        for (int tour = 0; tour < kTours; ++tour) {
            const double s = rendu(true, kSecondesParTour);
            total += s;
            moteur = std::min(moteur, s);
            sansEcreteur = std::min(sansEcreteur, rendu(false, kSecondesParTour));
            // The plain FFmpeg loop over the same file, in the same process and on the same core.
            const double b = BoucleDecodageMixage(son, 96, kSecondesParTour, 256);
            if (b <= 0) {
                Note(nom + "_plain_ffmpeg_loop", 0, "x_realtime", false);
                return;
            }
            boucle = std::min(boucle, b);
        }
        state.SetIterationTime(total);
    }
    device.setClipToFullScale(true);
    const double periodes = 48000 * kSecondesParTour / device.framesPerBuffer();
    const double noyau = NoyauEcreteurNs(device.framesPerBuffer() * device.channels());
    uint64_t sousRemplissages = 0;
    for (auto& p : pipes)
        for (int s = 0; s < 24; ++s)
            sousRemplissages += p->stream(s).underruns();
    Note(nom, kSecondesParTour / moteur, "x_realtime",
         kSecondesParTour / moteur >= cible && sousRemplissages == 0);
    Note(nom + "_unclipped", kSecondesParTour / sansEcreteur, "x_realtime", true);
    Note(nom + "_plain_ffmpeg_loop", kSecondesParTour / boucle, "x_realtime", true);
    Note(nom + "_share_of_loop", boucle / moteur, "", true);
    Note(nom + "_unclipped_share_of_loop", boucle / sansEcreteur, "", true);
    Note(nom + "_clip_kernel_per_period", noyau, "ns", true);
    Note(nom + "_clip_share_of_render", 100.0 * noyau / (moteur * 1e9 / periodes), "percent", true);
}

void Rendu96FluxWav(benchmark::State& state) {
    Rendu96Flux(state, Genere("rendu.wav", {"-c:a", "pcm_s16le"}, 150, 48000), "render_96_streams_wav", 20.0);
}
void Rendu96FluxMp3(benchmark::State& state) {
    Rendu96Flux(state, Genere("rendu44.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 150, 44100),
                "render_96_streams_mp3_44k", 4.0);
}
void Rendu96FluxMp3a48(benchmark::State& state) {
    Rendu96Flux(state, Genere("rendu48.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 150, 48000),
                "render_96_streams_mp3_48k", 4.0);
}

// A player on the offline device, as the load figures use it.
struct LecteurHorsLigne {
    static audioengine::EngineOptions Options() {
        audioengine::EngineOptions o;
        o.realDevices = false;
        return o;
    }
    LecteurHorsLigne()
        : engine(Options()), device(std::make_shared<audioengine::OfflineDevice>(engine, 256)) {
        player.InitDJSystemOn(4, device);
    }
    // One LoadSoundFast, in ms; its result in resultat.
    double Charge(const QString& son, int32_t& resultat) {
        QElapsedTimer t;
        t.start();
        resultat = player.LoadSoundFast(0, son);
        return double(t.nsecsElapsed()) / 1e6;
    }
    audioengine::Engine engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    Amp3dj player{0, engine};
};

// LoadSoundFast of a 4-minute file, ready to start.
void ChargementRapide(benchmark::State& state, const QString& son, const std::string& nom) {
    LecteurHorsLigne l;
    Amp3dj& player = l.player;
    double total = 0, pire = 0;
    int n = 0;
    for (auto _ : state) {
        int32_t r = 0;
        const double ms = l.Charge(son, r);
        if (r != 0) state.SkipWithError("not loaded");
        total += ms;
        pire = std::max(pire, ms);
        ++n;
        state.PauseTiming();
        player.CloseSound(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    Note(nom + "_mean", total / std::max(1, n), "ms", total / std::max(1, n) <= 20.0);
    Note(nom + "_worst", pire, "ms", true);
}

void ChargementRapideMp3(benchmark::State& state) {
    ChargementRapide(state, Genere("quatre_minutes.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 240, 44100),
                     "load_sound_fast_mp3_4min");
}
BENCHMARK(ChargementRapideMp3)->Iterations(30)->Unit(benchmark::kMillisecond);

void ChargementRapideWav(benchmark::State& state) {
    ChargementRapide(state, Genere("quatre_minutes.wav", {"-c:a", "pcm_s16le"}, 240, 48000),
                     "load_sound_fast_wav_4min");
}
BENCHMARK(ChargementRapideWav)->Iterations(30)->Unit(benchmark::kMillisecond);

// A 4-minute WAV loaded ready to start beside GStreamer's preroll of the same file to the same format
// (48 kHz float stereo): the pipeline made, taken to pause and its first buffer at the sink. The two
// take turns, 15 rounds; medians and their ratio.
void ChargementWavPresGStreamer(benchmark::State& state) {
#ifdef ZQ3_GSTREAMER
    const QString son = Genere("quatre_minutes.wav", {"-c:a", "pcm_s16le"}, 240, 48000);
    gst_init(nullptr, nullptr);
    const QByteArray description =
        "filesrc location=\"" + QFile::encodeName(son) +
        "\" ! decodebin ! audioconvert ! audioresample ! audio/x-raw,format=F32LE,rate=48000,channels=2 ! "
        "fakesink";
    const auto preroll = [&]() -> double {
        QElapsedTimer t;
        t.start();
        GstElement* pipeline = gst_parse_launch(description.constData(), nullptr);
        if (!pipeline) return -1;
        const bool pret = gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
                          gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE) ==
                              GST_STATE_CHANGE_SUCCESS;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return pret ? ms : -1;
    };
    LecteurHorsLigne l;
    std::vector<double> nous, eux;
    for (auto _ : state) {
        // One of each first, so that both have their code and the file in memory.
        int32_t r = 0;
        l.Charge(son, r);
        l.player.CloseSound(0);
        preroll();
        for (int i = 0; i < 15; ++i) {
            nous.push_back(l.Charge(son, r));
            if (r != 0) state.SkipWithError("not loaded");
            l.player.CloseSound(0);
            QCoreApplication::processEvents();
            eux.push_back(preroll());
            if (eux.back() < 0) state.SkipWithError("GStreamer did not preroll");
        }
    }
    std::sort(nous.begin(), nous.end());
    std::sort(eux.begin(), eux.end());
    const double a = nous[nous.size() / 2], b = eux[eux.size() / 2];
    Note("load_wav_4min_median", a, "ms", true);
    Note("gstreamer_preroll_wav_4min_median", b, "ms", true);
    Note("load_wav_4min_over_gstreamer_preroll", b > 0 ? a / b : 0, "x", b > 0 && a <= b);
#else
    for (auto _ : state)
        state.SkipWithError("GStreamer is not installed");
#endif
}
BENCHMARK(ChargementWavPresGStreamer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Memory of a loaded stream: 96 streams loaded with a 4-minute MP3 and a 70 s WAV, resident memory
// before and after.
void MemoireParFlux(benchmark::State& state) {
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 0; // nothing decodes beyond the load
    audioengine::Engine engine(o);
    const QString mp3 = Genere("quatre_minutes.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 240, 44100);
    const QString wav = Genere("long.wav", {"-c:a", "pcm_s16le"}, 70, 48000);
    double parFlux = 0;
    for (auto _ : state) {
        const double avant = Resident();
        std::vector<std::unique_ptr<audioengine::Mixer>> pipes;
        for (int p = 0; p < 4; ++p) {
            pipes.push_back(
                std::make_unique<audioengine::Mixer>(engine, 24, QStringLiteral("Pipe %1").arg(p)));
            for (int s = 0; s < 24; ++s)
                pipes.back()->stream(s).load(s % 2 ? mp3 : wav, nullptr);
        }
        parFlux = (Resident() - avant) / 96.0 / (1024.0 * 1024.0);
    }
    Note("memory_per_loaded_stream", parFlux, "MB", parFlux <= 2.0);
}
BENCHMARK(MemoireParFlux)->Iterations(1)->Unit(benchmark::kMillisecond);

// A sound of `heures` hours made cheaply: ten seconds encoded with `codage`, laid end to end by
// ffmpeg's stream copy into the container of `conteneur`.
QString SonDeHeures(const QString& nom, const QStringList& codage, const QStringList& conteneur, int heures,
                    int rate) {
    const QString f = Dossier().filePath(nom);
    if (QFile::exists(f)) return f;
    const QString motif = Genere(QStringLiteral("motif_") + nom, codage, 10, rate);
    return sons_test::BoucleFfmpeg(motif, heures * 360, f, conteneur) ? f : QString();
}

// A cart on a card pipe of the null device (the real clock, 128 frames) armed at a cue, as the program
// arms it (TOOLPlayFile in its "load silent" mode), then started (TOOLStreamStart): what the arm and
// the start cost the main thread, and from the start command to the first frame rendered. Once with
// the arm settled (300 ms, as an operator's start comes), once started at once after the arm (a start
// without arming). Medians of five, in ms.
void DepartAuRepere(soundcard::EngineCardTools& carte, int32_t pipe, const QString& son, int32_t repereMs,
                    const std::string& nom) {
    audioengine::Voice& v = carte.output(pipe)->stream(0);
    std::vector<double> arme, depart, premiere, aussitot;
    const auto premiereTrame = [&](const QElapsedTimer& t) {
        const int64_t debut = int64_t(repereMs) * 48;
        while (v.renderedPosition() <= debut && t.elapsed() < 10000)
            QThread::usleep(50);
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (int essai = 0; essai < 5; ++essai) {
        QElapsedTimer t;
        t.start();
        carte.TOOLPlayFile(pipe, 1, son, 1, 0, 0, 0, 10, repereMs, 0, 0, 0, 0, 0, 0.0f, 0);
        arme.push_back(double(t.nsecsElapsed()) / 1e6);
        QThread::msleep(300);
        t.restart();
        carte.TOOLStreamStart(pipe, 0, 1);
        depart.push_back(double(t.nsecsElapsed()) / 1e6);
        premiere.push_back(premiereTrame(t));
        carte.TOOLStreamStop(pipe, 0, 1, 0);
        QCoreApplication::processEvents();
        t.restart();
        carte.TOOLPlayFile(pipe, 1, son, 1, 0, 0, 0, 10, repereMs, 0, 0, 0, 0, 0, 0.0f, 0);
        carte.TOOLStreamStart(pipe, 0, 1);
        aussitot.push_back(premiereTrame(t));
        carte.TOOLStreamStop(pipe, 0, 1, 0);
        QCoreApplication::processEvents();
    }
    const auto mediane = [](std::vector<double> x) {
        std::sort(x.begin(), x.end());
        return x[x.size() / 2];
    };
    Note(nom + "_arm_main_thread", mediane(arme), "ms", true);
    Note(nom + "_start_main_thread", mediane(depart), "ms", true);
    Note(nom + "_start_to_first_frame", mediane(premiere), "ms", true);
    Note(nom + "_arm_and_start_at_once_to_first_frame", mediane(aussitot), "ms", true);
}

// A cue at 2:59:40 of a three-hour sound beside a cue at 0 of the same sound: the card's own file
// (fixed Layer II frames, 345 MB) and an MP3 with no seek table. Goal: the deep cue's arm and start on
// the main thread within twice those of the cue at 0 (plus a millisecond), whatever the sound's length.
void DepartRepereProfond(benchmark::State& state) {
    const QString s48 = SonDeHeures(QStringLiteral("trois_heures.s48"),
                                    {"-c:a", "mp2", "-b:a", "256k", "-f", "mp2"}, {"-f", "mp2"}, 3, 48000);
    const QString mp3 = SonDeHeures(QStringLiteral("trois_heures.mp3"),
                                    {"-c:a", "libmp3lame", "-b:a", "128k"}, {"-write_xing", "0"}, 3, 44100);
    if (s48.isEmpty() || mp3.isEmpty()) {
        state.SkipWithError("the three-hour sounds were not made");
        return;
    }
    audioengine::EngineOptions o;
    o.realDevices = false;
    audioengine::Engine engine(o);
    soundcard::EngineCardTools carte(engine, soundcard::defaultCardProfile());
    int16_t canal = 1;
    int32_t pipe = 0;
    carte.TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    if (carte.TOOLAllocatePipeEx(2, canal, 8, 0, 64, 0, 0, 0, 0, pipe) == 0 ||
        carte.TOOLPipeStart(pipe, 0) == 0) {
        state.SkipWithError("no card pipe");
        return;
    }
    constexpr int32_t kRepere = (2 * 3600 + 59 * 60 + 40) * 1000;
    for (auto _ : state) {
        for (const auto& [son, genre] :
             {std::pair{s48, std::string("s48")}, std::pair{mp3, std::string("mp3")}}) {
            const std::string nom = "cue_three_hour_" + genre;
            DepartAuRepere(carte, pipe, son, 0, nom + "_at_0");
            DepartAuRepere(carte, pipe, son, kRepere, nom + "_at_2h59m40s");
        }
    }
    std::map<std::string, double> f;
    for (const Chiffre& c : Chiffres())
        f[c.nom] = c.valeur;
    for (const std::string genre : {"s48", "mp3"}) {
        const std::string a = "cue_three_hour_" + genre + "_at_0",
                          b = "cue_three_hour_" + genre + "_at_2h59m40s";
        const double zero = f[a + "_arm_main_thread"] + f[a + "_start_main_thread"];
        const double fond = f[b + "_arm_main_thread"] + f[b + "_start_main_thread"];
        Note("cue_three_hour_" + genre + "_deep_over_0_main_thread", zero > 0 ? fond / zero : 0, "ratio",
             fond <= 2 * zero + 1.0);
    }
}
BENCHMARK(DepartRepereProfond)->Iterations(1)->Unit(benchmark::kMillisecond);

// LoadSoundFast of a 4-minute MP3 whose tag holds a 2 MB cover picture, beside the same sound without
// one. Medians of 15, taking turns. Goal: the picture costs at most 3 ms.
void ChargementAvecPochette(benchmark::State& state) {
    const QString image = Dossier().filePath(QStringLiteral("pochette.jpg"));
    const QString sans =
        Genere(QStringLiteral("sans_pochette.mp3"), {"-c:a", "libmp3lame", "-b:a", "192k"}, 240, 44100);
    const QString avec = Dossier().filePath(QStringLiteral("avec_pochette.mp3"));
    QProcess p;
    p.start("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "nullsrc=s=1600x1600,geq=random(1)*255:128:128", "-frames:v", "1", "-q:v", "2", image});
    p.waitForFinished(60000);
    p.start("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-y", "-i", sans, "-i", image, "-map", "0", "-map", "1",
             "-c", "copy", "-id3v2_version", "3", "-disposition:v", "attached_pic", avec});
    p.waitForFinished(60000);
    if (!QFile::exists(avec)) {
        state.SkipWithError("the MP3 with a cover was not made");
        return;
    }
    LecteurHorsLigne l;
    std::vector<double> a, b;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            int32_t r = 0;
            const double x = l.Charge(avec, r);
            l.player.CloseSound(0);
            const double y = l.Charge(sans, r);
            l.player.CloseSound(0);
            QCoreApplication::processEvents();
            if (i == 0) continue; // both files in memory first
            a.push_back(x);
            b.push_back(y);
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    Note("load_mp3_4min_cover_picture_size", double(QFile(image).size()) / (1024.0 * 1024.0), "MB", true);
    Note("load_mp3_4min_with_cover_median", a[a.size() / 2], "ms", true);
    Note("load_mp3_4min_without_cover_median", b[b.size() / 2], "ms", true);
    Note("load_mp3_4min_cover_cost", a[a.size() / 2] - b[b.size() / 2], "ms",
         a[a.size() / 2] - b[b.size() / 2] <= 3.0);
}
BENCHMARK(ChargementAvecPochette)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first load of a run: in this program run again, once a sound kind, so that the load is the
// process's first after the decoders' warm-up of the program's start, then five more of the same file.
// Printed as the run's "first" and "later" lines.
void PremierChargementEnfant(const QString& son) {
    LecteurHorsLigne l;
    // What the program's start does once its engine is made, before the window shows.
    audioengine::Decoder::WarmUp();
    double premier = 0, suivants = 0;
    for (int i = 0; i < 6; ++i) {
        int32_t r = 0;
        (i == 0 ? premier : suivants) += l.Charge(son, r);
        l.player.CloseSound(0);
        QCoreApplication::processEvents();
    }
    std::printf("first_load_of_the_run %.3f\nlater_loads %.3f\n", premier, suivants / 5);
}

// Runs this program again with the arguments and notes each "name value" line it prints, in ms.
void FiguresEnfant(const QStringList& arguments, const std::string& suffixe) {
    QProcess enfant;
    enfant.start(QCoreApplication::applicationFilePath(), arguments);
    const bool fini = enfant.waitForFinished(600000) && enfant.exitCode() == 0;
    for (const QByteArray& ligne : enfant.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        if (champs.size() == 2) Note(champs[0].toStdString() + suffixe, champs[1].toDouble(), "ms", fini);
    }
    if (!fini) Note("child_run" + suffixe, -1, "failed", false);
}

// The first carts loaded once the main window shows, on the demo station as the program starts (its
// wall empty): each cart loaded from a song through its mailbox, as a drop of a song loads it; in this
// program run again, so that the first is the process's first. Printed as "first" and "later" lines.
int ChargementsFenetreEnfant() {
    QTemporaryDir racine;
    std::unique_ptr<ServicesDemarrage> services;
    std::unique_ptr<Frm_Main> fenetre;
    if (!LaStationDemo(racine.path(),
                       {QStringLiteral("--morceaux"), QStringLiteral("6"), QStringLiteral("--secondes"),
                        QStringLiteral("2"), QStringLiteral("--sans-banque")}) ||
        !OuvreFenetre(fenetre, services))
        return 1;
    // The window drawn as the operator first sees it, before a cart is touched.
    QElapsedTimer montre;
    montre.start();
    while (montre.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    double premier = 0, suivants = 0;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        EcritLabelCartoucheCode(i, StationDemo::CodeMorceau(i % 2 ? 1 : 0, i + 1));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        (i == 0 ? premier : suivants) += ms;
        QCoreApplication::processEvents();
    }
    std::printf("first_cart_loaded_after_the_window_shows %.3f\nlater_carts_loaded %.3f\n", premier,
                suivants / 5);
    // Then each armed, which loads its sound into a stream of its pipe, as a start does.
    double premierArme = 0, suivantsArmes = 0;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        Voisin<MachineEtats>().CartoucheArmer(static_cast<int16_t>(TableurCartouches::Ligne(i)),
                                              static_cast<int16_t>(i), -1, true);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        (i == 0 ? premierArme : suivantsArmes) += ms;
        QCoreApplication::processEvents();
    }
    std::printf("first_cart_armed_after_the_window_shows %.3f\nlater_carts_armed %.3f\n", premierArme,
                suivantsArmes / 5);
    FermeFenetre(fenetre, services);
    return 0;
}

// The program's own start, on the demo station with every output on a JACK server of the bench's own: a
// cart on pipe 0, a card pipe (its pair's ports "pair0_*"), beside a cart on pipe 1, a player pipe
// ("pipe1_*"), each armed as a start command arms it (CartoucheArmer), then started on the air
// (CartoucheONAIR_On) once the arm has settled, in turn, the order swapped every round. A client of the
// bench's own notes the first frame above silence of each, in the server's frame time less the command's.
// Both carts play one file, the demo's first song: a steady tone in the card's own Layer II file (whose
// decoder gives its first frames nearly silent), or `lineaire`, in a linear WAV, sounding from its second
// frame. Without `fondu` the carts' fade-in (the demo's 250 ms) is taken off: a fade's first frames stay
// below any threshold of silence, for longer on the card's logarithmic curve (the song's curve code)
// than on the player's linear one. In this program run again (its own window, its own site root); it
// prints "name value" lines.
int CarteAcotePlayerFenetreEnfant(bool lineaire, bool fondu) {
    ServeurJack serveur{false};
    if (!serveur.Demarre()) {
        std::fprintf(stderr, "no JACK server: %s\n", qPrintable(serveur.Sortie()));
        return 1;
    }
    QTemporaryDir racine;
    if (!LaStationDemo(racine.path(),
                       {QStringLiteral("--morceaux"), QStringLiteral("4"), QStringLiteral("--secondes"),
                        QStringLiteral("5"), QStringLiteral("--sans-banque")}))
        return 1;
    // ALSA lists only a device of nothing: the machine's own configuration plays no part.
    QFile conf(racine.filePath(QStringLiteral("asound.conf")));
    if (!conf.open(QIODevice::WriteOnly)) return 1;
    conf.write("pcm.default { type null }\n");
    conf.close();
    qputenv("ALSA_CONFIG_PATH", conf.fileName().toUtf8());
    const QString jack = QStringLiteral("JACK Audio Connection Kit: system");
    auto ecrit = [](const QString& section, const QString& cle, const QString& valeur) {
        return EcritureIni(NomFichierSettings(), section, cle, valeur);
    };
    bool ok = ecrit("PeripheriquesAudio", "PeripheriquesReels", "1") &&
              ecrit("PeripheriquesAudio", "OutilsCarte", "1") &&
              ecrit("PeripheriquesAudio", "CarteSortiesMono", "2") &&
              ecrit("PeripheriquesAudio", "CartePaireNom_0", jack) && ecrit("General_Out", "PlayAll", "1") &&
              ecrit("General_Out", "NoStation", "1");
    for (int p = 0; p < 4; ++p) {
        ok = ok && ecrit("General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), p == 0 ? "2" : "1") &&
             ecrit("General_Out", QStringLiteral("Pipe_%1_NbTranches").arg(p), "1") &&
             ecrit(QStringLiteral("DirectX_Player_0%1").arg(p), "Device", "0") &&
             ecrit(QStringLiteral("DirectX_Player_0%1").arg(p), "DeviceName", jack);
    }
    // The music's first song sounds from its first frame: a steady tone.
    const QString ton = racine.filePath(QStringLiteral("ton.wav"));
    const auto natif =
        CheminNatif(StationDemo::DossierNature(0) + StationDemo::CodeMorceau(0, 1) + QStringLiteral(".s48"));
    ok = ok && natif && sons_test::EcritWavFlottant(ton, sons_test::Sinus(1000, 5, 0.5)) &&
         (lineaire ? sons_test::EcritWavFlottant(*natif, sons_test::Sinus(1000, 5, 0.5))
                   : sons_test::ConvertitFfmpeg(
                         ton, *natif, {"-c:a", "mp2", "-b:a", "256k", "-ar", "48000", "-f", "mp2"}));
    if (!ok) {
        std::fprintf(stderr, "the station's settings or sound could not be written\n");
        return 1;
    }
    std::unique_ptr<ServicesDemarrage> services;
    std::unique_ptr<Frm_Main> fenetre;
    if (!OuvreFenetre(fenetre, services)) return 1;
    GuetteurJack guetteur(2);
    // The program's client is named after the program, here the benchmark.
    const QString client = QCoreApplication::applicationName();
    if (!guetteur.Connecte({client + QStringLiteral(":pair0_L"), client + QStringLiteral(":pipe1_L")})) {
        std::fprintf(stderr, "the program's ports were not there: %s\n",
                     qPrintable(serveur.Ports().join(QLatin1Char(' '))));
        return 1;
    }
    // A cart of each pipe, holding the tone.
    int cartes[2] = {-1, -1};
    for (int c = 0; c < TableurCartouches::NombreCartouches; ++c) {
        EcritLabelCartoucheCode(c, StationDemo::CodeMorceau(0, 1));
        QCoreApplication::processEvents();
        if (!fondu)
            Tableur().DefinitTextMatrix(TableurCartouches::Ligne(c), ColCart::FadeIn, QStringLiteral("0"));
        const int pipe = Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Pipe).toInt();
        if (pipe == 0 && cartes[0] < 0) cartes[0] = c;
        if (pipe == 1 && cartes[1] < 0) cartes[1] = c;
        if (cartes[0] >= 0 && cartes[1] >= 0) break;
    }
    if (cartes[0] < 0 || cartes[1] < 0) {
        std::fprintf(stderr, "no cart on pipe 0 or on pipe 1\n");
        return 1;
    }
    auto attend = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    std::vector<double> delais[2], armements[2];
    int manques = 0;
    MachineEtats& machine = Voisin<MachineEtats>();
    for (int tour = 0; tour < 20; ++tour) {
        const int premier = tour % 2;
        for (const int i : {premier, 1 - premier}) {
            const int c = cartes[i];
            const auto ligne = int16_t(TableurCartouches::Ligne(c));
            QElapsedTimer armement;
            armement.start();
            if (machine.CartoucheArmer(ligne, int16_t(c), -1, true) != -1) {
                ++manques;
                continue;
            }
            armements[i].push_back(double(armement.nsecsElapsed()) / 1e6);
            attend(300);
            for (int k = 0; k < 200 && !guetteur.Silence(i); ++k)
                attend(5);
            guetteur.Ecoute(i);
            const int64_t commande = guetteur.Maintenant();
            machine.CartoucheONAIR_On(int16_t(c), -1, -1, false, QStringLiteral("bench"));
            QElapsedTimer t;
            t.start();
            while (guetteur.Entendu(i) < 0 && t.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const int64_t entendu = guetteur.Entendu(i);
            if (entendu < 0)
                ++manques;
            else
                delais[i].push_back(double(entendu - commande) / 48.0);
            attend(30);
            machine.CartoucheONAIR_Off(int16_t(c), -1, -1, 0, false, QStringLiteral("bench"));
            attend(400);
        }
    }
    FermeFenetre(fenetre, services);
    for (int i = 0; i < 2; ++i) {
        std::sort(delais[i].begin(), delais[i].end());
        const char* nom = i == 0 ? "card" : "player";
        std::sort(armements[i].begin(), armements[i].end());
        std::printf("%s_rendered_median %.3f\n%s_rendered_worst %.3f\n%s_arm_median %.3f\n", nom,
                    delais[i].empty() ? 0.0 : delais[i][delais[i].size() / 2], nom,
                    delais[i].empty() ? 0.0 : delais[i].back(), nom,
                    armements[i].empty() ? 0.0 : armements[i][armements[i].size() / 2]);
    }
    std::printf("missed %d\n", manques);
    return 0;
}

// The figures of CarteAcotePlayerFenetreEnfant, with the server's declared latency added (256 frames at
// 128 frames a period, the bench's server), their ratio and the card's lag behind the player in
// periods. Goal without a fade-in: the card's median within one period of the player's.
void CarteAcotePlayerFenetre(const QString& son, bool fondu) {
    QProcess enfant;
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--carte-jack-fenetre"), son,
                  fondu ? QStringLiteral("fondu") : QStringLiteral("net")});
    const bool fini = enfant.waitForFinished(900000) && enfant.exitCode() == 0;
    std::map<std::string, double> f;
    for (const QByteArray& ligne : enfant.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        if (champs.size() == 2) f[champs[0].toStdString()] = champs[1].toDouble();
    }
    const std::string nom =
        "card_beside_player_program_jack_" + son.toStdString() + (fondu ? "_carts_fade_in" : "");
    if (!fini || f["missed"] != 0) {
        Note(nom + "_child_run", f["missed"], "missed", false);
        std::fprintf(stderr, "%s\n", enfant.readAllStandardError().constData());
        if (!fini) return;
    }
    constexpr double kLatence = 256.0 / 48.0, kPeriode = 128.0 / 48.0;
    const double mc = f["card_rendered_median"] + kLatence, mp = f["player_rendered_median"] + kLatence;
    Note(nom + "_card_median", mc, "ms", true);
    Note(nom + "_card_worst", f["card_rendered_worst"] + kLatence, "ms", true);
    Note(nom + "_player_median", mp, "ms", true);
    Note(nom + "_player_worst", f["player_rendered_worst"] + kLatence, "ms", true);
    Note(nom + "_card_over_player", mp > 0 ? mc / mp : 0.0, "ratio", true);
    Note(nom + "_card_minus_player_in_periods", (mc - mp) / kPeriode, "periods",
         fondu || mc - mp <= kPeriode);
    // What the arm itself takes on the main thread (a start without arming pays it at the start).
    Note(nom + "_card_arm_median", f["card_arm_median"], "ms", true);
    Note(nom + "_player_arm_median", f["player_arm_median"], "ms", true);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && QByteArray(argv[1]) == "--chargements-fenetre") {
        QApplication app(argc, argv);
        return ChargementsFenetreEnfant();
    }
    if (argc == 4 && QByteArray(argv[1]) == "--carte-jack-fenetre") {
        // Every core, as the program runs: the parent keeps to one for its render figures.
        cpu_set_t tous;
        CPU_ZERO(&tous);
        for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; ++c)
            CPU_SET(int(c), &tous);
        sched_setaffinity(0, sizeof tous, &tous);
        QApplication app(argc, argv);
        return CarteAcotePlayerFenetreEnfant(QByteArray(argv[2]) == "wav", QByteArray(argv[3]) == "fondu");
    }
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--premier-chargement") {
        PremierChargementEnfant(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // One core for the whole process: the render figures are per core.
    cpu_set_t un;
    CPU_ZERO(&un);
    CPU_SET(sched_getcpu(), &un);
    sched_setaffinity(0, sizeof un, &un);
    benchmark::RegisterBenchmark("Rendu96FluxWav", Rendu96FluxWav)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("Rendu96FluxMp3", Rendu96FluxMp3)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("Rendu96FluxMp3a48", Rendu96FluxMp3a48)->Iterations(1)->UseManualTime();
    // The figures of the program run again go with the benchmarks' filter too: by the names
    // "PremiersChargements" and "CarteAcotePlayerFenetre".
    QRegularExpression filtre;
    for (int i = 1; i < argc; ++i)
        if (const QByteArray a(argv[i]); a.startsWith("--benchmark_filter="))
            filtre.setPattern(QString::fromLocal8Bit(a.mid(19)));
    const auto retenu = [&](const QString& nom) {
        return filtre.pattern().isEmpty() || filtre.match(nom).hasMatch();
    };
    if (retenu(QStringLiteral("PremiersChargements"))) {
        const std::pair<QString, std::string> sons[] = {
            {Genere("carte.s48", {"-c:a", "mp2", "-b:a", "256k", "-f", "mp2"}, 30, 48000), "_s48"},
            {Genere("trente.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 30, 44100), "_mp3"},
            {Genere("trente.wav", {"-c:a", "pcm_s16le"}, 30, 48000), "_wav"}};
        for (const auto& [son, suffixe] : sons)
            FiguresEnfant({QStringLiteral("--premier-chargement"), son}, suffixe);
        FiguresEnfant({QStringLiteral("--chargements-fenetre")}, "");
    }
    if (retenu(QStringLiteral("CarteAcotePlayerFenetre"))) {
        CarteAcotePlayerFenetre(QStringLiteral("s48"), false);
        CarteAcotePlayerFenetre(QStringLiteral("wav"), false);
        CarteAcotePlayerFenetre(QStringLiteral("s48"), true);
    }
    benchmark::Initialize(&argc, argv);
    Silencieux silencieux;
    benchmark::RunSpecifiedBenchmarks(&silencieux);
    bool tout = true;
    for (const Chiffre& c : Chiffres()) {
        std::printf("%s: %.3f %s\n", c.nom.c_str(), c.valeur, c.unite);
        if (!c.atteint) {
            std::printf("  (target missed)\n");
            tout = false;
        }
    }
    return tout ? 0 : 1;
}
