#pragma once
// Position triggers of a stream (kinds 0 to 5: intro, start next, fade out, fade out and start next,
// send on, start next with fade-in). On a card pipe the stored position in TableTriggers is the
// trigger, polled by the main timer. On a player control the trigger is the control's, set in played
// time: the position is divided by the pipe's tempo ratio, and TableTriggers keeps that divided
// position for a later tempo change.

#include <QString>
#include <array>
#include <cstdint>

constexpr int NbTypesTrigger = 6;

// Per pipe 0 to 3, stream 0 to 23 and kind: a trigger of that kind is set on the stream. The send-on
// output of a stream's kind-4 trigger is TableTriggersSortie (voisins_carte.h).
inline std::array<std::array<std::array<bool, NbTypesTrigger>, 24>, 4> TableTriggersActif{};

// The kind's name as the log writes it ("TRIGGER_POS_INTRO" ...), empty for an unknown kind.
QString NomTrigger(int16_t genre);
// The log line of a reached trigger: "Trigger event at <position> ms. (<kind>)", or "... ms. Not used
// (<kind>)" when the position says that the stream plays nothing; an unknown kind is "Trigger: <n>".
QString TexteEvenementTrigger(int32_t position, int16_t genre, bool utilise);
// A send-on trigger reached on the stream, on either back-end: its output becomes the running pulse
// and, when the I/O card is in service, its relay closes and the pulse is timed (the main timer's
// housekeeping opens it again).
void DemarreImpulsionSendOn(int16_t NoPipe, int16_t NoStream);

// Adds one trigger at TriggerPosition ms (file time); a position below 1 sets none. PosInitiale: store
// the position given to the control. NoPeriph: the output of a send-on trigger (kind 4 only). A
// control that refuses the trigger is reported and nothing is noted.
void TriggerAdd(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, int32_t TriggerPosition,
                bool PosInitiale, int32_t NoPeriph);
// Removes one trigger; RAZData also forgets its stored position (a card trigger is always cleared).
// Only a trigger noted as set is asked of the control; one the control no longer holds counts as gone.
void TriggerRemove(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, bool RAZData,
                   const QString& SubAppelant);
