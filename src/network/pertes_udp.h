#pragma once
// What a flood costs that nothing else would show: the datagrams the system dropped on a receiving
// socket (its buffer full: the program did not read them in time) and those the queue in front of the
// interpreter dropped (full). The first of the queue's drops after each statement is logged in full
// (boites_arrivee.h); the rest are counted. Once a minute of the program's clock, at the next datagram
// or at the minute's timer, one line per socket that lost datagrams says how many, and one line the
// queue's drops beyond the first.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class ReleveurPertesUDP {
public:
    // The sockets followed: each by its name in the log ("link 0"), with the system's count of its
    // drops since it was opened (nothing when closed or unknown).
    using Compteur = std::function<std::optional<int64_t>()>;
    void Suit(const QString& nom, Compteur compteur) { suivis_[nom] = Suivi{std::move(compteur), 0}; }

    // Says the losses since the last statement once a minute has passed since it; before that, nothing
    // (cheap: called for each datagram).
    void Releve();

private:
    struct Suivi {
        Compteur compteur;
        int64_t vus = 0; // the drops already said (a socket opened again counts from 0)
    };
    std::map<QString, Suivi> suivis_;
    uint64_t dernierReleve_ = 0;
    bool premier_ = true;
};

// The period of the statement, in milliseconds of the program's clock.
constexpr uint64_t PeriodeReleveePertesMs = 60000;
