/*
 * Stands in for fsync and fdatasync: both record the call, wait if a delay is set, then run the
 * real sync. Totals are kept in atomics, while the counts by file path sit in a map behind a
 * mutex. The counts are never reset, so a measurement compares two readings.
 */
#include "compte_syncs.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int64_t> syncs{0};
std::atomic<int64_t> syncsPrincipal{0};
std::atomic<int> lenteurMs{0};

// The process's first thread runs the static initialisers: the program's main thread.
const std::thread::id filPrincipal = std::this_thread::get_id();

// Never destroyed: a writer thread that the program's statics stop syncs its last files after them.
std::mutex& VerrouChemins() {
    static auto* m = new std::mutex;
    return *m;
}

// principal is the part of tous that the main thread asked for, not a separate count.
struct Comptes {
    int64_t tous = 0, principal = 0;
};

// Left undestroyed for the same reason as its mutex, which must be held while the map is used.
std::map<std::string, Comptes>& ParChemin() {
    static auto* m = new std::map<std::string, Comptes>;
    return *m;
}

using Sync = int (*)(int);

Sync Suivante(const char* nom) {
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, nom));
}

// The descriptor's path is read from its link under /proc. readlink adds no terminating zero, so
// the string is built from the length returned. If the link cannot be read, the sync still counts
// in the totals but under no path.
void Compte(int fd) {
    ++syncs;
    const bool principal = std::this_thread::get_id() == filPrincipal;
    if (principal) ++syncsPrincipal;
    char lien[64];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[PATH_MAX];
    const ssize_t n = ::readlink(lien, chemin, sizeof chemin - 1);
    if (n > 0) {
        std::scoped_lock l(VerrouChemins());
        Comptes& c = ParChemin()[std::string(chemin, size_t(n))];
        ++c.tous;
        if (principal) ++c.principal;
    }
    // The lock is already released here, so a slowed sync does not hold up other threads'
    // counting.
    if (const int ms = lenteurMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int64_t NombreSyncs() {
    return syncs.load();
}

int64_t NombreSyncsDe(const std::string& fragment, bool filPrincipalSeul) {
    std::scoped_lock l(VerrouChemins());
    int64_t n = 0;
    for (const auto& [chemin, compte] : ParChemin())
        if (chemin.find(fragment) != std::string::npos)
            n += filPrincipalSeul ? compte.principal : compte.tous;
    return n;
}

int64_t NombreSyncsFilPrincipal() {
    return syncsPrincipal.load();
}

void RalentitSyncs(int millisecondes) {
    lenteurMs = millisecondes;
}

extern "C" int fsync(int fd) {
    static const Sync vraie = Suivante("fsync");
    Compte(fd);
    return vraie(fd);
}

extern "C" int fdatasync(int fd) {
    static const Sync vraie = Suivante("fdatasync");
    Compte(fd);
    return vraie(fd);
}
