#include "network/boites_arrivee.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "network/arrivees_demarrage.h"
#include "network/interpreteur.h"

#include <deque>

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
    bool vidage = false; // the queue is being run: an arrival waits its turn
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

void Depose(int boite, const ArriveeUDP& arrivee) {
    Etat& e = E();
    if (LectureUDPEnCours || e.vidage || !e.file.empty()) {
        if (static_cast<int>(e.file.size()) >= CapaciteFileArrivees) {
            TraceLog(-1, -1, -1,
                     QStringLiteral("UDP: Queue full: datagram dropped (mailbox %1) |From: %2 |Data: %3")
                         .arg(boite)
                         .arg(arrivee.expediteur, TexteEchappe(arrivee.texte)),
                     true, true);
            return;
        }
        e.file.push_back({boite, arrivee});
        VideFileArrivees();
        return;
    }
    LabelDataArrivalUDP(boite).Ecrit(arrivee);
    VideFileArrivees();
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

void VideFileArrivees() {
    Etat& e = E();
    if (e.vidage || LectureUDPEnCours) return;
    e.vidage = true;
    while (!e.file.empty() && !LectureUDPEnCours) {
        const EnAttente suivant = e.file.front();
        e.file.pop_front();
        // A failure of one run is the interpreter's to report; the others still run.
        Essaie([&] { LabelDataArrivalUDP(suivant.boite).Ecrit(suivant.arrivee); });
    }
    e.vidage = false;
}

int ArriveesEnAttente() {
    return static_cast<int>(E().file.size());
}

void RemetArriveesAZero() {
    E() = Etat{};
    RemetArriveesDemarrageAZero();
    LectureUDPEnCours = false;
}
