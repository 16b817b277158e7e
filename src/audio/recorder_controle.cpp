/*
 * Owns the single recorder control in a file-local pointer that CreeRecorder fills and
 * LibereRecorder empties; callers reach it through ActiveSoundRecorder1 and must allow for null
 * outside that span.
 */
#include "audio/recorder_controle.h"

#include "audio/controles_entree.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/setup.h"

#include <memory>

namespace {
std::unique_ptr<ActiveSoundRecorder> instance;
}

ActiveSoundRecorder* ActiveSoundRecorder1(int16_t index) {
    return index == 0 ? instance.get() : nullptr;
}

// A second call builds the new instance before the old one is destroyed.
void CreeRecorder(audioengine::Engine& engine) {
    instance = std::make_unique<ActiveSoundRecorder>(0, engine);
}

void NiveauEntreeEnregistreur(int16_t recorder, int16_t niveau) {
    if (ActiveSoundRecorder* rec = ActiveSoundRecorder1(recorder))
        rec->SetInputDeviceChannelVolume(int16_t(::Setup().ComboPeripheriqueIn.ListIndex()),
                                         int16_t(::Setup().ComboCanalIn.ListIndex()), niveau);
}

void LibereRecorder() {
    instance.reset();
}
