#include "platform/recordmanager/fin_propre.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The side file is missing or empty; false also when it cannot be looked at.
bool AnnexeVide(const std::string& chemin) {
    struct stat infos {};
    if (lstat(chemin.c_str(), &infos) != 0) return errno == ENOENT;
    return S_ISREG(infos.st_mode) && infos.st_size == 0;
}

} // namespace

// Every SQLite connection to a file in WAL mode holds a shared lock on byte 128 of its "-shm" file
// (the "dead man switch" of SQLite's WAL index) for as long as it is open, idle or not: a lock of
// another process there is a program that has the file open. Asked without taking the lock, from a
// process that has no connection to the file left (closing a descriptor would drop its locks).
bool OuvertAilleursRM(const std::string& chemin) {
    const int fd = open((chemin + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false; // no index: no connection in WAL mode
    struct flock verrou {};
    verrou.l_type = F_WRLCK;
    verrou.l_whence = SEEK_SET;
    verrou.l_start = 128;
    verrou.l_len = 1;
    const bool tenu = fcntl(fd, F_GETLK, &verrou) == 0 && verrou.l_type != F_UNLCK;
    close(fd);
    return tenu;
}

bool FinPropreRM(const std::string& chemin) {
    if (!AnnexeVide(chemin + "-journal")) return false;
    return AnnexeVide(chemin + "-wal") || OuvertAilleursRM(chemin);
}
