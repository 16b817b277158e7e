/*
 * Fills TZ only when it is absent, then has the library reread it.
 */
#include "foundation/fuseau_horaire.h"

#include <cstdlib>
#include <ctime>

void FixeFuseauHoraire() {
    if (std::getenv("TZ") != nullptr) return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}
