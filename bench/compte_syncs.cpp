#include "compte_syncs.h"

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<int64_t> syncs{0};

using Sync = int (*)(int);

Sync Suivante(const char* nom) {
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, nom));
}

} // namespace

int64_t NombreSyncs() {
    return syncs.load();
}

extern "C" int fsync(int fd) {
    static const Sync vraie = Suivante("fsync");
    ++syncs;
    return vraie(fd);
}

extern "C" int fdatasync(int fd) {
    static const Sync vraie = Suivante("fdatasync");
    ++syncs;
    return vraie(fd);
}
