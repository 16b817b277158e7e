#pragma once
// The SQL of a record-manager file. Texts are made from key numbers only: key and record bytes are
// always bound as parameters.

#include "platform/recordmanager/description_fichier.h"

#include <string>
#include <vector>

// Reads along one key; each answers id, ver, img, the sorted key value and its duplicate rank.
enum class LectureSql {
    Egale,             // ?1 = value: first of its duplicates
    Apres,             // ?1 = value, ?2 = rank: next in key order
    Avant,             // ?1 = value, ?2 = rank: previous in key order
    SuperieureOuEgale, // ?1
    Superieure,        // ?1
    Inferieure,        // ?1
    InferieureOuEgale, // ?1
    Premiere,
    Derniere,
    ParPosition, // ?1 = id
    Nombre_
};

// The reads that go down the key's order (before, last, lower).
bool Descendante(LectureSql lecture);

std::string TexteLecture(LectureSql lecture, int numeroCle, const CleRM& cle);

// The records after (or before) a position, in key order and without end: a get next or previous stepped
// on from one call to the next. ?1 = value, ?2 = rank (as Apres and Avant).
std::string TexteLectureFlux(bool suivant, int numeroCle, const CleRM& cle);

// The record table and its key indexes, for a new file.
std::vector<std::string> TextesSchema(const std::vector<CleRM>& cles);

// ?1 = image, ?2.. = each key's sorted value; answers id, then each key's duplicate rank.
std::string TexteInsertion(const std::vector<CleRM>& cles);

// ?1 = image, ?2.. = each key's sorted value, then id and the version read; answers the new version,
// then each key's duplicate rank. A key whose value changes goes to the end of its new duplicates.
std::string TexteMiseAJour(const std::vector<CleRM>& cles);

// ?1 = id, ?2 = the version read.
std::string TexteSuppression();
