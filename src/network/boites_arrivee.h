#pragma once
// The mailboxes of the received datagrams, LabelDataArrivalUDP 0 to 5, and the queue in front of them.
// A receiver (a link of the network window, the slave listeners of the master/slave rows) hands each
// datagram it accepted to DeposeArriveeUDP with the mailbox's number, the sender it checked and the
// peers the mailbox's link accepts. The datagram waits in the queue, in its order of arrival, and is
// written into its mailbox on a later turn of the event loop, a few per turn; the write runs the
// interpreter. So the receiver is never held by what a command does (a cart's start spacing, a box that
// waits for the operator): it goes on reading its socket and answering probes, and a flood of commands
// costs each turn a bounded amount of work. While the interpreter is busy the datagrams wait; while the
// message it runs is held behind a box that waits for the operator, the next ones run meanwhile, each
// as a message of its own. None is lost to the busy flag; only a full queue drops one (the first with a
// log line, the rest counted and said once a minute, pertes_udp.h).

#include <QString>
#include <QStringList>
#include <array>
#include <limits>

// One datagram as the mailbox holds it.
struct ArriveeUDP {
    QString texte;
    QString expediteur; // "address:port", as the receiver checked it
    QStringList pairs;  // the addresses the receiving link accepts (a replayed key checks them again)
};

class BoiteArriveeUDP {
public:
    explicit BoiteArriveeUDP(int index = 0) : index_(index) {}
    const QString& Texte() const { return contenu_.texte; }
    const ArriveeUDP& Contenu() const { return contenu_; }
    // Writes the datagram; a text that differs from the one held runs the interpreter on this mailbox
    // before the write returns. The same text again runs nothing.
    void Ecrit(const ArriveeUDP& arrivee);
    void Ecrit(const QString& texte) { Ecrit(ArriveeUDP{texte, {}, {}}); }
    // Forgets the text held without running anything: the next write of that same text is a change.
    void Oublie() { contenu_ = {}; }

private:
    int index_;
    ArriveeUDP contenu_;
};

BoiteArriveeUDP& LabelDataArrivalUDP(int index);
constexpr int NombreBoitesArrivee = 6;

// True while one message is being interpreted.
inline bool LectureUDPEnCours = false;

// The queue's size: a 65th datagram waiting is dropped.
constexpr int CapaciteFileArrivees = 64;

// How many waiting datagrams one turn of the event loop hands to the interpreter.
constexpr int ArriveesParTour = 16;

// Hands an accepted datagram to mailbox `boite` (0 to 5): queued, and run from the event loop (before
// the start-up has ended it waits for that end first, arrivees_demarrage.h).
void DeposeArriveeUDP(int boite, const ArriveeUDP& arrivee);
// Runs at most `maximum` of what waits, in order, now, while the interpreter is free or the message it
// runs is held behind a box; how many ran.
int VideFileArrivees(int maximum = std::numeric_limits<int>::max());
// Asks for a run of the queue on the event loop's next turn (once, however often it is asked), which
// asks for the next while something still waits.
void RelanceFileArrivees();
// Datagrams waiting.
int ArriveesEnAttente();

// The datagrams the full queue dropped since the last call beyond the first, which was logged in full;
// the next drop is logged in full again.
int PrendArriveesPerdues();

// Empty mailboxes, empty queues, interpreter free: as at start.
void RemetArriveesAZero();
