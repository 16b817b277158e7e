/*
 * Decides whether a database SQLite has opened is a record-manager file and whole. VerifieEnTete
 * judges the application identifier and layout version; VerifieFichierOuvert, which needs the
 * file's keys, goes on to size, schema and content and stops at the first refusal. A foreign file
 * and a damaged one get different statuses, and a busy one is kept apart from both where the
 * schema and content are read. When one of these checks finds the file foreign or damaged, motif
 * says why.
 */
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/statuts_rm.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Why the header of a file that SQLite opened cannot be read: foreign → not ours; malformed → damaged.
int16_t StatutEnTete(int code) {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) gives 11,
    // SQLITE_CORRUPT.
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return StatutRM::PasUnFichierRM;
    case SQLITE_CORRUPT:
        return StatutRM::ErreurEntreeSortie;
    default:
        return StatutSqlite(code, true);
    }
}

// SQLite reads a file cut inside its last page as if the missing bytes were zeros, and its quick
// check passes: only the size tells.
int16_t VerifieTaille(const std::string& chemin, sqlite3* db, std::string& motif) {
    int64_t page = 0;
    struct stat infos {};
    if (LitEntierSql(db, "PRAGMA page_size", page) != SQLITE_ROW || page <= 0 || stat(chemin.c_str(), &infos))
        return StatutRM::Succes; // nothing to measure by: the quick check judges alone
    // With 4096-byte pages, 8192 bytes pass, while 10000 leave 1808 over and are refused.
    if (infos.st_size % page == 0) return StatutRM::Succes;
    motif = "its size (" + std::to_string(infos.st_size) + " bytes) is not a whole number of " +
            std::to_string(page) + "-byte pages: the file was cut short";
    return StatutRM::ErreurEntreeSortie;
}

int16_t VerifieSchema(sqlite3* db, const std::vector<CleRM>& cles, std::string& motif) {
    std::vector<std::string> attendu = TextesSchema(cles), trouve;
    sqlite3_stmt* s = nullptr;
    // Indexes that SQLite makes by itself have a null sql; without the last condition, a string
    // would be built from a null pointer.
    int rc = sqlite3_prepare_v2(
        db, "SELECT sql FROM sqlite_schema WHERE tbl_name = 'rec' AND sql IS NOT NULL", -1, &s, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            trouve.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        motif = std::string("its layout cannot be read: ") + sqlite3_errstr(rc);
        return (rc & 0xFF) == SQLITE_BUSY ? StatutSqlite(rc, true) : StatutRM::PasUnFichierRM;
    }
    // The rows come in no promised order, so both lists are sorted. The texts must then match one
    // for one: an index too many refuses the file as a missing one does.
    std::sort(attendu.begin(), attendu.end());
    std::sort(trouve.begin(), trouve.end());
    if (attendu == trouve) return StatutRM::Succes;
    motif = "its records table or key indexes are not those its description calls for";
    return StatutRM::PasUnFichierRM;
}

int16_t VerifieContenu(sqlite3* db, std::string& motif) {
    sqlite3_stmt* s = nullptr;
    // The argument 1 stops the check at its first problem, so a single row is enough: "ok" or that
    // problem.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    std::string reponse;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        reponse = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    if (rc == SQLITE_ROW && reponse == "ok") return StatutRM::Succes;
    if ((rc & 0xFF) == SQLITE_BUSY) return StatutSqlite(rc, true);
    motif = "damaged, SQLite's quick check answers: " + (rc == SQLITE_ROW ? reponse : sqlite3_errstr(rc));
    return StatutRM::ErreurEntreeSortie;
}

} // namespace

int16_t VerifieEnTete(sqlite3* db, std::string& motif) {
    int64_t identifiant = 0;
    // SQLite reads the file only when first asked for something, so a file that is no database at
    // all fails here rather than at its opening.
    const int lu = LitEntierSql(db, "PRAGMA application_id", identifiant);
    if (lu != SQLITE_ROW) {
        motif = std::string("its header cannot be read: ") + sqlite3_errstr(lu);
        return StatutEnTete(lu);
    }
    if (identifiant != kIdentifiantApplication) {
        motif = "not a record-manager file (empty, or a database of another program)";
        return StatutRM::PasUnFichierRM;
    }
    int64_t version = 0;
    if (LitEntierSql(db, "PRAGMA user_version", version) != SQLITE_ROW || version != kVersionFormat) {
        motif = "layout version " + std::to_string(version) + ", this program reads version " +
                std::to_string(kVersionFormat);
        return StatutRM::PasUnFichierRM;
    }
    return StatutRM::Succes;
}

int16_t VerifieFichierOuvert(const std::string& chemin, sqlite3* db, const std::vector<CleRM>& cles,
                             bool finPropre, std::string& motif) {
    if (const int16_t s = VerifieTaille(chemin, db, motif)) return s;
    if (const int16_t s = VerifieSchema(db, cles, motif)) return s;
    // The quick check reads through the whole database, so it is spared when finPropre is set;
    // size and schema are checked either way.
    return finPropre ? StatutRM::Succes : VerifieContenu(db, motif);
}
