#pragma once
// Program-wide values that the settings load derives from the settings for other subsystems, and the
// flags that the settings pages share with them. Written by the settings load (unless said otherwise),
// read everywhere.

#include "foundation/etat_programme.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// Wall columns of each pipe 0 to 3, as read (the main window gives the columns to pipes in order).
inline std::array<int16_t, 4> NbTranchesPipe{};

// True when no pipe has an output type: the player outputs and pre-listen are then not set up.
inline bool SansPipeDirectX = false;

// The workstation's station number of each base slot, NoStationBase, is a program-wide fact of
// foundation/etat_programme.h (the catalogue's lookups read it); slot 0 follows the station chosen in
// the settings.

// Automatic refresh of loaded carts: row r in use, and its next time (on a whole minute).
inline std::array<bool, 4> RefreshAutoActif{};
inline std::array<QDateTime, 4> RefreshAutoHeure{};

// The recorder control's settings (entry 0).
struct EnregDirectXRecorder {
    int16_t Device = 0;
    int16_t Channel = 0;
    int16_t Format = 0; // 0 memory, 1 wave, 2 mp3, 3 wma, 4 ogg vorbis, 5 aac
    int16_t Quality = 0;
    QString LibQuality;
    int16_t Characteristic = 0;
};
inline std::array<EnregDirectXRecorder, 1> DirectXRecorder{};

// Device number of the sound card's record pipe (entry 0).
inline std::array<int16_t, 1> PCXRecorder{};

// One GPIO input: what a contact on it does, and to which pipe. Every entry starts unmapped, so that a
// contact that arrives before the settings are loaded is ignored.
struct EntreeGPIO {
    int16_t Mode = -1;   // 1 continuous contact, 2 start pulse, 3 stop pulse, -1 not used
    int16_t NoPipe = -1; // 0 to 3, -1 not mapped
};
constexpr int NbEntreesP8R8 = 16;
constexpr int NbEntreesAxia = 40;        // port k (1-8), connector m (1-5): (k - 1) * 5 + (m - 1)
constexpr int NbEntreesWheatstone = 128; // SLIO line s (1-128): s - 1
inline std::array<EntreeGPIO, NbEntreesP8R8> EntreesGPIOP8R8{};
inline std::array<EntreeGPIO, NbEntreesAxia> EntreesGPIOAxia{};
inline std::array<EntreeGPIO, NbEntreesWheatstone> EntreesGPIOWheatstone{};

// The Axia link logs its exchanges while this is set (the log options' fourth item).
inline bool TraceGPIOAxia = false;

// Raised while the bank labels refill the main window's bank list: its choice then does nothing.
inline bool ComboBanqueEnMAJ = false;
