#pragma once
// The operator's password locks: the options, the import of sounds and each of the 90 banks. The
// flags live for the run; a lock's persistent state is its stored password (mot_de_passe.h), which the
// menu window's lock commands and the start-up read and write.

#include <QString>
#include <array>
#include <cstdint>

// Entry 0 locks the options, entry 1 the import of sounds; entry 2 is not used.
inline std::array<bool, 3> VerrousOptions{};
// One flag per bank, 0 to 89 (9 series of 10 banks).
inline std::array<bool, 90> VerrousBanques{};

namespace GenreVerrou {
constexpr int16_t Options = 0, ImportSons = 1, Banque = 2;
}

// The registry key that stores a lock's password (value "PW"): locks 0 and 1 by their number, a bank
// lock by its bank index.
QString CleVerrou(int16_t quoi, int16_t banque);

class Procedure;
// The start-up's restore: every flag cleared, then set again where the store holds a password (its status
// text is not shown); the steps 240 to 242 of the caller's procedure.
void RestaureVerrous(Procedure& p);

// Sets or clears one lock and names its new state for the operator ("Options verrouillées", ...);
// an empty text when nothing changed (another kind, or a bank outside 0 to 89, which is reported).
QString GestionLock(int16_t quoi, int16_t banque, bool verrouille);

// Asks for a password in a box whose field always masks what is typed; the text typed, or an empty
// text when the operator cancels. A position (x, y in twips) other than 0 places the box there. The
// help file and context are accepted for the callers and have no use here.
QString InputBoxPW(const QString& invite, const QString& titre, const QString& defaut = {}, int32_t x = 0,
                   int32_t y = 0, const QString& fichierAide = {}, int32_t contexteAide = 0);
