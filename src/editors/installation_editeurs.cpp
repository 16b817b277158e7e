#include "editors/installation_editeurs.h"

#include "audio/flux_carte.h"
#include "audio/voisins_audio.h"
#include "editors/editeur_cue.h"
#include "editors/frm_morceau.h"
#include "editors/historique_morceau.h"
#include "editors/nouveau_morceau_fichier.h"
#include "foundation/voisins.h"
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

// A song list's click shows the song's broadcasts.
struct EditeurPourListes final : HistoriqueMorceaux {
    void AfficheHistorique(int16_t v33, const QString& code, const QString& titre,
                           const QString& artiste) override {
        Editeurs::AfficheHistorique(v33, code, titre, artiste);
    }
};

} // namespace

void InstalleEditeurs() {
    static EditeurPourMur mur;
    static EditeurPourAudio audio;
    static EditeurPourListes listes;
    InstalleVoisin<EditeurMur>(&mur);
    InstalleVoisin<EditeurAudio>(&audio);
    InstalleVoisin<HistoriqueMorceaux>(&listes);
}
