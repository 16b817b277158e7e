#pragma once
// A song's cue pointers in the per-station file FRAD031: one record per pointer, keyed by song code,
// kind and sequence. The readers take the lowest sequence of a kind from the copy of the slot's own
// station; a song without a pointer of the kind gets the defaults. PtxDelete removes a song's pointers
// of a range of kinds from every station copy of the slot.

#include <QString>
#include <cstdint>
#include <vector>

// Pointer kinds as stored in TypePointeur.
namespace TypePtx {
constexpr int FadeIn = 0, FadeOut = 1, Hook = 2, Step = 3, Intro = 4, StartNext = 5, Send = 6, Volume = 8,
              Loop = 9;
}

// Positions and lengths, ms (kinds 0 to 9); 0 and 0 when absent.
void ChargerPointeur(int16_t base, const QString& codeMorceau, int16_t type, int32_t& valeur1,
                     int32_t& valeur2);
// Level in dB; 0 when absent.
void ChargerPointeurVolume(int16_t base, const QString& codeMorceau, float& niveau);
// Send text (both characters as stored) and position, ms; empty and 0 when absent.
void ChargerPointeurSend(int16_t base, const QString& codeMorceau, QString& texte, int32_t& position);
// Pitch ratio x 1 000 000; 1000000 when absent.
void ChargerPointeurPitch(int16_t base, const QString& codeMorceau, int32_t& pitch);

// One saved pointer of a song: its kind character and its two values (ms).
struct PointeurEnregistre {
    QChar Type;
    int32_t Valeur1 = 0;
    int32_t Valeur2 = 0;
};
// Every saved pointer of the song on the station's copy of the slot, in key order (kind, then
// sequence). A failed read is reported and ends the reading.
std::vector<PointeurEnregistre> PointeursDuMorceau(int16_t base, int32_t station, const QString& codeMorceau,
                                                   const QString& appelant);

// Deletes the song's pointers of kinds premier to dernier on every station copy of the slot, logging
// each deletion with the caller's path. A blank code does nothing.
void PtxDelete(const QString& codeMorceau, int16_t premier, int16_t dernier, int16_t base,
               const QString& appelant);
