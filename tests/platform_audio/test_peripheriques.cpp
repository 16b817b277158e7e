// The devices: the list, the null device paced by the engine's clock with its WAV capture.

#include "fixtures/sons_test.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "support/attente_fil.h"
#include "support/horloge_rendu_lent.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace audioengine;

TEST(Peripheriques, SansCarteLaListeNeTientQueLePeripheriqueNul) {
    EngineOptions o;
    o.realDevices = false;
    Engine engine(o);
    const auto liste = engine.outputDevices();
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].kind, DeviceInfo::Null);
}

TEST(Peripheriques, LaListeReelleFinitParLePeripheriqueNulEtNeChangePas) {
    Engine engine;
    const auto liste = engine.outputDevices();
    ASSERT_GE(liste.size(), 1);
    EXPECT_EQ(liste.last().kind, DeviceInfo::Null);
    for (int i = 0; i + 1 < liste.size(); ++i)
        EXPECT_TRUE(liste[i].kind == DeviceInfo::Alsa || liste[i].kind == DeviceInfo::Jack)
            << liste[i].name.toStdString();
    Engine autre;
    const auto encore = autre.outputDevices();
    ASSERT_EQ(encore.size(), liste.size());
    for (int i = 0; i < liste.size(); ++i)
        EXPECT_EQ(encore[i].name, liste[i].name);
}

TEST(Peripheriques, LePeripheriqueNulSuitLHorlogeEtEcritCeQuIlJoue) {
    QTemporaryDir dossier;
    ManualClock horloge;
    EngineOptions o;
    o.realDevices = false;
    o.clock = &horloge;
    o.framesPerBuffer = 128;
    Engine engine(o);
    const QString son = dossier.filePath("c.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Constant(0.5f, 2)));
    QString erreur;
    auto device = engine.openOutputDevice(engine.outputDevices().size() - 1, &erreur);
    ASSERT_TRUE(device) << erreur.toStdString();
    EXPECT_EQ(engine.openOutputDevice(engine.outputDevices().size() - 1, nullptr), device) << "shared";
    const QString capture = dossier.filePath("sortie.wav");
    // The first period is rendered when the device starts, before the output is attached; nothing
    // more while the clock stands.
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= 128; }));
    {
        Mixer pipe(engine, 4, QStringLiteral("Pipe 0"));
        ASSERT_TRUE(device->attach(&pipe, capture));
        ASSERT_TRUE(pipe.stream(0).load(son, nullptr));
        QThread::msleep(20);
        EXPECT_EQ(device->framesRendered(), 128);
        pipe.stream(0).play(false);
        horloge.advanceMs(1000.0 * 128 * 10 / 48000.0);
        ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= 128 * 11; }));
        EXPECT_EQ(device->framesRendered(), 128 * 11);
        EXPECT_EQ(pipe.stream(0).position(), 128 * 10);
        device->detach(&pipe);
    }
    const auto lu = sons_test::DecodeFfmpeg(capture);
    // The first period was rendered before the output was attached.
    ASSERT_EQ(lu.frames(), 128 * 10);
    EXPECT_NEAR(sons_test::Crete(lu.samples, 2, 0, 128 * 10), 0.5f, 1e-3);
    EXPECT_NEAR(std::fabs(lu.samples[0]), 0.5f, 1e-3);
}

namespace {
struct JournalMoteur final : LogSink {
    void write(LogLevel niveau, const QString& texte) override { lignes.append({niveau, texte}); }
    QList<QPair<LogLevel, QString>> lignes;
};
} // namespace

// A period that only started late (here the clock jumps five periods at once, as a loaded machine runs
// the thread late) is caught up and nobody's underrun; a period whose own render takes a period or
// more is the program's, counted as a card counts an underrun and logged once by the engine.
TEST(Peripheriques, LePeripheriqueNulNeCompteQueLesRendusPlusLongsQueLeurPeriode) {
    HorlogeRenduLent horloge;
    JournalMoteur journal;
    EngineOptions o;
    o.realDevices = false;
    o.clock = &horloge;
    o.framesPerBuffer = 128;
    o.log = &journal;
    Engine engine(o);
    const int64_t periodeNs = int64_t(std::ceil(128 * 1e9 / 48000.0));
    auto device = engine.openOutputDevice(engine.outputDevices().size() - 1, nullptr);
    ASSERT_TRUE(device);
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= 128; }));
    horloge.Avance(5 * periodeNs);
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= 128 * 6; }));
    EXPECT_EQ(device->underruns(), 0u) << "periods started late, rendered at once";
    engine.reportUnderruns();
    EXPECT_TRUE(journal.lignes.isEmpty());

    // Each reading of the clock now moves it a period and a half: every render lasts that long.
    const int64_t rendues = device->framesRendered();
    horloge.Pas(periodeNs * 3 / 2);
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= rendues + 128 * 3; }));
    horloge.Pas(0);
    // The render under way when the step went ends before what the clock now owes is rendered.
    const int64_t apres = device->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= apres + 128 * 2; }));
    EXPECT_GE(device->underruns(), 2u);
    engine.reportUnderruns();
    engine.reportUnderruns();
    QStringList textes;
    for (const auto& ligne : journal.lignes)
        textes << ligne.second;
    const QStringList lignes = textes.filter(QStringLiteral("underrun"));
    ASSERT_EQ(lignes.size(), 1) << textes.join('\n').toStdString();
    EXPECT_TRUE(
        lignes[0].startsWith(QStringLiteral("Audio underrun on device \"%1\": ").arg(device->name())));
    EXPECT_TRUE(textes.filter(QStringLiteral("xruns")).isEmpty())
        << "no server stands behind the null device";
}

// On the real clock the null device's thread asks for real-time priority, and the engine says once
// what it got; on a test's clock it never asks.
TEST(Peripheriques, LaPrioriteTempsReelEstDemandeeSurLHorlogeReelleSeulement) {
    struct Cas {
        bool reelle;
    };
    for (const Cas c : {Cas{false}, Cas{true}}) {
        ManualClock manuelle;
        JournalMoteur journal;
        EngineOptions o;
        o.realDevices = false;
        o.clock = c.reelle ? nullptr : &manuelle;
        o.log = &journal;
        Engine engine(o);
        QString pourquoi;
        const auto nul = engine.openOutputDevice(engine.nullDeviceIndex(), &pourquoi);
        ASSERT_TRUE(nul) << pourquoi.toStdString();
        ASSERT_TRUE(AttendFil([&] { return nul->framesRendered() > 0; }));
        engine.reportUnderruns();
        engine.reportUnderruns();
        const auto priorite = [&] {
            QStringList l;
            for (const auto& [niveau, texte] : journal.lignes)
                if (texte.contains(QStringLiteral("priority"))) l << texte;
            return l;
        }();
        if (!c.reelle) {
            EXPECT_EQ(nul->renderPriority(), RenderPriority::Untried);
            EXPECT_TRUE(priorite.isEmpty());
            continue;
        }
        ASSERT_NE(nul->renderPriority(), RenderPriority::Untried);
        ASSERT_EQ(priorite.size(), 1);
        EXPECT_TRUE(priorite[0].startsWith(QStringLiteral("Audio device \"Null device (no sound card)\"")));
        if (nul->renderPriority() == RenderPriority::RealTime)
            EXPECT_TRUE(priorite[0].endsWith(QStringLiteral("render thread at real-time priority")));
        else
            EXPECT_TRUE(priorite[0].endsWith(QStringLiteral("render thread at normal priority")))
                << priorite[0].toStdString();
    }
}
