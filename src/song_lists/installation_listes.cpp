#include "song_lists/installation_listes.h"

#include "carts/voisins_cartouches.h"
#include "foundation/voisins.h"
#include "main_window/voisins_fenetre.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/selecteur_nature.h"
#include "song_lists/voisins_listes.h"

namespace {

// What the main window asks of the song lists, the search-list window's life included.
struct ListesPourFenetre final : ListesFenetre {
    void TriColonneListView(int16_t liste, int16_t colonne, bool inverse) override {
        FrmMain::TriColonneListView(liste, colonne, inverse);
    }
    void ReInitData(const QString& appelant) override { FrmMain::ReInitData(appelant); }
    void ComboNature_Click() override { FrmMain::ComboNature_Click(); }
    void RefreshDonnees() override { FrmMain::RefreshDonnees(); }
    void RechercheTitreDansBase(int32_t limite, int16_t mode) override {
        FrmMain::RechercheTitreDansBase(limite, mode);
    }
    void ChargeFrmListeRecherche() override { ListesRecherche::Charge(); }
    bool FrmListeRechercheOuvert() override { return ListeRechercheChargee; }
    void DechargeFrmListeRecherche() override { ListesRecherche::Decharge(); }
    bool FrmListeRechercheVisible() override {
        const FrmListeRecherche* f = ListesRecherche::Fenetre();
        return f && f->isVisible();
    }
    void AfficheFrmListeRecherche(bool visible) override {
        if (visible) ListesRecherche::Charge();
        if (FrmListeRecherche* f = ListesRecherche::Fenetre()) f->setVisible(visible);
    }
    void ViderLabelCodeListe() override {
        if (FrmListeRecherche* f = ListesRecherche::Fenetre()) f->DefinitLabelCodeListe(QString());
    }
    void MnuModifierListe_Click() override { ListesRecherche::MnuModifierListe_Click(); }
    bool FrmRechercheDureeOuvert() override { return RechercheDureeChargee; }
    void DechargeFrmRechercheDuree() override { RecherchesDuree::Decharge(); }
    void AfficheFrmRechercheDuree(bool visible) override { RecherchesDuree::Affiche(visible); }
};

// A saved search list evaluated from the source list.
struct RecherchePourListes final : EvaluationListes {
    void TransfereListeRecherche(const QString& codeListe) override {
        ListesRecherche::TransfereListeRecherche(codeListe);
    }
};

// What the carts' duration bookkeeping asks of the song list.
struct ListesPourCartouches final : ListesCartouches {
    void MAJLigneListeMorceaux(const QString& code, const QString& duree, const QString& titre) override {
        FrmMain::MAJLigneListeMorceaux(code, duree, titre);
    }
};

} // namespace

struct InstallationListes::Voisins {
    ListesPourFenetre fenetre;
    ListesPourCartouches cartouches;
    RecherchePourListes evaluation;
};

InstallationListes::InstallationListes() : voisins_(std::make_unique<Voisins>()) {
    InstalleVoisin<ListesFenetre>(&voisins_->fenetre);
    InstalleVoisin<ListesCartouches>(&voisins_->cartouches);
    InstalleVoisin<EvaluationListes>(&voisins_->evaluation);
}

InstallationListes::~InstallationListes() {
    InstalleVoisin<ListesFenetre>(nullptr);
    InstalleVoisin<ListesCartouches>(nullptr);
    InstalleVoisin<EvaluationListes>(nullptr);
    ListesRecherche::Decharge();
    RecherchesDuree::Decharge();
}

std::unique_ptr<InstallationListes> InstalleListesMorceaux() {
    return std::make_unique<InstallationListes>();
}
