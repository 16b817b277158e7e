/*
 * Puts a SQLite VFS in front of the default one, so that a test can make the disk look full and
 * count the bytes read from database files. Installe() comes first: it finds the real VFS, then
 * registers the wrapper as the default for connections opened afterwards. Each file opened through
 * it carries the real file's handle, to which the calls are forwarded. Between Remplit() and
 * Libere() writes to the matching files fail, while reads add to a counter that OctetsLus() gives
 * and Remet() zeroes.
 */
#include "support/sqlite_disque_plein.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace {

sqlite3_vfs* reel = nullptr;
// Guards plein and motifPlein, which a test may change while connections on other threads write.
std::mutex verrou;
bool plein = false;
std::string motifPlein;
std::atomic<int64_t> octetsLus{0};

// The wrapper's file: the real file's handle lies right behind it.
struct Fichier {
    // First member, so that the sqlite3_file* SQLite hands back can be cast to Fichier*.
    sqlite3_file base;
    sqlite3_file* vrai;
    const char* nom; // valid until xClose, as SQLite guarantees; null for a temporary file
    bool principal;  // a database file, not a log, an index or a temporary
};

void CompteLu(sqlite3_file* f, int n) {
    if (reinterpret_cast<Fichier*>(f)->principal) octetsLus += n;
}

sqlite3_file* Vrai(sqlite3_file* f) {
    return reinterpret_cast<Fichier*>(f)->vrai;
}

// An empty motif refuses every file, temporary ones without a name included; any other is looked
// for anywhere in the name and never matches a nameless file. With "-wal", "/tmp/a.db-wal" is
// refused and "/tmp/a.db" is not.
bool Refuse(sqlite3_file* f) {
    const std::lock_guard<std::mutex> garde(verrou);
    if (!plein) return false;
    const char* nom = reinterpret_cast<Fichier*>(f)->nom;
    return motifPlein.empty() || (nom && std::strstr(nom, motifPlein.c_str()));
}

// Closes the real file only: the memory of both handles belongs to SQLite, which allocated it as
// one block.
int Ferme(sqlite3_file* f) {
    sqlite3_file* v = Vrai(f);
    return v->pMethods ? v->pMethods->xClose(v) : SQLITE_OK;
}
int Lit(sqlite3_file* f, void* tampon, int n, sqlite3_int64 position) {
    CompteLu(f, n);
    return Vrai(f)->pMethods->xRead(Vrai(f), tampon, n, position);
}
int Ecrit(sqlite3_file* f, const void* tampon, int n, sqlite3_int64 position) {
    // Answered before the real file is touched, so its content stays as it was.
    if (Refuse(f)) return SQLITE_FULL;
    return Vrai(f)->pMethods->xWrite(Vrai(f), tampon, n, position);
}
int Tronque(sqlite3_file* f, sqlite3_int64 taille) {
    return Vrai(f)->pMethods->xTruncate(Vrai(f), taille);
}
int Synchronise(sqlite3_file* f, int drapeaux) {
    return Vrai(f)->pMethods->xSync(Vrai(f), drapeaux);
}
int Taille(sqlite3_file* f, sqlite3_int64* taille) {
    return Vrai(f)->pMethods->xFileSize(Vrai(f), taille);
}
int Verrouille(sqlite3_file* f, int niveau) {
    return Vrai(f)->pMethods->xLock(Vrai(f), niveau);
}
int Deverrouille(sqlite3_file* f, int niveau) {
    return Vrai(f)->pMethods->xUnlock(Vrai(f), niveau);
}
int VerrouReserve(sqlite3_file* f, int* sortie) {
    return Vrai(f)->pMethods->xCheckReservedLock(Vrai(f), sortie);
}
int Controle(sqlite3_file* f, int operation, void* argument) {
    return Vrai(f)->pMethods->xFileControl(Vrai(f), operation, argument);
}
int Secteur(sqlite3_file* f) {
    return Vrai(f)->pMethods->xSectorSize(Vrai(f));
}
int Caracteristiques(sqlite3_file* f) {
    return Vrai(f)->pMethods->xDeviceCharacteristics(Vrai(f));
}
int ShmMap(sqlite3_file* f, int region, int taille, int etendre, void volatile** p) {
    return Vrai(f)->pMethods->xShmMap(Vrai(f), region, taille, etendre, p);
}
int ShmLock(sqlite3_file* f, int debut, int n, int drapeaux) {
    return Vrai(f)->pMethods->xShmLock(Vrai(f), debut, n, drapeaux);
}
void ShmBarrier(sqlite3_file* f) {
    Vrai(f)->pMethods->xShmBarrier(Vrai(f));
}
int ShmUnmap(sqlite3_file* f, int supprimer) {
    return Vrai(f)->pMethods->xShmUnmap(Vrai(f), supprimer);
}
int Fetch(sqlite3_file* f, sqlite3_int64 position, int n, void** p) {
    const int rc = Vrai(f)->pMethods->xFetch(Vrai(f), position, n, p);
    // A null *p with SQLITE_OK means that nothing was mapped: SQLite then falls back on xRead,
    // where Lit counts the bytes, so counting here too would count them twice.
    if (rc == SQLITE_OK && *p) CompteLu(f, n);
    return rc;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 position, void* p) {
    return Vrai(f)->pMethods->xUnfetch(Vrai(f), position, p);
}

// Filled by position, in the order of sqlite3_io_methods; version 3 is the one that has xFetch and
// xUnfetch.
const sqlite3_io_methods methodes = {
    3,          Ferme,        Lit,           Ecrit,    Tronque, Synchronise,      Taille,
    Verrouille, Deverrouille, VerrouReserve, Controle, Secteur, Caracteristiques, ShmMap,
    ShmLock,    ShmBarrier,   ShmUnmap,      Fetch,    Unfetch};

int Ouvre(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* sortie) {
    auto* fichier = reinterpret_cast<Fichier*>(f);
    // The bytes just past this struct, reserved by the szOsFile that Installe() sets.
    fichier->vrai = reinterpret_cast<sqlite3_file*>(fichier + 1);
    fichier->nom = nom;
    fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = reel->xOpen(reel, nom, fichier->vrai, drapeaux, sortie);
    // A file whose opening failed has no methods: SQLite then calls none of them.
    fichier->base.pMethods = fichier->vrai->pMethods ? &methodes : nullptr;
    return rc;
}

// Here and below the real VFS receives its own pointer, not the wrapper's, as it may read its own
// fields through it.
int Supprime(sqlite3_vfs*, const char* nom, int synchro) {
    return reel->xDelete(reel, nom, synchro);
}
int Acces(sqlite3_vfs*, const char* nom, int drapeaux, int* sortie) {
    return reel->xAccess(reel, nom, drapeaux, sortie);
}
int CheminComplet(sqlite3_vfs*, const char* nom, int n, char* sortie) {
    return reel->xFullPathname(reel, nom, n, sortie);
}
void* DlOuvre(sqlite3_vfs*, const char* nom) {
    return reel->xDlOpen(reel, nom);
}
void DlErreur(sqlite3_vfs*, int n, char* sortie) {
    reel->xDlError(reel, n, sortie);
}
void (*DlSymbole(sqlite3_vfs*, void* p, const char* nom))(void) {
    return reel->xDlSym(reel, p, nom);
}
void DlFerme(sqlite3_vfs*, void* p) {
    reel->xDlClose(reel, p);
}
int Hasard(sqlite3_vfs*, int n, char* sortie) {
    return reel->xRandomness(reel, n, sortie);
}
int Dort(sqlite3_vfs*, int microsecondes) {
    return reel->xSleep(reel, microsecondes);
}
int Heure(sqlite3_vfs*, double* sortie) {
    return reel->xCurrentTime(reel, sortie);
}
int DerniereErreur(sqlite3_vfs*, int n, char* sortie) {
    return reel->xGetLastError(reel, n, sortie);
}
int Heure64(sqlite3_vfs*, sqlite3_int64* sortie) {
    return reel->xCurrentTimeInt64(reel, sortie);
}

// Static, because SQLite keeps the pointer once it is registered.
sqlite3_vfs enveloppe{};

} // namespace

namespace DisquePleinSqlite {

void Installe() {
    static std::once_flag une;
    std::call_once(une, [] {
        sqlite3_initialize();
        // Looked up before the wrapper becomes the default; afterwards this would return the
        // wrapper, which would then call itself without end.
        reel = sqlite3_vfs_find(nullptr);
        // Version 2 adds xCurrentTimeInt64; the system call methods of version 3 are not offered.
        enveloppe.iVersion = 2;
        // Room for both handles in one allocation: a Fichier of 32 bytes and a real handle of 120
        // make 152.
        enveloppe.szOsFile = static_cast<int>(sizeof(Fichier)) + reel->szOsFile;
        enveloppe.mxPathname = reel->mxPathname;
        enveloppe.zName = "zq3_disque_plein";
        enveloppe.xOpen = Ouvre;
        enveloppe.xDelete = Supprime;
        enveloppe.xAccess = Acces;
        enveloppe.xFullPathname = CheminComplet;
        enveloppe.xDlOpen = DlOuvre;
        enveloppe.xDlError = DlErreur;
        enveloppe.xDlSym = DlSymbole;
        enveloppe.xDlClose = DlFerme;
        enveloppe.xRandomness = Hasard;
        enveloppe.xSleep = Dort;
        enveloppe.xCurrentTime = Heure;
        enveloppe.xGetLastError = DerniereErreur;
        enveloppe.xCurrentTimeInt64 = Heure64;
        sqlite3_vfs_register(&enveloppe, 1);
    });
    // Outside the call_once, so a repeated call also ends a full disk left by an earlier test.
    Libere();
}

void Remplit(const QString& motif) {
    const std::lock_guard<std::mutex> garde(verrou);
    plein = true;
    motifPlein = motif.toStdString();
}

void Libere() {
    const std::lock_guard<std::mutex> garde(verrou);
    plein = false;
    motifPlein.clear();
}

} // namespace DisquePleinSqlite

namespace LecturesSqlite {

int64_t OctetsLus() {
    return octetsLus.load();
}

void Remet() {
    octetsLus = 0;
}

} // namespace LecturesSqlite
