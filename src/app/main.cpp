// The cart player's executable: the main window's initialisation and load, then the event loop.

#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_select_base.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "main_window/voisins_demarrage.h"

#include <QApplication>
#include <memory>

namespace {

// The command line as one text, the program's name left out.
QString LigneCommande(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    FrmSelectBase::Installe();
    InstalleFenetresAccessoires();

    Form_Initialize();
    std::unique_ptr<ServicesDemarrage> services;
    VoisinsFenetrePrincipale().InstalleServices = [&services] {
        services = std::make_unique<ServicesDemarrage>();
    };
    int code = 0;
    {
        Frm_Main fenetre;
        // An early end (missing components, another copy running, the base choice abandoned) leaves
        // everything of the running copy as it is: nothing is saved or announced.
        if (fenetre.Form_Load(LigneCommande(QApplication::arguments()))) {
            if (!fenetre.DemandeVeille) fenetre.show();
            code = QApplication::exec();
        }
    }
    services.reset();
    LibereVerrouInstance();
    return code;
}
