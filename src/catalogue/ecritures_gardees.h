#pragma once
// The catalogue's writes that a full disk kept in memory (broadcasts, bank positions): the main timer's
// pace for trying them again, and the small file that carries what an end of the run could not write
// either to the next start. The file lies beside the catalogue's files, or in the settings folder when
// that disk cannot take it; it is named after the station ("EcrituresGardees_01.json").

#include <QJsonObject>
#include <QString>
#include <cstdint>

// The wait between two tries of kept writes from the main timer.
constexpr int64_t EssaiEcrituresGardeesMs = 10000;
// True when the last try (its tick in dernierEssai) is far enough back, the try then marked, and the
// catalogue's disk is not known to be still full.
bool EssaiEcrituresGardeesDu(int64_t& dernierEssai);

// Writes the file whole, in place of any earlier one; the path text of the file that took it, empty
// when no place could (each refusal logged).
QString SauveEcrituresGardees(const QJsonObject& gardees);
// What a previous run left: the arrays of every such file found, in the order of the places. A file
// that does not read as one is set aside beside itself (".Damaged-<date>") with a line in the log.
QJsonObject RelitEcrituresGardees();
// Every such file, once all it carried is written.
void RetireEcrituresGardees();
