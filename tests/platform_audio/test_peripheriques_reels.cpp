// The engine on real audio stacks: ALSA PCMs of the test's own that record what they are given at a
// card's pace (one of them a card that can be unplugged), and a JACK server of the test's own (dummy
// back-end, 48 kHz, 128 frames). What was played is read back for its length, level and tone; overs
// clip and never wrap round on an integer device; the list reads the configuration and opens nothing;
// a device missing or lost puts its outputs on the null device and they go back onto it once it is
// there; the JACK client takes the program's name, its ports say what they carry and are connected by
// name, again after a restart of the server; a server that stops answering is left behind and never
// doubled; the server's xruns are said apart from the program's own late periods, and a period of the
// program's woken late by a client before it counts as its own late period. No assertion on how
// long anything took: each wait is for a condition, under a bound that only ends a failing test.

#include "fixtures/sons_test.h"
#include "platform/audioengine/capture.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "support/attente_fil.h"
#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

using namespace audioengine;

namespace {

struct JournalMoteurReel final : LogSink {
    void write(LogLevel, const QString& texte) override { lignes << texte; }
    QStringList Avec(const QString& texte) const { return lignes.filter(texte); }
    QStringList lignes;
};

// Waits while the main thread's events run (the engine's watchdog and probe are timers).
bool Jusqua(const std::function<bool()>& condition) {
    QDeadlineTimer limite(60000);
    while (!condition()) {
        if (limite.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QStringList Noms(const QList<DeviceInfo>& liste) {
    QStringList noms;
    for (const DeviceInfo& d : liste)
        noms << d.name;
    return noms;
}

// The engine's JACK client: the program's name with this process's id, since the tests of other
// processes open theirs on their servers at the same moment; and one of its ports.
QString Client() {
    return NomClientJack(QStringLiteral("ZQ3_Rotalier"));
}
QString Port(const char* nom) {
    return Client() + QLatin1Char(':') + QLatin1String(nom);
}

// The engine on the ALSA configuration of the test alone: recording PCMs, each "name: options".
class PeripheriquesReelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        avant = qgetenv("ALSA_CONFIG_PATH");
        Configure({{"zq3entier", "format \"S16_LE\""}, {"zq3flottant", "format \"FLOAT_LE\""}});
        qputenv("ALSA_CONFIG_PATH", Fichier("asound.conf").toUtf8());
    }
    void TearDown() override {
        pipe.reset();
        engine.reset();
        if (avant.isEmpty())
            qunsetenv("ALSA_CONFIG_PATH");
        else
            qputenv("ALSA_CONFIG_PATH", avant);
    }
    // The configuration's PCMs, in this order; each records into "<name>.raw".
    void Configure(const std::vector<std::pair<QString, QString>>& pcms) {
        QString texte =
            QStringLiteral("pcm_type.zq3enreg { lib \"%1\" }\n").arg(QStringLiteral(ZQ3_PCM_ENREGISTREUR));
        for (const auto& [nom, options] : pcms)
            texte += QStringLiteral("pcm.%1 { type zq3enreg file \"%2\" %3 }\n")
                         .arg(nom, Fichier(nom + ".raw"), options);
        // A new file in its place, as an editor saves it: ALSA sees a file changed by its identity and
        // its time in whole seconds.
        QSaveFile conf(Fichier("asound.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(texte.toUtf8());
        ASSERT_TRUE(conf.commit());
    }
    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }
    void Demarre(int flux = 4, JackConnections connexions = {}) {
        EngineOptions o;
        o.log = &journal;
        o.clientName = Client();
        o.jackConnections = std::move(connexions);
        engine = std::make_unique<Engine>(o);
        pipe = std::make_unique<Mixer>(*engine, flux, QStringLiteral("Pipe 0"));
    }
    std::shared_ptr<Device> Ouvre(const QString& nom, bool* remplace = nullptr) {
        QString erreur;
        auto d = engine->openNamedOutputDevice(nom, &erreur, 2, remplace);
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
    // A tone's length, level and frequency, as it came out of the PCM.
    static void EstLeSon(const std::vector<float>& lu, double secondes, float crete, double hz) {
        ASSERT_GT(lu.size(), 2u);
        int64_t premier = -1, dernier = -1;
        for (size_t i = 0; i < lu.size(); ++i)
            if (lu[i] != 0.0f) {
                if (premier < 0) premier = int64_t(i / 2);
                dernier = int64_t(i / 2);
            }
        ASSERT_GE(premier, 0) << "nothing reached the PCM";
        const int64_t trames = dernier - premier + 1;
        EXPECT_NEAR(double(trames), secondes * 48000, 2);
        EXPECT_NEAR(sons_test::Crete(lu, 2, premier, trames), crete, 0.01f);
        EXPECT_NEAR(sons_test::Frequence(lu, 2, 48000, premier, trames), hz, 2.0);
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
    const auto lu = Lu<int16_t>(QStringLiteral("zq3entier.raw"));
    int64_t pleins = 0, negatifs = 0;
    for (const int16_t s : lu) {
        pleins += s >= 32000;
        negatifs += s < 0;
    }
    // Five times 0.95 is 4.75 times full scale: every sample of the sound held at full scale.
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
    EstLeSon(Lu<float>(QStringLiteral("zq3flottant.raw")), 0.5, 0.5f, 1000.0);
}

// The list is the configuration's PCMs in its order, then the null device; reading it opens none of
// them (an opened one would have made its recording file), and ALSA's own "jack" plugin is left out.
TEST_F(PeripheriquesReelsTest, TheListNamesTheConfigurationsPcmsAndOpensNone) {
    Configure({{"zq3entier", "format \"S16_LE\""},
               {"zq3flottant", "format \"FLOAT_LE\""},
               {"zq3parametre", "format \"S16_LE\" @args [ X ]"}});
    {
        QFile conf(Fichier("asound.conf"));
        ASSERT_TRUE(conf.open(QIODevice::Append));
        conf.write("pcm.viajack { type jack playback_ports { 0 system:playback_1 } }\n");
    }
    Demarre();
    engine->outputDevices();
    engine->refreshDevices();
    const QStringList noms = Noms(engine->outputDevices());
    EXPECT_EQ(noms, QStringList({QStringLiteral("ALSA: zq3entier"), QStringLiteral("ALSA: zq3flottant"),
                                 QStringLiteral("Null device (no sound card)")}));
    EXPECT_FALSE(QFile::exists(Fichier("zq3entier.raw")));
    EXPECT_FALSE(QFile::exists(Fichier("zq3flottant.raw")));
}

// A PCM whose place in the list changed is opened by its name at its new place.
TEST_F(PeripheriquesReelsTest, APcmMovedInTheListIsOpenedByItsName) {
    Demarre();
    ASSERT_EQ(engine->outputDeviceIndex(QStringLiteral("ALSA: zq3flottant")), 1);
    Configure({{"zq3flottant", "format \"FLOAT_LE\""}, {"zq3entier", "format \"S16_LE\""}});
    engine->refreshDevices();
    EXPECT_EQ(engine->outputDeviceIndex(QStringLiteral("ALSA: zq3flottant")), 0);
    const QString son = Fichier("la.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(440, 0.25, 0.3)));
    {
        bool remplace = true;
        auto device = Ouvre(QStringLiteral("ALSA: zq3flottant"), &remplace);
        ASSERT_TRUE(device);
        EXPECT_FALSE(remplace);
        EXPECT_EQ(device->name(), QStringLiteral("ALSA: zq3flottant"));
        Joue(*device, {son});
    }
    EstLeSon(Lu<float>(QStringLiteral("zq3flottant.raw")), 0.25, 0.3f, 440.0);
    EXPECT_FALSE(QFile::exists(Fichier("zq3entier.raw"))) << "the device now at the saved place played";
}

// A card unplugged under a playing output: the output goes on the null device with its clock and its
// owner is told; plugged back (and listed again), the output goes back onto it and sounds there.
TEST_F(PeripheriquesReelsTest, AnUnpluggedCardPutsItsOutputOnTheNullDeviceUntilItIsPluggedBack) {
    const QString branchee = Fichier("branchee");
    QFile(branchee).open(QIODevice::WriteOnly);
    Configure({{"zq3carte", QStringLiteral("format \"FLOAT_LE\" present \"%1\"").arg(branchee)}});
    Demarre();
    const QString nom = QStringLiteral("ALSA: zq3carte");
    const QString son = Fichier("long.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(440, 30, 0.3)));
    QStringList perdus;
    QObject::connect(pipe.get(), &Mixer::deviceLost, [&](const QString& d) { perdus << d; });
    auto carte = Ouvre(nom);
    ASSERT_TRUE(carte);
    ASSERT_TRUE(carte->attach(pipe.get()));
    pipe->holdDevice(carte);
    carte.reset();
    ASSERT_TRUE(pipe->stream(0).load(son, nullptr));
    pipe->stream(0).play(false);
    ASSERT_TRUE(AttendFil([&] { return pipe->stream(0).position() > 0; }));

    ASSERT_TRUE(QFile::remove(branchee));
    ASSERT_TRUE(Jusqua([&] { return !perdus.isEmpty(); })) << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(perdus, QStringList{nom});
    ASSERT_EQ(journal.Avec(QStringLiteral("Audio device \"%1\" lost").arg(nom)).size(), 1)
        << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(journal.Avec(QStringLiteral("Audio device \"%1\" lost").arg(nom))[0].contains(
        QStringLiteral("gone")));
    ASSERT_TRUE(pipe->device());
    EXPECT_EQ(pipe->device()->name(), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(engine->waitingDevices(), QStringList{nom});
    const int64_t surNul = pipe->device()->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return pipe->device()->framesRendered() > surNul + 1000; }));

    QFile::remove(Fichier("zq3carte.raw"));
    QFile(branchee).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == nom; }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(
        journal.Avec(QStringLiteral("Audio device \"%1\" is back: Pipe 0 play on it now").arg(nom)).size(), 1)
        << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(engine->waitingDevices().isEmpty());
    ASSERT_TRUE(AttendFil([&] { return QFile(Fichier("zq3carte.raw")).size() > 48000 * 8; }));
    const auto lu = Lu<float>(QStringLiteral("zq3carte.raw"));
    EXPECT_NEAR(sons_test::Crete(lu, 2, 0, int64_t(lu.size() / 2)), 0.3f, 0.01f)
        << "silence after its return";
    pipe->device()->detach(pipe.get());
}

// A device the list lacks when an output asks for it: the output plays on the null device meanwhile,
// with a line naming both, and is joined as soon as the device is listed.
TEST_F(PeripheriquesReelsTest, ANamedDeviceMissingAtTheStartIsJoinedOnceItIsListed) {
    Demarre();
    const QString nom = QStringLiteral("ALSA: zq3tard");
    bool remplace = false;
    auto nul = Ouvre(nom, &remplace);
    ASSERT_TRUE(nul);
    EXPECT_TRUE(remplace);
    EXPECT_EQ(nul->name(), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(journal
                  .Avec(QStringLiteral("Audio device \"%1\" is missing from the device list: its outputs "
                                       "play on the null device until it is there")
                            .arg(nom))
                  .size(),
              1)
        << journal.lignes.join('\n').toStdString();
    ASSERT_TRUE(nul->attach(pipe.get()));
    pipe->holdDevice(nul);
    nul.reset();

    Configure({{"zq3entier", "format \"S16_LE\""}, {"zq3tard", "format \"FLOAT_LE\""}});
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == nom; }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(
        journal.Avec(QStringLiteral("Audio device \"%1\" is there: Pipe 0 play on it now").arg(nom)).size(),
        1);
    const QString son = Fichier("la.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(1000, 0.5, 0.5)));
    pipe->device()->detach(pipe.get());
    auto tard = Ouvre(nom);
    ASSERT_TRUE(tard);
    Joue(*tard, {son});
    EstLeSon(Lu<float>(QStringLiteral("zq3tard.raw")), 0.5, 0.5f, 1000.0);
}

// A USB interface's "hw:" device often takes packed 24-bit samples alone: a sound of 24-bit steps comes
// out of it as it is in the file, sample for sample, with full scale held at the largest positive value
// and the most negative one kept.
TEST_F(PeripheriquesReelsTest, APacked24BitDevicePlaysA24BitSoundBitExact) {
    Configure({{"zq3usb", "format \"S24_3LE\""}});
    Demarre();
    sons_test::Signal signal = sons_test::Sinus(997, 0.25, 0.9);
    for (float& v : signal.samples)
        v = float(double(std::lrint(double(v) * 8388608.0)) / 8388608.0);
    signal.samples[0] = -1.0f;
    signal.samples[1] = float(8388607.0 / 8388608.0);
    signal.samples[2] = 1.0f;
    const QString son = Fichier("pas24.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, signal));
    {
        auto device = Ouvre(QStringLiteral("ALSA: zq3usb"));
        ASSERT_TRUE(device);
        EXPECT_EQ(device->name(), QStringLiteral("ALSA: zq3usb"));
        Joue(*device, {son});
    }
    const std::vector<uint8_t> octets = Lu<uint8_t>(QStringLiteral("zq3usb.raw"));
    std::vector<int32_t> recu(octets.size() / 3);
    for (size_t i = 0; i < recu.size(); ++i)
        recu[i] = int32_t(uint32_t(octets[3 * i]) << 8 | uint32_t(octets[3 * i + 1]) << 16 |
                          uint32_t(octets[3 * i + 2]) << 24) >>
                  8;
    // What the device played before the sound started is silence.
    const auto debut = std::find_if(recu.begin(), recu.end(), [](int32_t v) { return v != 0; });
    ASSERT_GE(recu.end() - debut, int64_t(signal.samples.size())) << "the sound did not reach the PCM whole";
    std::vector<int32_t> attendu(signal.samples.size());
    for (size_t i = 0; i < attendu.size(); ++i)
        attendu[i] = std::min(8388607, int32_t(std::lrint(double(signal.samples[i]) * 8388608.0)));
    EXPECT_EQ(attendu[0], -8388608);
    EXPECT_EQ(attendu[2], 8388607);
    EXPECT_TRUE(std::equal(attendu.begin(), attendu.end(), debut)) << "not bit-exact";
}

// A device that refuses what the program plays (a card that takes only 44.1 kHz, or a format the
// program does not write) is stood in for by the null device as a missing one is: said once, with what
// the device takes, whoever asks for it and however often the engine tries it again; its outputs play
// there meanwhile, and go onto it once it takes 48 kHz.
TEST_F(PeripheriquesReelsTest, ADeviceRefusedForItsRateOrFormatIsStoodInForAndSaidOnceWithWhatItTakes) {
    const struct {
        const char* pcm;
        const char* options;
        const char* refus;
    } cas[] = {
        {"zq3cd", "format \"S16_LE\" rate 44100",
         "it plays at 44100 Hz, not 48000 Hz (it takes 44100 Hz, S16_LE"},
        {"zq3huit", "format \"U8\"",
         "none of the sample formats float, 32, 24 (in 4 bytes or 3) or 16-bit is taken (it takes 48000 Hz, "
         "U8"},
    };
    Configure({{cas[0].pcm, cas[0].options}, {cas[1].pcm, cas[1].options}});
    Demarre();
    const QString son = Fichier("long.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(440, 30, 0.3)));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.pcm);
        const QString nom = QStringLiteral("ALSA: ") + QLatin1String(c.pcm);
        auto nul = Ouvre(nom);
        ASSERT_TRUE(nul);
        EXPECT_EQ(nul->name(), QStringLiteral("Null device (no sound card)"));
        QString erreur;
        EXPECT_EQ(engine->openOutputDevice(engine->outputDeviceIndex(nom), &erreur), nul)
            << "another output asking for it by its place";
        engine->checkDevices(true);
        engine->checkDevices(true);
        const QStringList refus = journal.lignes.filter(nom);
        ASSERT_EQ(refus.size(), 1) << refus.join('\n').toStdString();
        EXPECT_TRUE(refus[0].startsWith(QStringLiteral("Audio device \"%1\" refused: %2").arg(nom, c.refus)))
            << refus[0].toStdString();
        EXPECT_TRUE(refus[0].endsWith(QStringLiteral("Its outputs play on the null device until it opens")));
        EXPECT_TRUE(engine->waitingDevices().contains(nom));
    }
    // A cart on the first plays on the null device meanwhile, then on the device once it takes 48 kHz.
    const QString nom = QStringLiteral("ALSA: zq3cd");
    auto nul = Ouvre(nom);
    ASSERT_TRUE(nul->attach(pipe.get()));
    pipe->holdDevice(nul);
    nul.reset();
    ASSERT_TRUE(pipe->stream(0).load(son, nullptr));
    pipe->stream(0).play(false);
    ASSERT_TRUE(AttendFil([&] { return pipe->stream(0).position() > 0; }));
    Configure({{"zq3cd", "format \"S16_LE\""}, {cas[1].pcm, cas[1].options}});
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == nom; }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(
        journal.Avec(QStringLiteral("Audio device \"%1\" is there: Pipe 0 play on it now").arg(nom)).size(),
        1);
    ASSERT_TRUE(AttendFil([&] { return QFile(Fichier("zq3cd.raw")).size() > 48000 * 4; }));
    const auto lu = Lu<int16_t>(QStringLiteral("zq3cd.raw"));
    int16_t crete = 0;
    for (const int16_t v : lu)
        crete = std::max<int16_t>(crete, int16_t(std::abs(v)));
    EXPECT_NEAR(crete / 32768.0, 0.3, 0.01) << "the cart did not go on there";
    pipe->device()->detach(pipe.get());
}

// ------------------------------------------------------------------------------------------------
// JACK

QString NomJack() {
    return QStringLiteral("JACK Audio Connection Kit: system");
}

// The engine on the JACK server of the test: the ALSA configuration above lists nothing of JACK's.
class PeripheriquesJackTest : public PeripheriquesReelsTest {
protected:
    explicit PeripheriquesJackTest(bool synchrone = true) : serveur(synchrone) {}
    void SetUp() override {
        PeripheriquesReelsTest::SetUp();
        ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    }
    void TearDown() override {
        PeripheriquesReelsTest::TearDown();
        serveur.Arrete();
    }
    // The program's ports and what each is connected to.
    QMap<QString, QStringList> PortsDuProgramme() const {
        QMap<QString, QStringList> ports;
        const auto connexions = serveur.Connexions();
        for (auto it = connexions.begin(); it != connexions.end(); ++it)
            if (it.key().startsWith(Client())) ports[it.key()] = it.value();
        return ports;
    }

    // A client of the test's own, named after this process, whose output the program's capture takes
    // (see DemarreApresLui), so that the server runs its `process` before the program's callback in
    // each cycle. Null when the server refused it.
    static QString NomAvant() { return NomClientJack(QStringLiteral("zq3avant")); }
    jack_client_t* AvantLeProgramme(JackProcessCallback process, void* donnees, jack_port_t** sortie) {
        jack_status_t statut{};
        jack_client_t* client =
            jack_client_open(NomAvant().toUtf8().constData(), JackNoStartServer, &statut);
        if (!client) return nullptr;
        *sortie = jack_port_register(client, "sortie", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!*sortie || jack_set_process_callback(client, process, donnees) != 0 ||
            jack_activate(client) != 0) {
            jack_client_close(client);
            return nullptr;
        }
        return client;
    }
    // The program on the server after that client: one output, and the capture its output goes into.
    void DemarreApresLui(std::shared_ptr<Device>& jack, std::shared_ptr<CaptureDevice>& capture) {
        Demarre(1, {{QStringLiteral("record_L"), {NomAvant() + QStringLiteral(":sortie")}},
                    {QStringLiteral("record_R"), {NomAvant() + QStringLiteral(":sortie")}}});
        jack = Ouvre(NomJack());
        ASSERT_TRUE(jack);
        ASSERT_TRUE(jack->attach(pipe.get()));
        QString erreur;
        capture = engine->openInputDevice(engine->inputDeviceIndex(NomJack()), 0, &erreur);
        ASSERT_TRUE(capture) << erreur.toStdString();
        ASSERT_TRUE(AttendFil([&] {
            return PortsDuProgramme().value(Port("record_L")) ==
                   QStringList{NomAvant() + QStringLiteral(":sortie")};
        }));
    }

    ServeurJack serveur;
};

// One client of the program's name; each output's ports named after what it carries, connected by the
// names the settings give, else to the server's physical ports at its channels.
TEST_F(PeripheriquesJackTest, EachOutputHasItsOwnPortsConnectedByName) {
    Demarre(4, {{QStringLiteral("pair1_L"), {QStringLiteral("system:playback_2")}},
                {QStringLiteral("pair1_R"), {}}});
    ASSERT_TRUE(Noms(engine->outputDevices()).contains(NomJack()))
        << Noms(engine->outputDevices()).join(' ').toStdString();
    auto jack = Ouvre(NomJack());
    ASSERT_TRUE(jack);
    Mixer paire(*engine, 2, QStringLiteral("Card pair 1"));
    paire.setPortName(QStringLiteral("pair1"));
    pipe->setPortName(QStringLiteral("pipe0"));
    ASSERT_TRUE(jack->attach(pipe.get()));
    ASSERT_TRUE(jack->attach(&paire, {}, 2));
    const QMap<QString, QStringList> attendu{{Port("pipe0_L"), {QStringLiteral("system:playback_1")}},
                                             {Port("pipe0_R"), {QStringLiteral("system:playback_2")}},
                                             {Port("pair1_L"), {QStringLiteral("system:playback_2")}},
                                             {Port("pair1_R"), {}}};
    ASSERT_TRUE(AttendFil([&] { return PortsDuProgramme() == attendu; })) << [&] {
        QString t;
        const auto p = PortsDuProgramme();
        for (auto it = p.begin(); it != p.end(); ++it)
            t += it.key() + " -> " + it.value().join(',') + '\n';
        return t.toStdString();
    }();
    jack->detach(&paire);
    ASSERT_TRUE(AttendFil([&] { return !PortsDuProgramme().contains(Port("pair1_L")); }));
    jack->detach(pipe.get());
}

// The server stopped under a playing stream: the output goes on the null device; started again, the
// output goes back onto it, its ports made and connected again.
TEST_F(PeripheriquesJackTest,
       AServerStoppedUnderAPlayingStreamIsSurvivedAndItsPortsAreMadeAgainWhenItReturns) {
    Demarre();
    const QString son = Fichier("long.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(440, 30, 0.3)));
    QStringList perdus;
    QObject::connect(pipe.get(), &Mixer::deviceLost, [&](const QString& d) { perdus << d; });
    pipe->setPortName(QStringLiteral("pipe2"));
    auto jack = Ouvre(NomJack());
    ASSERT_TRUE(jack);
    ASSERT_TRUE(jack->attach(pipe.get()));
    pipe->holdDevice(jack);
    jack.reset();
    ASSERT_TRUE(pipe->stream(0).load(son, nullptr));
    pipe->stream(0).play(false);
    ASSERT_TRUE(AttendFil([&] { return pipe->stream(0).position() > 0; }));
    const QString gauche = Port("pipe2_L");
    ASSERT_TRUE(
        AttendFil([&] { return PortsDuProgramme().value(gauche) == QStringList{"system:playback_1"}; }));

    serveur.Arrete();
    ASSERT_TRUE(Jusqua([&] { return !perdus.isEmpty(); })) << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(perdus, QStringList{NomJack()});
    EXPECT_EQ(journal.Avec(QStringLiteral("Audio device \"%1\" lost").arg(NomJack())).size(), 1)
        << journal.lignes.join('\n').toStdString();
    ASSERT_TRUE(pipe->device());
    EXPECT_EQ(pipe->device()->name(), QStringLiteral("Null device (no sound card)"));
    const int64_t avant = pipe->device()->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return pipe->device()->framesRendered() > avant + 1000; }));

    ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == NomJack(); }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(journal.Avec(QStringLiteral("Audio device \"%1\" is back").arg(NomJack())).size(), 1);
    const int64_t deNouveau = pipe->device()->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return pipe->device()->framesRendered() > deNouveau + 1000; }));
    EXPECT_TRUE(AttendFil([&] {
        return PortsDuProgramme().value(gauche) == QStringList{"system:playback_1"};
    })) << "the connection was not made again";
    pipe->device()->detach(pipe.get());
}

// A server started after the engine: an output that asked for JACK plays on the null device, then on
// JACK as soon as the client could be opened.
TEST_F(PeripheriquesJackTest, AServerStartedAfterTheEngineIsJoined) {
    serveur.Arrete();
    Demarre();
    bool remplace = false;
    auto nul = Ouvre(NomJack(), &remplace);
    ASSERT_TRUE(nul);
    EXPECT_TRUE(remplace);
    ASSERT_TRUE(nul->attach(pipe.get()));
    pipe->holdDevice(nul);
    nul.reset();
    ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    ASSERT_TRUE(Jusqua([&] { return pipe->device() && pipe->device()->name() == NomJack(); }))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(journal.Avec(QStringLiteral("Audio device \"%1\" is there").arg(NomJack())).size(), 1);
    EXPECT_TRUE(AttendFil([&] { return PortsDuProgramme().contains(Port("pipe0_L")); }));
    pipe->device()->detach(pipe.get());
}

// A server that stops answering (SIGSTOP) under an output: found lost, its outputs on the null device;
// the engine's end does not wait for it; once it answers again the program has left one client at most
// (the stuck one closed, never a second beside it).
TEST_F(PeripheriquesJackTest, AServerThatStopsAnsweringIsLeftBehindAndNeverDoubled) {
    Demarre();
    QStringList perdus;
    QObject::connect(pipe.get(), &Mixer::deviceLost, [&](const QString& d) { perdus << d; });
    auto jack = Ouvre(NomJack());
    ASSERT_TRUE(jack);
    ASSERT_TRUE(jack->attach(pipe.get()));
    pipe->holdDevice(jack);
    jack.reset();
    ASSERT_TRUE(AttendFil([&] { return PortsDuProgramme().contains(Port("pipe0_L")); }));
    serveur.Suspend();
    ASSERT_TRUE(Jusqua([&] { return !perdus.isEmpty(); })) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(journal.Avec(QStringLiteral("Audio device \"%1\" lost").arg(NomJack()))
                    .value(0)
                    .contains(QStringLiteral("stopped answering")))
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(pipe->device()->name(), QStringLiteral("Null device (no sound card)"));
    pipe.reset();
    engine.reset();
    serveur.Reprend();
    // The stuck client closes once the server answers; none of the program's is left open after that.
    EXPECT_TRUE(AttendFil([&] {
        const QStringList clients = serveur.Clients();
        return !clients.join(' ').contains(Client());
    })) << serveur.Clients().join(' ').toStdString();
}

// The JACK entry of the lists follows the server, used or not: gone once it stops, there again once it
// is started again (the lost session let go, the next one opened).
TEST_F(PeripheriquesJackTest, TheListsJackEntryFollowsTheServerEvenWithNoOutputOnIt) {
    Demarre();
    auto liste = [&] {
        engine->refreshDevices();
        return Noms(engine->outputDevices());
    };
    ASSERT_TRUE(liste().contains(NomJack()));
    serveur.Arrete();
    ASSERT_TRUE(Jusqua([&] { return !liste().contains(NomJack()); }))
        << journal.lignes.join('\n').toStdString();
    ASSERT_TRUE(serveur.Demarre()) << serveur.Sortie().toStdString();
    ASSERT_TRUE(Jusqua([&] { return liste().contains(NomJack()); }))
        << journal.lignes.join('\n').toStdString();
}

// A recording's input pair on JACK: the program's own output connected into it, by name, carries the
// tone played.
TEST_F(PeripheriquesJackTest, ACaptureOnJackRecordsWhatItsPortsAreConnectedTo) {
    Demarre(1, {{QStringLiteral("record_L"), {Port("pipe0_L")}},
                {QStringLiteral("record_R"), {Port("pipe0_R")}}});
    pipe->setPortName(QStringLiteral("pipe0"));
    auto jack = Ouvre(NomJack());
    ASSERT_TRUE(jack);
    ASSERT_TRUE(jack->attach(pipe.get()));
    ASSERT_TRUE(AttendFil([&] { return PortsDuProgramme().contains(Port("pipe0_L")); }));
    const int entree = engine->inputDeviceIndex(NomJack());
    ASSERT_GE(entree, 0) << Noms(engine->inputDevices()).join(' ').toStdString();
    QString erreur;
    auto capture = engine->openInputDevice(entree, 0, &erreur);
    ASSERT_TRUE(capture) << erreur.toStdString();
    ASSERT_TRUE(AttendFil(
        [&] { return PortsDuProgramme().value(Port("record_L")) == QStringList{Port("pipe0_L")}; }));
    const QString son = Fichier("la.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Sinus(1000, 5, 0.4)));
    ASSERT_TRUE(pipe->stream(0).load(son, nullptr));
    pipe->stream(0).play(false);
    std::vector<float> lu;
    std::vector<float> morceau(4096 * 2);
    ASSERT_TRUE(AttendFil([&] {
        const int n = capture->read(morceau.data(), 4096);
        // Only once the tone is there: what came before it is silence.
        if (!lu.empty() || (n > 0 && std::fabs(morceau[size_t(2 * (n - 1))]) > 0.01f))
            lu.insert(lu.end(), morceau.begin(), morceau.begin() + 2 * n);
        return lu.size() >= 48000 * 2;
    }));
    EXPECT_NEAR(sons_test::Crete(lu, 2, 0, 48000), 0.4f, 0.01f);
    EXPECT_NEAR(sons_test::Frequence(lu, 2, 48000, 0, 48000), 1000.0, 2.0);
    capture.reset();
    jack->detach(pipe.get());
}

// The program's own callback woken late: a client before it in the graph (its capture's input is that
// client's output) holds each of ten periods for three periods of the server's clock, as a real-time
// load on the program's core holds it. The program's render is quick, yet each of those periods ended
// after the next cycle's start: each is the program's own late period, as the server counts it.
TEST_F(PeripheriquesJackTest, ACallbackWokenLateCountsItsPeriodAsTheServerCountsIt) {
    struct Avant {
        jack_client_t* client = nullptr;
        jack_port_t* sortie = nullptr;
        std::atomic<int> retards{0};
    } avant;
    avant.client = AvantLeProgramme(
        [](jack_nframes_t n, void* a) {
            auto* avant = static_cast<Avant*>(a);
            if (avant->retards.load() > 0) {
                jack_nframes_t trame = 0;
                jack_time_t debut = 0, suivant = 0;
                float periode = 0;
                jack_get_cycle_times(avant->client, &trame, &debut, &suivant, &periode);
                // Held by the server's own clock, not by a count of the machine's instructions.
                while (jack_get_time() < debut + 3 * (suivant - debut)) {
                    timespec pause{0, 100000};
                    nanosleep(&pause, nullptr);
                }
                avant->retards.fetch_sub(1);
            }
            std::memset(jack_port_get_buffer(avant->sortie, n), 0, sizeof(float) * n);
            return 0;
        },
        &avant, &avant.sortie);
    ASSERT_NE(avant.client, nullptr);
    std::shared_ptr<Device> jack;
    std::shared_ptr<CaptureDevice> capture;
    DemarreApresLui(jack, capture);
    if (HasFatalFailure()) {
        jack_client_close(avant.client);
        return;
    }
    // A few periods in the graph's order, then the ten held ones.
    const int64_t relie = jack->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return jack->framesRendered() > relie + 8 * 128; }));
    const uint64_t avantRetards = jack->underruns();
    avant.retards = 10;
    const bool tenus = AttendFil([&] { return avant.retards.load() == 0; });
    const int64_t fin = jack->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return jack->framesRendered() > fin + 4 * 128; }));
    capture.reset();
    jack->detach(pipe.get());
    jack_client_close(avant.client);
    ASSERT_TRUE(tenus);
    EXPECT_GE(jack->underruns() - avantRetards, 10u);
}

// The program's own render run past the start of the next cycle: work of the test's own in its render
// goes on until the server's frame time is past the period, as a heavy mix on a loaded core does. Woken
// half a period late (a client before it in the graph holds each of those periods so, by the server's
// clock), its render took less than a period, yet the period ended after the next cycle had begun; a
// render that alone took two periods ended so too. Each is the program's own late period, as the server
// counts it; only the periods whose render began before the next cycle are held for.
TEST_F(PeripheriquesJackTest, ARenderThatRunsPastTheNextCycleCountsItsPeriodAsTheServerCountsIt) {
    struct Retard final : Device::RenderWork {
        jack_client_t* client = nullptr; // before the program's in the graph
        jack_port_t* sortie = nullptr;
        // In periods from the cycle's first frame: where the program's callback is woken and where its
        // render ends, while periods remain to be held in the render.
        std::atomic<double> reveil{0.0};
        std::atomic<double> fin{0.0};
        std::atomic<int> aTenir{0};

        ~Retard() {
            if (client) jack_client_close(client);
        }
        // The frames of the server's clock since the cycle's first one.
        jack_nframes_t DansLeCycle(jack_nframes_t premiere) const {
            return jack_frame_time(client) - premiere;
        }
        // The client before the program: holds the cycle until the program's callback is to be woken.
        void Avant(jack_nframes_t n) const {
            if (aTenir.load() > 0) {
                const jack_nframes_t premiere = jack_last_frame_time(client);
                while (DansLeCycle(premiere) < jack_nframes_t(reveil.load() * n)) {
                    timespec pause{0, 100000};
                    nanosleep(&pause, nullptr);
                }
            }
            std::memset(jack_port_get_buffer(sortie, n), 0, sizeof(float) * n);
        }
        // The program's render thread: spins, by the server's clock, until the frame it ends at. A
        // period already past its cycle (the server's clock still catching up on a period held before
        // it) is left alone, so that each held period is one whose render began in its own cycle.
        void rendered(int frames) override {
            if (aTenir.load() <= 0) return;
            const jack_nframes_t premiere = jack_last_frame_time(client);
            if (DansLeCycle(premiere) >= jack_nframes_t(frames)) return;
            const auto finale = jack_nframes_t(fin.load() * frames);
            while (DansLeCycle(premiere) <= finale) {
            }
            aTenir.fetch_sub(1);
        }
    } retard;
    retard.client = AvantLeProgramme(
        [](jack_nframes_t n, void* r) {
            static_cast<Retard*>(r)->Avant(n);
            return 0;
        },
        &retard, &retard.sortie);
    ASSERT_NE(retard.client, nullptr);
    std::shared_ptr<Device> jack;
    std::shared_ptr<CaptureDevice> capture;
    DemarreApresLui(jack, capture);
    if (HasFatalFailure()) return;
    jack->setRenderWork(&retard);
    struct Retire {
        Device& device;
        ~Retire() { device.setRenderWork(nullptr); }
    } retire{*jack};
    const struct { double reveil, fin; } cas[] = {{0.5, 1.0}, {0.0, 2.0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "woken at " << c.reveil << ", rendered until " << c.fin);
        // A few periods in the graph's order, then the ten held ones.
        const int64_t relie = jack->framesRendered();
        ASSERT_TRUE(AttendFil([&] { return jack->framesRendered() > relie + 8 * 128; }));
        const uint64_t avant = jack->underruns();
        retard.reveil = c.reveil;
        retard.fin = c.fin;
        retard.aTenir = 10;
        const bool tenus = AttendFil([&] { return retard.aTenir.load() <= 0; });
        // The period held last is counted once its callback ends.
        const int64_t fin = jack->framesRendered();
        ASSERT_TRUE(AttendFil([&] { return jack->framesRendered() > fin + 4 * 128; }));
        ASSERT_TRUE(tenus);
        EXPECT_GE(jack->underruns() - avant, 10u);
    }
    capture.reset();
    jack->detach(pipe.get());
}

// A server in its own default mode, where a late client's period is dropped and every client is told of
// the xrun.
class PeripheriquesJackAsynchroneTest : public PeripheriquesJackTest {
protected:
    PeripheriquesJackAsynchroneTest() : PeripheriquesJackTest(false) {}
};

// Another client of the server late for a few periods: the server's xruns reach the program, which
// says them apart from its own late periods; the line of its own underruns counts none of them.
TEST_F(PeripheriquesJackAsynchroneTest, TheServersXrunsAreSaidApartFromTheProgramsOwnLatePeriods) {
    Demarre(1);
    auto jack = Ouvre(NomJack());
    ASSERT_TRUE(jack);
    ASSERT_TRUE(jack->attach(pipe.get()));
    struct Lent {
        jack_client_t* client = nullptr;
        std::atomic<bool> retenu{true};
        int libere[2] = {-1, -1}; // the test writes a byte when it has seen the server's xrun
    } lent;
    ASSERT_EQ(::pipe(lent.libere), 0);
    jack_status_t statut{};
    lent.client = jack_client_open(NomClientJack(QStringLiteral("zq3lent")).toUtf8().constData(),
                                   JackNoStartServer, &statut);
    ASSERT_NE(lent.client, nullptr);
    jack_set_process_callback(
        lent.client,
        [](jack_nframes_t, void* l) {
            // The fault itself: a client held in its period until the test has seen the server's
            // xrun, so that the server's cycle is late whatever the machine's speed. Held in a read of a
            // pipe, which a cancellation may end: the library cancels the thread of a client it closes,
            // and a cancellation unwinding through a call that cannot throw would end the whole program.
            auto* lent = static_cast<Lent*>(l);
            char octet = 0;
            if (lent->retenu.load()) (void)::read(lent->libere[0], &octet, 1);
            return 0;
        },
        &lent);
    ASSERT_EQ(jack_activate(lent.client), 0);
    const bool vus = AttendFil([&] { return jack->serverXruns() > 0; });
    lent.retenu = false;
    (void)::write(lent.libere[1], "x", 1);
    jack_client_close(lent.client);
    ::close(lent.libere[0]);
    ::close(lent.libere[1]);
    ASSERT_TRUE(vus) << "no xrun came from the server";
    engine->reportUnderruns();
    const QStringList serveurDit =
        journal.Avec(QStringLiteral("Sound server of device \"%1\": ").arg(NomJack()));
    ASSERT_EQ(serveurDit.size(), 1) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(serveurDit[0].endsWith(QStringLiteral(" xruns so far (of any of its clients)")));
    // The program's own count is its own: what the server said does not add to it.
    const QStringList propres =
        journal.Avec(QStringLiteral("Audio underrun on device \"%1\"").arg(NomJack()));
    if (jack->underruns() == 0) {
        EXPECT_EQ(propres, QStringList{}) << propres.join('\n').toStdString();
    }
    jack->detach(pipe.get());
}

} // namespace
