#include "main_window/installation_entretien.h"

#include "audio/flux_web.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/gestion_clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/utilitaires_fenetre.h"
#include "network/voisins_reseau.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/voisins_listes.h"
#include "state_machine/voisins_machine.h"
#include "station/etat_fenetre_principale.h"
#include "wall/voisins_mur.h"

namespace {

// What the state machine asks of the main window.
class FenetrePourMachine final : public FenetreMachine {
public:
    bool QuitterDemande() override { return ::QuitterDemande; }
};

// What the wall asks of the main window: the focus mark, the fader's pointer, the bank list, the cart
// menu and the web-stream panel.
class FenetrePourMur final : public FrmMainMur {
public:
    int16_t CartoucheFocusCourante() override { return CartoucheFocus; }
    void MettreFocusSurCartouche(int c) override { FrmMain::MettreFocusSurCartouche(int16_t(c)); }
    void SetFocusOnList() override { Listes::SetFocusOnList(); }
    int16_t IndexListeBanques() override {
        Frm_Main* f = FenetreFrmMain();
        return f ? static_cast<int16_t>(f->ComboBanque().ListIndex()) : int16_t(-1);
    }
    void DefinitIndexListeBanques(int16_t index) override {
        if (Frm_Main* f = FenetreFrmMain()) f->ComboBanque().DefinitListIndex(index);
    }
    void GestionCurseur(int c) override { FrmMain::GestionCurseur(int16_t(c)); }
    void LibereCurseur() override { FrmMain::LibereCurseur(); }
    void AfficherMenu04(int16_t c) override { FrmMain::AfficherMenu04(c); }
    // Every layout of the left column sets the web-stream panel up (the stream's first time only).
    void InitFluxWeb() override { InitGeneralFluxWeb(0); }
    bool DemarrageEnCours() override { return !DemarrageTermine; }
};

// What the network asks of the main window: a relayed key replayed through the key map.
class FenetrePourReseau final : public FenetreReseau {
public:
    bool RejoueClavierReseau(const QString& touches, const QString& expediteur,
                             const QStringList& pairs) override {
        return FrmMain::RejoueClavierReseau(touches, expediteur, pairs);
    }
};

} // namespace

void InstalleEntretienFenetre() {
    static FenetrePourMachine fenetre;
    InstalleVoisin<FenetreMachine>(&fenetre);
    // The wall's calls.
    static FenetrePourMur mur;
    InstalleVoisin<FrmMainMur>(&mur);
    // The network's.
    static FenetrePourReseau reseau;
    InstalleVoisin<FenetreReseau>(&reseau);
}
