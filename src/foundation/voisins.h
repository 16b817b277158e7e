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
// Tests put their doubles over the installed objects with SurchargeVoisin; RemetVoisins puts every
// default back.

#include <QString>
#include <QStringList>

// "<Class>::<Method>: not answered" into the log, once a run for each name.
void NonRepondu(const char* methode);
// The names logged so far, sorted (the census of the program's start and end reads them).
QStringList MethodesNonRepondues();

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
    static I*& Programme() { return Pointeurs().programme; }
    static I*& Dessus() { return Pointeurs().dessus; }

private:
    struct Paire {
        I* programme = nullptr; // the answering subsystem's object
        I* dessus = nullptr;    // a test's double over it
    };
    static Paire& Pointeurs() {
        static Paire paire = (RetientRemise([] { Pointeurs() = Paire{}; }), Paire{});
        return paire;
    }
};

} // namespace voisins_detail

// The neighbour in use: a test's double when one is over it, else the installed object, else the
// class's own defaults.
template <class I> I& Voisin() {
    using P = voisins_detail::Place<I>;
    if (I* dessus = P::Dessus()) return *dessus;
    return P::Programme() ? *P::Programme() : P::Defaut();
}

// Installs the answering subsystem's object; nullptr puts the defaults back. The caller keeps
// ownership.
template <class I> void InstalleVoisin(I* voisin) {
    voisins_detail::Place<I>::Programme() = voisin;
}

// The installed object, nullptr while the defaults answer (a census, a test).
template <class I> I* VoisinInstalle() {
    return voisins_detail::Place<I>::Programme();
}

// Tests: a double over whatever the program installs (before or after it), and what it covers: the
// installed object, else the defaults. nullptr takes the double away.
template <class I> void SurchargeVoisin(I* double_) {
    voisins_detail::Place<I>::Dessus() = double_;
}
template <class I> I& VoisinDuProgramme() {
    using P = voisins_detail::Place<I>;
    return P::Programme() ? *P::Programme() : P::Defaut();
}

// Every neighbour reached so far back to its defaults, doubles taken away (tests).
void RemetVoisins();
