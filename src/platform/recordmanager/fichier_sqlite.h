#pragma once
// One SQLite connection to one record-manager file, with the file's description and its prepared
// statements. A client shares it between the position blocks that opened the same file.

#include "platform/recordmanager/description_fichier.h"
#include "platform/recordmanager/requetes_sql.h"

#include <array>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

// Marks a file as one of ours: "ZQ3R".
constexpr int32_t kIdentifiantApplication = 0x5A513352;
constexpr int32_t kVersionFormat = 1;

// The status of a failed SQLite call: busy answers 85 for a file-wide step (open, transaction),
// 84 for a record operation.
int16_t StatutSqlite(int code, bool surFichier);

// A whole-number answer of a one-row query: SQLITE_ROW, or the SQLite code of the failure.
int LitEntierSql(sqlite3* db, const char* sql, int64_t& valeur);

// The checks of a file SQLite opened, before any call reaches it (verification_fichier.cpp); each
// answers 0, or the status that refuses the file and why in `motif`.
// Ours: our mark and layout version in the header (30 otherwise).
int16_t VerifieEnTete(sqlite3* db, std::string& motif);
// Whole: a size of whole pages and SQLite's quick check passed (2 otherwise), and the records table and
// key indexes that the description's keys call for (30 otherwise).
int16_t VerifieFichierEntier(const std::string& chemin, sqlite3* db, const std::vector<CleRM>& cles,
                             std::string& motif);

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

class FichierSqlite {
public:
    // Opens an existing file by its absolute native path; 0 or the status that refuses it.
    static int16_t Ouvre(const std::string& chemin, int delaiOccupationMs,
                         std::unique_ptr<FichierSqlite>& sortie);
    ~FichierSqlite();

    const DescriptionFichierRM& Description() const { return description_; }
    const std::vector<CleRM>& Cles() const { return cles_; }
    int32_t LongueurEnregistrement() const { return description_.longueurEnregistrement; }

    // Prepared once, kept for the connection's life. Null on failure, with the status in `statut`.
    sqlite3_stmt* Lecture(LectureSql lecture, int numeroCle, int16_t& statut);
    sqlite3_stmt* Insertion(int16_t& statut);
    sqlite3_stmt* MiseAJour(int16_t& statut);
    sqlite3_stmt* Suppression(int16_t& statut);

    // Runs a statement without results ("BEGIN IMMEDIATE", "COMMIT", …); 0 or a status.
    int16_t Execute(const char* sql, bool surFichier);
    // The same for a statement run again and again, prepared once into `place`.
    int16_t ExecutePrepare(sqlite3_stmt*& place, const char* sql);
    sqlite3* Base() const { return db_; }

    // Reads share one read transaction until the next write, transaction or end of reads
    // (TermineLecturesRM): a keyed read then costs no lock of its own. Nothing while the file writes in
    // a transaction.
    void OuvreLecture();
    // The read transaction ended (and the stepping get next with it).
    void TermineLecture();

    // A get next (or previous) goes on stepping the statement of the last one when it was this cursor's
    // and nothing else used the connection since.
    struct Flux {
        uint64_t curseur = 0; // the cursor's control number
        int cle = -1;
        bool suivant = true;
        sqlite3_stmt* s = nullptr; // null when no statement is left stepping
    };
    Flux& FluxCourant() { return flux_; }
    // The statement of the stepping reads along a key.
    sqlite3_stmt* LectureFlux(bool suivant, int numeroCle, int16_t& statut);
    // Any other use of the connection first stops the stepping read.
    void ArreteFlux();

    // A record whose image is not of the file's record length: never handed back, in part or whole.
    // Logged the first time this connection meets it.
    bool EnregistrementAbime(sqlite3_stmt* s);

    int references = 0;
    bool enTransaction = false;
    bool lectureOuverte = false;

private:
    FichierSqlite(sqlite3* db, const std::string& chemin) : db_(db), chemin_(chemin) {}
    static int16_t OuvreVerifie(const std::string& chemin, int delaiOccupationMs,
                                std::unique_ptr<FichierSqlite>& sortie, std::string& motif);
    int16_t ChargeDescription();
    void DimensionneCache();
    sqlite3_stmt* Prepare(sqlite3_stmt*& place, const std::string& sql, int16_t& statut);

    sqlite3* db_;
    std::string chemin_;
    std::set<int64_t> abimesSignales_;
    DescriptionFichierRM description_;
    std::vector<CleRM> cles_;
    std::vector<std::array<sqlite3_stmt*, static_cast<size_t>(LectureSql::Nombre_)>> lectures_;
    std::vector<std::array<sqlite3_stmt*, 2>> flux_lectures_; // per key: before, after
    Flux flux_;
    sqlite3_stmt* insertion_ = nullptr;
    sqlite3_stmt* miseAJour_ = nullptr;
    sqlite3_stmt* suppression_ = nullptr;
    sqlite3_stmt* debutLecture_ = nullptr;
    sqlite3_stmt* finLecture_ = nullptr;
};
