#include "main_window/installation_entretien.h"

#include "main_window/entretien_timer.h"
#include "main_window/etat_fenetre_principale.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/mise_en_veille.h"
#include "main_window/utilitaires_fenetre.h"
#include "main_window/voisins_clavier_menus.h"
#include "main_window/voisins_demarrage.h"
#include "main_window/voisins_entretien.h"
#include "state_machine/voisins_machine.h"
#include "audio/flux_web.h"
#include "main_window/menus_barre.h"
#include "wall/voisins_mur.h"

namespace {

// What the state machine asks of the main window.
class FenetrePourMachine final : public FenetreMachine {
public:
    bool QuitterDemande() override { return ::QuitterDemande; }
};

// What the wall asks of the main window: the focus mark, the fader's pointer, the bank list, the cart
// menu and the web-stream panel.
class FenetrePourMur final : public FenetreMur {
public:
    int16_t CartoucheFocusCourante() override { return CartoucheFocus; }
    void MettreFocusSurCartouche(int c) override { FrmMain::MettreFocusSurCartouche(int16_t(c)); }
    void SetFocusOnList() override { FrmMain::SetFocusOnList(); }
    int16_t IndexListeBanques() override {
        Frm_Main* f = FenetreFrmMain();
        return f ? static_cast<int16_t>(f->ComboBanque().ListIndex()) : int16_t(-1);
    }
    void DefinitIndexListeBanques(int16_t index) override {
        if (Frm_Main* f = FenetreFrmMain()) f->ComboBanque().DefinitListIndex(index);
    }
    void GestionCurseur(int c) override { FrmMain::GestionCurseur(int16_t(c)); }
    void LibereCurseur() override { FrmMain::LibereCurseur(); }
    void PrepareMenuCartouche(QMenu& menu, int16_t c) override { FrmMain::PrepareMenuCartouche(menu, c); }
    // Every layout of the left column sets the web-stream panel up (the stream's first time only).
    void InitFluxWeb() override { InitGeneralFluxWeb(0); }
};

} // namespace

void InstalleEntretienFenetre() {
    static FenetrePourMachine fenetre;
    InstalleVoisin<FenetreMachine>(&fenetre);
    VoisinsDemarrage& v = VoisinsFenetrePrincipale();
    if (!v.TimerMain_Timer) v.TimerMain_Timer = [] { TimerMain_Timer(); };
    if (!v.MiseEnVeilleForcee) v.MiseEnVeilleForcee = [] { FrmMain::MiseEnVeilleForcee(); };
    if (!VoisinsEntretien.MiseEnVeille) VoisinsEntretien.MiseEnVeille = MiseEnVeilleBureau;
    // The wall's calls.
    static FenetrePourMur mur;
    InstalleVoisin<FenetreMur>(&mur);
    // The keyboard's and menus' calls.
    VoisinsClavierMenus& k = VoisinsClavier();
    if (!k.Quitter) k.Quitter = [] { Quitter(); };
    if (!k.SwapAffichageFrmSetup)
        k.SwapAffichageFrmSetup = [] {
            if (Frm_Main* f = FenetreFrmMain()) f->SwapAffichageFrmSetup();
        };
    if (!k.StartBox) k.StartBox = [] { FrmMain::StartBox(); };
    if (!k.MiseEnVeilleForcee) k.MiseEnVeilleForcee = [] { FrmMain::MiseEnVeilleForcee(); };
}

void ReinitialiseVoisinsEntretien() {
    VoisinsEntretien = VoisinsEntretienT{};
}
