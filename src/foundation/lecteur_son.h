#pragma once
// Which of a station's numbered sound folders (drives 0 to 9, DossiersSonsStation) holds a song's sound.

#include <QString>
#include <cstdint>

// The song's own drive when that drive has a folder; otherwise the songs are spread over the folders
// that exist (drives 0 upward to the first empty one) by their code's number. "-" is kept as it is; a
// blank drive counts as "0".
QString CheckDrive(int16_t station, int16_t typeSon, const QString& lecteur, const QString& codeSon);
