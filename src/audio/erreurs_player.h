#pragma once
// Reports a failed call of a player or recorder control: AfficherErreurRURidaza turns the control's
// result code into its text and writes the failure, framed, to the log, and to the incident list
// when the caller asks. It changes nothing else: the caller decides what follows.

#include <QString>
#include <cstdint>

// The control's text for a result code; the code's number for a code without a text.
QString TexteErreurPlayer(int32_t code);

// code: the control's result (0 or more is never reported). player: the pipe (0 to 3), 4 for
// pre-listen, or the recorder's number. flux: the stream, or -1. membre: the member that failed as
// the caller spells it; appelant: "Module:Procedure". incident: an error (log and incident list)
// rather than a warning (log only).
void AfficherErreurRURidaza(int32_t code, int16_t player, int16_t flux, const QString& membre,
                            const QString& appelant, bool incident);
