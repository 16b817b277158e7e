#pragma once
// One SQLite connection to one record-manager file on this machine's disk, with the file's description
// and its prepared statements. A client shares it between the position blocks that opened the same file.

#include "platform/recordmanager/fichier_rm.h"

#include <array>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

// A file's log is folded into it by the sync thread past this many pages, by the committing call itself
// only past the second (SQLite's own default), which only a long run of writes without a pause reaches.
constexpr int kPagesCheckpointFil = 250;
constexpr int kPagesCheckpointAppelant = 1000;

// Marks a file as one of ours: "ZQ3R".
constexpr int32_t kIdentifiantApplication = 0x5A513352;
constexpr int32_t kVersionFormat = 1;

// The status of a failed SQLite call: busy answers 85 for a file-wide step (open, transaction),
// 84 for a record operation.
int16_t StatutSqlite(int code, bool surFichier);

// Called before each connection is opened; the first call, when SQLite has not started yet, leaves out
// its statistics of the memory it uses: they cost a lock and a size query at each of its allocations,
// and a read allocates for every text or blob it hands back. Nothing in this program reads them.
void PrepareSqlite();

// A whole-number answer of a one-row query: SQLITE_ROW, or the SQLite code of the failure.
int LitEntierSql(sqlite3* db, const char* sql, int64_t& valeur);

// The checks of a file SQLite opened, before any call reaches it (verification_fichier.cpp); each
// answers 0, or the status that refuses the file and why in `motif`.
// Ours: our mark and layout version in the header (30 otherwise).
int16_t VerifieEnTete(sqlite3* db, std::string& motif);
// Whole: a size of whole pages and SQLite's quick check passed (2 otherwise), and the records table and
// key indexes that the description's keys call for (30 otherwise). The quick check, which reads every
// page, only after an end that was not clean (fin_propre.h): the open of a file whose last use ended
// cleanly reads its size, header and layout, and the rest as calls need it.
int16_t VerifieFichierOuvert(const std::string& chemin, sqlite3* db, const std::vector<CleRM>& cles,
                             bool finPropre, std::string& motif);

class FichierSqlite final : public FichierRM {
public:
    // Opens an existing file by its absolute native path; 0 or the status that refuses it.
    static int16_t Ouvre(const std::string& chemin, int delaiOccupationMs,
                         std::unique_ptr<FichierSqlite>& sortie);
    // The same without the log line of a refusal, and why in `motif`; from any thread.
    static int16_t OuvreVerifie(const std::string& chemin, int delaiOccupationMs,
                                std::unique_ptr<FichierSqlite>& sortie, std::string& motif);
    ~FichierSqlite() override;

    int16_t Cherche(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne,
                    uint64_t curseur) override;
    int16_t ParPosition(int64_t id, int cle, LigneRM& ligne) override;
    int16_t Voisin(const PlaceRM& depuis, bool suivant, LigneRM& ligne) override;
    int16_t Insere(const uint8_t* image, const std::vector<std::string>& valeurs,
                   RetourEcritureRM& retour) override;
    int16_t MetAJour(const uint8_t* image, const std::vector<std::string>& valeurs, int64_t id,
                     int64_t version, RetourEcritureRM& retour) override;
    int16_t Supprime(int64_t id, int64_t version, bool& supprime) override;
    int16_t PrepareEcriture(bool transaction) override;
    int16_t TermineTransaction(bool valider) override;
    bool EnTransaction() const override { return enTransaction_; }
    void TermineLecture() override;
    void FinLecturesCession() override;

private:
    FichierSqlite(sqlite3* db, const std::string& chemin);
    int16_t ChargeDescription();
    void DimensionneCache();
    sqlite3_stmt* Prepare(sqlite3_stmt*& place, const std::string& sql, int16_t& statut);
    sqlite3_stmt* Lecture(LectureSql lecture, int numeroCle, int16_t& statut);
    // Runs a statement without results ("BEGIN IMMEDIATE", "COMMIT", …); 0 or a status.
    int16_t Execute(const char* sql, bool surFichier);
    // The same for a statement run again and again, prepared once into `place`.
    int16_t ExecutePrepare(sqlite3_stmt*& place, const char* sql);
    // Binds the image as ?1 and each key's sorted value from ?2 on; they must outlive the step.
    void LieEnregistrement(sqlite3_stmt* s, const uint8_t* image, const std::vector<std::string>& valeurs);

    // Reads share one read transaction until the next write, transaction or end of reads
    // (TermineLecturesRM): a keyed read then costs no lock of its own. Nothing while the file writes in
    // a transaction.
    void OuvreLecture();
    // SQLite's call after each commit to the log, with the pages the log holds: the log's sync asked of
    // the layer's sync thread, and its folding into the file past a few hundred pages.
    static int ApresCommit(void* fichier, sqlite3* db, const char* base, int pages);
    // Any other use of the connection first stops the stepping read.
    void ArreteFlux();
    // Steps a read statement to its next whole row or the end: 0, FinDeFichier or a status.
    int16_t Pas(sqlite3_stmt* s, LigneRM& ligne);
    // The head of the write-ahead log's shared index, which every commit to the file rewrites (its
    // change counter, last frame and salts): false when the file keeps no such index.
    using EnTeteJournal = std::array<unsigned char, 48>;
    bool LitEnTeteJournal(EnTeteJournal& sortie) const;

    sqlite3* db_;
    std::string chemin_;
    bool enTransaction_ = false;
    bool lectureOuverte_ = false;
    // The file is in write-ahead log mode, whose index tells a yield whether anything was committed
    // since the reads began: the index's head as it stood just before they began, when it was read.
    bool journalAvance_ = false;
    bool enTeteLu_ = false;
    EnTeteJournal enTete_{};
    std::vector<std::array<sqlite3_stmt*, static_cast<size_t>(LectureSql::Nombre_)>> lectures_;
    std::vector<std::array<sqlite3_stmt*, 2>> fluxLectures_; // per key: before, after

    // A get next (or previous) goes on stepping the statement of the last one when it was this cursor's,
    // from the row it last answered, and nothing else used the connection since.
    struct Flux {
        uint64_t curseur = 0;
        int cle = -1;
        bool suivant = true;
        std::string valeur;
        int64_t rang = 0;
        sqlite3_stmt* s = nullptr; // null when no statement is left stepping
    };
    Flux flux_;
    sqlite3_stmt* insertion_ = nullptr;
    sqlite3_stmt* miseAJour_ = nullptr;
    sqlite3_stmt* suppression_ = nullptr;
    sqlite3_stmt* debutLecture_ = nullptr;
    sqlite3_stmt* finLecture_ = nullptr;
};
