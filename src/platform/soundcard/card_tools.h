#pragma once
// The sound card's tools library, as the program calls it: one method per operation, the arguments in
// the order the program passes them, every result 16-bit (non-zero done, 0 refused; TOOLPlayChangeLoop
// 32-bit), the code of a refusal through TOOLGetLastError(0, -1) right after it. Out-parameters are
// references; text buffers are the caller's, of the size it gives (or kFileNameSize), and the library
// never writes past them nor promises a NUL when the text fills them.
//
// Addressing. A pipe is a handle pair (output handle, input handle), 0 for the other side; a stream is
// its mask 1 << s. Directions: 1 the record side, 0 the output side. Handles start at 1 (0 = none).
//
// Streams. Positions are file milliseconds (a tempo change does not change them). TOOLPlayFile modes:
//   0  the pipe's start sound: plays once TOOLPipeStart runs (at once when the pipe already runs);
//   1  loads the stream silent at `start` until TOOLStreamStart; it plays to `end` (0: the file's end)
//      with its fade-out ending there, or loops [loopStart, end) for ever with loop -1;
//   2  on a stream playing its loop: the pass now playing runs to the loop's end and the sound goes on
//      from there to `end` without a gap (no TOOLStreamStart follows); on any other stream it loads
//      and starts at once.
// TOOLStreamGetStatus: 0 nothing loaded, 1 finished (ended, or stopped; stays so until the stream is
// loaded again), 2 loaded (a record file armed, waiting for its start), 3 running (an output stream
// playing or fading out; the record stream recording), 4 running with an underrun since the last query,
// 5 paused.
// No events: the program polls; every query answers at once without touching the disk.

#include "platform/audioengine/sound_lengths.h"

#include <QString>
#include <array>
#include <cstdint>

namespace soundcard {

// Codes of our own refusals; where the card maker's table has a code of that meaning, it is used.
namespace CodesCarte {
constexpr int16_t Aucun = 0;
constexpr int16_t PiloteAbsent = -28671;             // not registered
constexpr int16_t ErreurInterne = -28668;            // a call out of turn
constexpr int16_t TropDeFlux = -27386;               // zero streams asked for a pipe
constexpr int16_t ParametreInvalide = -27380;        // a value out of range
constexpr int16_t AucuneSortieLibre = -23804;        // no audio left for the pipe, or no input device
constexpr int16_t FormatNonSupporte = -23290;        // the file cannot be decoded
constexpr int16_t HorlogeInvalide = -23285;          // a clock the card cannot follow
constexpr int16_t NiveauMateriel = -23538;           // the level is set by the card's own settings
constexpr int16_t MoinsDeFlux = -15605;              // too many streams: ask for fewer
constexpr int16_t PipeInvalide = -29440;             // no pipe has that handle
constexpr int16_t FluxInvalide = -29439;             // no stream has that mask
constexpr int16_t FichierIntrouvable = -29938;       // the file cannot be opened
constexpr int16_t FichierEnCours = -29937;           // the file is in use
constexpr int16_t EnregistrementImpossible = -29936; // the record file cannot be written
} // namespace CodesCarte

class CardTools {
public:
    static constexpr int kFileNameSize = 256; // the file-name buffer of TOOLStreamGetInfo

    virtual ~CardTools() = default;

    // --- Registration and errors -----------------------------------------------------------------
    virtual int16_t TOOLRegister(quintptr window, const QString& program, int32_t a, int32_t b) = 0;
    virtual int16_t TOOLUnregister() = 0;
    virtual int16_t TOOLGetVersions(int16_t& driverMajor, int16_t& driverMinor, int16_t& driverRelease,
                                    int16_t& libraryMajor, int16_t& libraryMinor,
                                    int16_t& libraryRelease) = 0;
    // (0, -1): the code of the last refusal, 0 when the last call was done. (1, 1): the same code.
    virtual int16_t TOOLGetLastError(int16_t a, int16_t b) = 0;
    // Writes the code's description into `text` (at most `size` bytes, NUL-ended when it fits).
    virtual int16_t TOOLGetErrorString(int16_t code, int16_t size, char* text, char* unused) = 0;

    // --- Survey -------------------------------------------------------------------------------------
    virtual int16_t TOOLHowManyInputs(int16_t& count) = 0;
    virtual int16_t TOOLHowManyOutputs(int16_t& count) = 0;
    virtual int16_t TOOLGetMonitor(int16_t audio, int16_t& monitor, int16_t& unused) = 0;
    virtual int16_t TOOLGetLevelFeatures(int16_t audio, int16_t direction, int16_t zero, float& maxLevel,
                                         float& offsetGain, float& variableGain, float& variableGainStep) = 0;
    virtual int16_t TOOLGetInputInfosEx(int16_t audio, int32_t& info) = 0;
    virtual int16_t TOOLGetOutputInfosEx(int16_t audio, int32_t& info) = 0;
    virtual int16_t TOOLGetBoardInfosEx(int16_t audio, int16_t direction, int16_t textSize,
                                        int16_t& boardType, int16_t& busType, int16_t& firstInput,
                                        int16_t& nbInputs, int16_t& firstOutput, int16_t& nbOutputs,
                                        char* text, int32_t& unused1, int32_t& unused2, int32_t& unused3) = 0;
    virtual int16_t TOOLGetInputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) = 0;
    virtual int16_t TOOLGetOutputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) = 0;
    virtual int16_t TOOLGetBoardFeaturesInfo(int16_t audio, int16_t direction, int32_t& cardPlayFormat,
                                             int32_t& hostPlayFormat, int32_t& cardRecFormat,
                                             int32_t& hostRecFormat, int32_t& playEffect,
                                             int32_t& recordEffect, int32_t& dspFeature, int32_t& unused1,
                                             int32_t& unused2) = 0;
    virtual int16_t TOOLGetBoardExternalClock(int16_t audio, int16_t direction, int16_t kind,
                                              int16_t& present, int32_t& frequency) = 0;
    virtual int16_t TOOLGetDigitalInputExternalClock(int16_t audio, int16_t& present, int32_t& frequency) = 0;

    // --- Pipes ----------------------------------------------------------------------------------------
    // `firstAudio`: 0 = any free pair (written back with the first audio given), else 1, 3, 5, 7.
    virtual int16_t TOOLAllocatePipeEx(int16_t kind, int16_t& firstAudio, int16_t streams, int16_t direction,
                                       int16_t format, int32_t maxBitRate, int32_t a, int32_t b,
                                       int32_t hostFormat, int32_t& handle) = 0;
    virtual int16_t TOOLReleasePipe(int32_t output, int32_t input) = 0;
    virtual int16_t TOOLPipeStart(int32_t output, int32_t input) = 0;
    virtual int16_t TOOLPipeStop(int32_t output, int32_t input) = 0;
    virtual int16_t TOOLPipePause(int32_t output, int32_t input, int16_t pause) = 0;

    // --- Clocks and digital routing (accepted, logged, no effect on the sound) ---------------------------
    virtual int16_t TOOLPipeSetClockEx(int32_t output, int32_t input, int32_t clock, int32_t board,
                                       int16_t uerInput) = 0;
    // kind: 0 analog, 1 digital, 2 not defined, 8 audio over IP; value 1 = unknown.
    virtual int16_t TOOLPipeGetClock(int32_t output, int32_t input, int16_t& kind, int32_t& present,
                                     int32_t& value) = 0;
    virtual int16_t TOOLPipeDefineDigitalOutput(int32_t handle, int16_t format) = 0;
    virtual int16_t TOOLPipeDefineDigitalInput(int32_t handle, int16_t source) = 0;

    // --- Levels (dB) ------------------------------------------------------------------------------------
    // kind: 1 digital, 0 analog; a pipe plays at its digital + analog level.
    virtual int16_t TOOLPipeSetLevel(int32_t handle, int16_t direction, int16_t kind, float left,
                                     float right) = 0;
    virtual int16_t TOOLPipeGetLevel(int32_t handle, int16_t direction, int16_t kind, float& left,
                                     float& right) = 0;
    // The peak of each side since the last query, in dB (-120 for silence); the two further outs are
    // the same values.
    virtual int16_t TOOLPipeGetVuMeter(int32_t handle, int16_t direction, float& vuLeft, float& vuRight,
                                       float& peakLeft, float& peakRight) = 0;
    virtual int16_t TOOLStreamSetDigitalLevel(int32_t handle, int32_t mask, float level) = 0;

    // --- Streams ----------------------------------------------------------------------------------------
    // `path` is a native path of this machine. a, b, c and d (the program passes 0, 0, 0 and 10) are
    // accepted and change nothing; `curve` is the fade shape's code (audioengine/fades.h).
    virtual int16_t TOOLPlayFile(int32_t handle, int32_t mask, const QString& path, int16_t mode, int16_t a,
                                 int16_t b, int16_t c, int16_t d, int32_t start, int32_t loopStart,
                                 int32_t end, int16_t loop, int32_t fadeIn, int32_t fadeOut, float level,
                                 int16_t curve) = 0;
    // Loads a file that the record pipe is still writing: it plays as it grows, and ends at the end of
    // what was recorded once the recording stops.
    virtual int16_t TOOLPlayFileRecording(int32_t handle, int32_t mask, const QString& path, int16_t d,
                                          int32_t start, int32_t end, float level) = 0;
    // The stream stops looping: the pass now playing ends the sound.
    virtual int32_t TOOLPlayChangeLoop(int32_t handle, int32_t mask, int32_t& a, int32_t& b) = 0;
    virtual int16_t TOOLStreamStart(int32_t output, int32_t input, int32_t mask) = 0;
    virtual int16_t TOOLStreamPause(int32_t output, int32_t input, int32_t mask, int16_t pause) = 0;
    // Fades the stream out over `fadeOut` ms (0: at once) and stops it; done also on a stream that has
    // already ended or stopped.
    virtual int16_t TOOLStreamStop(int32_t output, int32_t input, int32_t mask, int32_t fadeOut) = 0;
    virtual int16_t TOOLStreamGetStatus(int32_t handle, int16_t direction, int32_t mask, int16_t& status) = 0;
    // The position now heard and the time left of the range being played (a loop: to the loop's end), ms.
    virtual int16_t TOOLStreamGetInfo(int32_t handle, int16_t direction, int32_t mask, int32_t& position,
                                      int32_t& remaining, std::array<char, kFileNameSize>& fileName,
                                      int32_t& unused) = 0;
    // Not a call of the card maker's library: what the file loaded on an output stream announced of its
    // length and what its decoding found, for the program's own look at a damaged file. Sets no last
    // error; all -1 for a stream that holds no file.
    virtual audioengine::SoundLengths loadedLengths(int32_t handle, int32_t mask) = 0;
    // Tempo of every stream of the pipe, pitch kept; 0.5 to 2.
    virtual int16_t TOOLPipeSetStretch(int32_t handle, float ratio) = 0;
    virtual int16_t TOOLFileInfo(const QString& path, int16_t d, int32_t& u1, int32_t& u2, int32_t& u3,
                                 int32_t& u4, int32_t& u5, int32_t& u6, int32_t& u7, int32_t& u8,
                                 int32_t& sampleRate, int32_t& durationMs) = 0;

    // --- Recording (the record pipe) ------------------------------------------------------------------
    // compression 64, or 1 with layer 2: the card's own Layer II file (".s48"), at the engine's rate.
    // 1 with layer 3: MPEG-1 Layer III at `bitRate` kbit/s (an MPEG-1 rate) and `frequency` (48000,
    // 44100, 32000). 16 (or file type 1): 16-bit linear WAV at `frequency`. 1 without a layer is refused.
    virtual int16_t TOOLStreamSetRecordFormatEx(int32_t handle, int32_t mask, int16_t channelMode,
                                                int16_t compression, int16_t fileType, int16_t layer,
                                                int16_t bitRate, int16_t ancillary, int16_t padding,
                                                int32_t frequency, int32_t a, int32_t b) = 0;
    // Arms the file. It records from the input, in the format set, once its start condition holds: 0 as
    // soon as the pipe runs, 1 once TOOLStreamStart(0, handle, mask) started the stream, 2 as soon as no
    // other stream of the pipe is recording; until TOOLStreamStop, TOOLPipeStop, or its end position.
    // TOOLPipePause holds it (status 5). Overwrite modes: 0 refuses an existing file, 1 replaces it,
    // 2 records after its sound, 3 replaces its sound between `start` and `end` (ms; the recording stops
    // at the end position, 0: when stopped), 4 records from `start` and drops the rest. What modes 2 to 4
    // keep is the old file's own frames (MPEG, cut on the nearest frame) or samples (WAV); a file coded
    // otherwise is decoded and encoded again. A file another recorder or a player has open, or that
    // another process holds locked, answers FichierEnCours.
    virtual int16_t TOOLRecordFile(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                                   int16_t startCondition, int32_t start, int32_t end) = 0;
    // The same, started and stopped by the input's level (10 ms windows, the peak of both sides in dB):
    // once the level has stayed above `startThreshold` for `startDuration` ms, the file begins where it
    // rose (the card keeps up to `startDurationPlus` ms of the input while it waits); once it has stayed
    // below `endThreshold` for `endDuration` ms, that quiet included, the file ends (status 1).
    // `endDurationPlus` is accepted.
    virtual int16_t TOOLRecordFileOnThreshold(int32_t handle, int32_t mask, const QString& path,
                                              int16_t overwrite, int16_t startCondition, int32_t start,
                                              int32_t end, int32_t startDurationPlus, float startThreshold,
                                              int32_t startDuration, int32_t endDurationPlus,
                                              float endThreshold, int32_t endDuration) = 0;
};

} // namespace soundcard
