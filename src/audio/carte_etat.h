#pragma once
// The card support module's state for the whole run: the tools library in use, its availability, the
// last status and error, the versions, and the capability tables that the hardware survey fills.

#include "platform/soundcard/card_tools.h"

#include <QString>
#include <array>
#include <cstdint>

// The card tools in use: the application sets the engine's, tests a simulated card. Null: no card
// library on this machine (the library file absent).
inline soundcard::CardTools* HandleZEDOvuda = nullptr;
// Test hook: the library file is there but does not load.
inline bool ChargementBibliothequeEchoue = false;

inline bool ZEDOvudaDisponible = false;
inline bool InitToolsFait = false;
inline int32_t RetourTOOL = 0;
inline int32_t DerniereErreurTOOL = 0;
inline float PCXDriverVersion = 0.0f;
inline float ZEDOvudaVersion = 0.0f;
// The library's description of the last reported code (kept when the library gave an unended text).
inline QString DerniereDescriptionTOOL;

// The library file as the program names it: "PCXTL_QB.DLL" in the system folder.
inline const QString NomBibliothequeCarte = QStringLiteral("PCXTL_QB.DLL");

struct LevelFeatures {
    float MaxLevel = 0.0f;
    float OffsetGain = 0.0f;
    float VariableGain = 0.0f;
    float VariableGainStep = 0.0f;
};

struct BoardInfo {
    int16_t BoardType = 0;
    int16_t BusType = 0;
    int16_t FirstInput = 0;
    int16_t NbInputs = 0;
    int16_t FirstOutput = 0;
    int16_t NbOutputs = 0;
};

struct ClockCapabilities {
    bool IP = false;
    bool Internal = false;
    bool Digital = false;
    bool DigitalSynchro = false;
    bool WordClock = false;
};

struct BoardFeatures {
    int32_t CardPlayFormat = 0;
    int32_t HostPlayFormat = 0;
    int32_t CardRecFormat = 0;
    int32_t HostRecFormat = 0;
    int32_t PlayEffect = 0;
    int32_t RecordEffect = 0;
    int32_t DSPFeature = 0;
};

struct ExternalClock {
    bool DigitalPresent = false;
    int32_t Frequency = 0;
};

// Per audio 1 to 8 (entry 0 unused).
template <class T> using TableAudios = std::array<T, 9>;

struct TablesCarte {
    int16_t NbMonoInput = 0;
    int16_t NbMonoOutput = 0;
    TableAudios<int16_t> MonitorInput{};
    TableAudios<LevelFeatures> LevelFeaturesIn{};
    TableAudios<LevelFeatures> LevelFeaturesOut{};
    TableAudios<int32_t> InputInfo{};
    TableAudios<int32_t> OutputInfo{};
    TableAudios<BoardInfo> BoardInfoIn{};
    TableAudios<BoardInfo> BoardInfoOut{};
    TableAudios<ClockCapabilities> ClockCapabilitiesIn{};
    TableAudios<ClockCapabilities> ClockCapabilitiesOut{};
    TableAudios<BoardFeatures> BoardFeaturesIn{};
    TableAudios<BoardFeatures> BoardFeaturesOut{};
    TableAudios<ExternalClock> InExtClock{};
    TableAudios<ExternalClock> OutExtClock{};
    TableAudios<ExternalClock> DigitInClock{};
};
inline TablesCarte Carte;

// Back to the state of a fresh start (tests).
void RAZEtatCarte();
