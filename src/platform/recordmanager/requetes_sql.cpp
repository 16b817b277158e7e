/*
 * Writes the SQL texts by which a file's records are read along a key, inserted, updated and
 * deleted, and those that create its SQLite tables. The class holds the fragments that differ
 * between SQLite and the server or between unique and duplicate keys; the functions below it join
 * them into whole statements. Parameter numbers and column order are a contract with the code that
 * binds values and reads rows, so a change here must be made there too. Record and key bytes
 * appear in the texts solely as parameter marks.
 */
#include "platform/recordmanager/requetes_sql.h"

namespace {

std::string K(int n) {
    return ColonneCle(n);
}
std::string D(int n) {
    return ColonneRang(n);
}

class Texte {
public:
    explicit Texte(const DialecteSql& d) : d_(d) {}
    std::string P(int n) const { return (d_.serveur ? "$" : "?") + std::to_string(n); }

    // The duplicate rank of a key, or 0 for a unique key (which has no rank column); 64-bit on the
    // server, whose binary answers carry the type's width.
    std::string Rang(int n, const CleRM& cle) const {
        return cle.doublons ? D(n) : std::string(d_.serveur ? "0::int8" : "0");
    }

    // The rank a record takes when it joins the duplicates of value p: after the last of them. The
    // server draws it from the file's sequence, so that two stations inserting at once never draw the
    // same one.
    std::string RangSuivant(int n, int p) const {
        if (d_.serveur) return "nextval(" + d_.sequence + ")";
        // With ranks 1, 2 and 5 under the value the new one is 6; with no duplicate yet, max gives
        // NULL, ifnull makes it 0 and the rank is 1.
        return "(SELECT ifnull(max(" + D(n) + "), 0) + 1 FROM rec WHERE " + K(n) + " = " + P(p) + ")";
    }

    // First and last take the default, with no condition: the order and the limit of the caller's
    // text choose their row. Superieure and Inferieure compare the value alone, so they step over
    // every duplicate of the value sought, where Apres and Avant stop at the next rank.
    std::string Condition(LectureSql lecture, int n, const CleRM& cle) const {
        const std::string k = K(n);
        // Strictly after or before a position: by value and rank, or by value alone on a unique key.
        const std::string position = cle.doublons ? "(" + k + ", " + D(n) + ")" : k;
        // The pair compares value first, then rank: after ("A", 2) come ("A", 3) and ("B", 1), but
        // not ("A", 1). On a unique key the value is the lone parameter, which moves the number of
        // any parameter that follows.
        const std::string ancre = cle.doublons ? "(" + P(1) + ", " + P(2) + ")" : P(1);
        switch (lecture) {
        case LectureSql::Egale:
            return " WHERE " + k + " = " + P(1);
        case LectureSql::Apres:
            return " WHERE " + position + " > " + ancre;
        case LectureSql::Avant:
            return " WHERE " + position + " < " + ancre;
        case LectureSql::SuperieureOuEgale:
            return " WHERE " + k + " >= " + P(1);
        case LectureSql::Superieure:
            return " WHERE " + k + " > " + P(1);
        case LectureSql::Inferieure:
            return " WHERE " + k + " < " + P(1);
        case LectureSql::InferieureOuEgale:
            return " WHERE " + k + " <= " + P(1);
        case LectureSql::ParPosition:
            return " WHERE id = " + P(1);
        default:
            return "";
        }
    }

    // The key's value and rank come with the record, even when it is read by id, because the
    // cursor keeps them as its place in the key's order.
    std::string Selection(int n, const CleRM& cle) const {
        return "SELECT id, ver, img, " + K(n) + ", " + Rang(n, cle) + " FROM " + d_.table;
    }

    // Held by reference: the dialect must outlive this object, which each function below keeps as
    // a local.
    const DialecteSql& d_;
};

// Value and rank take the same direction, so that a descending read is the exact reverse of an
// ascending one, duplicates included. Key 1 with duplicates, descending, gives "k1 DESC, d1 DESC".
std::string Ordre(int n, const CleRM& cle, bool descendant) {
    const char* sens = descendant ? " DESC" : "";
    std::string o = K(n) + sens;
    if (cle.doublons) o += ", " + D(n) + sens;
    return o;
}

} // namespace

std::string ColonneCle(int n) {
    return "k" + std::to_string(n);
}
std::string ColonneRang(int n) {
    return "d" + std::to_string(n);
}

// Must agree with the comparisons of Condition: a "less than" read needs the descending order for
// its first row to be the nearest one below. Lit also takes from it the direction in which to pass
// over a damaged record.
bool Descendante(LectureSql lecture) {
    return lecture == LectureSql::Avant || lecture == LectureSql::Inferieure ||
           lecture == LectureSql::InferieureOuEgale || lecture == LectureSql::Derniere;
}

// Apres on key 0 with duplicates, for SQLite, ends in "WHERE (k0, d0) > (?1, ?2) ORDER BY k0, d0
// LIMIT 1".
std::string TexteLecture(LectureSql lecture, int n, const CleRM& cle, const DialecteSql& d) {
    const Texte t(d);
    std::string sql = t.Selection(n, cle) + t.Condition(lecture, n, cle);
    if (lecture != LectureSql::ParPosition)
        sql += " ORDER BY " + Ordre(n, cle, Descendante(lecture)) + " LIMIT 1";
    return sql;
}

std::string TexteLectureFlux(bool suivant, int n, const CleRM& cle, const DialecteSql& d) {
    const Texte t(d);
    const LectureSql lecture = suivant ? LectureSql::Apres : LectureSql::Avant;
    std::string sql =
        t.Selection(n, cle) + t.Condition(lecture, n, cle) + " ORDER BY " + Ordre(n, cle, !suivant);
    // The row count comes after the position: third when a rank is bound, second on a unique key.
    // SQLite needs no limit, its statement being stepped row by row.
    if (d.serveur) sql += " LIMIT " + t.P(cle.doublons ? 3 : 2);
    return sql;
}

std::string TexteLectureDepuis(int n, const CleRM& cle, const DialecteSql& d) {
    const Texte t(d);
    return t.Selection(n, cle) + t.Condition(LectureSql::SuperieureOuEgale, n, cle) + " ORDER BY " +
           Ordre(n, cle, false) + " LIMIT " + t.P(2);
}

std::string TexteLectureEgales(int n, const CleRM& cle, const DialecteSql& d) {
    const Texte t(d);
    // A value given twice in the array still yields each of its records once.
    return t.Selection(n, cle) + " WHERE " + K(n) + " = ANY(" + t.P(1) + ") ORDER BY " + Ordre(n, cle, false);
}

std::vector<std::string> TextesSchema(const std::vector<CleRM>& cles) {
    std::string table = "CREATE TABLE rec(id INTEGER PRIMARY KEY, ver INTEGER NOT NULL, img BLOB NOT NULL";
    std::vector<std::string> textes;
    for (int n = 0; n < static_cast<int>(cles.size()); ++n) {
        table += ", " + K(n) + " BLOB NOT NULL";
        if (cles[n].doublons) table += ", " + D(n) + " INTEGER NOT NULL";
        const std::string unique = cles[n].doublons ? "" : "UNIQUE ";
        // A unique key's index refuses a second record of the same value. The others index value
        // then rank, the very order the reads ask for.
        textes.push_back("CREATE " + unique + "INDEX rec_" + K(n) + " ON rec(" + Ordre(n, cles[n], false) +
                         ")");
    }
    // The table's text is complete only after the loop, yet must run before the indexes that name
    // it, so it goes in front.
    textes.insert(textes.begin(), table + ")");
    return textes;
}

// With key 0 unique and key 1 with duplicates, the columns are ver, img, k0, k1, d1, the values
// start with 1, ?1, ?2, ?3, and the answer is id, 0, d1. The version 1 written here is the one
// Insere gives the cursor without reading it back.
std::string TexteInsertion(const std::vector<CleRM>& cles, const DialecteSql& d) {
    const Texte t(d);
    std::string colonnes = "ver, img";
    std::string valeurs = "1, " + t.P(1);
    std::string retour = "id";
    for (int n = 0; n < static_cast<int>(cles.size()); ++n) {
        colonnes += ", " + K(n);
        valeurs += ", " + t.P(n + 2);
        if (cles[n].doublons) {
            colonnes += ", " + D(n);
            valeurs += ", " + t.RangSuivant(n, n + 2);
        }
        // A unique key answers 0 rather than nothing, so that key n's rank is found at 1 + n
        // whatever the other keys are.
        retour += ", " + t.Rang(n, cles[n]);
    }
    return "INSERT INTO " + d.table + "(" + colonnes + ") VALUES(" + valeurs + ") RETURNING " + retour;
}

std::string TexteMiseAJour(const std::vector<CleRM>& cles, const DialecteSql& d) {
    const Texte t(d);
    const int nb = static_cast<int>(cles.size());
    std::string sets = "ver = ver + 1, img = " + t.P(1);
    std::string retour = "ver";
    for (int n = 0; n < nb; ++n) {
        sets += ", " + K(n) + " = " + t.P(n + 2);
        // The names on the right of SET stand for the row before the update, so this compares the
        // old value with the new. An unchanged key keeps its rank and the record its place among
        // the duplicates.
        if (cles[n].doublons)
            sets += ", " + D(n) + " = CASE WHEN " + K(n) + " = " + t.P(n + 2) + " THEN " + D(n) + " ELSE " +
                    t.RangSuivant(n, n + 2) + " END";
        retour += ", " + t.Rang(n, cles[n]);
    }
    // With two keys the image is 1, the values 2 and 3, the id 4 and the version 5. If another
    // write has raised the version, no row matches and none is returned, which MetAJour answers as
    // a conflict.
    return "UPDATE " + d.table + " SET " + sets + " WHERE id = " + t.P(nb + 2) + " AND ver = " + t.P(nb + 3) +
           " RETURNING " + retour;
}

std::string TexteSuppression(const DialecteSql& d) {
    const Texte t(d);
    // The version guards the delete as it does the update: a record rewritten since it was read is
    // left in place.
    return "DELETE FROM " + d.table + " WHERE id = " + t.P(1) + " AND ver = " + t.P(2);
}
