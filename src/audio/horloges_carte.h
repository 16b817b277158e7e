#pragma once
// Clocks of the card pipes and their digital routing.

#include <cstdint>

// The clock value of an entry of the settings' clock lists (19 entries; any other index gives 0).
int32_t ClockTypeFromIndex(int16_t index);
// Gives output pipe NoPipe a clock (a code or a rate), falling back to no clock when refused, reads it
// back and keeps it in Frequency. The third argument is not read (callers pass -1 or 0).
void PipeOutSetClock(int16_t NoPipe, int32_t Clock, int16_t drapeau, int32_t NoBoard, int16_t NoUERInput);
void PipeDefineDigitalOutput(int16_t NoPipe, int16_t Format);
// Puts the record pipe on its digital input (Digital true) or back on the analog one.
void DigitalRecordActivation(int16_t NoPipe, bool Digital, int32_t NoBoard, int16_t NoUERInput);
