#pragma once
// A JACK server of the test's own: jackd on its dummy back-end (48 kHz, 128 frames, synchronous unless
// asked otherwise), under a name no other test uses while it runs, so that tests running side by side
// never meet. This process's JACK clients, and the program it starts, reach it (JACK_DEFAULT_SERVER), and
// never start a server of their own. Stopped at the end, or on demand to play a server that goes away,
// and started again under the same name.
//
// The JACK servers of one user are not wholly apart, and the tests of every process of the machine (a
// second suite's included) run on theirs side by side under two rules:
// - A client's socket is named after the client alone, bound while it opens: two clients of one name
//   opening at once, on two servers, take each other's socket. Every client a test opens has a name no
//   other process uses (NomClientJack); the program's own, which keeps the program's name, opens only
//   while its test holds the machine's lock of that name (OuvertureDuProgramme). The tests' servers and
//   clients are JACK's promiscuous ones (JACK_PROMISCUOUS_SERVER), whose sockets are named without the
//   user (/dev/shm/jack_<client>_0, not jack_<client>_<uid>_0): they never meet the clients of the
//   user's own servers, nor those of a suite that holds the machine's older lock of a whole test
//   (/tmp/zq3-serveurs-jack.lock) and opens the program's client under it.
// - Their shared registry holds eight servers at most, and keeps the entry of a server that ended
//   without its own stop (killed) until a server of the same name starts. A server holds one of the
//   machine's kPlaces places from its making to its end, and is named after it ("zq3-place-2"): a suite
//   of many processes never asks for a ninth, a server of the engineer's own still finds room, and the
//   entry a killed test's server left is taken back by the next server of its place.
// And libjack's state is the process's: an open, even one that fails, closes and frees every client of
// the process that its server's end left open. The server's checks (jack_wait, a process of its own) and
// looks (a client opened at the first look at the running server, closed before its stop) never open one
// while a client of the process may be in that state.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <jack/types.h>
#include <vector>

// A name for a JACK client of this process's that no other process uses: `base`, then the process's id.
QString NomClientJack(const QString& base);

class ServeurJack {
public:
    // The servers the tests of one machine run at once.
    static constexpr int kPlaces = 4;

    // `synchrone` false: the server's own default mode, where a late client's period is dropped.
    // Waits for one of the machine's places, which names the server and is kept to its end.
    explicit ServeurJack(bool synchrone = true);
    ~ServeurJack();
    ServeurJack(const ServeurJack&) = delete;
    ServeurJack& operator=(const ServeurJack&) = delete;

    // It has its place; else Sortie says why the places could not be reached, and it never starts.
    bool Place() const { return place_ >= 0; }
    // Starts the server (in its place) and waits until it takes clients; false (with its output) when it
    // cannot.
    bool Demarre();
    // Stops it (SIGTERM) and waits for its end.
    void Arrete();
    const QString& Nom() const { return nom_; }
    // The ports of the server's graph, in its order; none while it is stopped, nor at a first look while
    // it is suspended.
    QStringList Ports() const;
    // Each port of the graph with the ports it is connected to.
    QMap<QString, QStringList> Connexions() const;
    // The clients that have ports ("system", "ZQ3_Rotalier"...).
    QStringList Clients() const;
    // SIGSTOP and SIGCONT: a server alive but not answering, then answering again.
    void Suspend();
    void Reprend();
    QString Sortie() const { return sortie_; }

private:
    // The client of the test's own through which the graph is read (from the server's shared memory,
    // with no call to the server: it reads while the server is suspended); null while it is stopped.
    jack_client_t* Regard() const;
    void FermeRegard() const;

    QString nom_;
    bool synchrone_;
    int place_ = -1; // the place's lock, held from the making
    QProcess jackd_;
    bool suspendu_ = false;
    QString sortie_;
    mutable jack_client_t* regard_ = nullptr;
    mutable std::atomic<bool> regardPerdu_{false}; // the server ended under it
};

// The machine's lock of the program's JACK client (/tmp/zq3-ouvertures-jack.lock), whose name is the
// program's own in every test: held from just before the test makes the program open its client (the
// program started with the server there, the server started or answering again under the program) until
// the test sees the program's ports, so that the program's opens of every process of the machine come one
// at a time and its tests run side by side outside them. An open is over once its ports can be made: its
// socket is unlinked before the server's first answer. A close binds nothing, and needs no lock. The
// server holds its place already, so that a test holding the lock never waits for a place.
class OuvertureDuProgramme {
public:
    explicit OuvertureDuProgramme(ServeurJack& serveur);
    ~OuvertureDuProgramme();
    OuvertureDuProgramme(const OuvertureDuProgramme&) = delete;
    OuvertureDuProgramme& operator=(const OuvertureDuProgramme&) = delete;
    bool Prise() const { return verrou_ >= 0; }
    QString Erreur() const { return erreur_; }

private:
    int verrou_ = -1;
    QString erreur_;
};

// What ports of the server carry, recorded by a JACK client of the test into memory: connected to the
// ports given (interleaved in their order) before the constructor returns, then recording until
// Arrete, `secondes` at most.
class EnregistreurJack {
public:
    EnregistreurJack(const QStringList& ports, double secondes);
    ~EnregistreurJack();
    EnregistreurJack(const EnregistreurJack&) = delete;
    EnregistreurJack& operator=(const EnregistreurJack&) = delete;
    // Connected to every port, recording.
    bool Pret() const { return pret_; }
    // The frames recorded so far.
    int64_t Trames() const;
    // Stops; the frames recorded, interleaved.
    std::vector<float> Arrete();

    // What the test's thread and the client's share (serveur_jack.cpp).
    struct Etat;

private:
    Etat* etat_;
    bool pret_ = false;
};
