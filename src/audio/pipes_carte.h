#pragma once
// The records of the card pipes (four output pipes and the record pipe), which the allocation fills
// and every card stream call reads, and the per-pipe state the card back-end shares with the rest of
// the audio subsystem: back-end kind, pitch ratio, levels and close requests.

#include <QDateTime>
#include <array>
#include <cstdint>

struct PCXPipeOutRecord {
    int32_t PipeHandle = 0;
    int16_t NbMaxStream = 0;
    int32_t PMaxBitRate = 0;
    int16_t Format = 0;
    int16_t HostFormat = 0;
    std::array<int32_t, 24> StreamHwnd{};
    bool PipeAlloue = false;
    int32_t Frequency = 0;
};

struct PCXPipeInRecord {
    int32_t PipeHandle = 0;
    int16_t NbMaxStream = 0;
    int32_t PMaxBitRate = 0;
    int16_t Format = 0;
    int16_t HostFormat = 0;
    bool PipeAlloue = false;
    bool EntreeNumeriqueCochee = false;
    bool EntreeNumeriqueEtat = false;
    int32_t SourceEntreeNumerique = 0; // index in the digital input source list
    bool RecordPret = false;
    bool RecordEnCours = false;
    bool RecordDemarre = false;
    // The last take was dropped because the disk could not take it: the wall's stop line says so.
    bool AbandonDisquePlein = false;
    QDateTime DebutRecord;
    // Read back after each input level change: analog left, analog right, digital left, digital right.
    std::array<float, 4> NiveauxRelus{};
    std::array<int32_t, 24> StreamHwnd{};
};

inline std::array<PCXPipeOutRecord, 4> PCXPipeOut{};
inline std::array<PCXPipeInRecord, 1> PCXPipeIn{};
// Digital record input prepared at least once this run, and the input the card's record pipe is on
// now (true: the digital input), whatever the settings' box says since.
inline std::array<bool, 1> EntreeNumeriquePreparee{};
inline std::array<bool, 1> EntreeNumeriqueAppliquee{};

// Back-end of each pipe 0 to 3 and of pre-listen 4: 0 none yet, 1 player control, 2 card pipe.
inline std::array<int32_t, 5> TypeSortiePipe{};
// Pitch ratio in force per pipe (1.0 normal).
inline std::array<float, 5> RatioPitch{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// Levels in dB per pipe: digital left, digital right, analog left, analog right; outputs and inputs.
struct NiveauxDuPipe {
    std::array<float, 4> Sortie{};
    std::array<float, 4> Entree{};
};
inline std::array<NiveauxDuPipe, 4> NiveauxPipe{};
enum IndiceNiveau { NumeriqueGauche = 0, NumeriqueDroite = 1, AnalogiqueGauche = 2, AnalogiqueDroite = 3 };

// Close requested for a stream (pipe 0 to 3, stream 0 to 23).
inline std::array<std::array<bool, 24>, 4> FermetureDemandee{};

// Tick of the last "Pitch set to" log line (one every 500 ms at most).
inline int64_t DernierJournalPitch = 0;
