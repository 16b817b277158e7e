#pragma once
// The SQL of a record-manager file, for SQLite and for the server. Texts are made from key numbers and
// our own quoted names only: key and record bytes are always bound as parameters.

#include "platform/recordmanager/description_fichier.h"

#include <string>
#include <vector>

// Reads along one key; each answers id, ver, img, the sorted key value and its duplicate rank.
enum class LectureSql {
    Egale,             // p1 = value: first of its duplicates
    Apres,             // p1 = value, p2 = rank: next in key order
    Avant,             // p1 = value, p2 = rank: previous in key order
    SuperieureOuEgale, // p1
    Superieure,        // p1
    Inferieure,        // p1
    InferieureOuEgale, // p1
    Premiere,
    Derniere,
    ParPosition, // p1 = id
    Nombre_
};

// Where the texts run. SQLite: table "rec", parameters ?1.., a duplicate's rank one past the last of
// its value. The server: the file's quoted table, parameters $1.., ranks from the file's sequence.
struct DialecteSql {
    bool serveur = false;
    std::string table = "rec";
    std::string sequence; // the server's: a quoted literal naming the ranks' sequence
};

// The reads that go down the key's order (before, last, lower).
bool Descendante(LectureSql lecture);

std::string TexteLecture(LectureSql lecture, int numeroCle, const CleRM& cle, const DialecteSql& d = {});

// The records after (or before) a position, in key order: a get next or previous stepped on from one
// call to the next (p1 = value, p2 = rank as Apres and Avant). On the server, a batch: the last
// parameter is the number of rows.
std::string TexteLectureFlux(bool suivant, int numeroCle, const CleRM& cle, const DialecteSql& d = {});

// The server's batches of searches read ahead: the records at or past p1 in key order, p2 of them; and
// the records whose key's value is one of the bytea array p1, in key order (every duplicate of each).
std::string TexteLectureDepuis(int numeroCle, const CleRM& cle, const DialecteSql& d);
std::string TexteLectureEgales(int numeroCle, const CleRM& cle, const DialecteSql& d);

// SQLite's record table and its key indexes, for a new file.
std::vector<std::string> TextesSchema(const std::vector<CleRM>& cles);

// p1 = image, p2.. = each key's sorted value; answers id, then each key's duplicate rank.
std::string TexteInsertion(const std::vector<CleRM>& cles, const DialecteSql& d = {});

// p1 = image, p2.. = each key's sorted value, then id and the version read; answers the new version,
// then each key's duplicate rank. A key whose value changes goes to the end of its new duplicates.
std::string TexteMiseAJour(const std::vector<CleRM>& cles, const DialecteSql& d = {});

// p1 = id, p2 = the version read.
std::string TexteSuppression(const DialecteSql& d = {});

// The name of key n's value column and of its rank column.
std::string ColonneCle(int n);
std::string ColonneRang(int n);
