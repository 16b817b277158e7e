#pragma once
// The audio engine's period: the frames each device renders at a time, chosen on the audio page and
// kept in the main settings file ("PeripheriquesAudio", "TramesParPeriode"). A short period makes a
// start heard sooner; a long one spares a loaded machine.

#include <QString>
#include <array>

inline const QString CleTramesParPeriode = QStringLiteral("TramesParPeriode");
inline constexpr std::array<int, 5> TramesParPeriodePossibles{64, 128, 256, 512, 1024};
inline constexpr int TramesParPeriodeDefaut = 128;

// The accepted size nearest to a number of frames (the smaller of two as near); the default for none.
int TramesParPeriodeAcceptee(int trames);
