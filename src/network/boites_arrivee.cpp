#include "network/boites_arrivee.h"

#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "network/arrivees_demarrage.h"
#include "network/interpreteur.h"

#include <QCoreApplication>
#include <deque>
#include <utility>
#include <vector>

namespace {

struct EnAttente {
    int boite;
    ArriveeUDP arrivee;
};

struct Etat {
    Etat() {
        for (int i = 0; i < NombreBoitesArrivee; ++i)
            boites[size_t(i)] = BoiteArriveeUDP(i);
    }
    std::array<BoiteArriveeUDP, NombreBoitesArrivee> boites;
    std::deque<EnAttente> file;
    // For each message the queue handed to the interpreter and whose run is not over, innermost last:
    // how many boxes waited for the operator when it began.
    std::vector<int> enCours;
    bool relance = false; // a run of the queue is due on the event loop
    int perdues = 0;      // datagrams the full queue dropped since the last statement, the first said
};

Etat& E() {
    static Etat etat;
    return etat;
}

} // namespace

void BoiteArriveeUDP::Ecrit(const ArriveeUDP& arrivee) {
    if (arrivee.texte == contenu_.texte) return;
    contenu_ = arrivee;
    LabelDataArrivalUDP_Change(index_);
}

BoiteArriveeUDP& LabelDataArrivalUDP(int index) {
    return E().boites.at(static_cast<size_t>(index));
}

namespace {

// The interpreter may take the next arrival: it is free, or the run the queue started last is held
// behind a box that waits for the operator (the box's wait runs the event loop, and what arrives
// meanwhile must not wait for the answer).
bool InterpreteurDisponible() {
    const Etat& e = E();
    return !LectureUDPEnCours || (!e.enCours.empty() && BoitesEnAttente() > e.enCours.back());
}

void Depose(int boite, const ArriveeUDP& arrivee) {
    Etat& e = E();
    if (static_cast<int>(e.file.size()) >= CapaciteFileArrivees) {
        // A flood fills the queue over and over: its first drop is said in full, the rest counted and
        // said once a minute (pertes_udp.h).
        if (e.perdues++ == 0)
            TraceLog(-1, -1, -1,
                     QStringLiteral("UDP: Queue full: datagram dropped (mailbox %1) |From: %2 |Data: %3")
                         .arg(boite)
                         .arg(arrivee.expediteur, TexteEchappe(arrivee.texte)),
                     true, true);
        return;
    }
    e.file.push_back({boite, arrivee});
    RelanceFileArrivees();
}

// One arrival into its mailbox, which runs the interpreter on it. Run while an earlier message is held
// behind a box, it runs as a message of its own: the interpreter's flag is down for it and back up after.
void Execute(const EnAttente& suivant) {
    Etat& e = E();
    const bool retenu = LectureUDPEnCours;
    BoiteArriveeUDP& boite = LabelDataArrivalUDP(suivant.boite);
    // The held message's mailbox still holds its text: the same text again must still be a change.
    if (retenu && boite.Texte() == suivant.arrivee.texte) boite.Oublie();
    LectureUDPEnCours = false;
    e.enCours.push_back(BoitesEnAttente());
    // A failure of one run is the interpreter's to report; the others still run.
    Essaie([&] { boite.Ecrit(suivant.arrivee); });
    e.enCours.pop_back();
    LectureUDPEnCours = retenu;
}

} // namespace

void DeposeArriveeUDP(int boite, const ArriveeUDP& arrivee) {
    if (boite < 0 || boite >= NombreBoitesArrivee) return;
    // Before the wall exists a command would act on an empty cart table: it waits for the start-up's end.
    if (ArriveeAttendDemarrage()) {
        ReporteApresDemarrage(QStringLiteral("datagram (mailbox %1) |From: %2 |Data: %3")
                                  .arg(boite)
                                  .arg(arrivee.expediteur, TexteEchappe(arrivee.texte)),
                              [boite, arrivee] { Depose(boite, arrivee); });
        return;
    }
    Depose(boite, arrivee);
}

int VideFileArrivees(int maximum) {
    Etat& e = E();
    int executees = 0;
    while (executees < maximum && !e.file.empty() && InterpreteurDisponible()) {
        const EnAttente suivant = e.file.front();
        e.file.pop_front();
        ++executees;
        Execute(suivant);
    }
    return executees;
}

void RelanceFileArrivees() {
    Etat& e = E();
    if (e.relance || e.file.empty() || !QCoreApplication::instance()) return;
    e.relance = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            E().relance = false;
            VideFileArrivees(ArriveesParTour);
            // What is left gets the next turn: the sockets, the probes and the timers get theirs first.
            RelanceFileArrivees();
        },
        Qt::QueuedConnection);
}

int PrendArriveesPerdues() {
    const int perdues = std::exchange(E().perdues, 0);
    return perdues > 1 ? perdues - 1 : 0;
}

int ArriveesEnAttente() {
    return static_cast<int>(E().file.size());
}

void RemetArriveesAZero() {
    E() = Etat{};
    RemetArriveesDemarrageAZero();
    LectureUDPEnCours = false;
}
