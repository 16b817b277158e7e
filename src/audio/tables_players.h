#pragma once
// The tables of the audio subsystem beside the card pipes' records: the player controls, the
// web-stream pipe, the free-stream rotation, the close bookkeeping of player streams, the pre-listen
// labels and the settings the player back-end reads. They live from start-up to shutdown; the
// set-up fills them and the engines use them.

#include "audio/pipes_carte.h"

#include <QString>
#include <array>
#include <cstdint>

// Pipes 0 to 3 are outputs; index 4 of the five-entry tables is the pre-listen player.
constexpr int NbPipesSortie = 4;
constexpr int IndexPreEcoute = 4;
// Streams of a player control: four on a pipe's, two on the pre-listen player.
constexpr int NbFluxPlayer = 4;
constexpr int NbFluxPreEcoute = 2;
constexpr int NbMaxFluxCarte = 24;

// One player control instance (index 0 to 4).
struct EnregDirectXPlayer {
    bool Initialise = false;     // set up on its device
    int16_t NbPeripheriques = 0; // output devices the control reported
    int16_t NoPeripherique = 0;  // the device chosen for it
    // The saved device it waits for, missing from the list at its set-up: it plays on the null device
    // meanwhile, and the settings' save leaves its device keys as the file holds them. Empty otherwise.
    QString PeripheriqueAttendu;
};
inline std::array<EnregDirectXPlayer, 5> DirectXPlayer{};

// The installed player control's version: major + minor / 100; 0 when none was read.
inline float VersionControleDirectX = 0.0f;

// Back-end of the recorder: 0 not set up, 1 the recorder control, 2 the card record pipe.
inline std::array<int32_t, 1> TypeEntreeRecorder{};

// The web stream plays on a stream of its pipe's player control; Stream -1 while it holds none.
struct EnregPipeFluxWeb {
    int16_t Pipe = 0;
    int16_t Stream = -1;
};
inline EnregPipeFluxWeb PipeFluxWeb;

// The last stream the free-stream choice handed out on each pipe.
inline std::array<int16_t, NbPipesSortie> DernierStreamPipe{};

// Player streams stopped with a fade-out wait for the main timer's close scan: the tick at which to
// close (0 none) and the count of pending ticks. FermetureDemandee (pipes_carte.h) is the request.
inline std::array<std::array<int64_t, NbMaxFluxCarte>, NbPipesSortie> TickFermetureStream{};
inline int16_t NbFermeturesEnAttente = 0;

// The cue editor's pre-listen pipe and stream, as text ("" when none); the cue editor writes them.
inline QString LabelNoPipePreEcoute;
inline QString LabelNoStreamPreEcoute;

// The wall's arm-all or disarm-all command is running.
inline bool ArmementGlobalEnCours = false;

// The settings the player back-end and the free-stream choice read, kept by the settings store.
struct ReglagesLecteurs {
    // Back-end chosen for each pipe in the settings: 0 none, 1 player control, 2 card.
    std::array<int, NbPipesSortie> ComboNatureTranche{};
    // Streams a player-control pipe may use (CheckStream0 to CheckStream3, items 0 to 3).
    std::array<std::array<bool, NbFluxPlayer>, NbPipesSortie> CheckStream{{{true, true, true, true},
                                                                           {true, true, true, true},
                                                                           {true, true, true, true},
                                                                           {true, true, true, true}}};
    // "Cartouches toujours armées": no box when no stream is free.
    bool CheckComportement1 = false;
    // Player controls set up at their first use (behaviour list item 7).
    bool DirectXActivationDifferee = false;
    // The web stream is active (web-stream settings).
    bool CheckFluxWebActif = false;
    // Output level slider of each pipe, whole dB from -100 to 0.
    std::array<int, NbPipesSortie> SliderAnalogLevelOut{};
    // Pre-listen output: 0 the cart's pipe, 1 the pipe of ComboPipePreEcoute, 2 a device of its own,
    // -1 none chosen.
    int OptionPreEcoute = 0;
    int ComboPipePreEcoute = 0;
};
inline ReglagesLecteurs ReglagesPlayers;

// Number of streams of the pipe's running back-end: 4 for a player control (2 for pre-listen), the
// card pipe's stream count, 0 for a pipe not set up.
int NbFluxDuPipe(int16_t pipe);
// A pipe and stream that can be used as indexes of the pipe's tables and of its back-end: numbers
// from outside (a network command) are checked here before use.
bool FluxDuPipeValide(int16_t pipe, int16_t flux);

// Back to the state of a fresh start (tests).
void RAZTablesPlayers();

// Tempo bookkeeping of the player back-end: the last tempo change (percent) applied to each player,
// and the tick of the last "Pitch set to" log line.
inline std::array<float, 5> DernierPitchPlayer{};
inline int64_t TickDernierLogPitch = 0;
