#pragma once
// The audio subsystem put in place from the settings: the engine's options, the card profile handed to
// the card tools on the engine, the settings store's audio neighbour, and the back-ends' settings
// records kept in step with the store's controls.
//
// The machine's devices are chosen in the main settings file, section "PeripheriquesAudio":
//   "PeripheriquesReels"  "1": ALSA's devices, and JACK while a server runs, are listed before the null
//                         device; "0": only the null device (paced by the clock), for a machine
//                         without sound
//   "OutilsCarte"         "1": the card tools run on the engine; "0": the machine has no card library
//   "TramesParPeriode"    "128": the frames every device renders at a time (64, 128, 256, 512, 1024;
//                         another number counts as the nearest of these)
//   "CarteSortiesMono" "8", "CarteEntreesMono" "2", "CarteType" "24": what the card says it has
//   "CartePaire_" p       "-1": the device (position in the device list) of the card's stereo pair p;
//                         -1 follows pair 0's device, or the null device when pair 0 names none
//   "CartePaireNom_" p    the name of that device, written beside the position the first time the
//                         pair opens it; the pair then follows the name wherever the list has it.
//                         While the null device stands at the position (no real device there yet),
//                         the pair plays on it and waits for the device that comes there
//   "CarteCanal_" p       "-1": the first channel of pair p on its device; -1 after the pairs before
//                         it on the same device
//   "ConnexionJack_" port the JACK ports the program's port ("pipe0_L", "pair1_R", "record_L"...) is
//                         connected to, separated by commas (empty: none); read only where present,
//                         a port without it goes to the server's physical ports at its channels

#include "platform/audioengine/engine.h"
#include "platform/soundcard/card_profile.h"

#include <cstdint>

namespace audioengine {
class Engine;
}

inline const QString SectionPeripheriquesAudio = QStringLiteral("PeripheriquesAudio");
inline const QString CleNomCartePaire = QStringLiteral("CartePaireNom_");
inline const QString CleConnexionJack = QStringLiteral("ConnexionJack_");

// The options given, with what the settings choose (the real devices or the null device alone), and the
// station's log for the engine's messages when the options name no other.
audioengine::EngineOptions OptionsMoteurAudio(audioengine::EngineOptions base = {});
soundcard::CardProfile ProfilCarteAudio();
// The JACK destinations of the program's ports that the settings give.
audioengine::JackConnections ConnexionsJack();
// Each card pair kept by position alone gets the name of the device at that position, written to the
// settings beside it, so that it follows that device by name from then on.
void NommePairesCarte(soundcard::CardProfile& profil, audioengine::Engine& engine);
// Creates the card tools on the engine with the settings' profile and makes them the program's card
// library (none when the settings say the machine has none); their messages go to the log.
void InstalleOutilsCarte(audioengine::Engine& engine);
void RetireOutilsCarte();
// Installs the settings store's audio neighbour and the back-ends' hooks into the player controls,
// and ties the back-ends' settings records to the store's controls.
void InstalleAudio();
// Puts the store's default neighbour back (tests).
void RetireAudio();
// Copies the store's controls into the back-ends' settings records (ReglagesCarte, ReglagesPlayers).
void ReglagesAudioDepuisSetup();

// Used by the installation: the back-ends' hooks into the player controls and the settings records
// tied to the store's controls; a player stream's volume by the control's version.
void LieVoisinsAudio();
// The player controls and the recorder as the card back-end and the state machine reach them
// (ServicesAudio); part of LieVoisinsAudio.
void InstalleServicesAudio();
int32_t VolumeFluxLecteur(int16_t pipe, int16_t flux, float volume);
