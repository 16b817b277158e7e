/*
 * Lends a walk a position block from the file's free list, or opens a new one, and puts it back on
 * destruction.
 */
#include "catalogue/bloc_parcours.h"

#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"

#include <algorithm>

BlocParcoursBTr::BlocParcoursBTr(int16_t base, int16_t fichier, int32_t station)
    : base_(base), fichier_(fichier), station_(std::max(station, 1)), generation_(GenerationEtatBTr) {
    // As the call entry takes a station below 1.
    station = station_;
    if (!FichierOuvertBTr(base, fichier, station)) return;
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    std::vector<QByteArray>& libres = BlocsParcoursLibres[b][f][s];
    if (!libres.empty()) {
        // Moved out and popped, so two nested walks cannot hold the same block.
        bloc_ = std::move(libres.back());
        libres.pop_back();
        disponible_ = true;
        return;
    }
    const OuvertureBTr& ouverture = OuverturesBTr[b][f][s];
    if (ouverture.cle.isEmpty()) return;
    QByteArray cle = ouverture.cle;
    QByteArray bloc(TailleBlocPosition, ' ');
    // A local copy: the open cannot alter the shared length that the next read of the file offers.
    int32_t longueur = LongueursDonnees[f];
    // Bypasses BTRieve and its retry loop, so a refusal just leaves Bloc() null.
    if (BTrAppelOctets(fichier, OperationBTr::Ouverture, bloc, longueur, cle, ouverture.mode) !=
        StatutBTr::Succes)
        return;
    bloc_ = std::move(bloc);
    disponible_ = true;
}

BlocParcoursBTr::~BlocParcoursBTr() {
    // A block from an earlier generation is dropped, not mixed into the current free lists.
    if (!disponible_ || generation_ != GenerationEtatBTr) return;
    BlocsParcoursLibres[static_cast<size_t>(base_)][static_cast<size_t>(fichier_)]
                       [static_cast<size_t>(station_)]
                           .push_back(std::move(bloc_));
}
