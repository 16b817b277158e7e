// The cart player's executable: the main window's initialisation and load, then the event loop.

#include "editors/installation_editeurs.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "gpio/installation_gpio.h"
#include "main_window/arret_signaux.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "network/installation_reseau.h"
#include "recorder/installation_enregistreur.h"
#include "running_order/installation_conducteur.h"
#include "song_lists/installation_listes.h"

#include <QApplication>

namespace {

// The command line as one text, the program's name left out.
QString LigneCommande(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

} // namespace

int main(int argc, char* argv[]) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    InstalleIconeProgramme();
    // The subsystems above the main window answer its hooks before it loads.
    const auto gpio = Gpio::InstalleGPIO();
    InstalleReseau();
    const auto listes = InstalleListesMorceaux();
    const auto conducteur = InstalleConducteur();
    InstalleEditeurs();
    InstalleEnregistreur();
    // A service stop, a logout or a shutdown ends the run as "Quitter" does, for the whole run.
    const ArretSurSignaux arret;
    return ExecuteFenetrePrincipale(LigneCommande(QApplication::arguments()),
                                    [](Frm_Main& fenetre) {
                                        if (!fenetre.DemandeVeille) fenetre.show();
                                        return QApplication::exec();
                                    })
        .value_or(0);
}
