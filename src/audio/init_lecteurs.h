#pragma once
// The player controls' set-up: each player-control pipe's instance bound to its output device (one
// retry after 6 s, the window kept alive meanwhile), its streams routed, its levels and buffer set;
// the recorder control's input level; the pre-listen instance on its own device. With the deferred
// activation the three do nothing at start (Forcer false) and run at the first use of a pipe.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>

class Amp3dj;

// Devices on which a bind failed for want of a valid driver, by device index 0 to 31; an index
// outside that range is never marked and reads as available.
inline std::array<bool, 32> PeripheriqueIndisponible{};
bool PeripheriqueMarqueIndisponible(int device);
void MarquePeripheriqueIndisponible(int device);
// The pre-listen player is bound.
inline bool PreEcouteDisponible = false;

// Where the device saved in `section` stands: where the list holds the name saved beside it
// ("DeviceName", written with the position), that item's position, with a line when it moved; without
// a saved name, `position` as it is. A saved name the list lacks is `manquant`: the player plays on
// the null device until it is there (never on whatever now stands at its position), with a line in
// the log and the incidents naming both; `position` is then the null device's.
struct PeripheriqueNomme {
    int16_t position = 0;
    QString manquant;
};
PeripheriqueNomme PositionPeripheriqueNommee(const QString& section, Amp3dj& lecteur, int16_t position,
                                             int16_t pipe);

void InitDirectXOut(int16_t NoPipe, bool Forcer);
// A player-control pipe's instance bound again on the device its set-up chose, by that device's name
// wherever the list has it now (or on the null device standing in for the one it waits for).
void RelieLecteur(Amp3dj& lecteur, int16_t pipe, quintptr fenetre);
// The audio page's device lists of the players read again as the machine has them now (a JACK server
// started meanwhile is in them), each keeping the device chosen by its name; a player whose saved
// device is there again stops waiting for it.
void ActualisePeripheriques();
void InitGeneralDirectX(bool Forcer);
void InitDirectXPreEcoute(bool Forcer);

// The wait before the bind's second try, from the start of the first (ms).
constexpr int64_t AttenteNouvelEssaiInitMs = 6000;
