#pragma once
// A JACK server of the test's own: jackd on its dummy back-end (48 kHz, 128 frames, synchronous unless
// asked otherwise), under a name no other test uses, so that tests running side by side never meet. This
// process's JACK clients reach it (JACK_DEFAULT_SERVER), and never start a server of their own. Stopped at
// the end, or on demand to play a server that goes away, and started again under the same name.
//
// The JACK servers of one user are not apart: a client's socket is named after the client alone
// (/dev/shm/jack_<client>_<uid>_0), so that two clients of one name opening at once on two servers take
// each other's socket, and their shared registry refuses a ninth server. A test that holds a server
// therefore holds the machine's JACK lock from its first start to its end, and the tests of every
// process of the machine (a second suite's included) take JACK one at a time.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

class ServeurJack {
public:
    // `synchrone` false: the server's own default mode, where a late client's period is dropped.
    explicit ServeurJack(bool synchrone = true);
    ~ServeurJack();
    ServeurJack(const ServeurJack&) = delete;
    ServeurJack& operator=(const ServeurJack&) = delete;

    // Starts the server and waits until it takes clients; false (with its output) when it cannot.
    bool Demarre();
    // Stops it (SIGTERM) and waits for its end.
    void Arrete();
    const QString& Nom() const { return nom_; }
    // The ports of the server's graph, as jack_lsp lists them.
    QStringList Ports() const;
    // Each port of the graph with the ports it is connected to (jack_lsp -c).
    QMap<QString, QStringList> Connexions() const;
    // The clients that have ports ("system", "ZQ3_Rotalier"...).
    QStringList Clients() const;
    // SIGSTOP and SIGCONT: a server alive but not answering, then answering again.
    void Suspend();
    void Reprend();
    QString Sortie() const { return sortie_; }

private:
    QString nom_;
    bool synchrone_;
    int verrou_ = -1; // the machine's JACK lock, held from the first start
    QProcess jackd_;
    QString sortie_;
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
