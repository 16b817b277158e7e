#pragma once
// The card's record pipe as the recording controls drive it: the record format, the arming of a file
// with the settings page's overwrite mode and start condition (or the threshold start), the pipe and
// stream starts and the pipe stop. Each logs its outcome, reports a refused call and returns whether
// the card did it.

#include <QString>
#include <cstdint>

bool ZEDOvudaInSetRecordFormat(int16_t index, int16_t flux);
bool ZEDOvudaInRecordFile(int16_t pipe, int16_t flux, const QString& fichier);
bool ZEDOvudaInPipeStart(int16_t pipe);
bool ZEDOvudaInStreamStart(int16_t pipe, int16_t flux);
bool ZEDOvudaInStopPipe(int16_t pipe);

// The arguments of the record-format call for the page and the recorder's song.
struct FormatEnregistrement {
    int16_t compression = 0, typeFichier = 0, layer = 0, debit = 0, auxiliaire = 0;
    int32_t frequence = 0;
};
FormatEnregistrement FormatDemande();
