#include "platform/soundcard/card_profile.h"

namespace soundcard {

const BoardSide& CardProfile::inputAudio(int16_t audio) const {
    const auto it = inputs.find(audio);
    return it == inputs.end() ? input : it->second;
}

const BoardSide& CardProfile::outputAudio(int16_t audio) const {
    const auto it = outputs.find(audio);
    return it == outputs.end() ? output : it->second;
}

CardProfile defaultCardProfile() {
    CardProfile p;
    p.input.info = 1;
    p.output.info = 1;
    return p;
}

} // namespace soundcard
