#pragma once
// The catalogue's writes a full disk kept (broadcasts, bank positions): tried again by the main timer;
// at the end of the run tried once more, what still cannot be written said on the standard error and
// in the log, and carried in a small file to the next start, which writes it before anything else.

// The main timer's try; the file of a previous run goes once all it carried is written.
void EssaieEcrituresGardees();
// The start, once the base is open (or the catalogue's return after the start, when it was not): what a
// previous run could not write, written first. Once a run.
void RepriseEcrituresGardees();
// The end of the run, once the carts are off the air.
void FinEcrituresGardees();
// As at start.
void ReinitialiseEcrituresGardees();
