#pragma once
// The database layer's state, kept for the whole run: the call block that every caller fills and reads,
// and what the opening of the files and the calls leave per base (0 to 3), file (0 to 50) and station
// (1 to 10).

#include "catalogue/historique_btr.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The operation codes and statuses as the record manager answers them.
namespace OperationBTr = OperationRM;
namespace StatutBTr {
using namespace StatutRM;
// Our own status for a call on a file that this program has not opened (not marked for opening, its
// open failed, or a file number without a record buffer): outside the record manager's statuses, away
// from 3 and 3000 to 3132, which the error report takes for a lost server.
constexpr int16_t FichierNonOuvertProgramme = 9003;
} // namespace StatutBTr

// The numbered message of a call on a file that is not open ("Fichier %1 non ouvert"), shown once a file.
constexpr int32_t MessageFichierNonOuvertBTr = 2003;

constexpr int NombreBasesBTr = 4;
constexpr int NombreFichiersBTr = 51;
constexpr int NombreStationsBTr = 10;

// The call block: a caller sets the operation, key, key number and file, calls BTRieve, and reads the
// status (and the file's record buffer).
struct EnregAppelBTr {
    int16_t Statut = 0;
    int16_t Operation = 0;
    int16_t NoCle = 0;
    int16_t NoFichier = 0;
    QString Cle; // the key given, and the key of the record found
};
inline EnregAppelBTr AppelBTr;

// Per base, file and station (index 1 to 10; 0 unused).
template <class T>
using ParFichierStation =
    std::array<std::array<std::array<T, NombreStationsBTr + 1>, NombreFichiersBTr>, NombreBasesBTr>;
template <class T> using ParBaseFichier = std::array<std::array<T, NombreFichiersBTr>, NombreBasesBTr>;

// The files the program uses, set at start-up before they are opened.
inline ParFichierStation<bool> FichiersAOuvrir{};
// The files opened; never reset.
inline ParFichierStation<bool> FichiersOuverts{};
// The record manager's position block of each open file (128 bytes), handed to every call on it.
inline ParFichierStation<QByteArray> BlocsPosition{};
// The data length of the calls on each file: its record length once opened.
inline std::array<int32_t, NombreFichiersBTr> LongueursDonnees{};
// "FRAD" + the file number in 3 digits, set when the opening first reaches the file.
inline ParBaseFichier<QString> NomsFichiersBase{};
// The files whose "not open" message was shown in this run: once per base and file is enough.
inline ParBaseFichier<bool> MessagesNonOuvertMontres{};
// The files whose report of a call on them while not open (FichierNonOuvertProgramme) was made in this
// run: every later call on them meets the same cause, reported once.
inline ParBaseFichier<bool> RapportsNonOuvertFaits{};
// True while a transaction begun through BTRieve is open.
inline bool EnTransaction = false;
// The last calls of each base that named their caller: slot 0 newest (HistoriqueAppelsBTr[base][slot]
// reads a slot's line).
inline std::array<HistoriqueBaseBTr, NombreBasesBTr> HistoriqueAppelsBTr{};
// The record position that the last get-position call returned.
inline QString PositionCourante;

// What the open of each file was given (its key buffer, the file's native path, and its mode), so that a
// walk can open a position block of its own on the same file (BlocParcoursBTr).
struct OuvertureBTr {
    QByteArray cle;
    int16_t mode = 0;
};
inline ParFichierStation<OuvertureBTr> OuverturesBTr{};
// The walks' blocks not in use, per base, file and station; counted by the state's resets, so that a
// block of an earlier state is never handed out again.
inline ParFichierStation<std::vector<QByteArray>> BlocsParcoursLibres{};
inline uint64_t GenerationEtatBTr = 0;

// The status that stopped a base's opening when it may pass by itself, a catalogue server away (3,
// 3000 to 3132) or refusing the login (46): the files not opened then are opened once the server takes
// the login again (OuvertureDiffereeBTr). 0 when nothing waits.
inline std::array<int16_t, NombreBasesBTr> OuvertureEnAttenteBTr{};
// The advert headers file's open, which the base's opening tries on its own, waits likewise.
inline std::array<bool, NombreBasesBTr> EntetesSpotsEnAttenteBTr{};
// How many times a base's opening that waited was completed: the start's loads that failed for it are
// then done again.
inline std::array<uint64_t, NombreBasesBTr> OuverturesDiffereesBTr{};
// The probe of each base's server for that opening: whether one is under way, and when the last began
// (the program's tick).
struct SondeOuvertureBTr {
    bool enCours = false;
    bool faite = false;
    int64_t debut = 0;
    QString dossier; // the base's data folder, native, as the probe under way asks for it
};
inline std::array<SondeOuvertureBTr, NombreBasesBTr> SondesOuvertureBTr{};

// True when base, file and station lie inside the tables.
bool IndicesBTrValides(int base, int fichier, int station);

// True when the file is open for the station of the base (marked for opening and its open succeeded).
bool FichierOuvertBTr(int base, int fichier, int station);

// The network statuses of a record manager's server away or lost: 3, and 3000 to 3132.
bool StatutReseauBTr(int16_t statut);
// A status that a file's open may meet and that passes by itself: a network status, or 46, a login the
// catalogue server refuses until it is mended.
bool StatutPassagerBTr(int16_t statut);

// The record manager the layer calls: BTRCALL unless another is installed (nullptr puts it back).
using FonctionRecordManager =
    std::function<int16_t(int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                          int longueurCle, int16_t numeroCle)>;
void InstalleRecordManagerBTr(FonctionRecordManager fonction);
const FonctionRecordManager& RecordManagerBTr();

// Puts the layer's state back as at start: tables, history, call block, transaction flag.
void RemetEtatBTrAZero();
