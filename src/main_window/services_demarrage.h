#pragma once
// The services the start-up puts in place before the settings load, so that loading the settings sets
// the audio up: the audio engine with the card tools, the players and the recorder on it, the settings
// store's audio neighbour, and the carts' view of the pipes' output types. Given back in reverse order
// when the object goes.

#include "platform/audioengine/engine.h"

#include <memory>

class ServicesDemarrage {
public:
    explicit ServicesDemarrage(const audioengine::EngineOptions& base = {});
    ~ServicesDemarrage();
    ServicesDemarrage(const ServicesDemarrage&) = delete;
    ServicesDemarrage& operator=(const ServicesDemarrage&) = delete;

    audioengine::Engine& Moteur() { return *moteur_; }

private:
    std::unique_ptr<audioengine::Engine> moteur_;
};
