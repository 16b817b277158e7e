#pragma once
// The mailboxes of the received datagrams, LabelDataArrivalUDP 0 to 5, and the queue in front of them.
// A receiver (a link of the network window, later the slave listeners of the master/slave rows) hands
// each datagram it accepted to DeposeArriveeUDP with the mailbox's number, the sender it checked and the
// peers the mailbox's link accepts. When the command interpreter is free the datagram is written into
// the mailbox at once, and the write runs the interpreter inside it; while the interpreter is busy
// (it yields during a cart's start spacing, a question box ...) datagrams wait in the queue, in their
// order of arrival, and run one after the other as soon as it is free. None is lost to the busy flag;
// only a full queue drops one, with a log line.

#include <QString>
#include <QStringList>
#include <array>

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

// Hands an accepted datagram to mailbox `boite` (0 to 5): written at once when the interpreter is free
// and nothing waits, queued otherwise. Before the start-up has ended it waits for that end first
// (arrivees_demarrage.h).
void DeposeArriveeUDP(int boite, const ArriveeUDP& arrivee);
// Runs what waits, in order, while the interpreter is free (the interpreter calls it when it ends).
void VideFileArrivees();
// Datagrams waiting.
int ArriveesEnAttente();

// Empty mailboxes, empty queues, interpreter free: as at start.
void RemetArriveesAZero();
