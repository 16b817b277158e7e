#pragma once
// A JACK server of the test's own: jackd on its dummy back-end (48 kHz, 128 frames), under a name no
// other test uses, so that tests running side by side never meet. This process's JACK clients reach it
// (JACK_DEFAULT_SERVER), and never start a server of their own. Stopped at the end, or on demand to
// play a server that goes away, and started again under the same name.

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
    QProcess jackd_;
    QString sortie_;
};
