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
#include "wall/appels_interaction.h"

namespace {
// What the state machine asks of the main window.
class FenetrePourMachine final : public FenetreMachine {
public:
    bool QuitterDemande() override { return ::QuitterDemande; }
};
} // namespace

void InstalleEntretienFenetre() {
    static FenetrePourMachine fenetre;
    InstalleVoisin<FenetreMachine>(&fenetre);
    VoisinsDemarrage& v = VoisinsFenetrePrincipale();
    if (!v.TimerMain_Timer) v.TimerMain_Timer = [] { TimerMain_Timer(); };
    if (!v.MiseEnVeilleForcee) v.MiseEnVeilleForcee = [] { FrmMain::MiseEnVeilleForcee(); };
    if (!VoisinsEntretien.MiseEnVeille) VoisinsEntretien.MiseEnVeille = MiseEnVeilleBureau;
    // The wall's calls: the focus mark and the fader's pointer.
    if (!Mur::MettreFocusSurCartouche)
        Mur::MettreFocusSurCartouche = [](int c) { FrmMain::MettreFocusSurCartouche(int16_t(c)); };
    if (!Mur::SetFocusOnList) Mur::SetFocusOnList = [] { FrmMain::SetFocusOnList(); };
    if (!Mur::CartoucheFocusCourante) Mur::CartoucheFocusCourante = [] { return CartoucheFocus; };
    if (!Mur::GestionCurseur) Mur::GestionCurseur = [](int c) { FrmMain::GestionCurseur(int16_t(c)); };
    if (!Mur::LibereCurseur) Mur::LibereCurseur = [] { FrmMain::LibereCurseur(); };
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
