#pragma once
// A relay on a loopback TCP port between a station and the tests' PostgreSQL server, that reads what
// the station sends as the server's protocol messages. Armed, it cuts the link at the station's next
// COMMIT, as a link cut at that moment would: after the COMMIT reached the server and the server
// answered, the answer never reaching the station (the one case where the station cannot know whether
// its commit was kept); or before the COMMIT reached the server. Every other connection, and those
// after the cut, are relayed as they come.

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

class RelaisPgEssai {
public:
    enum class Coupure { AvantCommit, ApresCommit };

    // Relays to the tests' shared server, which must be started.
    RelaisPgEssai();
    ~RelaisPgEssai();
    RelaisPgEssai(const RelaisPgEssai&) = delete;
    RelaisPgEssai& operator=(const RelaisPgEssai&) = delete;

    bool Pret() const;
    // A station's connection string to the server through the relay: its own password file, holding
    // the server's password for the relay's port.
    QString Connexion() const;
    // The next COMMIT of any connection is cut so.
    void Arme(Coupure coupure);
    // How many cuts were made.
    int Coupures() const;

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};
