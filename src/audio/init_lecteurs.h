#pragma once
// The player controls' set-up: each player-control pipe's instance bound to its output device (one
// retry after 6 s, the window kept alive meanwhile), its streams routed, its levels and buffer set;
// the recorder control's input level; the pre-listen instance on its own device. With the deferred
// activation the three do nothing at start (Forcer false) and run at the first use of a pipe.

#include <QString>
#include <array>
#include <cstdint>

class ControleCombo;

// Devices on which a bind failed for want of a valid driver, by device index 0 to 31; an index
// outside that range is never marked and reads as available.
inline std::array<bool, 32> PeripheriqueIndisponible{};
bool PeripheriqueMarqueIndisponible(int device);
void MarquePeripheriqueIndisponible(int device);
// The pre-listen player is bound.
inline bool PreEcouteDisponible = false;

// The position of the device saved in `section`: where the list holds the name saved beside it
// ("DeviceName", written with the position), that item's, with a line when it moved; a saved name the
// list lacks leaves the saved `position` to the caller's rule, with a line in the log and the
// incidents; without a saved name, `position` as it is.
int16_t PositionPeripheriqueNommee(const QString& section, const ControleCombo& liste, int16_t position,
                                   int16_t pipe);

void InitDirectXOut(int16_t NoPipe, bool Forcer);
void InitGeneralDirectX(bool Forcer);
void InitDirectXPreEcoute(bool Forcer);

// The wait before the bind's second try, from the start of the first (ms).
constexpr int64_t AttenteNouvelEssaiInitMs = 6000;
