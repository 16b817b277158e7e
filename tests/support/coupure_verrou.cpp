/*
 * Cuts a session at the moment it waits for a table lock. The constructor takes the lock, then a
 * thread polls the server through a second connection, calls `coupe` with the first waiting pid
 * and rolls back. Attend joins that thread before reading the result.
 */
#include "support/coupure_verrou.h"

#include <chrono>

CoupureSousVerrou::CoupureSousVerrou(const std::string& table,
                                     std::function<void(const std::string& pid)> coupe,
                                     const std::string& mode)
    : tenant_(ServeurPgEssai::Partage().ConnexionSocket()) {
    // Locked before the thread starts, so a statement sent once the constructor returns already
    // meets the lock.
    verrouille_ = tenant_.Execute("BEGIN; LOCK TABLE " + table + " IN " + mode + " MODE").empty();
    fil_ = std::thread([this, coupe] {
        ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
        // The minute only bounds a wait that never comes; the loop ends as soon as it does.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < limite) {
            const std::string pid = admin.Valeur("SELECT pid FROM pg_stat_activity WHERE wait_event_type = "
                                                 "'Lock' AND pid <> pg_backend_pid()");
            if (!pid.empty()) {
                coupe(pid);
                coupee_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reached after a cut and after the time limit alike, so the lock is released either way.
        tenant_.Execute("ROLLBACK");
    });
}

bool CoupureSousVerrou::Attend() {
    // Joined only once, so the destructor can call this again after the test has.
    if (fil_.joinable()) fil_.join();
    return coupee_;
}

void TermineSessionPg(const std::string& pid) {
    ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
        .Execute("SELECT pg_terminate_backend(" + pid + ", 30000)");
}
