// The main window's tests of the state machine look at the real tiles: the wall's own answer shows
// them, while the calls that reach beyond the tiles (button actions, the level mailbox, the Edit
// label, the face's drawing, a nature's colour) are still the double's, and the main window's quit
// flag and focus mark are read as it reads them.

#include "state_machine/voisins_factices.h"
#include "station/etat_fenetre_principale.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"
#include "wall/mur_machine.h"

namespace {

class MurDesTests final : public MurPourMachine {
public:
    VoisinsFactices* voisins = nullptr;

    void EcritLabelCartoucheLevel(int16_t c, const QString& t) override {
        voisins->EcritLabelCartoucheLevel(c, t);
    }
    void LabelStartCartouche_Click(int16_t c) override { voisins->LabelStartCartouche_Click(c); }
    void AfficheDureeDeJeuCartouche(int16_t c) override { voisins->AfficheDureeDeJeuCartouche(c); }
    void AfficherSpectreSpecifique(int16_t c, bool s) override { voisins->AfficherSpectreSpecifique(c, s); }
    void GestionBtn(int16_t c, int16_t code) override { voisins->GestionBtn(c, code); }

protected:
    uint32_t CouleurArtisteTitre(const QString& code, uint32_t defaut) override {
        return voisins->couleurNature ? voisins->couleurNature(code, defaut) : defaut;
    }
};

class FenetreDesTests final : public FenetreMachine {
public:
    bool QuitterDemande() override { return ::QuitterDemande; }
};

} // namespace

void InstalleMurDesTests(VoisinsFactices& voisins) {
    static MurDesTests mur;
    static FenetreDesTests fenetre;
    mur.voisins = &voisins;
    InstalleVoisin<MurMachine>(&mur);
    InstalleVoisin<FenetreMachine>(&fenetre);
    CrochetsMur().CartoucheFocusCourante = [] { return CartoucheFocus; };
}
