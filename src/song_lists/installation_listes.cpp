/*
 * Lets the carts update a song list row through an adapter registered as a neighbour for as long
 * as one owning object lives.
 */
#include "song_lists/installation_listes.h"

#include "carts/voisins_cartouches.h"
#include "foundation/voisins.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/selecteur_nature.h"
#include "song_lists/voisins_listes.h"

namespace {

// What the carts' duration bookkeeping asks of the song list.
struct ListesPourCartouches final : ListesCartouches {
    void MAJLigneListeMorceaux(const QString& code, const QString& duree, const QString& titre) override {
        Listes::MAJLigneListeMorceaux(code, duree, titre);
    }
};

} // namespace

// Defined ahead of the constructor and destructor because unique_ptr needs the complete type to
// delete it.
struct InstallationListes::Voisins {
    ListesPourCartouches cartouches;
};

InstallationListes::InstallationListes() : voisins_(std::make_unique<Voisins>()) {
    InstalleVoisin<ListesCartouches>(&voisins_->cartouches);
}

InstallationListes::~InstallationListes() {
    // Withdrawn first: the registered pointer aims into voisins_, which is freed once this body
    // ends.
    InstalleVoisin<ListesCartouches>(nullptr);
    ListesRecherche::Decharge();
    RecherchesDuree::Decharge();
}

// The caller must keep the result, since destroying it at once undoes the installation.
std::unique_ptr<InstallationListes> InstalleListesMorceaux() {
    return std::make_unique<InstallationListes>();
}
