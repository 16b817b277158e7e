#include "platform/recordmanager/fichier_sqlite.h"

#include "platform/recordmanager/fin_propre.h"
#include "platform/recordmanager/journal_avance.h"
#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/ouvertures_annoncees.h"
#include "platform/recordmanager/statuts_rm.h"
#include "platform/recordmanager/syncs_differes.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Resets a statement when it goes out of scope, whatever path the caller leaves by.
class Remise {
public:
    explicit Remise(sqlite3_stmt* s) : s_(s) {}
    ~Remise() { sqlite3_reset(s_); }
    Remise(const Remise&) = delete;
    Remise& operator=(const Remise&) = delete;

private:
    sqlite3_stmt* s_;
};

void Colonne(sqlite3_stmt* s, int i, std::string& sortie) {
    const auto* octets = static_cast<const char*>(sqlite3_column_blob(s, i));
    sortie.assign(octets ? octets : "", static_cast<size_t>(sqlite3_column_bytes(s, i)));
}

// Runs a write to its end and takes the row it returns. Only a write stepped to its end commits
// through SQLite's own path, which reports a failed commit.
int Acheve(sqlite3_stmt* s, RetourEcritureRM& retour) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            retour.push_back(sqlite3_column_int64(s, i));
        rc = sqlite3_step(s);
    }
    return rc;
}

// The file's journal is the write-ahead log, kept in the file itself: every connection then shares the
// log's index, mapped in memory.
bool EnJournalAvance(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        wal = mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(s);
    return wal;
}

// Until the file is taken, its connection closes leaving the log beside it: the last connection to
// close would otherwise fold the log into the file, and a file refused as damaged is left as it was
// found (the next open checks it whole again).
void GardeJournalALaFermeture(sqlite3* db, bool garde) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, garde ? 1 : 0, nullptr);
}

} // namespace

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

void PrepareSqlite() {
    // Refused (and harmless) once SQLite has started: the setting is the process's, taken before its
    // first connection.
    static const bool fait = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)fait;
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

FichierSqlite::FichierSqlite(sqlite3* db, const std::string& chemin)
    : FichierRM(QFile::decodeName(chemin.c_str())), db_(db), chemin_(chemin) {}

int16_t FichierSqlite::Ouvre(const std::string& chemin, int delaiOccupationMs,
                             std::unique_ptr<FichierSqlite>& sortie) {
    std::string motif;
    int16_t statut = 0;
    if (!PrendOuvertureAnnonceeRM(chemin, statut, motif, sortie))
        statut = OuvreVerifie(chemin, delaiOccupationMs, sortie, motif);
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
    PrepareSqlite();
    SignaleJournalAvanceCoupe(chemin);
    // Told before the first read, which makes the side files.
    const bool finPropre = FinPropreRM(chemin);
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
    GardeJournalALaFermeture(db, true);
    if (const int16_t s = VerifieEnTete(db, motif)) return s;
    if (const int16_t s = fichier->ChargeDescription()) {
        motif = "its description (record length, page size, key segments) is missing or invalid";
        return s;
    }
    if (const int16_t s = VerifieFichierOuvert(chemin, db, fichier->cles_, finPropre, motif)) return s;
    // A write's log is put on the disk by the layer's sync thread right after its commit (a broadcast,
    // a bank position), and folded into the file there as it grows: the caller never waits for the
    // disk, a power cut loses at most the writes in flight, and never leaves a damaged file.
    if (const int16_t s = fichier->Execute("PRAGMA synchronous = NORMAL", true)) {
        motif = sqlite3_errmsg(db);
        return s;
    }
    sqlite3_wal_hook(db, &FichierSqlite::ApresCommit, fichier.get());
    fichier->DimensionneCache();
    fichier->journalAvance_ = EnJournalAvance(db);
    GardeJournalALaFermeture(db, false);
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
    DescriptionFichierRM description;
    description.longueurEnregistrement = static_cast<int32_t>(longueur);
    description.taillePage = static_cast<int32_t>(page);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT position, length, flags FROM rm_segment ORDER BY slot", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return StatutRM::PasUnFichierRM;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        description.segments.push_back(
            {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2)});
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, true);
    if (!PrendDescription(description)) return StatutRM::PasUnFichierRM;
    lectures_.resize(cles_.size());
    for (auto& l : lectures_)
        l.fill(nullptr);
    fluxLectures_.resize(cles_.size());
    for (auto& l : fluxLectures_)
        l.fill(nullptr);
    return StatutRM::Succes;
}

FichierSqlite::~FichierSqlite() {
    for (auto& l : lectures_)
        for (auto* s : l)
            sqlite3_finalize(s);
    for (auto& l : fluxLectures_)
        for (auto* s : l)
            sqlite3_finalize(s);
    sqlite3_finalize(insertion_);
    sqlite3_finalize(miseAJour_);
    sqlite3_finalize(suppression_);
    sqlite3_finalize(debutLecture_);
    sqlite3_finalize(finLecture_);
    LacheSyncsRM(chemin_);
    sqlite3_close(db_); // closing a connection rolls back a transaction left open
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

int16_t FichierSqlite::Pas(sqlite3_stmt* s, LigneRM& ligne) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StatutRM::FinDeFichier;
    if (rc != SQLITE_ROW) return StatutSqlite(rc, false);
    ligne.id = sqlite3_column_int64(s, 0);
    ligne.version = sqlite3_column_int64(s, 1);
    Colonne(s, 2, ligne.image);
    Colonne(s, 3, ligne.valeur);
    ligne.rang = sqlite3_column_int64(s, 4);
    return StatutRM::Succes;
}

int16_t FichierSqlite::Cherche(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne,
                               uint64_t /*curseur*/) {
    ArreteFlux();
    OuvreLecture();
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = Lecture(lecture, cle, statut);
    if (!s) return statut;
    Remise remise(s);
    if (lecture != LectureSql::Premiere && lecture != LectureSql::Derniere)
        sqlite3_bind_blob(s, 1, valeur.data(), static_cast<int>(valeur.size()), SQLITE_STATIC);
    return Pas(s, ligne);
}

int16_t FichierSqlite::ParPosition(int64_t id, int cle, LigneRM& ligne) {
    ArreteFlux();
    OuvreLecture();
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = Lecture(LectureSql::ParPosition, cle, statut);
    if (!s) return statut;
    Remise remise(s);
    sqlite3_bind_int64(s, 1, id);
    return Pas(s, ligne);
}

int16_t FichierSqlite::Voisin(const PlaceRM& depuis, bool suivant, LigneRM& ligne) {
    const bool enCours = flux_.s && flux_.curseur == depuis.curseur && flux_.cle == depuis.cle &&
                         flux_.suivant == suivant && flux_.valeur == *depuis.valeur &&
                         flux_.rang == depuis.rang;
    if (!enCours) {
        ArreteFlux();
        OuvreLecture();
        auto& place = fluxLectures_[static_cast<size_t>(depuis.cle)][suivant ? 1 : 0];
        int16_t statut = StatutRM::Succes;
        // The text is made only for the first walk of the key: a walk starts again after every yield.
        if (!place &&
            !Prepare(place, TexteLectureFlux(suivant, depuis.cle, cles_[static_cast<size_t>(depuis.cle)]),
                     statut))
            return statut;
        // Copied: the statement outlives this call.
        sqlite3_bind_blob(place, 1, depuis.valeur->data(), static_cast<int>(depuis.valeur->size()),
                          SQLITE_TRANSIENT);
        if (cles_[static_cast<size_t>(depuis.cle)].doublons) sqlite3_bind_int64(place, 2, depuis.rang);
        flux_.curseur = depuis.curseur;
        flux_.cle = depuis.cle;
        flux_.suivant = suivant;
        flux_.s = place;
    }
    const int16_t statut = Pas(flux_.s, ligne);
    if (statut != StatutRM::Succes) {
        ArreteFlux();
        return statut;
    }
    flux_.valeur = ligne.valeur;
    flux_.rang = ligne.rang;
    return statut;
}

void FichierSqlite::LieEnregistrement(sqlite3_stmt* s, const uint8_t* image,
                                      const std::vector<std::string>& valeurs) {
    sqlite3_bind_blob(s, 1, image, LongueurEnregistrement(), SQLITE_STATIC);
    for (size_t n = 0; n < valeurs.size(); ++n)
        sqlite3_bind_blob(s, static_cast<int>(n) + 2, valeurs[n].data(), static_cast<int>(valeurs[n].size()),
                          SQLITE_STATIC);
}

int16_t FichierSqlite::Insere(const uint8_t* image, const std::vector<std::string>& valeurs,
                              RetourEcritureRM& retour) {
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = Prepare(insertion_, TexteInsertion(cles_), statut);
    if (!s) return statut;
    Remise remise(s);
    LieEnregistrement(s, image, valeurs);
    const int rc = Acheve(s, retour);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    return retour.size() == valeurs.size() + 1 ? StatutRM::Succes : StatutRM::ErreurEntreeSortie;
}

int16_t FichierSqlite::MetAJour(const uint8_t* image, const std::vector<std::string>& valeurs, int64_t id,
                                int64_t version, RetourEcritureRM& retour) {
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = Prepare(miseAJour_, TexteMiseAJour(cles_), statut);
    if (!s) return statut;
    Remise remise(s);
    LieEnregistrement(s, image, valeurs);
    const int n = static_cast<int>(cles_.size());
    sqlite3_bind_int64(s, n + 2, id);
    sqlite3_bind_int64(s, n + 3, version);
    const int rc = Acheve(s, retour);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    return retour.empty() || retour.size() == valeurs.size() + 1 ? StatutRM::Succes
                                                                 : StatutRM::ErreurEntreeSortie;
}

int16_t FichierSqlite::Supprime(int64_t id, int64_t version, bool& supprime) {
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = Prepare(suppression_, TexteSuppression(), statut);
    if (!s) return statut;
    Remise remise(s);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int64(s, 2, version);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    supprime = sqlite3_changes(db_) > 0;
    return StatutRM::Succes;
}

int16_t FichierSqlite::PrepareEcriture(bool transaction) {
    TermineLecture();
    if (!transaction || enTransaction_) return StatutRM::Succes;
    // Taking the write lock at once: a transaction never fails half-way for a lock it could not get.
    if (const int16_t s = Execute("BEGIN IMMEDIATE", true)) return s;
    enTransaction_ = true;
    return StatutRM::Succes;
}

int16_t FichierSqlite::TermineTransaction(bool valider) {
    if (!enTransaction_) return StatutRM::Succes;
    ArreteFlux();
    enTransaction_ = false;
    const int16_t s = Execute(valider ? "COMMIT" : "ROLLBACK", true);
    // After a failed commit nothing of the transaction is kept in part.
    if (s != StatutRM::Succes && valider) Execute("ROLLBACK", true);
    return s;
}

int FichierSqlite::ApresCommit(void* fichier, sqlite3* db, const char* base, int pages) {
    (void)db;
    (void)base;
    const auto* f = static_cast<FichierSqlite*>(fichier);
    // A log that the sync thread's folding could not keep short (a long run of writes, each right after
    // the other) is folded here as SQLite's own checkpoint does, so that it never grows without end.
    if (pages >= kPagesCheckpointAppelant)
        sqlite3_wal_checkpoint_v2(f->db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    DemandeSyncRM(f->chemin_, pages >= kPagesCheckpointFil);
    return SQLITE_OK;
}

void FichierSqlite::ArreteFlux() {
    if (flux_.s) sqlite3_reset(flux_.s);
    flux_.s = nullptr;
    flux_.curseur = 0;
}

void FichierSqlite::OuvreLecture() {
    if (lectureOuverte_ || enTransaction_) return;
    // Read before the snapshot is taken (at the first read): a commit in between makes the next yield
    // end these reads, which costs only the reads taken again.
    enTeteLu_ = journalAvance_ && LitEnTeteJournal(enTete_);
    lectureOuverte_ = ExecutePrepare(debutLecture_, "BEGIN") == StatutRM::Succes;
}

void FichierSqlite::TermineLecture() {
    ArreteFlux();
    enTeteLu_ = false;
    if (!lectureOuverte_) return;
    lectureOuverte_ = false;
    ExecutePrepare(finLecture_, "COMMIT");
}

void FichierSqlite::FinLecturesCession() {
    // The same index head as before the reads began: no write was committed since by any connection,
    // and the snapshot is the file as it stands.
    EnTeteJournal maintenant;
    if (lectureOuverte_ && !enTransaction_ && enTeteLu_ && LitEnTeteJournal(maintenant) &&
        maintenant == enTete_)
        return;
    TermineLecture();
}

// The log's index is SQLite's shared memory, mapped by the connection at its first read: its first
// region begins with the index's head, which a commit writes last (a copy, then the head itself). Region
// size and layout are SQLite's file format for that index.
bool FichierSqlite::LitEnTeteJournal(EnTeteJournal& sortie) const {
    constexpr int kTailleRegion = 32768;
    constexpr uint32_t kVersionIndex = 3007000;
    sqlite3_file* fichier = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &fichier) != SQLITE_OK || !fichier ||
        !fichier->pMethods || fichier->pMethods->iVersion < 2 || !fichier->pMethods->xShmMap)
        return false;
    void volatile* region = nullptr;
    // Without extending: an index not mapped yet is not made here.
    if (fichier->pMethods->xShmMap(fichier, 0, kTailleRegion, 0, &region) != SQLITE_OK || !region)
        return false;
    if (fichier->pMethods->xShmBarrier) fichier->pMethods->xShmBarrier(fichier);
    const auto* octets = static_cast<const volatile unsigned char*>(region);
    for (size_t i = 0; i < sortie.size(); ++i)
        sortie[i] = octets[i];
    // An index of another layout than the one read here says nothing: the reads end as before.
    uint32_t version = 0;
    std::memcpy(&version, sortie.data(), sizeof version);
    return version == kVersionIndex;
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
