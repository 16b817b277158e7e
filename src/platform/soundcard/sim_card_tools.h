#pragma once
// The simulated card of the tests: the card tools on the engine's offline device, the control plane
// from a card profile, refusals scripted per operation ("the next N calls of X fail with code C", also
// with no code at all) and a library version that tests set to cover the program's branches.
//
//   audioengine::Engine engine({.clock = &clock, .realDevices = false});
//   soundcard::SimCardTools card(engine, profile);
//   card.FailNext("TOOLAllocatePipeEx", -15605, 14);
//   card.Render(500);                       // 500 ms of every output pipe, into memory

#include "platform/soundcard/engine_card_tools.h"

#include <QHash>
#include <memory>

namespace audioengine {
class OfflineDevice;
}

namespace soundcard {

class SimCardTools : public EngineCardTools {
public:
    SimCardTools(audioengine::Engine& engine, CardProfile profile = defaultCardProfile());
    ~SimCardTools() override;

    // The next `times` calls of the operation (its TOOL name) are refused with `code` (0: refused with
    // no last-error code).
    void FailNext(const QString& operation, int16_t code, int times = 1);
    void ClearFailures() { failures_.clear(); }
    void SetLibraryVersion(int16_t major, int16_t minor, int16_t release = 0);

    audioengine::OfflineDevice& Device() { return *device_; }
    // Renders this much of every output pipe (the offline device keeps what each played).
    void Render(double ms);

protected:
    bool refused(const QString& operation, int16_t& code) override;
    CardVersion libraryVersion() const override { return version_; }

private:
    SimCardTools(audioengine::Engine& engine, CardProfile profile,
                 std::shared_ptr<audioengine::OfflineDevice> device);

    struct Failure {
        int16_t code = 0;
        int left = 0;
    };
    std::shared_ptr<audioengine::OfflineDevice> device_;
    QHash<QString, Failure> failures_;
    CardVersion version_;
};

} // namespace soundcard
