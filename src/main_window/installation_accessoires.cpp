/*
 * Two small objects turn calls made through the MenusMur and FenetreAccessoires interfaces into
 * direct calls on FrmMain and FrmMenu. InstalleAccessoiresFenetre registers them both, and nothing
 * here keeps any other state.
 */
#include "main_window/installation_accessoires.h"

#include "accessories/frm_menu.h"
#include "accessories/voisins_accessoires.h"
#include "main_window/menus_barre.h"
#include "main_window/utilitaires_fenetre.h"
#include "wall/voisins_mur.h"

namespace {

// The incident list's right button, which the wall's mouse handling reports, and the menu window that
// the left column's layout shows floating or unloads.
class MenusPourMur final : public MenusMur {
public:
    void AfficherMenuIncidents(const QPoint&) override { FrmMain::AfficherMenu07(); }
    void MenuFenetreFlottante(bool flottant) override {
        if (!flottant) {
            FrmMenu::Decharge();
            return;
        }
        const FrmMain::MenusFenetrePrincipale& m = FrmMain::Menus();
        // Each menu goes with the function that brings its entries up to date, in the same order
        // as indexes 0 to 3 of LabelMenu01_Click.
        FrmMenu::Affiche({{m.Mnu01, [] { FrmMain::AfficherMenuMenu(); }},
                          {m.Mnu02, [] { FrmMain::AfficherMenuDossiers(); }},
                          {m.MnU09, [] { FrmMain::AfficherMenuOutils(); }},
                          {m.Mnu05, [] { FrmMain::AfficherMenuInterrogation(); }}});
    }
};

class FenetrePourAccessoires final : public FenetreAccessoires {
public:
    void StartBox() override { FrmMain::StartBox(); }
};

} // namespace

void InstalleAccessoiresFenetre() {
    // Static because InstalleVoisin is given the addresses: the objects must outlive this call.
    static FenetrePourAccessoires fenetre;
    static MenusPourMur menus;
    InstalleVoisin<MenusMur>(&menus);
    InstalleVoisin<FenetreAccessoires>(&fenetre);
}
