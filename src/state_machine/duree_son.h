#pragma once
// The duration of a sound file before it is played: a one-second memory of the last answer, the card
// tools, the size of a card ".s48" file, then the pre-listen player.

#include <QString>
#include <cstdint>

// The last answer of the probe (card answers are not kept).
struct EnregCacheDureeSon {
    QString Fichier;
    int32_t Duree = 0;
    int32_t Frequence = 0;
    int64_t Tick = 0;
};
inline EnregCacheDureeSon CacheDureeSon;

// The duration in ms (0 when the file is missing or empty, or nothing could tell; a negative player
// error code of the last duration query comes back as it is) and the sample rate in Hz (0 unknown).
// (In its own namespace: the cart loading's hook of the same name is how the others call it.)
namespace Machine {
int32_t VerificationDureeSon(const QString& SoundFile, int32_t& Frequency);
}
