#pragma once
// A cart's sound file cut short (a copy broken off, a disk full while it was written) plays what it
// holds and ends early, as if whole. The rule that names it, wherever its cart was filled from: what the
// file holds is "well short" of the length expected (its header's, the song's stored duration), and the
// line that says so, in the log and the incidents.

#include <QString>

// More than a second and more than a tenth of the length expected short, so that a stored duration
// rounded, or a header's estimate from the bit rate, never names a whole file.
bool SonBienPlusCourt(double tenuMs, double attenduMs);

// "Err: cart A3: its sound file <file> is damaged: it holds <n> ms of sound, " then what it was weighed
// against (the caller's text, e.g. "its header gives 4000 ms and the song's duration is none").
QString TexteSonTronque(const QString& cartouche, const QString& fichier, double tenuMs,
                        const QString& attendus);

// A length in whole ms, "<n> ms"; "none" when it is not known (negative).
QString TexteDureeSon(double ms);
