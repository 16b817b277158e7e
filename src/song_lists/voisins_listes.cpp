/*
 * Default answers of both interfaces: each method hands its own name to NonRepondu and leaves its
 * arguments unused.
 */
#include "song_lists/voisins_listes.h"

void HistoriqueMorceaux::AfficheHistorique(int16_t, const QString&, const QString&, const QString&) {
    NonRepondu("HistoriqueMorceaux::AfficheHistorique");
}

void FenetreListes::GestionMenuData(int16_t, const QString&) {
    NonRepondu("FenetreListes::GestionMenuData");
}

void FenetreListes::AfficherMenu03() {
    NonRepondu("FenetreListes::AfficherMenu03");
}
