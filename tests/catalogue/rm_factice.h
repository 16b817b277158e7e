#pragma once
// A record manager that answers from a script: statuses in turn, and what each call did recorded.

#include "catalogue/etat_btr.h"

#include <QByteArray>
#include <QList>
#include <deque>
#include <functional>

struct AppelRMFactice {
    int16_t operation;
    QByteArray cle;
    int16_t noCle;
    QByteArray bloc;
    int32_t longueur;
};

class RMFactice {
public:
    // Installs itself as the layer's record manager (the state's reset puts the real one back).
    void Installe();

    // Statuses answered in turn; 0 once they run out.
    std::deque<int16_t> statuts;
    // Run on each call before it answers: may fill the record image or the key.
    std::function<void(const AppelRMFactice& appel, char* donnees, int32_t& longueur, char* cle,
                       int longueurCle)>
        action;
    QList<AppelRMFactice> appels;
    QList<int16_t> Operations() const;
};

// Marks a file open for a base and station as a successful open leaves it.
void OuvreFictivement(int16_t base, int16_t fichier, int32_t station);
