/*
 * A test calls Demarre first, since Flux, Sortie and Trames dereference what it creates. It then
 * loads and plays a sound through Flux and renders the device by hand. Sortie gives back the
 * recorded samples, while stream events gather in evenements for Evenements to filter by kind.
 */
#pragma once
// A small studio for the engine's tests: an engine without real devices, an offline device that keeps
// what it played, one output of four streams, and the events it raised.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/offline_device.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class MoteurTest : public ::testing::Test {
protected:
    // To start again within one test, call TearDown first and clear evenements, which TearDown
    // leaves as it is.
    void Demarre(int decodeurs = 1, int periode = 128) {
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = decodeurs;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        device = std::make_unique<audioengine::OfflineDevice>(*engine, periode);
        pipe = std::make_unique<audioengine::Mixer>(*engine, 4, QStringLiteral("Pipe 0"));
        device->attach(pipe.get());
        device->setRecording(true);
        // Connected without a context object, the lambda runs directly in whichever thread emits
        // the event.
        QObject::connect(pipe.get(), &audioengine::Mixer::streamEvent,
                         [this](const audioengine::StreamEvent& e) { evenements.push_back(e); });
    }
    void TearDown() override {
        // Users go before what they use: the pipe and the device were both built on the engine.
        pipe.reset();
        device.reset();
        engine.reset();
    }

    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }
    QString Ecrit(const QString& nom, const sons_test::Signal& s) {
        const QString f = Fichier(nom);
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(sons_test::EcritWavFlottant(f, s));
        return f;
    }
    audioengine::Voice& Flux(int i = 0) { return pipe->stream(i); }
    std::vector<float> Sortie() const { return device->recorded(pipe.get()); }
    int64_t Trames(double ms) const { return engine->msToFrames(ms); }
    void Traite() { QCoreApplication::processEvents(); }
    std::vector<audioengine::StreamEvent> Evenements(audioengine::StreamEvent::Kind k) const {
        std::vector<audioengine::StreamEvent> r;
        for (const auto& e : evenements)
            if (e.kind == k) r.push_back(e);
        return r;
    }

    QTemporaryDir dossier;
    // Declared before the engine, which keeps its address, so that it is destroyed after it.
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<audioengine::OfflineDevice> device;
    std::unique_ptr<audioengine::Mixer> pipe;
    std::vector<audioengine::StreamEvent> evenements;
};
