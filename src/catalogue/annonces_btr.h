#pragma once
// The record manager's hints (ClientRM::AnnonceEgales, LuesDAvance) through this layer's position
// blocks. A hint is no call of the layer: no history line, nothing in the call block, the same answers
// to the calls that follow; on a catalogue server it lets one query serve many reads, on SQLite it does
// nothing. Nothing either while another record manager than the program's is installed (a test's): the
// blocks are its own.

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

// The caller is about to read by get equal on key `noCle` of the file, through the station's block,
// the records of these keys (in the code page's bytes, as BTRieve's key buffer holds them).
void AnnonceEgalesBTr(int16_t base, int16_t fichier, int32_t station, int16_t noCle,
                      const std::vector<std::string>& cles);

// Searches up key `noCle` of the file from `cle` on (get greater or equal and the like), through the
// station's block; `lignes` the rows they will meet, when the caller knows.
void AnnonceDepuisBTr(int16_t base, int16_t fichier, int32_t station, int16_t noCle, const std::string& cle,
                      int32_t lignes = 0);

// The records that the walk of this block (a walk's own, BlocParcoursBTr) has read ahead and will most
// likely answer next, each handed out once; none on SQLite. With `debut` and `longueur`, each record's
// bytes from `debut` on, that many of them.
std::vector<std::string> LuesDAvanceBTr(QByteArray* bloc, size_t debut = 0,
                                        size_t longueur = std::string::npos);

// The walk of this block (a walk's own) along key `noCle` ends at the first key above `borne` (the code
// page's bytes; empty: the file's end).
void AnnonceJusquaBTr(QByteArray* bloc, int16_t noCle, const QByteArray& borne);

// The walk of this block (a walk's own) will begin by a get greater or equal on key `noCle` from `debut`
// (the code page's bytes) once the caller has done other work: on a catalogue server its first batch is
// asked for now, when the block made that walk before.
void AnnonceDebutBTr(QByteArray* bloc, int16_t noCle, const QByteArray& debut);
