#pragma once
// A developer's aid: while the program runs inside its development environment, every database call is
// first checked for a key buffer shorter than the key it addresses, and a box names the call. The call
// itself is never changed nor held back.

#include <QString>
#include <cstdint>

// The shortest key buffer the check accepts for the file and key number; -1 when the call is not
// checked (a file without keys the check knows, or a key number the file does not have).
int32_t LongueurMinimaleCle(int16_t fichier, int16_t noCle);

void BTrControleCle(int16_t operation, const QString& cle, int16_t noCle, int16_t fichier,
                    const QString& source);
