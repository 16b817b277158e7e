/*
 * Stands in for the C library's open and rename families, counts, and forwards to the real
 * functions. The open variants share one path: read the optional mode, look whether the target
 * exists, make the real call, then count a creation if it succeeded. The rename variants count and
 * forward directly. The two totals are shared by the whole process and only grow, so a measurement
 * takes the difference between two readings.
 */
#include "compte_creations.h"

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic because files may be opened or renamed from several threads at once.
std::atomic<int64_t> creations{0}, renommages{0};

// RTLD_NEXT searches past this object; an ordinary lookup by name could find the wrapper itself
// and recurse without end.
template <class F> F Suivante(const char* nom) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

// The mode that goes with O_CREAT (or O_TMPFILE), as the C library reads it.
mode_t Mode(int drapeaux, va_list& arguments) {
    // O_TMPFILE is made of several bits, one of them shared with O_DIRECTORY, so the whole mask is
    // compared. Without either flag the caller need not have passed a mode, and reading one would
    // be undefined.
    return (drapeaux & O_CREAT) == O_CREAT || (drapeaux & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, int))
               : 0;
}

// Asked with fstatat and not by opening, so the check does not come back through these wrappers. A
// symbolic link counts as existing even if its target does not.
bool Existe(int dossier, const char* chemin) {
    struct stat infos {};
    return fstatat(dossier, chemin, &infos, AT_SYMLINK_NOFOLLOW) == 0;
}

// Existence is checked before the real call, since afterwards the file would be there in both
// cases. An open that fails adds nothing.
template <class Ouvre> int Compte(int dossier, const char* chemin, int drapeaux, Ouvre ouvre) {
    const bool cree = (drapeaux & O_CREAT) && !Existe(dossier, chemin);
    const int fd = ouvre();
    if (cree && fd >= 0) ++creations;
    return fd;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Rename = int (*)(const char*, const char*);
using RenameAt = int (*)(int, const char*, int, const char*);
using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned);

} // namespace

int64_t NombreCreations() {
    return creations.load();
}

int64_t NombreRenommages() {
    return renommages.load();
}

extern "C" {

// The real function is looked up once, on the first call. The mode is passed on even when it is 0,
// as the C library ignores it unless a file is created.
int open(const char* chemin, int drapeaux, ...) {
    static const Open vraie = Suivante<Open>("open");
    va_list arguments;
    va_start(arguments, drapeaux);
    const mode_t mode = Mode(drapeaux, arguments);
    va_end(arguments);
    return Compte(AT_FDCWD, chemin, drapeaux, [&] { return vraie(chemin, drapeaux, mode); });
}

int open64(const char* chemin, int drapeaux, ...) {
    static const Open vraie = Suivante<Open>("open64");
    va_list arguments;
    va_start(arguments, drapeaux);
    const mode_t mode = Mode(drapeaux, arguments);
    va_end(arguments);
    return Compte(AT_FDCWD, chemin, drapeaux, [&] { return vraie(chemin, drapeaux, mode); });
}

int openat(int dossier, const char* chemin, int drapeaux, ...) {
    static const OpenAt vraie = Suivante<OpenAt>("openat");
    va_list arguments;
    va_start(arguments, drapeaux);
    const mode_t mode = Mode(drapeaux, arguments);
    va_end(arguments);
    return Compte(dossier, chemin, drapeaux, [&] { return vraie(dossier, chemin, drapeaux, mode); });
}

int openat64(int dossier, const char* chemin, int drapeaux, ...) {
    static const OpenAt vraie = Suivante<OpenAt>("openat64");
    va_list arguments;
    va_start(arguments, drapeaux);
    const mode_t mode = Mode(drapeaux, arguments);
    va_end(arguments);
    return Compte(dossier, chemin, drapeaux, [&] { return vraie(dossier, chemin, drapeaux, mode); });
}

// Counted before the call, so a rename that fails is included.
int rename(const char* de, const char* vers) noexcept {
    static const Rename vraie = Suivante<Rename>("rename");
    ++renommages;
    return vraie(de, vers);
}

int renameat(int d1, const char* de, int d2, const char* vers) noexcept {
    static const RenameAt vraie = Suivante<RenameAt>("renameat");
    ++renommages;
    return vraie(d1, de, d2, vers);
}

int renameat2(int d1, const char* de, int d2, const char* vers, unsigned drapeaux) noexcept {
    static const RenameAt2 vraie = Suivante<RenameAt2>("renameat2");
    ++renommages;
    return vraie(d1, de, d2, vers, drapeaux);
}

} // extern "C"
