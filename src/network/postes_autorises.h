#pragma once
// Which senders each link takes datagrams from. Anyone who can reach a port would otherwise load,
// start and stop carts on air, switch banks or press keys on this station, so every datagram is
// checked before it is shown, logged, interpreted or answered.
//
// Receive link i (0 to 3) accepts the peers of its list "PostesAutorises_" i (the settings box
// TexteUDPPostesAutorises(i)); while the settings file has no such key, its send target and the eight
// notification targets. Links 4 and 5 (their sockets open when they send) accept their own target only;
// planning replies only the notification targets. Entries are addresses or host names; blanks are
// skipped; "127.0.0.1" stands for this computer (its loopback and its own addresses) and for nothing
// else, so a peer station placed on another loopback address is another computer.
//
// Names are resolved when a link binds and when the boxes that name peers change; a name that has not
// resolved yet accepts nobody.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// The entries that stand in the list of link 0 to 5, as typed (blank ones left out).
QStringList EntreesPostesLien(int lien);
// The notification targets' entries: the planning socket's peers.
QStringList EntreesPostesPlanning();

// The addresses a list of entries stands for, with the names resolved so far.
QList<QHostAddress> AdressesPostes(const QStringList& entrees);

// Resolves the names of every list again: at once (a bind), or in the background (a box changed).
void ResoutPostes(bool attendre);

bool PosteAccepte(int lien, const QHostAddress& expediteur);
bool PosteAccepteRetourPlanning(const QHostAddress& expediteur);

// The accepted addresses of a link as texts: the peers the mailbox gives the keyboard's replay.
QStringList PairsLien(int lien);

// One line when a link binds: "UDP: Link i accepts: a, b" ("nobody" for an empty list).
void JournalisePostes(int lien);
// A datagram dropped: one line naming the link ("link i" or "planning"), the sender and the escaped
// text; a sender's first refusal also goes to the incident list. A stranger who keeps sending gets one
// line a minute at most, which counts the datagrams dropped without a line since the one before.
void JournaliseRefus(const QString& canal, const QString& expediteur, const QString& texte);

// Names forgotten, refusals forgotten: as at start.
void RemetPostesAZero();
