#pragma once
// The recorder-control back-end: the record format from the settings, the start of a recording into
// a file with the chosen device, channel and quality, and the stop by the control's status. Each
// answers true when done; a failed control call has been reported (AfficherErreurRURidaza) before it
// returns false. The button dispatcher calls them in this order: DirectXInSetRecordFormat, then (when
// true) the file name, then DirectXInRecordFile; later DirectXInStopPipe.

#include <QString>
#include <cstdint>

// Record mode 0, the format and codec settings of DirectXRecorder(recorder), and the previous recorded
// sound freed. The stream number only goes into the mode call's report.
bool DirectXInSetRecordFormat(int16_t NoRecorder, int16_t NoStream);
// Starts recording into the file (a path text). The stream number is not used.
bool DirectXInRecordFile(int16_t NoRecorder, int16_t NoStream, const QString& FichierSon);
// Stops what the control is doing: recording, or playing its recorded sound. Works while closing.
bool DirectXInStopPipe(int16_t NoRecorder);

// The quality text's parsers ("44100 Hz, 16 bits, stereo"). The rate is the number in the first six
// characters (0: the default); 1 channel when the text says "mono", else 2; the bit depth is the
// number before "bit" when the text gives one, else 16 when it holds " 16", else the default.
int32_t DetermineFrequence(const QString& texte, int32_t defaut);
int32_t DeterlineChannel(const QString& texte, int32_t defaut);
int32_t DetermineBit(const QString& texte, int32_t defaut);
