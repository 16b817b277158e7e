#include "platform/recordmanager/session_rm.h"

int16_t ClientRM::Session::DebutTransaction() {
    if (transaction) return StatutRM::TransactionActive;
    TermineLectures();
    transaction = true;
    return StatutRM::Succes;
}

int16_t ClientRM::Session::RejointTransaction(FichierSqlite& f) {
    // Every write goes through here: the file's shared read ends before it.
    f.TermineLecture();
    if (!transaction || f.enTransaction) return StatutRM::Succes;
    // Taking the write lock at once: a transaction never fails half-way for a lock it could not get.
    if (const int16_t s = f.Execute("BEGIN IMMEDIATE", true)) return s;
    f.enTransaction = true;
    return StatutRM::Succes;
}

int16_t ClientRM::Session::FinTransaction(bool valider) {
    if (!transaction) return StatutRM::PasDeTransaction;
    transaction = false;
    int16_t statut = StatutRM::Succes;
    for (auto it = fichiers.begin(); it != fichiers.end();) {
        FichierSqlite& f = *it->second;
        if (f.enTransaction) {
            // After a failed commit the rest is rolled back rather than kept in part.
            const bool commit = valider && statut == StatutRM::Succes;
            const int16_t s = f.Execute(commit ? "COMMIT" : "ROLLBACK", true);
            if (s != StatutRM::Succes && commit) {
                statut = s;
                f.Execute("ROLLBACK", true);
            }
            f.enTransaction = false;
        }
        if (f.references == 0)
            it = fichiers.erase(it);
        else
            ++it;
    }
    return statut;
}

void ClientRM::Session::TermineLectures() {
    for (auto& [chemin, f] : fichiers)
        f->TermineLecture();
}
