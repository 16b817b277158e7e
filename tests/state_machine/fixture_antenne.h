#pragma once
// The state machine over both real back-ends: pipe 0 on the simulated sound card, pipe 1 on a player
// control, each rendering into an offline device only when the test asks. Sound files are made by the
// test under the site root. The program clock is the fake clock; each yield lets it move on by
// `pasParCession` ms and renders as much audio on both back-ends, so that a wait that yields lets
// the carts already started go on sounding.

#include "fixture_machine_etats.h"
#include "fixtures/sons_test.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/soundcard/sim_card_tools.h"
#include "support/doublures.h"

#include <memory>
#include <vector>

class AntenneTest : public MachineEtatsTest {
protected:
    static constexpr int kPipeCarte = 0;
    static constexpr int kPipePlayer = 1;

    void SetUp() override;
    void TearDown() override;

    // A sound file "C:\Sons\<nom>" made of the signal.
    QString Son(const QString& nom, const sons_test::Signal& signal);
    // Renders ms of audio on both back-ends, and lets queued events arrive.
    void Rend(double ms);
    // What the card's pipe 0 and the player of pipe 1 played since the start (interleaved stereo).
    std::vector<float> SortieCarte() const;
    std::vector<float> SortiePlayer() const;
    int64_t Trames(double ms) const;
    // The card's record pipe records, since that many seconds.
    void EnregistrementDepuis(int secondes);
    // The start/stop mode's list item (0 GPIO, 1 keyboard, 2 mouse, 3 Axia, 4 RAMI, 5 SLIO) and the
    // "start without arming" box.
    static void Mode(int item, bool sansArmer = false);
    // A 3 s sound at a constant 0.25, made once: "C:\Sons\constant.wav".
    QString SonConstant();
    // The cart loaded with the constant sound under the song code, then in the state: 1 loaded,
    // 2 armed, 3 on air, 4 played; the clock moved past the start spacing, the calls, log and
    // questions noted so far forgotten.
    void Prepare(int c, int etat, const QString& code = QStringLiteral("00000001"));

    class HorlogeQuiRend : public HorlogeFactice {
    public:
        AntenneTest* test = nullptr;
        void ApresCession() override;
    };
    HorlogeQuiRend horloge;
    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    std::unique_ptr<soundcard::SimCardTools> carte;
};
