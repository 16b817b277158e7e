#pragma once
// What the card says about itself: counts, boards, level features, clock capabilities, features,
// external clocks and versions. The audio set-up hands a profile to the card layer (the layer reads no
// settings); tests build their own. The default is a card of eight mono outputs and two mono inputs.

#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace soundcard {

struct LevelFeatures {
    float maxLevel = 18.0f;
    float offsetGain = 0.0f;
    float variableGain = -90.0f;
    float variableGainStep = 0.5f;
};

struct ExternalClock {
    bool present = false;
    int32_t frequency = 0;
};

struct BoardFeatures {
    int32_t cardPlayFormat = 0x40 | 0x100;
    int32_t hostPlayFormat = 0x800;
    int32_t cardRecFormat = 0x40 | 0x100;
    int32_t hostRecFormat = 0;
    int32_t playEffect = 0x3;
    int32_t recordEffect = 0;
    int32_t dspFeature = 0x3;
};

// One direction of one board, as the survey reads it for an audio.
struct BoardSide {
    int16_t boardType = 24;
    int16_t busType = 2;
    int16_t firstInput = 1;
    int16_t nbInputs = 2;
    int16_t firstOutput = 1;
    int16_t nbOutputs = 8;
    QString name = QStringLiteral("Card 1");
    int32_t info = 1; // input or output info mask (1 analog)
    LevelFeatures levels;
    std::set<int16_t> clocks = {9}; // clock codes the audio can follow (9 internal, 0, 5, 6, 10)
    BoardFeatures features;
    ExternalClock externalClock;
    ExternalClock digitalInputClock; // inputs only
    int16_t monitor = 0;             // inputs only
};

struct CardVersion {
    int16_t major = 0;
    int16_t minor = 0;
    int16_t release = 0; // 0 official, 1 beta, 2 alpha
};

struct CardProfile {
    int16_t monoInputs = 2;
    int16_t monoOutputs = 8;
    BoardSide input;                      // every input audio, unless listed below
    BoardSide output;                     // every output audio, unless listed below
    std::map<int16_t, BoardSide> inputs;  // per audio 1..8
    std::map<int16_t, BoardSide> outputs; // per audio 1..8
    CardVersion driver{6, 12, 0};
    CardVersion library{6, 12, 0};
    int16_t maxStreamsPerPipe = 24; // above it an allocation is refused with "ask for fewer"
    std::set<int32_t> acceptedClocks = {4,     8000,  11025, 16000, 22050, 24000,  32000,
                                        44100, 48000, 64000, 88200, 96000, 176400, 192000};
    bool levelsByHardware = false; // level setting refused with NiveauMateriel
    // Output device (the engine's list position) of each stereo pair 0..3; -1: the pair plays on the
    // device of pair 0, or on the null device when pair 0 has none.
    std::vector<int> pairDevices = {-1, -1, -1, -1};
    // The name of each pair's device, as the engine lists it; where one is given, the pair plays on
    // the device of that name wherever the list has it (and on the null device while it lacks it),
    // whatever its position.
    std::vector<QString> pairDeviceNames = {{}, {}, {}, {}};
    // First channel (from 0) of each pair on its device; -1: after the pairs before it on the same
    // device, so that the pairs of one multichannel device take channels 0-1, 2-3, 4-5, 6-7 and a
    // device of its own gives its pair channels 0-1.
    std::vector<int> pairChannels = {-1, -1, -1, -1};
    // The input device the record pipe records from, as the engine's input list names it; each record
    // pair takes the device's inputs 2k+1 and 2k+2. Empty: no input (a record pipe then cannot start).
    QString inputDevice;

    const BoardSide& inputAudio(int16_t audio) const;
    const BoardSide& outputAudio(int16_t audio) const;
    // The same for a direction as the tools take it: non-zero inputs, 0 outputs.
    const BoardSide& audioSide(int16_t audio, int16_t direction) const {
        return direction ? inputAudio(audio) : outputAudio(audio);
    }
    int16_t monoCount(int16_t direction) const { return direction ? monoInputs : monoOutputs; }

    // How a pair's device is found: by its name when one is given, else by its list position.
    struct PairDevice {
        QString name;
        int position = -1;
        bool none() const { return name.isEmpty() && position < 0; } // the null device
        bool operator==(const PairDevice& o) const { return name == o.name && position == o.position; }
    };
    // The output pairs the card has (at most 4).
    int outputPairs() const;
    // The device of an output pair after the -1 rule.
    PairDevice pairDevice(int pair) const;
    // The first channel of an output pair on its device.
    int pairFirstChannel(int pair) const;
    // The channels a device must give for every pair that plays on it (0: none does).
    int channelsNeeded(const PairDevice& device) const;
};

// Eight mono outputs (four stereo pipes) and two mono inputs on one board of type 24, internal clock.
CardProfile defaultCardProfile();

} // namespace soundcard
