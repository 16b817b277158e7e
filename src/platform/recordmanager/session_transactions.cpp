#include "platform/recordmanager/session_rm.h"

#include <algorithm>

int16_t ClientRM::Session::DebutTransaction() {
    if (transaction) return StatutRM::TransactionActive;
    TermineLectures();
    transaction = true;
    return StatutRM::Succes;
}

int16_t ClientRM::Session::RejointTransaction(FichierRM& f) {
    return f.PrepareEcriture(transaction);
}

int16_t ClientRM::Session::FinTransaction(bool valider) {
    if (!transaction) return StatutRM::PasDeTransaction;
    transaction = false;
    // A transaction that a lost server connection cut keeps nothing in any file: its other files are
    // rolled back rather than kept in part.
    const bool coupee = std::any_of(fichiers.begin(), fichiers.end(),
                                    [](const auto& f) { return f.second->TransactionPerdue(); });
    int16_t statut = valider && coupee ? StatutRM::ConnexionPerdue : StatutRM::Succes;
    for (auto it = fichiers.begin(); it != fichiers.end();) {
        FichierRM& f = *it->second;
        if (f.EnTransaction()) {
            // After a failed commit the rest is rolled back rather than kept in part.
            const bool commit = valider && statut == StatutRM::Succes;
            const int16_t s = f.TermineTransaction(commit);
            if (s != StatutRM::Succes && commit) statut = s;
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

void ClientRM::Session::Cede() {
    for (auto& [chemin, f] : fichiers)
        f->FinLecturesPartagees();
}

void ClientRM::Session::CedeLectures() {
    for (auto& [chemin, f] : fichiers)
        f->FinLecturesCession();
}
