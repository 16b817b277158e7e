#pragma once
// What a record mode keeps of the file it records into (append, replace between two positions, record
// from a position and cut the rest): the old file's own bytes, never decoded and encoded again. An
// MPEG file is cut between whole frames (the ID3 tag at its head kept, a Xing/Info frame dropped
// since its counts would be wrong), a WAV file between samples (its header written again in the
// canonical 44-byte form). The new recording goes between the head and the tail.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace soundcard {

// How the new recording is coded: the old file is spliced only when it is coded the same way.
struct SpliceFormat {
    enum Kind { MpegLayerTwo, MpegLayerThree, Wav16 } kind = MpegLayerTwo;
    int rate = 48000;
};

struct SplicedParts {
    QByteArray head;        // a valid file on its own: what goes before the new recording
    QByteArray tail;        // audio frames or samples that go after it, without any header
    int64_t headFrames = 0; // sample frames (of the file's rate) in the head
    // Sample frames between the head's end and the tail's start (the part replaced), -1 without a tail.
    int64_t replacedFrames = -1;
};

// `keepUntilMs` < 0 keeps the whole file before the recording (append); `resumeAtMs` < 0 keeps no tail.
// Positions fall on the nearest frame boundary (MPEG) or sample (WAV). Nothing when the file is not
// coded as `format` (another layer, rate, channel count or sample format).
std::optional<SplicedParts> spliceParts(const QByteArray& old, const SpliceFormat& format,
                                        int64_t keepUntilMs, int64_t resumeAtMs);

// Appends a tail after a finished recording; a WAV file's header sizes are brought up to date.
bool appendTail(const QString& nativePath, const QByteArray& tail, bool wav, QString* error);

} // namespace soundcard
