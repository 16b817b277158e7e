#pragma once
// The record manager the catalogue calls: files of fixed-length records, each with its keys, read
// and written through one call. Each file is an SQLite database under the record-manager file's own
// name ("FRADA22.bt6"), in WAL mode, so that the programs of one machine share it; or, for a folder
// declared held on a server (DeclareServeurRM), a table on a PostgreSQL server that every studio
// machine shares. Records are kept as byte images and each key as an indexed column sorted as the
// key is; the same call answers the same statuses whichever holds the file.
//
// Paths are native paths; the layer never builds SQL from key or record bytes. Not thread-safe: a
// client is used from one thread (the program's main thread).

#include "platform/recordmanager/description_fichier.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int TailleBlocPosition = 128;

// One user of the record manager: its open files, position blocks and transaction. The program has
// one (BTRCALL); another client stands for another program working on the same files.
class ClientRM {
public:
    ClientRM();
    ~ClientRM();
    ClientRM(const ClientRM&) = delete;
    ClientRM& operator=(const ClientRM&) = delete;

    // One call of the record manager; returns its status (StatutRM).
    //  operation      OperationRM
    //  blocPosition   128 bytes: written by an open, handed back unchanged on every later call on
    //                 that file; a block that no open of this client returned answers 3
    //  donnees        record image: in for insert and update, out for reads (longueurDonnees bytes
    //                 available); get position writes 4 bytes, get direct reads 4
    //  longueurDonnees in: bytes available or given; out: bytes returned by a read
    //  cle            key buffer of longueurCle bytes, never read or written beyond: in, the key
    //                 sought (blank-padded when shorter than the key); out after a read or write,
    //                 the record's key as stored over the start of the buffer. For an open, the
    //                 file's native path, ended by a NUL, the buffer's end or trailing blanks
    //  numeroCle      the key, from 0; the open mode for an open
    int16_t Appel(int16_t operation, char* blocPosition, char* donnees, int32_t& longueurDonnees, char* cle,
                  int longueurCle, int16_t numeroCle);

    // Hints, never answers: what a call answers is the same with or without them, and neither is a call
    // of the record manager (it changes no position, status or buffer). On a server, where each read is
    // a round trip, they let one query serve many reads; on SQLite they do nothing.
    //
    // The caller is about to read these records of the file of `blocPosition` by get equal on key
    // `numeroCle`, each key as a get equal's key buffer would give it: on a server they are read by one
    // query, and those get equals are answered from its rows until the reads end (TermineLecturesRM),
    // this client writes the file or a transaction begins, as the rows a walk reads ahead are. The
    // query waits for the next read of this client on that server, so that the hints made before it
    // share its round trip. Ignored inside a transaction. 0, or 3 for a block no open returned, 6 for
    // a key the file has not; what the server answers is the reads' to meet and report.
    int16_t AnnonceEgales(char* blocPosition, int16_t numeroCle, const std::vector<std::string>& cles);
    // The same for searches up key `numeroCle` from `cle` (get greater or equal, greater, equal): the
    // rows from there on are read as the first such search reads them, or `lignes` of them when the
    // caller knows how many its searches will meet (a bank's entries).
    int16_t AnnonceDepuis(char* blocPosition, int16_t numeroCle, const std::string& cle, int32_t lignes = 0);
    // The records that the walk of `blocPosition` has read ahead and will answer by get next or previous
    // unless its reads end first, from the one it last answered on: their images appended to `images`,
    // each handed out once. For a caller that reads, for each record of the walk, records of another file
    // by its bytes: it announces those. Nothing on SQLite, whose walk reads nothing ahead. With `debut`
    // and `longueur`, each image's bytes from `debut` on, that many of them: what the caller looks at.
    void LuesDAvance(char* blocPosition, std::vector<std::string>& images, size_t debut = 0,
                     size_t longueur = std::string::npos);
    // The walk of `blocPosition` along key `numeroCle` (get next from here on) stops at the first record
    // whose key, byte by byte, is above `cle` (a key buffer's start): on a server no batch past it is
    // read ahead. An empty `cle` sets no end. 0, 3 or 6 as above.
    int16_t AnnonceJusqua(char* blocPosition, int16_t numeroCle, const std::string& cle);
    // The walk of `blocPosition` will begin by a get greater or equal on key `numeroCle` from `cle` (a
    // key buffer's start) once the caller has done other work: on a server, when that block made the
    // same walk before and its end is announced (AnnonceJusqua), its first batch is asked for now,
    // without waiting, so that the server reads it meanwhile; the search takes it as it comes. What
    // a change notice read before that search says was written since goes unused. 0, 3 or 6 as above.
    int16_t AnnonceDebut(char* blocPosition, int16_t numeroCle, const std::string& cle);

    static ClientRM& ParDefaut();

    struct Session;

private:
    std::unique_ptr<Session> session_;
};

// The program's call, on the default client.
int16_t BTRCALL(int16_t operation, char* blocPosition, char* donnees, int32_t& longueurDonnees, char* cle,
                int longueurCle, int16_t numeroCle);

// The hints of ClientRM on the default client.
int16_t AnnonceEgalesRM(char* blocPosition, int16_t numeroCle, const std::vector<std::string>& cles);
int16_t AnnonceDepuisRM(char* blocPosition, int16_t numeroCle, const std::string& cle, int32_t lignes = 0);
void LuesDAvanceRM(char* blocPosition, std::vector<std::string>& images, size_t debut = 0,
                   size_t longueur = std::string::npos);
int16_t AnnonceJusquaRM(char* blocPosition, int16_t numeroCle, const std::string& cle);
int16_t AnnonceDebutRM(char* blocPosition, int16_t numeroCle, const std::string& cle);

// The files (native paths) a caller is about to open, given ahead: those of this machine's disk are
// opened and checked meanwhile on threads of the record manager's own, a few at a time, and each open
// of one of them takes what was made for it, with the status and the log line it would have given.
// Nothing for files held on a server or missing.
void AnnonceOuverturesRM(const QStringList& cheminsNatifs);

// Creates an empty file with this description; the file must not exist yet (59). 0 or the status
// that refused it (VerifieDescription, 12 when the folder is missing, 46, 18, 2).
int16_t CreeFichierRM(const QString& cheminNatif, const DescriptionFichierRM& description);

// The description of an existing file; 0 or the status an open would give (12, 30, …).
int16_t LitDescriptionFichierRM(const QString& cheminNatif, DescriptionFichierRM& description);

// Whether another program has this file on this machine's disk open (a station running on the base):
// 0 when none has, 85 when one has, or the status of a file that is not there (12, 11).
int16_t FichierLibreRM(const QString& cheminNatif);

// Sets a file on this machine's disk aside under its name followed by `suffixe`, with its SQLite side
// files likewise, once no other program has it open; its log folded into it first, so that the file
// set aside is whole by itself. 0; 59 when a file of the new name is there already (nothing is
// replaced), 85 when another program has the file open, 12, 11 (also for a file held on a server), or
// the status of the rename that failed (46, 2).
int16_t MetDeCoteFichierRM(const QString& cheminNatif, const QString& suffixe);

// Whether a file is there, as the program checks it before an open: 0, 12 when it is not, a network
// status when its server cannot say, or 46 when its server refuses the login or its folder's
// declaration was refused.
int16_t FichierExisteRM(const QString& cheminNatif);

// After a file has been loaded whole (a copy, a new base's records): on a server, the statistics by
// which it plans its reads taken again, so that the first search does not find a table the server
// still believes empty and plan it as a scan. 0, 12 when the file is not there, a network status, or
// 46; nothing to do (0) for a file on disk, whose reads follow their key's index whatever it holds.
int16_t AnalyseFichierRM(const QString& cheminNatif);

// The files directly in this native folder are held on a PostgreSQL server, in `schema`, reached with
// the libpq connection string `connexion` (host, port, dbname, user, sslmode; service= names an entry
// of pg_service.conf). A string that cannot be read, or that holds a password (which belongs in
// libpq's password file or the service file), is refused: false, and why in `motif` (never the
// string itself); the folder's files are then opened nowhere and answer 46 (access denied), never
// from the SQLite files that may lie in the folder, until it is declared again or withdrawn. Files
// opened afterwards go there; a folder declared again takes its new server.
bool DeclareServeurRM(const QString& dossierNatif, const QString& connexion, const QString& schema,
                      QString* motif = nullptr);
// The names of the files a folder declared held on a server holds there (as the server keeps them,
// without regard to case: "frada22.bt6"), in order; 0, 12 when the server holds no base for the
// folder, 11 for a folder on disk, a network status, or 46 when the server refuses the login.
int16_t ListeFichiersServeurRM(const QString& dossierNatif, std::vector<std::string>& noms);

// The server a connection string names, as the log writes it: its service, host, port and database.
QString ServeurNommeRM(const QString& connexion);
// Whether the server that holds a native folder's files takes this station's login, asked on a thread
// of the layer's own so that the caller is never held (a server that does not answer costs an attempt
// its 5 s there): -1 while an attempt is under way (this call starts one when none is), then that
// attempt's outcome, once: 0; 3106 when the server cannot be reached; 46 when it refuses the login
// (its reason in the log as a connection's refusal is: once, and again when it changes). A folder on
// this machine's disk answers 0 at once, one whose declaration was refused 46.
int16_t SondeServeurRM(const QString& dossierNatif);

// The folder's files are on disk again, a refused declaration withdrawn as well (files already open
// stay where they are).
void RetireServeurRM(const QString& dossierNatif);

// The schema that holds a data folder's files on a server, named from the folder as the settings write
// it ("C:\Velmora\Data\" -> "zq3_c_velmora_data_03bf106e"): lower case, each run of other characters
// than a-z and 0-9 one "_", after "zq3_", cut to fit the server's 63 bytes, then "_" and an 8-digit
// digest of the whole folder (lower case, "\" for "/", no final separator), so that folders differing
// only by punctuation stay apart. Every machine that writes the same folder shares its files.
QString SchemaServeurRM(const QString& dossierTexte);

// Reads share a read transaction (one snapshot of the file, without a lock taken per read) until the
// next write or transaction on that file, a call by another client, or this: called by every yield to
// the event loop, and before the event loop waits, so that what other programs wrote since is seen.
void TermineLecturesRM();
// The same at a yield to the event loop within an operation: a file on this machine whose log shows no
// write committed since its reads began keeps them (the snapshot is then the file as it stands), so that
// a walk yielding every few records does not take its locks and seek its place again each time.
void CedeLecturesRM();

// A write to a file on this machine's disk returns once it is in the disk's cache; a thread of the
// layer's own puts it on the disk right after, in the order of the writes (a sync's time later, never
// on the caller's thread). This waits until every write made so far is on the disk, or a sync failed
// (said in the log), at most `delaiMs`: the program's end. False when some still wait.
bool AttendSyncsRM(int delaiMs);
// How many files wait for their sync now (tests, benchmarks).
int SyncsEnAttenteRM();

// How many round trips this program's clients have made to catalogue servers (benchmarks and tests).
uint64_t AllersRetoursServeurRM();

// How long a call waits for another program's write to finish before it answers 84 or 85 (files
// opened afterwards). The default is 100 ms: the caller's own retries do the longer waiting.
void FixeDelaiOccupationRM(int millisecondes);
int DelaiOccupationRM();
