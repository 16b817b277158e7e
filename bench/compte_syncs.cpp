#include "compte_syncs.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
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

struct Comptes {
    int64_t tous = 0, principal = 0;
};

// The syncs held back or failed, by a fragment of their file's path (guarded by VerrouChemins).
struct Fautes {
    std::string retenu, echoue;
    int erreur = 0;
    int retenues = 0;
};

Fautes& LesFautes() {
    static auto* f = new Fautes;
    return *f;
}

std::condition_variable& Relache() {
    static auto* c = new std::condition_variable;
    return *c;
}

std::map<std::string, Comptes>& ParChemin() {
    static auto* m = new std::map<std::string, Comptes>;
    return *m;
}

using Sync = int (*)(int);

Sync Suivante(const char* nom) {
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, nom));
}

// Holds the sync back while its file is held; the error number it must fail with, 0 for none.
int Faute(const std::string& chemin) {
    std::unique_lock l(VerrouChemins());
    Fautes& f = LesFautes();
    const auto tient = [&] { return !f.retenu.empty() && chemin.find(f.retenu) != std::string::npos; };
    if (tient()) {
        ++f.retenues;
        Relache().wait_for(l, std::chrono::minutes(1), [&] { return !tient(); });
        --f.retenues;
    }
    return !f.echoue.empty() && chemin.find(f.echoue) != std::string::npos ? f.erreur : 0;
}

// Counts the sync; the error number it must fail with, 0 for none.
int Compte(int fd) {
    ++syncs;
    const bool principal = std::this_thread::get_id() == filPrincipal;
    if (principal) ++syncsPrincipal;
    char lien[64];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[PATH_MAX];
    const ssize_t n = ::readlink(lien, chemin, sizeof chemin - 1);
    int faute = 0;
    if (n > 0) {
        const std::string nom(chemin, size_t(n));
        {
            std::scoped_lock l(VerrouChemins());
            Comptes& c = ParChemin()[nom];
            ++c.tous;
            if (principal) ++c.principal;
        }
        faute = Faute(nom);
    }
    if (const int ms = lenteurMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return faute;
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

void RetientSyncs(const std::string& fragment) {
    std::scoped_lock l(VerrouChemins());
    LesFautes().retenu = fragment;
}

void RelacheSyncs() {
    {
        std::scoped_lock l(VerrouChemins());
        LesFautes().retenu.clear();
    }
    Relache().notify_all();
}

int SyncsRetenues() {
    std::scoped_lock l(VerrouChemins());
    return LesFautes().retenues;
}

void EchoueSyncs(const std::string& fragment, int erreur) {
    std::scoped_lock l(VerrouChemins());
    LesFautes().echoue = fragment;
    LesFautes().erreur = erreur;
}

namespace {

int Appelle(Sync vraie, int fd) {
    if (const int faute = Compte(fd)) {
        errno = faute;
        return -1;
    }
    return vraie(fd);
}

} // namespace

extern "C" int fsync(int fd) {
    static const Sync vraie = Suivante("fsync");
    return Appelle(vraie, fd);
}

extern "C" int fdatasync(int fd) {
    static const Sync vraie = Suivante("fdatasync");
    return Appelle(vraie, fd);
}
