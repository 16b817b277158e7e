#pragma once
// What each station's catalogue keeps beside its songs and this program keeps in step with their
// durations: the song count and total duration of every artist (FRAD020), category and subject
// (FRAD021 "CATEG" and "THEME"), and one entry per song in its category stack (FRAD024, ranked) and
// its subject stacks (FRAD023). Durations here are whole seconds.

#include <QString>
#include <array>
#include <cstdint>

// The fifteen subject codes of a song, subject 1 at index 0.
using CodesSujetsMorceau = std::array<QString, 15>;

// The artists, category and subjects that a song leaves and the ones it joins.
struct AffectationMorceau {
    int32_t duree = 0; // seconds; 0: the song is not counted on this side
    QString artiste1, artiste2, categorie;
    CodesSujetsMorceau sujets;
};

// For each new artist read: its key text and name; 10 and 30 blanks for one that is not found;
// unchanged for a blank code.
struct ArtistesLus {
    QString codeArt1, codeArt2, libArt1, libArt2;
};

// Takes the song's old duration and count off its old artists, category and subjects (when the old
// duration is not 0), then adds the new ones (when the new duration is not 0). Counts and totals never
// fall below 0; a category's or subject's total is 0 once its count is 0.
void MAJDureeCumulee(const AffectationMorceau& ancienne, const AffectationMorceau& nouvelle,
                     ArtistesLus& artistes, int16_t noStation);

// Writes the song's entry in its category stack: the entry found (passing over entries ranked
// "zzzzzz") keeps its ranks; a new one goes first and the category is ranked again from 1.
void MAJDureePilesCategorie(const QString& codeMorceau, const QString& codeCategorie,
                            const QString& libelleArtiste, const QString& titreMorceau, int16_t duree,
                            int16_t noStation);

// Rewrites the song's entries in its subject stacks: each subject it keeps keeps its ranks, a subject
// new to it is ranked "000001".
void MAJDureePilesSujet(const QString& codeMorceau, const CodesSujetsMorceau& nouveauxSujets,
                        const QString& libelleArtiste, const QString& titreMorceau, int16_t duree,
                        int16_t noStation);

// The renumbering of one category stack: its entries numbered 1, 2, 3 in the order of key 1 as it
// stands before the first change ("zzzzzz" entries last, numbered too); a changed entry keeps its rank
// before in RangPrecedent.
void RenumeroteCategorie(const QString& codeCategorie, int16_t noStation, const QString& appelant);
