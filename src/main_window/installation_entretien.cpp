#include "main_window/installation_entretien.h"

#include "main_window/entretien_timer.h"
#include "main_window/etat_fenetre_principale.h"
#include "main_window/mise_en_veille.h"
#include "main_window/utilitaires_fenetre.h"
#include "main_window/voisins_demarrage.h"
#include "main_window/voisins_entretien.h"
#include "wall/appels_interaction.h"

void InstalleEntretienFenetre() {
    VoisinsDemarrage& v = VoisinsFenetrePrincipale();
    if (!v.TimerMain_Timer) v.TimerMain_Timer = [] { TimerMain_Timer(); };
    if (!v.MiseEnVeilleForcee) v.MiseEnVeilleForcee = [] { FrmMain::MiseEnVeilleForcee(); };
    if (!MettreFocusSurCartouche)
        MettreFocusSurCartouche = [](int c) { FrmMain::MettreFocusSurCartouche(int16_t(c)); };
    if (!SetFocusOnList) SetFocusOnList = [] { FrmMain::SetFocusOnList(); };
    if (!VoisinsEntretien.MiseEnVeille) VoisinsEntretien.MiseEnVeille = MiseEnVeilleBureau;
    if (!CartoucheFocusCourante) CartoucheFocusCourante = [] { return CartoucheFocus; };
}

void ReinitialiseVoisinsEntretien() {
    VoisinsEntretien = VoisinsEntretienT{};
}
