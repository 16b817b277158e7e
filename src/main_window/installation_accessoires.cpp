#include "main_window/installation_accessoires.h"

#include "accessories/commandes_menu.h"
#include "accessories/frm_menu.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "accessories/voisins_accessoires.h"
#include "main_window/menus_barre.h"
#include "main_window/utilitaires_fenetre.h"
#include "main_window/voisins_fenetre.h"
#include "wall/voisins_mur.h"

#include <QComboBox>

namespace {

class AccessoiresPourFenetre final : public AccessoiresFenetre {
public:
    void ChargeFrmPitch() override { FrmPitch::Charge(); }
    void DechargeFrmPitch() override { FrmPitch::Decharge(); }
    bool FrmStartBoxOuvert() override { return StartBoxOuverte && FrmStartBox::Chargee(); }
    int16_t IndexStartBox() override {
        const FrmStartBox* box = FrmStartBox::Chargee();
        return box ? box->CartoucheEntree(box->ComboCartouche()->currentIndex()) : int16_t(-1);
    }
    int16_t EntreeStartBox() override {
        const FrmStartBox* box = FrmStartBox::Chargee();
        return box ? static_cast<int16_t>(box->ComboCartouche()->currentIndex()) : int16_t(-1);
    }
    int16_t NbEntreesStartBox() override {
        const FrmStartBox* box = FrmStartBox::Chargee();
        return box ? static_cast<int16_t>(box->ComboCartouche()->count()) : int16_t(0);
    }
    void DefinitIndexStartBox(int16_t index) override {
        if (FrmStartBox* box = FrmStartBox::Chargee()) box->ComboCartouche()->setCurrentIndex(index);
    }
    void CommandeMenu(const QString& entree, int16_t, const QVariant& donnee) override {
        CommandeMenuAccessoires(entree, donnee);
    }
    bool EntreeMenuCochee(const QString& entree) override { return EntreeMenuCocheeAccessoires(entree); }
};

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
    static AccessoiresPourFenetre accessoires;
    static FenetrePourAccessoires fenetre;
    static MenusPourMur menus;
    InstalleVoisin<MenusMur>(&menus);
    InstalleVoisin<AccessoiresFenetre>(&accessoires);
    InstalleVoisin<FenetreAccessoires>(&fenetre);
}
