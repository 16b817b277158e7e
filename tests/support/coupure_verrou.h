#pragma once
// Another program on the tests' PostgreSQL server holds a lock that stops every read and write of a
// table until it lets go; on a thread of its own, as soon as a session of the server waits for that
// lock, `coupe` ends that session's connection (as a server's restart or a pooler's timeout ends it),
// then the lock is let go.

#include "support/serveur_pg.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class CoupureSousVerrou {
public:
    // `mode`: the lock's mode, as LOCK TABLE names it.
    CoupureSousVerrou(const std::string& table, std::function<void(const std::string& pid)> coupe,
                      const std::string& mode = "ACCESS EXCLUSIVE");
    ~CoupureSousVerrou() { Attend(); }
    CoupureSousVerrou(const CoupureSousVerrou&) = delete;
    CoupureSousVerrou& operator=(const CoupureSousVerrou&) = delete;
    bool Verrouille() const { return verrouille_; }
    // True when a waiting session was cut.
    bool Attend();

private:
    ConnexionPgEssai tenant_;
    bool verrouille_ = false;
    std::atomic<bool> coupee_{false};
    std::thread fil_;
};

// Ends a session as the server ends every one at a restart for maintenance.
void TermineSessionPg(const std::string& pid);
