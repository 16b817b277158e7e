/*
 * Builds a simulated sound card on an audio engine without real devices, for tests that call the
 * card's functions and read back what it played. SetUp calls Demarre, which creates the engine,
 * then the card on it, then registers the card; a test can call Demarre again for another profile
 * or input. The handles from PipeSortie and PipeEntree go into Charge, Statut and Position, and
 * sounds written by Ecrit land in a temporary folder.
 */
#pragma once
// A simulated card on an engine without real devices, registered, with helpers to allocate pipes and
// read what an output played.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/offline_device.h"
#include "platform/soundcard/sim_card_tools.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class CarteTest : public ::testing::Test {
protected:
    void SetUp() override { Demarre(); }
    void TearDown() override {
        // The card was built on a reference to the engine, so it has to go first.
        carte.reset();
        engine.reset();
    }

    // `entree`: what the null input gives in place of its tone.
    void Demarre(soundcard::CardProfile profil = soundcard::defaultCardProfile(),
                 std::shared_ptr<const std::vector<float>> entree = {}) {
        // Same order as in TearDown. Handles obtained before a restart belong to the former card
        // and must not be used again.
        carte.reset();
        engine.reset();
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 1;
        o.clock = &horloge;
        o.nullInput = std::move(entree);
        engine = std::make_unique<audioengine::Engine>(o);
        carte = std::make_unique<soundcard::SimCardTools>(*engine, std::move(profil));
        ASSERT_NE(carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0), 0);
    }

    // An output pipe on the first free pair; its handle.
    int32_t PipeSortie(int16_t flux = 8) {
        // 0 asks for the first free pair; the call writes the channel it chose into canal.
        int16_t canal = 0;
        int32_t h = 0;
        EXPECT_NE(carte->TOOLAllocatePipeEx(2, canal, flux, 0, 64, 0, 0, 0, 0, h), 0);
        return h;
    }
    int32_t PipeEntree() {
        int16_t canal = 0;
        int32_t h = 0;
        EXPECT_NE(carte->TOOLAllocatePipeEx(2, canal, 4, 1, 64, 0, 0, 0, 0, h), 0);
        return h;
    }
    int16_t Charge(int32_t h, int32_t masque, const QString& f, int32_t debut, int32_t fin = 0,
                   int16_t boucle = 0, int32_t debutBoucle = 0, int32_t fondu = 0, int32_t fonduFin = 0,
                   int16_t mode = 1) {
        // TOOLPlayFile takes the loop start before the end, unlike Charge's own parameters.
        return carte->TOOLPlayFile(h, masque, f, mode, 0, 0, 0, 10, debut, debutBoucle, fin, boucle, fondu,
                                   fonduFin, 0.0f, 0);
    }
    int16_t Statut(int32_t h, int32_t masque) {
        int16_t s = -1;
        EXPECT_NE(carte->TOOLStreamGetStatus(h, 0, masque, s), 0);
        return s;
    }
    int32_t Position(int32_t h, int32_t masque, int32_t* reste = nullptr) {
        int32_t p = -1, r = -1, u = 0;
        std::array<char, soundcard::CardTools::kFileNameSize> nom{};
        EXPECT_NE(carte->TOOLStreamGetInfo(h, 0, masque, p, r, nom, u), 0);
        if (reste) *reste = r;
        return p;
    }
    // Left and right samples alternate: frame n is at 2n and 2n + 1.
    std::vector<float> Sortie(int32_t h) const { return carte->Device().recorded(carte->output(h)); }
    QString Ecrit(const QString& nom, const sons_test::Signal& s) {
        const QString f = dossier.filePath(nom);
        EXPECT_TRUE(sons_test::EcritWavFlottant(f, s));
        return f;
    }
    int64_t Trames(double ms) const { return engine->msToFrames(ms); }

    QTemporaryDir dossier;
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
};
