#include "song_lists/installation_listes.h"

#include "carts/voisins_cartouches.h"
#include "foundation/voisins.h"
#include "main_window/voisins_fenetre.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/selecteur_nature.h"

namespace {

// What the main window asks of the song lists. The search-list and duration-search windows are the
// second part of the song lists: their methods keep their defaults until it installs them.
struct ReponsesFenetre final : ListesFenetre {
    void TriColonneListView(int16_t liste, int16_t colonne, bool inverse) override {
        FrmMain::TriColonneListView(liste, colonne, inverse);
    }
    void ReInitData(const QString& appelant) override { FrmMain::ReInitData(appelant); }
    void ComboNature_Click() override { FrmMain::ComboNature_Click(); }
    void RefreshDonnees() override { FrmMain::RefreshDonnees(); }
    void RechercheTitreDansBase(int32_t limite, int16_t mode) override {
        FrmMain::RechercheTitreDansBase(limite, mode);
    }
};

// What the carts' duration bookkeeping asks of the song list.
struct ReponsesCartouches final : ListesCartouches {
    void MAJLigneListeMorceaux(const QString& code, const QString& duree, const QString& titre) override {
        FrmMain::MAJLigneListeMorceaux(code, duree, titre);
    }
};

} // namespace

struct InstallationListes::Voisins {
    ReponsesFenetre fenetre;
    ReponsesCartouches cartouches;
};

InstallationListes::InstallationListes() : voisins_(std::make_unique<Voisins>()) {
    InstalleVoisin<ListesFenetre>(&voisins_->fenetre);
    InstalleVoisin<ListesCartouches>(&voisins_->cartouches);
}

InstallationListes::~InstallationListes() {
    InstalleVoisin<ListesFenetre>(nullptr);
    InstalleVoisin<ListesCartouches>(nullptr);
}

std::unique_ptr<InstallationListes> InstalleListesMorceaux() {
    return std::make_unique<InstallationListes>();
}
