#pragma once
// The plain loop the engine's render is measured beside: the same sound decoded by as many FFmpeg
// decoders as the engine has streams, each converted to 48 kHz float stereo by libswresample, scaled
// by one gain and added into one mix, period after period, on the calling thread.

#include <QString>

// Seconds of the calling thread that `streams` decoders of `file` take to mix `seconds` of audio in
// periods of `period` frames; a negative figure when the file cannot be decoded.
double BoucleDecodageMixage(const QString& file, int streams, double seconds, int period);
