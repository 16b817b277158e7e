#include "platform/recordmanager/fichier_sqlite.h"

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <string>

int16_t StatutSqlite(int code, bool surFichier) {
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return StatutRM::Succes;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return surFichier ? StatutRM::FichierOccupe : StatutRM::EnregistrementOccupe;
    case SQLITE_FULL:
        return StatutRM::DisquePlein;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return StatutRM::AccesRefuse;
    case SQLITE_CONSTRAINT:
        return StatutRM::CleEnDouble;
    case SQLITE_NOTADB:
        return StatutRM::PasUnFichierRM;
    default:
        return StatutRM::ErreurEntreeSortie;
    }
}

int LitEntierSql(sqlite3* db, const char* sql, int64_t& valeur) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            valeur = sqlite3_column_int64(s, 0);
        else if (rc == SQLITE_DONE)
            rc = SQLITE_NOTFOUND;
    }
    sqlite3_finalize(s);
    return rc;
}

int16_t FichierSqlite::Ouvre(const std::string& chemin, int delaiOccupationMs,
                             std::unique_ptr<FichierSqlite>& sortie) {
    std::string motif;
    const int16_t statut = OuvreVerifie(chemin, delaiOccupationMs, sortie, motif);
    // A busy file is the caller's to retry; any other refusal is a file an engineer must look at.
    if (statut != StatutRM::Succes && statut != StatutRM::FichierOccupe)
        JournalDuRM().Ecrit(QStringLiteral("Record manager: file %1 refused (status %2): %3")
                                .arg(QFile::decodeName(chemin.c_str()))
                                .arg(statut)
                                .arg(QString::fromStdString(motif)));
    return statut;
}

int16_t FichierSqlite::OuvreVerifie(const std::string& chemin, int delaiOccupationMs,
                                    std::unique_ptr<FichierSqlite>& sortie, std::string& motif) {
    sqlite3* db = nullptr;
    // A client is used from one thread (record_manager.h) and its connections are its own: SQLite's
    // own lock around every call on the connection is left out.
    const int rc = sqlite3_open_v2(
        chemin.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<FichierSqlite> fichier(new FichierSqlite(db, chemin));
    if (rc != SQLITE_OK) {
        motif = sqlite3_errstr(rc);
        return StatutSqlite(rc, true);
    }
    sqlite3_busy_timeout(db, delaiOccupationMs);
    if (const int16_t s = VerifieEnTete(db, motif)) return s;
    if (const int16_t s = fichier->ChargeDescription()) {
        motif = "its description (record length, page size, key segments) is missing or invalid";
        return s;
    }
    if (const int16_t s = VerifieFichierEntier(chemin, db, fichier->cles_, motif)) return s;
    // The log is written ahead and synced at checkpoints: a power cut may lose the last calls but
    // never leaves a damaged file.
    if (const int16_t s = fichier->Execute("PRAGMA synchronous = NORMAL", true)) {
        motif = sqlite3_errmsg(db);
        return s;
    }
    fichier->DimensionneCache();
    sortie = std::move(fichier);
    return StatutRM::Succes;
}

int16_t FichierSqlite::ChargeDescription() {
    int64_t longueur = 0, page = 0;
    const int lu = LitEntierSql(db_, "SELECT record_length FROM rm_file", longueur);
    if (lu != SQLITE_ROW)
        return (lu & 0xFF) == SQLITE_BUSY ? StatutSqlite(lu, true) : StatutRM::PasUnFichierRM;
    if (LitEntierSql(db_, "SELECT page_size FROM rm_file", page) != SQLITE_ROW)
        return StatutRM::PasUnFichierRM;
    description_.longueurEnregistrement = static_cast<int32_t>(longueur);
    description_.taillePage = static_cast<int32_t>(page);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT position, length, flags FROM rm_segment ORDER BY slot", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return StatutRM::PasUnFichierRM;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        description_.segments.push_back(
            {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2)});
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, true);
    if (VerifieDescription(description_) != StatutRM::Succes) return StatutRM::PasUnFichierRM;
    cles_ = ClesDe(description_);
    lectures_.resize(cles_.size());
    for (auto& l : lectures_)
        l.fill(nullptr);
    flux_lectures_.resize(cles_.size());
    for (auto& l : flux_lectures_)
        l.fill(nullptr);
    return StatutRM::Succes;
}

FichierSqlite::~FichierSqlite() {
    for (auto& l : lectures_)
        for (auto* s : l)
            sqlite3_finalize(s);
    for (auto& l : flux_lectures_)
        for (auto* s : l)
            sqlite3_finalize(s);
    sqlite3_finalize(insertion_);
    sqlite3_finalize(miseAJour_);
    sqlite3_finalize(suppression_);
    sqlite3_finalize(debutLecture_);
    sqlite3_finalize(finLecture_);
    sqlite3_close(db_);
}

sqlite3_stmt* FichierSqlite::Prepare(sqlite3_stmt*& place, const std::string& sql, int16_t& statut) {
    if (place) return place;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &place, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(place);
        place = nullptr;
        statut = StatutSqlite(rc, false);
    }
    return place;
}

sqlite3_stmt* FichierSqlite::Lecture(LectureSql lecture, int numeroCle, int16_t& statut) {
    auto& place = lectures_[static_cast<size_t>(numeroCle)][static_cast<size_t>(lecture)];
    if (place) return place;
    return Prepare(place, TexteLecture(lecture, numeroCle, cles_[static_cast<size_t>(numeroCle)]), statut);
}

sqlite3_stmt* FichierSqlite::Insertion(int16_t& statut) {
    return insertion_ ? insertion_ : Prepare(insertion_, TexteInsertion(cles_), statut);
}

sqlite3_stmt* FichierSqlite::MiseAJour(int16_t& statut) {
    return miseAJour_ ? miseAJour_ : Prepare(miseAJour_, TexteMiseAJour(cles_), statut);
}

sqlite3_stmt* FichierSqlite::Suppression(int16_t& statut) {
    return suppression_ ? suppression_ : Prepare(suppression_, TexteSuppression(), statut);
}

// The page cache and the memory map sized to the file (within a bound), so that a scan of the whole file
// reads each page from the disk once.
void FichierSqlite::DimensionneCache() {
    constexpr int64_t kPlafond = 512LL * 1024 * 1024;
    int64_t pages = 0, taille = 0;
    if (LitEntierSql(db_, "PRAGMA page_count", pages) != SQLITE_ROW ||
        LitEntierSql(db_, "PRAGMA page_size", taille) != SQLITE_ROW)
        return;
    // Room for the file to grow by half before the next opening.
    const int64_t octets = std::min(kPlafond, std::max<int64_t>(8LL * 1024 * 1024, pages * taille * 3 / 2));
    Execute(("PRAGMA cache_size = -" + std::to_string(octets / 1024)).c_str(), true);
    Execute(("PRAGMA mmap_size = " + std::to_string(octets)).c_str(), true);
}

sqlite3_stmt* FichierSqlite::LectureFlux(bool suivant, int numeroCle, int16_t& statut) {
    auto& place = flux_lectures_[static_cast<size_t>(numeroCle)][suivant ? 1 : 0];
    if (place) return place;
    return Prepare(place, TexteLectureFlux(suivant, numeroCle, cles_[static_cast<size_t>(numeroCle)]),
                   statut);
}

void FichierSqlite::ArreteFlux() {
    if (flux_.s) sqlite3_reset(flux_.s);
    flux_ = Flux{};
}

void FichierSqlite::OuvreLecture() {
    if (lectureOuverte || enTransaction) return;
    lectureOuverte = ExecutePrepare(debutLecture_, "BEGIN") == StatutRM::Succes;
}

void FichierSqlite::TermineLecture() {
    ArreteFlux();
    if (!lectureOuverte) return;
    lectureOuverte = false;
    ExecutePrepare(finLecture_, "COMMIT");
}

// A read transaction opens and ends at every turn of the event loop that read the file: its two
// statements are prepared once.
int16_t FichierSqlite::ExecutePrepare(sqlite3_stmt*& place, const char* sql) {
    if (!place) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &place, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(place);
            place = nullptr;
            return StatutSqlite(rc, true);
        }
    }
    const int rc = sqlite3_step(place);
    sqlite3_reset(place);
    return StatutSqlite(rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc, true);
}

int16_t FichierSqlite::Execute(const char* sql, bool surFichier) {
    return StatutSqlite(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), surFichier);
}

bool FichierSqlite::EnregistrementAbime(sqlite3_stmt* s) {
    const int32_t longueur = sqlite3_column_bytes(s, 2);
    if (longueur == LongueurEnregistrement() && sqlite3_column_blob(s, 2)) return false;
    const int64_t id = sqlite3_column_int64(s, 0);
    if (abimesSignales_.insert(id).second)
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: file %1: record %2 is %3 bytes long instead of %4, "
                           "passed over")
                .arg(QFile::decodeName(chemin_.c_str()))
                .arg(id)
                .arg(longueur)
                .arg(LongueurEnregistrement()));
    return true;
}
