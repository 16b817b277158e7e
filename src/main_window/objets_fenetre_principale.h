#pragma once
// Values the main window's objects set at start-up for other subsystems.

#include <QString>
#include <array>
#include <cstdint>

// The all-carts shortcuts, entry 0 arm all, 1 disarm all: -1 when the key needs the modifier.
inline std::array<int16_t, 2> RaccourciToutCtrl{};
inline std::array<int16_t, 2> RaccourciToutAlt{};
inline std::array<int16_t, 2> RaccourciToutShift{};
inline std::array<QString, 2> RaccourciToutTouche{};

// The pipe that plays a wall column (0 to 3): columns go to pipes in pipe order by their shares
// (NbTranchesPipe); 0 when the shares do not reach the column.
int16_t PipeDeColonne(int colonne);
