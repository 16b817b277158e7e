// A file on this machine's disk set aside under another name (the copy onto a server leaves no copy
// that a station could run on), and the test that no other program has it open.

#include "platform/recordmanager/chemin_rm.h"
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/fin_propre.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's side files: its log and the log's shared index (WAL mode), a rollback journal.
constexpr const char* kAnnexes[] = {"-wal", "-shm", "-journal"};

bool CheminExiste(const std::string& chemin) {
    struct stat infos {};
    return lstat(chemin.c_str(), &infos) == 0;
}

// The log folded into the file (a checkpoint that leaves it empty); SQLite removes its side files as
// the last connection closes. 85 when another program is reading or writing it.
int16_t Replie(const std::string& chemin) {
    PrepareSqlite();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const int16_t statut = StatutSqlite(rc, true);
    sqlite3_close(db);
    return statut;
}

int16_t Renomme(const std::string& de, const std::string& vers) {
    if (renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, vers.c_str(), RENAME_NOREPLACE) == 0)
        return StatutRM::Succes;
    if (errno == EEXIST) return StatutRM::FichierExisteDeja;
    return errno == EACCES || errno == EPERM || errno == EROFS ? StatutRM::AccesRefuse
                                                               : StatutRM::ErreurEntreeSortie;
}

} // namespace

int16_t FichierLibreRM(const QString& cheminNatif) {
    if (LieuSurServeur(cheminNatif)) return StatutRM::NomFichierInvalide;
    std::string chemin;
    if (const int16_t s = VerifieFichierExistant(QFile::encodeName(cheminNatif).toStdString(), chemin))
        return s;
    return OuvertAilleursRM(chemin) ? StatutRM::FichierOccupe : StatutRM::Succes;
}

int16_t MetDeCoteFichierRM(const QString& cheminNatif, const QString& suffixe) {
    if (suffixe.isEmpty()) return StatutRM::NomFichierInvalide;
    if (const int16_t s = FichierLibreRM(cheminNatif)) return s;
    std::string chemin;
    if (const int16_t s = VerifieFichierExistant(QFile::encodeName(cheminNatif).toStdString(), chemin))
        return s;
    const std::string cible = chemin + QFile::encodeName(suffixe).toStdString();
    if (CheminExiste(cible)) return StatutRM::FichierExisteDeja;
    for (const char* annexe : kAnnexes)
        if (CheminExiste(cible + annexe)) return StatutRM::FichierExisteDeja;
    if (const int16_t s = Replie(chemin)) return s;
    // Opened meanwhile by another program: left where it is.
    if (OuvertAilleursRM(chemin)) return StatutRM::FichierOccupe;
    if (const int16_t s = Renomme(chemin, cible)) return s;
    // What is left beside it goes with it: a log that another connection wrote since would be read as
    // its log again.
    for (const char* annexe : kAnnexes)
        if (CheminExiste(chemin + annexe))
            if (const int16_t s = Renomme(chemin + annexe, cible + annexe)) return s;
    return StatutRM::Succes;
}
