#pragma once
// The card's set-up at start, from the settings: registration, the clock and digital-source lists,
// the digital input and outputs, the levels, the record pipe and the output pipes, each output pipe
// playing the start sound "ZQ3_Init.s48" of the program's folder. The pipe procedures serve the
// re-initialisation buttons too.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

void InitGeneralZEDOvuda();
// The record pipe (always 0): forced card, allocation and input levels.
void InitGeneralZEDOvudaPipeIn(int16_t NoPipe);
// An output pipe 0 to 3: forced card, allocation, digital clock, sliders, levels, digital format.
void InitGeneralZEDOvudaPipeOut(int16_t NoPipe);
// The start sound on stream 0 of the output pipe, then the pipe's start.
void InitGeneralZEDOvudaPipeOutSoundInit(int16_t NoPipe);
// Forced card 1 to 4 gives its first mono channel 1, 3, 5, 7; anything else 0 (no forced card).
int16_t InitGeneralZEDOvudaDetermineCanal(int16_t NoCarte);

// A level section of the settings ("LevelOut_" / "LevelIn_" with two digits) into both sides of each
// kind: "Digital" into the digital pair, "Analog" into the analog pair.
void LitNiveauxReglages(std::array<float, 4>& niveaux, const QString& section);
// The path text of the start sound.
QString CheminSonInit();
// The 19 clocks of the clock lists and the 5 sources of the digital input list, in list order.
QStringList ListeHorlogesCarte();
QStringList ListeSourcesNumeriques();
