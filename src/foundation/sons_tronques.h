#pragma once
// A cart's sound file cut short (a copy broken off, a disk full while it was written) plays what it
// holds and ends early, as if whole. The rule that names it, wherever its cart was filled from: what the
// file holds is "well short" of the length expected (its header's, the song's stored duration), and the
// line that says so, in the log and the incidents.

#include <QString>
#include <optional>

// More than a second and more than a tenth of the length expected short, so that a stored duration
// rounded, or a header's estimate from the bit rate, never names a whole file.
bool SonBienPlusCourt(double tenuMs, double attenduMs);

// "Err: cart A3: its sound file <file> is damaged: it holds <n> ms of sound, " then what it was weighed
// against (the caller's text, e.g. "its header gives 4000 ms and the song's duration is none").
QString TexteSonTronque(const QString& cartouche, const QString& fichier, double tenuMs,
                        const QString& attendus);

// A length in whole ms, "<n> ms"; "none" when it is not known (negative).
QString TexteDureeSon(double ms);

// The carts (0 to 31) whose sound file was named cut short, with the length it was weighed against (the
// song's stored duration where there is one): a play of such a cart is judged as a broadcast against
// that length, never against what the cut file holds. Marked where the file is named; a file measured
// whole again against the song's duration takes its mark off. The larger of two lengths for one file
// stays.
void MarqueSonTronque(int cartouche, const QString& fichier, double attenduMs);
void OteSonTronque(int cartouche);
// The length the cart's sound was weighed against when it was named cut short, while the cart still
// holds that file; nothing otherwise.
std::optional<double> AttenduSonTronque(int cartouche, const QString& fichier);
// Every mark taken off, as at start.
void OublieSonsTronques();
