#pragma once
// The broadcast history of a cart that left the air: when its song is of a counted nature (music
// "000" to "999", "RUB", "INF") and its play lasted long enough, one event goes into the broadcast file
// (28) and the song's counters (file 22) and its artists' (file 20) go up by one.

#include "state_machine/voisins_machine.h"

#include <QJsonArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// The shortest play, in seconds, that counts as a broadcast (the general initialisation reads it).
inline int16_t DureeMinimum = 180;

namespace Conducteur {

// The first three characters of the code are of a nature whose broadcasts are recorded.
bool NatureHistorisee(const QString& code);
// The play counts as a broadcast: at least the station's minimum, or 90 % of the planned length, or a
// planned length under a minute. Both lengths in whole seconds, on 32 bits.
bool DiffusionComptee(int64_t jouees, int64_t prevues, int32_t minimum);

// From what the take-off path kept of the cart's row (it has cleared the on-air times already).
// A disk full keeps the broadcast (its event and its counters), written in its order once there is
// room again: before the next broadcast, or by the main timer's try every ten seconds. The counters a
// full disk refused after the event went in are kept the same way, the event not written twice.
void ReconciliationHistorisation(const DiffusionCartouche& diffusion);

// The broadcasts kept while the disk was full, written in their order; false while some still wait.
bool EcritDiffusionsGardees();
// The main timer's try: EcritDiffusionsGardees at most every ten seconds while any wait.
void EssaieDiffusionsGardees();
// How many wait.
size_t DiffusionsGardees();
// As at start.
void OublieDiffusionsGardees();
// One line for each broadcast waiting, for the engineer: the cart, the song, when it went on air and
// what of it is not written.
QStringList TextesDiffusionsGardees();
// The broadcasts waiting, as the file that carries them to the next run holds them...
QJsonArray DiffusionsGardeesEnJson();
// ... and read back from it, in front of those kept since; an entry that does not read is logged and
// given up.
void RepriseDiffusionsGardees(const QJsonArray& gardees);

} // namespace Conducteur
