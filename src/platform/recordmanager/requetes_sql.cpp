#include "platform/recordmanager/requetes_sql.h"

namespace {

std::string K(int n) {
    return "k" + std::to_string(n);
}
std::string D(int n) {
    return "d" + std::to_string(n);
}
std::string P(int n) {
    return "?" + std::to_string(n);
}

// The duplicate rank of a key, or 0 for a unique key (which has no rank column).
std::string Rang(int n, const CleRM& cle) {
    return cle.doublons ? D(n) : std::string("0");
}

std::string Ordre(int n, const CleRM& cle, bool descendant) {
    const char* sens = descendant ? " DESC" : "";
    std::string o = K(n) + sens;
    if (cle.doublons) o += ", " + D(n) + sens;
    return o;
}

// The rank a record takes when it joins the duplicates of value ?p: after the last of them.
std::string RangSuivant(int n, int p) {
    return "(SELECT ifnull(max(" + D(n) + "), 0) + 1 FROM rec WHERE " + K(n) + " = " + P(p) + ")";
}

std::string Condition(LectureSql lecture, int n, const CleRM& cle) {
    const std::string k = K(n);
    // Strictly after or before a position: by value and rank, or by value alone on a unique key.
    const std::string position = cle.doublons ? "(" + k + ", " + D(n) + ")" : k;
    const std::string ancre = cle.doublons ? "(?1, ?2)" : "?1";
    switch (lecture) {
    case LectureSql::Egale:
        return " WHERE " + k + " = ?1";
    case LectureSql::Apres:
        return " WHERE " + position + " > " + ancre;
    case LectureSql::Avant:
        return " WHERE " + position + " < " + ancre;
    case LectureSql::SuperieureOuEgale:
        return " WHERE " + k + " >= ?1";
    case LectureSql::Superieure:
        return " WHERE " + k + " > ?1";
    case LectureSql::Inferieure:
        return " WHERE " + k + " < ?1";
    case LectureSql::InferieureOuEgale:
        return " WHERE " + k + " <= ?1";
    case LectureSql::ParPosition:
        return " WHERE id = ?1";
    default:
        return "";
    }
}

} // namespace

bool Descendante(LectureSql lecture) {
    return lecture == LectureSql::Avant || lecture == LectureSql::Inferieure ||
           lecture == LectureSql::InferieureOuEgale || lecture == LectureSql::Derniere;
}

std::string TexteLecture(LectureSql lecture, int n, const CleRM& cle) {
    std::string sql =
        "SELECT id, ver, img, " + K(n) + ", " + Rang(n, cle) + " FROM rec" + Condition(lecture, n, cle);
    if (lecture != LectureSql::ParPosition)
        sql += " ORDER BY " + Ordre(n, cle, Descendante(lecture)) + " LIMIT 1";
    return sql;
}

std::string TexteLectureFlux(bool suivant, int n, const CleRM& cle) {
    const LectureSql lecture = suivant ? LectureSql::Apres : LectureSql::Avant;
    return "SELECT id, ver, img, " + K(n) + ", " + Rang(n, cle) + " FROM rec" + Condition(lecture, n, cle) +
           " ORDER BY " + Ordre(n, cle, !suivant);
}

std::vector<std::string> TextesSchema(const std::vector<CleRM>& cles) {
    std::string table = "CREATE TABLE rec(id INTEGER PRIMARY KEY, ver INTEGER NOT NULL, img BLOB NOT NULL";
    std::vector<std::string> textes;
    for (int n = 0; n < static_cast<int>(cles.size()); ++n) {
        table += ", " + K(n) + " BLOB NOT NULL";
        if (cles[n].doublons) table += ", " + D(n) + " INTEGER NOT NULL";
        const std::string unique = cles[n].doublons ? "" : "UNIQUE ";
        textes.push_back("CREATE " + unique + "INDEX rec_" + K(n) + " ON rec(" + Ordre(n, cles[n], false) +
                         ")");
    }
    textes.insert(textes.begin(), table + ")");
    return textes;
}

std::string TexteInsertion(const std::vector<CleRM>& cles) {
    std::string colonnes = "ver, img";
    std::string valeurs = "1, ?1";
    std::string retour = "id";
    for (int n = 0; n < static_cast<int>(cles.size()); ++n) {
        colonnes += ", " + K(n);
        valeurs += ", " + P(n + 2);
        if (cles[n].doublons) {
            colonnes += ", " + D(n);
            valeurs += ", " + RangSuivant(n, n + 2);
        }
        retour += ", " + Rang(n, cles[n]);
    }
    return "INSERT INTO rec(" + colonnes + ") VALUES(" + valeurs + ") RETURNING " + retour;
}

std::string TexteMiseAJour(const std::vector<CleRM>& cles) {
    const int nb = static_cast<int>(cles.size());
    std::string sets = "ver = ver + 1, img = ?1";
    std::string retour = "ver";
    for (int n = 0; n < nb; ++n) {
        sets += ", " + K(n) + " = " + P(n + 2);
        if (cles[n].doublons)
            sets += ", " + D(n) + " = CASE WHEN " + K(n) + " = " + P(n + 2) + " THEN " + D(n) + " ELSE " +
                    RangSuivant(n, n + 2) + " END";
        retour += ", " + Rang(n, cles[n]);
    }
    return "UPDATE rec SET " + sets + " WHERE id = " + P(nb + 2) + " AND ver = " + P(nb + 3) + " RETURNING " +
           retour;
}

std::string TexteSuppression() {
    return "DELETE FROM rec WHERE id = ?1 AND ver = ?2";
}
