/*
 * Entry points that create, describe, look for, analyse and list record-manager files, each
 * handing the work to the server functions when LieuSurServeur finds a server place in the path.
 * Otherwise the file is a local SQLite database. A local creation checks the description and the
 * path, builds the whole database under a temporary name, closes it, and only then gives it its
 * real name. Statuses pass straight up: the first non-zero one stops the remaining steps.
 */
#include "platform/recordmanager/chemin_rm.h"
#include "platform/recordmanager/creation_serveur.h"
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow symbolic links, so a link whose target is missing still counts as a taken
// name.
bool Existe(const std::string& chemin) {
    struct stat infos {};
    return lstat(chemin.c_str(), &infos) == 0;
}

// SQLite's side files of a database that no longer exists would be read as the new file's log.
void OteFichiersAnnexes(const std::string& chemin) {
    for (const char* suffixe : {"-wal", "-shm", "-journal"})
        unlink((chemin + suffixe).c_str());
}

// sqlite3_exec runs the statements of a semicolon-separated text in turn and stops at the first
// that fails, so one call can carry several.
int16_t Execute(sqlite3* db, const std::string& sql) {
    return StatutSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), true);
}

// Runs inside the transaction EcritSchema has opened. The slot is the segment's index in the whole
// list, not within its key: key boundaries are found from the order and the segmented flag, so
// both must survive storage.
int16_t EcritDescription(sqlite3* db, const DescriptionFichierRM& d) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT INTO rm_file(record_length, page_size) VALUES(?1, ?2)", -1, &s,
                                nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(s, 1, d.longueurEnregistrement);
        sqlite3_bind_int(s, 2, d.taillePage);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    // A successful INSERT ends with SQLITE_DONE, not SQLITE_OK.
    if (rc != SQLITE_DONE) return StatutSqlite(rc, true);
    rc = sqlite3_prepare_v2(
        db, "INSERT INTO rm_segment(slot, position, length, flags) VALUES(?1, ?2, ?3, ?4)", -1, &s, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < d.segments.size(); ++i) {
        sqlite3_bind_int(s, 1, static_cast<int>(i));
        sqlite3_bind_int(s, 2, d.segments[i].position);
        sqlite3_bind_int(s, 3, d.segments[i].longueur);
        sqlite3_bind_int(s, 4, d.segments[i].attributs);
        // The reset lets the statement run again for the next segment and brings rc back to
        // SQLITE_OK, which the loop condition needs to go on.
        rc = sqlite3_step(s) == SQLITE_DONE ? sqlite3_reset(s) : sqlite3_errcode(db);
    }
    sqlite3_finalize(s);
    return StatutSqlite(rc, true);
}

int16_t EcritSchema(sqlite3* db, const DescriptionFichierRM& d) {
    const std::string entete = "PRAGMA application_id = " + std::to_string(kIdentifiantApplication) +
                               "; PRAGMA user_version = " + std::to_string(kVersionFormat) +
                               "; PRAGMA journal_mode = WAL";
    int16_t statut = Execute(db, entete);
    // BEGIN leaves the transaction open across the calls below until COMMIT. After a failure
    // nothing rolls it back here: closing the connection does, and the caller deletes the
    // temporary file.
    if (statut == 0)
        statut = Execute(
            db, "BEGIN; CREATE TABLE rm_file(record_length INTEGER NOT NULL, page_size INTEGER NOT NULL);"
                "CREATE TABLE rm_segment(slot INTEGER PRIMARY KEY, position INTEGER NOT NULL, "
                "length INTEGER NOT NULL, flags INTEGER NOT NULL)");
    if (statut == 0) statut = EcritDescription(db, d);
    for (const auto& sql : TextesSchema(ClesDe(d)))
        if (statut == 0) statut = Execute(db, sql);
    if (statut == 0) statut = Execute(db, "COMMIT");
    return statut;
}

// Built under a temporary name and then linked under its own, so that a file of that name is
// either complete or absent, and an existing one is never replaced.
int16_t CreeSousNomTemporaire(const std::string& chemin, const DescriptionFichierRM& d) {
    const std::string temporaire = chemin + ".creation-" + std::to_string(getpid());
    // An earlier process with the same number may have stopped midway and left its file, which
    // would otherwise be opened and built upon.
    unlink(temporaire.c_str());
    OteFichiersAnnexes(temporaire);
    sqlite3* db = nullptr;
    PrepareSqlite();
    int rc = sqlite3_open_v2(temporaire.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    int16_t statut = rc == SQLITE_OK ? EcritSchema(db, d) : StatutSqlite(rc, true);
    // The close must come before the link: closing the last connection moves the WAL's content
    // into the main file, and only that file gets the final name.
    if (sqlite3_close(db) != SQLITE_OK && statut == 0) statut = StatutRM::ErreurEntreeSortie;
    // link fails with EEXIST when the name was taken since the caller's check, where rename would
    // replace the file.
    if (statut == 0 && link(temporaire.c_str(), chemin.c_str()) != 0)
        statut = errno == EEXIST ? StatutRM::FichierExisteDeja : StatutRM::AccesRefuse;
    // After a successful link this drops just one of the file's two names; after a failure it
    // removes the partial build.
    unlink(temporaire.c_str());
    OteFichiersAnnexes(temporaire);
    return statut;
}

} // namespace

int16_t CreeFichierRM(const QString& cheminNatif, const DescriptionFichierRM& description) {
    if (const int16_t s = VerifieDescription(description)) return s;
    if (const auto lieu = LieuSurServeur(cheminNatif)) return CreeSurServeur(*lieu, description);
    const QFileInfo info(cheminNatif);
    // A path ending in a slash has an empty file name and is refused here.
    if (cheminNatif.trimmed().isEmpty() || info.fileName().isEmpty()) return StatutRM::NomFichierInvalide;
    if (!info.absoluteDir().exists()) return StatutRM::FichierIntrouvable;
    const std::string chemin = QFile::encodeName(info.absoluteFilePath()).toStdString();
    if (Existe(chemin)) return StatutRM::FichierExisteDeja;
    OteFichiersAnnexes(chemin);
    return CreeSousNomTemporaire(chemin, description);
}

// On the local path, the caller's description is assigned only once the file has opened, so a
// failure leaves it as it was.
int16_t LitDescriptionFichierRM(const QString& cheminNatif, DescriptionFichierRM& description) {
    if (const auto lieu = LieuSurServeur(cheminNatif))
        return DescriptionSurServeur(*lieu, cheminNatif, description);
    std::string chemin;
    if (const int16_t s = VerifieFichierExistant(QFile::encodeName(cheminNatif).toStdString(), chemin))
        return s;
    std::unique_ptr<FichierSqlite> f;
    if (const int16_t s = FichierSqlite::Ouvre(chemin, DelaiOccupationRM(), f)) return s;
    description = f->Description();
    return StatutRM::Succes;
}

// Unlike Existe, this follows symbolic links and accepts only regular files: a folder or a
// dangling link gives FichierIntrouvable here, yet blocks a creation.
int16_t FichierExisteRM(const QString& cheminNatif) {
    if (const auto lieu = LieuSurServeur(cheminNatif)) return ExisteSurServeur(*lieu);
    struct stat infos {};
    const bool fichier =
        stat(QFile::encodeName(cheminNatif).constData(), &infos) == 0 && S_ISREG(infos.st_mode);
    return fichier ? StatutRM::Succes : StatutRM::FichierIntrouvable;
}

// A local file needs no work here, so it succeeds without even checking that the file exists.
int16_t AnalyseFichierRM(const QString& cheminNatif) {
    if (const auto lieu = LieuSurServeur(cheminNatif)) return AnalyseSurServeur(*lieu);
    return StatutRM::Succes;
}

// Only a server folder can be listed: a local path, or a server place that names a file, is
// refused.
int16_t ListeFichiersServeurRM(const QString& dossierNatif, std::vector<std::string>& noms) {
    const auto lieu = LieuSurServeur(dossierNatif);
    if (!lieu || !lieu->nom.empty()) return StatutRM::NomFichierInvalide;
    return ListeSurServeur(*lieu, noms);
}
