#pragma once
// What the cart table's code uses of the cart wall and the state machine, installed by the main window
// when it loads. Until then the probe finds no duration and the level display shows nothing.

#include <QString>
#include <cstdint>
#include <functional>

// The sound file's duration in ms (0 when it cannot be read), its sample rate set.
inline std::function<int32_t(const QString& fichier, int32_t& frequence)> VerificationDureeSon;

// A cart's level loaded with its cue points: the wall moves the cart's level knob to the level and
// writes the text (rounded to two decimals, "." separator) into the cart's level mailbox.
inline std::function<void(int indexCartouche, float niveau, const QString& texte)> AfficheNiveauCartouche;

// Raised by the bank change while it reloads the carts of the new bank.
inline bool BanqueEnChargement = false;
