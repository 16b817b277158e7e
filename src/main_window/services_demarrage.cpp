#include "main_window/services_demarrage.h"

#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "carts/services_cartouches.h"
#include "foundation/cession.h"
#include "platform/audioengine/decoder.h"
#include "settings/voisins_setup.h"

namespace {
// The carts ask the audio set-up through the settings store's audio neighbour.
class AudioPourCartouches final : public AudioCartouches {
public:
    int TypeSortiePipeAudio(int pipe) override { return Voisin<AudioSetup>().TypeSortiePipe(pipe); }
    int32_t FrequencePipe(int pipe) override {
        return pipe >= 0 && pipe < 4 ? PCXPipeOut[size_t(pipe)].Frequency : 0;
    }
};
} // namespace

ServicesDemarrage::ServicesDemarrage(const audioengine::EngineOptions& base)
    : moteur_(std::make_unique<audioengine::Engine>(OptionsMoteurAudio(base))) {
    // The decoders' first use is paid once the window is drawn, in the idle turns, and not by the first
    // cart an operator loads or fires, nor by the start.
    for (int piece = 0; piece < audioengine::Decoder::kWarmUpPieces; ++piece)
        ApresPremierAffichage([piece] { audioengine::Decoder::WarmUpPiece(piece); });
    InstalleOutilsCarte(*moteur_);
    CreeLecteurs(*moteur_);
    CreeRecorder(*moteur_);
    InstalleAudio();
    static AudioPourCartouches cartouches;
    InstalleVoisin<AudioCartouches>(&cartouches);
}

ServicesDemarrage::~ServicesDemarrage() {
    InstalleVoisin<AudioCartouches>(nullptr);
    RetireAudio();
    LibereRecorder();
    LibereLecteurs();
    RetireOutilsCarte();
    moteur_.reset();
}
