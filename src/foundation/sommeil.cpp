/*
 * Passes waits above zero to the current clock's Dors.
 */
#include "foundation/sommeil.h"

#include "foundation/seams.h"

void Sleep(int32_t millisecondes) {
    if (millisecondes > 0) HorlogeCourante().Dors(millisecondes);
}
