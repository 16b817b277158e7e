// The state machine's tests: the double answers for the wall; the main window is not there.

#include "voisins_factices.h"

void InstalleMurDesTests(VoisinsFactices& voisins) {
    InstalleVoisin<MurMachine>(&voisins);
}
