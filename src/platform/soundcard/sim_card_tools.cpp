/*
 * Sets up a card that plays into memory: one offline device serves every output pair, and its
 * constructor hands that device to the base class through a provider. Scripted refusals sit in a
 * table keyed by operation name, which refused() uses up call by call.
 */
#include "platform/soundcard/sim_card_tools.h"

#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"

#include <algorithm>

namespace soundcard {

namespace {

// Every pair plays on its two channels of the one offline device (pair p on channels 2p and 2p + 1);
// built before the card so that its provider can hand it out.
std::shared_ptr<audioengine::OfflineDevice> makeDevice(audioengine::Engine& engine,
                                                       const CardProfile& profile) {
    // Three pairs give 6 channels; a profile with no pair still gets 2.
    const int channels = std::max(2, 2 * profile.outputPairs());
    auto device = std::make_shared<audioengine::OfflineDevice>(engine, 128, channels);
    device->setRecording(true);
    return device;
}

} // namespace

SimCardTools::SimCardTools(audioengine::Engine& engine, CardProfile profile)
    : SimCardTools(engine, profile, makeDevice(engine, profile)) {}

// The base class is initialised before device_, so the lambda must copy the pointer; the later
// move then empties only the parameter.
SimCardTools::SimCardTools(audioengine::Engine& engine, CardProfile profile,
                           std::shared_ptr<audioengine::OfflineDevice> device)
    : EngineCardTools(engine, profile,
                      [device](int pair, QString*) {
                          return PairOutput{device, 2 * pair};
                      }),
      device_(std::move(device)), version_(profile.library) {
    setRecordTimerEnabled(false);
}

SimCardTools::~SimCardTools() = default;

// A second script for the same operation replaces the first, it does not add to it.
void SimCardTools::FailNext(const QString& operation, int16_t code, int times) {
    failures_[operation] = {code, times};
}

void SimCardTools::SetLibraryVersion(int16_t major, int16_t minor, int16_t release) {
    version_ = {major, minor, release};
}

void SimCardTools::Render(double ms) {
    device_->renderMs(ms);
}

bool SimCardTools::refused(const QString& operation, int16_t& code) {
    const auto it = failures_.find(operation);
    if (it == failures_.end() || it->left <= 0) return false;
    // The code is read before erase() invalidates the iterator. With times = 2, two calls are
    // refused and the third passes.
    code = it->code;
    if (--it->left == 0) failures_.erase(it);
    return true;
}

} // namespace soundcard
