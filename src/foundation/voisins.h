#pragma once
// How a subsystem reaches one above it, or one built later: through an abstract class that the asking
// subsystem declares, one per direction and answering subsystem, each method named as the procedure it
// stands for. Its methods' bodies are the defaults: one log line the first time each is called, naming
// itself, then what a missing answer means (nothing done, "no", an empty text, 0). The answering
// subsystem derives from the class and installs its object once at start-up:
//
//     InstalleVoisin<GPIOMachine>(&gpio);       // the answering subsystem's installer
//     Voisin<GPIOMachine>().LeveSortieP8R8(3);  // the asking subsystem's call
//
// Tests install their doubles the same way; RemetVoisins puts every default back.

#include <QString>

// "<Class>::<Method>: not answered" into the log, once a run for each name.
void NonRepondu(const char* methode);

// Every name may log again (tests).
void OublieNonRepondus();

namespace voisins_detail {

// Keeps how to put a neighbour's default back, for RemetVoisins.
void RetientRemise(void (*remet)());

template <class I> struct Place {
    static I& Defaut() {
        static I defaut;
        return defaut;
    }
    static I*& Installe() {
        static I* installe = (RetientRemise(&Remet), &Defaut());
        return installe;
    }
    static void Remet() { Installe() = &Defaut(); }
};

} // namespace voisins_detail

// The neighbour in use: the installed object, else the class's own defaults.
template <class I> I& Voisin() {
    return *voisins_detail::Place<I>::Installe();
}

// Installs the neighbour; nullptr puts the defaults back. The caller keeps ownership.
template <class I> void InstalleVoisin(I* voisin) {
    voisins_detail::Place<I>::Installe() = voisin ? voisin : &voisins_detail::Place<I>::Defaut();
}

// The installed object, nullptr while the defaults answer (a census, a test).
template <class I> I* VoisinInstalle() {
    I* installe = voisins_detail::Place<I>::Installe();
    return installe == &voisins_detail::Place<I>::Defaut() ? nullptr : installe;
}

// Installs the neighbour unless one is installed already: a test's double, put in before the program's
// load, stays.
template <class I> void InstalleVoisinSiLibre(I* voisin) {
    if (!VoisinInstalle<I>()) InstalleVoisin(voisin);
}

// Every neighbour reached so far back to its defaults (tests).
void RemetVoisins();
