#pragma once
// The main timer's chores on the audio side: the card recorder's chrono, length limit and VU meters,
// and the end of the send-on relay pulse.

class Procedure;

// Recorder 0 on the card, while it records: the chrono, the stop at its length limit plus 350 ms, the
// VU meters (digital input as read; analog corrected by the input's gain offset and level slider).
void EnregistreurTimer(Procedure& p);

// The send-on relay released a little over 300 ms after it closed, while the card is in service.
void FinImpulsionRelais();
