// The engine on a real audio stack: PortAudio on an ALSA PCM of the test's own that records what it is
// given at a card's pace, and on a JACK server of the test's own (dummy back-end, 48 kHz, 128 frames).
// What was played is read back for its length, level and tone; overs clip and never wrap round on an
// integer device; a JACK server that goes away under a playing stream is noticed and survived, and the
// stream goes back onto JACK once the server is there again. No assertion on how long anything took:
// each wait is for a condition, under a bound that only ends a failing test.

#include "fixtures/sons_test.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/portaudio_device.h"
#include "platform/audioengine/portaudio_library.h"
#include "support/attente_fil.h"
#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

using namespace audioengine;

namespace {

struct JournalMoteurReel final : LogSink {
    void write(LogLevel, const QString& texte) override { lignes << texte; }
    QStringList lignes;
};

// Waits while the main thread's events run (the engine's watchdog is a timer).
bool Jusqua(const std::function<bool()>& condition) {
    QDeadlineTimer limite(60000);
    while (!condition()) {
        if (limite.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int IndexDe(Engine& engine, const QString& nom) {
    const auto liste = engine.outputDevices();
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i].name == nom) return i;
    return -1;
}

// The engine on PortAudio, with the ALSA configuration of the test alone: two recording PCMs, one that
// takes 16-bit integers, one that takes floats.
class PeripheriquesReelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        QFile conf(dossier.filePath("asound.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("pcm_type.zq3enreg { lib \"%1\" }\n"
                                  "pcm.zq3entier { type zq3enreg file \"%2\" format \"S16_LE\" }\n"
                                  "pcm.zq3flottant { type zq3enreg file \"%3\" format \"FLOAT_LE\" }\n"
                                  // PortAudio 19.6 fails an assertion on a list without "default".
                                  "pcm.default { type zq3enreg file \"%4\" format \"FLOAT_LE\" }\n")
                       .arg(QStringLiteral(ZQ3_PCM_ENREGISTREUR), Fichier("entier.raw"),
                            Fichier("flottant.raw"), Fichier("defaut.raw"))
                       .toUtf8());
        conf.close();
        avant = qgetenv("ALSA_CONFIG_PATH");
        qputenv("ALSA_CONFIG_PATH", conf.fileName().toUtf8());
    }
    void TearDown() override {
        pipe.reset();
        engine.reset();
        if (avant.isEmpty())
            qunsetenv("ALSA_CONFIG_PATH");
        else
            qputenv("ALSA_CONFIG_PATH", avant);
    }
    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }
    void Demarre(int flux = 4) {
        EngineOptions o;
        o.log = &journal;
        o.clientName = QStringLiteral("ZQ3_Rotalier");
        engine = std::make_unique<Engine>(o);
        pipe = std::make_unique<Mixer>(*engine, flux, QStringLiteral("Pipe 0"));
    }
    std::shared_ptr<Device> Ouvre(const QString& nom) {
        const int index = IndexDe(*engine, nom);
        EXPECT_GE(index, 0) << nom.toStdString() << " not listed";
        if (index < 0) return nullptr;
        QString erreur;
        auto d = engine->openOutputDevice(index, &erreur);
        EXPECT_TRUE(d) << erreur.toStdString();
        return d;
    }
    // Plays the streams loaded from `fichiers` together on the device and waits for their end.
    void Joue(Device& device, const QStringList& fichiers) {
        ASSERT_TRUE(device.attach(pipe.get()));
        for (int i = 0; i < fichiers.size(); ++i) {
            QString erreur;
            ASSERT_TRUE(pipe->stream(i).load(fichiers[i], &erreur)) << erreur.toStdString();
        }
        for (int i = 0; i < fichiers.size(); ++i)
            pipe->stream(i).play(false);
        ASSERT_TRUE(AttendFil([&] {
            for (int i = 0; i < fichiers.size(); ++i)
                if (pipe->stream(i).status() != StreamStatus::Ended) return false;
            return true;
        }));
        // A few periods more, so that the last one reached the PCM.
        const int64_t fin = device.framesRendered() + 4 * device.framesPerBuffer();
        ASSERT_TRUE(AttendFil([&] { return device.framesRendered() >= fin; }));
        device.detach(pipe.get());
    }
    template <typename T> std::vector<T> Lu(const QString& nom) {
        QFile f(Fichier(nom));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();
        std::vector<T> v(size_t(octets.size()) / sizeof(T));
        std::memcpy(v.data(), octets.constData(), v.size() * sizeof(T));
        return v;
    }

    QTemporaryDir dossier;
    QByteArray avant;
    JournalMoteurReel journal;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Mixer> pipe;
};

TEST_F(PeripheriquesReelsTest, FiveCartsAtFullLevelOnAnIntegerDeviceClipAndNeverWrap) {
    Demarre(5);
    QStringList sons;
    for (int i = 0; i < 5; ++i) {
        sons << Fichier(QStringLiteral("plein%1.wav").arg(i));
        ASSERT_TRUE(sons_test::EcritWavFlottant(sons.last(), sons_test::Constant(0.95f, 0.25)));
    }
    {
        auto device = Ouvre(QStringLiteral("ALSA: zq3entier"));
        ASSERT_TRUE(device);
        Joue(*device, sons);
    }
    const auto lu = Lu<int16_t>(QStringLiteral("entier.raw"));
    int64_t pleins = 0, negatifs = 0;
    for (const int16_t s : lu) {
        pleins += s >= 32000;
        negatifs += s < 0;
    }
    // Five times 0.95 is 4.75 times full scale: every sample of the sound held at full scale (less
    // PortAudio's dither).
    EXPECT_EQ(negatifs, 0) << "an over wrapped round to the opposite sign";
    EXPECT_NEAR(double(pleins) / 2.0, 0.25 * 48000, 2 * 128);
}

TEST_F(PeripheriquesReelsTest, ACartPlayedOnAnAlsaPcmComesBackWithItsLengthLevelAndTone) {
    Demarre();
    const QString son = Fichier("la.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(1000, 0.5, 0.5)));
    {
        auto device = Ouvre(QStringLiteral("ALSA: zq3flottant"));
        ASSERT_TRUE(device);
        EXPECT_EQ(device->framesPerBuffer(), 128);
        Joue(*device, {son});
    }
    const auto lu = Lu<float>(QStringLiteral("flottant.raw"));
    ASSERT_GT(lu.size(), 2u);
    int64_t premier = -1, dernier = -1;
    for (size_t i = 0; i < lu.size(); ++i)
        if (lu[i] != 0.0f) {
            if (premier < 0) premier = int64_t(i / 2);
            dernier = int64_t(i / 2);
        }
    ASSERT_GE(premier, 0) << "nothing reached the PCM";
    EXPECT_NEAR(double(dernier - premier + 1), 0.5 * 48000, 2);
    const int64_t trames = dernier - premier + 1;
    EXPECT_NEAR(sons_test::Crete(lu, 2, premier, trames), 0.5f, 0.01f);
    EXPECT_NEAR(sons_test::Frequence(lu, 2, 48000, premier, trames), 1000.0, 2.0);
}

QString NomJack() {
    return QStringLiteral("JACK Audio Connection Kit: system");
}

QStringList Noms(const QList<DeviceInfo>& liste) {
    QStringList noms;
    for (const DeviceInfo& d : liste)
        noms << d.name;
    return noms;
}

int IndexPortAudio(const QList<DeviceInfo>& liste, const QString& nom) {
    for (const DeviceInfo& d : liste)
        if (d.name == nom) return d.paIndex;
    return -1;
}

// The objects loaded from a file of this process's own (their name, what that file is).
QStringList ObjetsDeFichiersOuverts() {
    QStringList objets;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* liste) {
            const QString nom = QString::fromLocal8Bit(info->dlpi_name);
            if (nom.startsWith(QStringLiteral("/proc/self/fd/")))
                *static_cast<QStringList*>(liste) << nom + QStringLiteral(" -> ") + QFile::symLinkTarget(nom);
            return 0;
        },
        &objets);
    return objets;
}

// A fresh PortAudio instance reads the devices as they are now and plays on them beside the first one,
// which keeps its own list and its stream: neither reaches the other's state, although neither is
// loaded with the loader's deep binding (refused under the sanitizers). The copy is loaded from a
// memory file of this process, not from a file in a folder.
TEST_F(PeripheriquesReelsTest, AFreshInstanceListsAndPlaysTheDevicesOfNowWhileTheFirstHoldsItsStream) {
    ServeurJack serveur; // not started yet: the first instance finds no JACK
    QString erreur;
    auto premiere = PortAudioLibrary::load(false, QStringLiteral("zq3-premiere"), &erreur);
    ASSERT_TRUE(premiere) << erreur.toStdString();
    const QList<DeviceInfo> avant = premiere->devices(false);
    ASSERT_FALSE(Noms(avant).contains(NomJack())) << Noms(avant).join(' ').toStdString();
    const QString nomAlsa = QStringLiteral("ALSA: zq3flottant");
    PortAudioDevice alsa(premiere, IndexPortAudio(avant, nomAlsa), nomAlsa, 2, 48000, 128);
    ASSERT_TRUE(alsa.start(&erreur)) << erreur.toStdString();
    ASSERT_TRUE(AttendFil([&] { return alsa.framesRendered() > 0; }));

    ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    auto fraiche = PortAudioLibrary::load(true, QStringLiteral("zq3-fraiche"), &erreur);
    ASSERT_TRUE(fraiche) << erreur.toStdString();
    const QList<DeviceInfo> maintenant = fraiche->devices(false);
    ASSERT_TRUE(Noms(maintenant).contains(NomJack())) << Noms(maintenant).join(' ').toStdString();
    EXPECT_FALSE(Noms(premiere->devices(false)).contains(NomJack())) << "the first keeps its own list";
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "Pa_Initialize"), nullptr) << "no PortAudio in the global scope";
    const QStringList objets = ObjetsDeFichiersOuverts();
    ASSERT_FALSE(objets.isEmpty());
    for (const QString& o : objets)
        EXPECT_TRUE(o.contains(QStringLiteral(" -> /memfd:zq3-portaudio"))) << o.toStdString();

    PortAudioDevice jack(fraiche, IndexPortAudio(maintenant, NomJack()), NomJack(), 2, 48000, 128);
    ASSERT_TRUE(jack.start(&erreur)) << erreur.toStdString();
    const int64_t alsaAvant = alsa.framesRendered();
    ASSERT_TRUE(
        AttendFil([&] { return jack.framesRendered() > 4800 && alsa.framesRendered() > alsaAvant + 4800; }));
    const QStringList ports = serveur.Ports();
    EXPECT_TRUE(ports.contains(QStringLiteral("zq3-fraiche:out_0"))) << ports.join(' ').toStdString();
    jack.stop();
    EXPECT_FALSE(jack.lost());
    const int64_t alsaApres = alsa.framesRendered();
    ASSERT_TRUE(AttendFil([&] { return alsa.framesRendered() > alsaApres + 4800; }))
        << "the first instance's stream goes on after the copy's ended";
    alsa.stop();
    EXPECT_FALSE(alsa.lost());
}

// The engine on the JACK server of the test: the ALSA configuration above lists nothing of JACK's.
class PeripheriquesJackTest : public PeripheriquesReelsTest {
protected:
    void SetUp() override {
        PeripheriquesReelsTest::SetUp();
        ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    }
    void TearDown() override {
        PeripheriquesReelsTest::TearDown();
        serveur.Arrete();
    }
    static QString Jack() { return NomJack(); }

    ServeurJack serveur;
};

TEST_F(PeripheriquesJackTest, TheProgramsJackClientTakesItsName) {
    Demarre();
    auto device = Ouvre(Jack());
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->attach(pipe.get()));
    const QStringList ports = serveur.Ports();
    EXPECT_TRUE(ports.contains(QStringLiteral("ZQ3_Rotalier:out_0"))) << ports.join(' ').toStdString();
    EXPECT_TRUE(ports.contains(QStringLiteral("ZQ3_Rotalier:out_1"))) << ports.join(' ').toStdString();
    device->detach(pipe.get());
}

TEST_F(PeripheriquesJackTest, AServerStoppedUnderAPlayingStreamIsSurvivedAndTheStreamGoesBackWhenItReturns) {
    Demarre();
    const QString son = Fichier("long.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(440, 20, 0.3)));
    QStringList perdus;
    QObject::connect(pipe.get(), &Mixer::deviceLost, [&](const QString& d) { perdus << d; });
    // The output's owner keeps the device it asked for, as a player control does.
    const auto jack = Ouvre(Jack());
    ASSERT_TRUE(jack);
    ASSERT_TRUE(jack->attach(pipe.get()));
    ASSERT_TRUE(pipe->stream(0).load(son, nullptr));
    pipe->stream(0).play(false);
    ASSERT_TRUE(AttendFil([&] { return pipe->stream(0).position() > 0; }));

    serveur.Arrete();
    ASSERT_TRUE(Jusqua([&] { return !perdus.isEmpty(); })) << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(perdus, QStringList{Jack()});
    EXPECT_EQ(journal.lignes.filter(QStringLiteral("Audio device \"%1\" lost").arg(Jack())).size(), 1)
        << journal.lignes.join('\n').toStdString();
    // The output goes on with its clock, on the null device.
    ASSERT_TRUE(pipe->device());
    EXPECT_TRUE(jack->lost());
    EXPECT_NE(pipe->device(), jack.get());
    EXPECT_FALSE(pipe->device()->lost());
    const int64_t avant = pipe->device()->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return pipe->device()->framesRendered() > avant + 1000; }));

    ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == Jack(); }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(journal.lignes.filter(QStringLiteral("Audio device \"%1\" is back").arg(Jack())).size(), 1);
    const int64_t deNouveau = pipe->device()->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return pipe->device()->framesRendered() > deNouveau + 1000; }));
    EXPECT_TRUE(serveur.Ports().contains(QStringLiteral("ZQ3_Rotalier:out_0")));
}

// The server gone before the watchdog looked: the end of the output and of the engine takes its
// bound at most, never the wait PortAudio would make for a callback that cannot come.
TEST_F(PeripheriquesJackTest, TheEndOfAStreamWhoseServerIsGoneDoesNotWaitForIt) {
    Demarre();
    {
        auto device = Ouvre(Jack());
        ASSERT_TRUE(device);
        ASSERT_TRUE(device->attach(pipe.get()));
        ASSERT_TRUE(AttendFil([&] { return device->framesRendered() > 0; }));
        serveur.Arrete();
        device->detach(pipe.get());
    }
    pipe.reset();
    engine.reset();
    SUCCEED();
}

} // namespace
