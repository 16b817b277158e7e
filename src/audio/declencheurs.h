#pragma once
// Position triggers of a stream (kinds 0 to 5: intro, start next, fade out, fade out and start next,
// send on, start next with fade-in). On a card pipe the stored position in TableTriggers is the
// trigger, polled by the main timer. On a player control the trigger is the control's, set in played
// time: the position is divided by the pipe's tempo ratio, and TableTriggers keeps that divided
// position for a later tempo change.

#include <QString>
#include <cstdint>

constexpr int NbTypesTrigger = 6;

// Adds one trigger at TriggerPosition ms (file time). PosInitiale: store the position given to the
// control. NoPeriph: the output of a card send-on trigger.
void TriggerAdd(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, int32_t TriggerPosition,
                bool PosInitiale, int32_t NoPeriph);
// Removes one trigger; RAZData also forgets its stored position (a card trigger is always cleared).
void TriggerRemove(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, bool RAZData,
                   const QString& SubAppelant);
