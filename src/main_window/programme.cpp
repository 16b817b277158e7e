#include "main_window/programme.h"

#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_select_base.h"
#include "colour_picker/selecteur_frm_color_picker.h"
#include "conversion/installation_conversion.h"
#include "editors/installation_editeurs.h"
#include "foundation/ecriture_differee.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "ftp/telechargement_ftp.h"
#include "gpio/installation_gpio.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/installation_accessoires.h"
#include "main_window/services_demarrage.h"
#include "network/installation_reseau.h"
#include "platform/recordmanager/record_manager.h"
#include "recorder/installation_enregistreur.h"
#include "running_order/installation_conducteur.h"
#include "settings/fenetre_setup.h"
#include "settings/lectures_fondation.h"
#include "settings/setup.h"
#include "song_lists/installation_listes.h"

#include <memory>

namespace {

// How long the end waits for the records' last syncs.
constexpr int DelaiSyncsFinMs = 10000;

} // namespace

struct SousSystemes::Installations {
    std::unique_ptr<Gpio::InstallationGPIO> gpio;
    std::unique_ptr<InstallationListes> listes;
    std::unique_ptr<InstallationConducteur> conducteur;
};

SousSystemes::SousSystemes() : installations_(std::make_unique<Installations>()) {
    InstalleLecturesFondation();
    FrmSelectBase::Installe();
    InstalleFenetresAccessoires();
    InstalleAccessoiresFenetre();
    InstalleSelecteurCouleurPicker();
    InstalleFTP();
    InstalleConversion();
    InstalleEditeurs();
    installations_->gpio = Gpio::InstalleGPIO();
    InstalleReseau();
    installations_->listes = InstalleListesMorceaux();
    installations_->conducteur = InstalleConducteur();
    InstalleEnregistreur();
}

// In the reverse order of their installation.
SousSystemes::~SousSystemes() {
    installations_->conducteur.reset();
    installations_->listes.reset();
    DesinstalleReseau();
    installations_->gpio.reset();
    DesinstalleLecturesFondation();
}

std::unique_ptr<SousSystemes> InstalleSousSystemes() {
    return std::make_unique<SousSystemes>();
}

std::optional<int> ExecuteFenetrePrincipale(const QString& ligneCommande,
                                            const std::function<int(Frm_Main&)>& ouverte) {
    InstalleTraductionsDialogues();
    // The settings window, face of the live settings store: made hidden before the load (which gives
    // it its look and place) and after the subsystems whose pages it shows. The load fills the store;
    // the pages are made, showing it, when "Options..." first shows the window.
    FenetreSetup reglages(Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    Form_Initialize();
    // The program's services live as long as the window's run; the load makes them.
    std::unique_ptr<ServicesDemarrage> services;
    std::optional<int> code;
    {
        Frm_Main fenetre;
        if (fenetre.Form_Load(ligneCommande, services, audioengine::EngineOptions{})) code = ouverte(fenetre);
    }
    services.reset();
    // The settings written behind, and the records' last syncs, are on disk before another copy may
    // start; a disk that hangs holds the end a while, then the system keeps what it was handed.
    AttendEcrituresIni();
    if (!AttendSyncsRM(DelaiSyncsFinMs))
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: the disk has not yet kept the last records written (%1 files wait for "
                                "their sync): the system writes them on its own")
                     .arg(SyncsEnAttenteRM()),
                 true, true);
    LibereVerrouInstance();
    return code;
}
