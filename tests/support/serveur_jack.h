#pragma once
// A JACK server of the test's own: jackd on its dummy back-end (48 kHz, 128 frames), under a name no
// other test uses, so that tests running side by side never meet. This process's JACK clients reach it
// (JACK_DEFAULT_SERVER), and never start a server of their own. Stopped at the end, or on demand to
// play a server that goes away, and started again under the same name.
//
// The JACK servers of one user are not apart: a client's socket is named after the client alone
// (/dev/shm/jack_<client>_<uid>_0), so that two clients of one name opening at once on two servers take
// each other's socket, and their shared registry refuses a ninth server. A test that holds a server
// therefore holds the machine's JACK lock from its first start to its end, and the tests of every
// process of the machine (a second suite's included) take JACK one at a time.

#include <QProcess>
#include <QString>
#include <QStringList>

class ServeurJack {
public:
    ServeurJack();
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
    QString Sortie() const { return sortie_; }

private:
    QString nom_;
    int verrou_ = -1; // the machine's JACK lock, held from the first start
    QProcess jackd_;
    QString sortie_;
};
