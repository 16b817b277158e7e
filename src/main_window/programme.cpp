#include "main_window/programme.h"

#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_select_base.h"
#include "colour_picker/selecteur_frm_color_picker.h"
#include "foundation/instance_unique.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "main_window/voisins_demarrage.h"

#include <memory>

void InstalleSousSystemes() {
    FrmSelectBase::Installe();
    InstalleFenetresAccessoires();
    InstalleSelecteurCouleurPicker();
}

std::optional<int> ExecuteFenetrePrincipale(const QString& ligneCommande,
                                            const std::function<int(Frm_Main&)>& ouverte) {
    InstalleSousSystemes();
    Form_Initialize();
    std::unique_ptr<ServicesDemarrage> services;
    VoisinsFenetrePrincipale().InstalleServices = [&services] {
        services = std::make_unique<ServicesDemarrage>();
    };
    std::optional<int> code;
    {
        Frm_Main fenetre;
        if (fenetre.Form_Load(ligneCommande)) code = ouverte(fenetre);
    }
    services.reset();
    LibereVerrouInstance();
    return code;
}
