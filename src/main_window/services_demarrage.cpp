#include "main_window/services_demarrage.h"

#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/recorder_controle.h"
#include "carts/services_cartouches.h"
#include "settings/voisins_setup.h"

ServicesDemarrage::ServicesDemarrage(const audioengine::EngineOptions& base)
    : moteur_(std::make_unique<audioengine::Engine>(OptionsMoteurAudio(base))) {
    InstalleOutilsCarte(*moteur_);
    CreeLecteurs(*moteur_);
    CreeRecorder(*moteur_);
    InstalleAudio();
    TypeSortiePipeAudio = [](int pipe) { return Voisins().audio->TypeSortiePipe(pipe); };
}

ServicesDemarrage::~ServicesDemarrage() {
    TypeSortiePipeAudio = nullptr;
    RetireAudio();
    LibereRecorder();
    LibereLecteurs();
    RetireOutilsCarte();
    moteur_.reset();
}
