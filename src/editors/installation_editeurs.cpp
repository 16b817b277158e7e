#include "editors/installation_editeurs.h"

#include "audio/flux_carte.h"
#include "audio/voisins_audio.h"
#include "editors/editeur_cue.h"
#include "editors/frm_morceau.h"
#include "editors/historique_morceau.h"
#include "editors/nouveau_morceau_fichier.h"
#include "foundation/voisins.h"
#include "main_window/voisins_fenetre.h"
#include "song_lists/voisins_listes.h"
#include "wall/appels_interaction.h"
#include "wall/voisins_mur.h"

namespace {

// The wall's "Edit" label and eject load and unload the cue editor and write its mailboxes.
struct EditeurPourMur final : EditeurMur {
    void ChargeFrmStart() override { ChargeEditeur(); }
    void DechargeFrmStart() override { DechargeEditeur(); }
    void LabelFrmStartModifie(const QString& label, const QString& texte) override {
        LabelEditeurModifie(label, texte);
    }
};

// The main timer's play head and the player side's clear of it.
struct EditeurPourAudio final : EditeurAudio {
    void LabelTeteLecture(const QString& texte) override { EcritTeteLecture(texte); }
    void RAZTeteDeLectureStartForm(int16_t cartouche, int16_t pipe, int16_t flux) override {
        ::RAZTeteDeLectureStartForm(cartouche, pipe, flux);
    }
};

// The song editor's openers and its unload at the program's end; the main window's Space, the main
// timer's check of the edited cart and the cart menu's history.
struct EditeurPourFenetre final : EditeursFenetre {
    bool FrmMorceauOuvert() override { return EditeurMorceauCharge == -1; }
    void DechargeFrmMorceau() override {
        ::DechargeFrmMorceau();
        EditeurMorceauCharge = 0;
    }
    void CreationMorceau() override { ::CreationMorceau(); }
    void LabelRecord2ZQ3_Click(int16_t index) override { ::LabelRecord2ZQ3_Click(index); }
    bool PreEcouteEditeurEnCours() override { return ::PreEcouteEditeurEnCours(); }
    void PlaySong(int16_t index, int32_t debut) override { PlaySongEditeur(index, debut); }
    void StopSong() override { StopSongEditeur(); }
    std::optional<QString> LabelNocartoucheEditeur() override { return Mur::FrmStart.LabelNocartouche; }
    void AfficheHistorique(int16_t v33, const QString& code, const QString& titre,
                           const QString& artiste) override {
        FrmMain::AfficheHistorique(v33, code, titre, artiste);
    }
};

// A song list's click shows the song's broadcasts.
struct EditeurPourListes final : HistoriqueMorceaux {
    void AfficheHistorique(int16_t v33, const QString& code, const QString& titre,
                           const QString& artiste) override {
        FrmMain::AfficheHistorique(v33, code, titre, artiste);
    }
};

} // namespace

void InstalleEditeurs() {
    static EditeurPourMur mur;
    static EditeurPourAudio audio;
    static EditeurPourFenetre fenetre;
    static EditeurPourListes listes;
    InstalleVoisin<EditeurMur>(&mur);
    InstalleVoisin<EditeurAudio>(&audio);
    InstalleVoisin<EditeursFenetre>(&fenetre);
    InstalleVoisin<HistoriqueMorceaux>(&listes);
}
