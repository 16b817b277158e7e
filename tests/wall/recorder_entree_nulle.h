#pragma once
// The recorder control on the engine's null input (a tone on the test's clock), read only when the test
// lets time pass: the control the program makes at its start, in its older interface, recording WAV.

#include "audio/recorder_controle.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/tables_setup.h"

#include <memory>

class RecorderEntreeNulle {
public:
    // False when the control could not be set up.
    bool Cree(audioengine::Engine& engine) {
        device_ = std::make_shared<audioengine::OfflineDevice>(engine, 128);
        device_->setRecording(true);
        ActiveSoundRecorder::SetReportedVersion(3.5f);
        VersionControleRecorder = 3.5f;
        CreeRecorder(engine);
        ActiveSoundRecorder1(0)->SetPumpTimerEnabled(false);
        DirectXRecorder[0].Format = 1;
        return ActiveSoundRecorder1(0)->InitRecordingSystemLegacy(0, 0, true) == 0;
    }
    void Libere() {
        LibereRecorder();
        device_.reset();
    }
    // The input heard for that long, read every 100 ms.
    static void Ecoute(audioengine::ManualClock& horloge, int ms) {
        for (int t = 0; t < ms; t += 100) {
            horloge.advanceMs(100);
            ActiveSoundRecorder1(0)->Pump();
        }
    }

private:
    std::shared_ptr<audioengine::OfflineDevice> device_;
};
