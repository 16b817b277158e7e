/*
 * Reads a path out of a fixed-length key buffer, then resolves it to one canonical name or to the
 * status that says why it cannot be used.
 */
#include "platform/recordmanager/chemin_rm.h"

#include "platform/recordmanager/statuts_rm.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

std::string CheminDeTampon(const char* tampon, int longueur) {
    if (!tampon || longueur <= 0) return {};
    const void* nul = std::memchr(tampon, 0, static_cast<size_t>(longueur));
    // With longueur 8, "a.db" followed by four blanks gives "a.db"; a NUL at index 2 would stop
    // the copy at "a.".
    std::string chemin(tampon, nul ? static_cast<const char*>(nul) - tampon : longueur);
    while (!chemin.empty() && chemin.back() == ' ')
        chemin.pop_back();
    return chemin;
}

int16_t VerifieFichierExistant(const std::string& chemin, std::string& absolu) {
    if (chemin.empty()) return StatutRM::NomFichierInvalide;
    struct stat infos {};
    if (stat(chemin.c_str(), &infos) != 0)
        return errno == EACCES ? StatutRM::AccesRefuse : StatutRM::FichierIntrouvable;
    if (!S_ISREG(infos.st_mode)) return StatutRM::NomFichierInvalide;
    char reel[PATH_MAX];
    // A file removed since the stat fails here; absolu is then still untouched.
    if (!realpath(chemin.c_str(), reel)) return StatutRM::FichierIntrouvable;
    absolu = reel;
    return StatutRM::Succes;
}
