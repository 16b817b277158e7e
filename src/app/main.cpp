// The cart player's executable: the main window's initialisation and load, then the event loop.

#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "foundation/instance_unique.h"
#include "main_window/arret_signaux.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"

#include <QApplication>

namespace {

// The command line as one text, the program's name left out.
QString LigneCommande(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

} // namespace

int main(int argc, char* argv[]) {
    IgnoreTubesRompus();
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    InstalleIconeProgramme();
    // Every subsystem answers its neighbours before the main window loads.
    const auto sousSystemes = InstalleSousSystemes();
    // A service stop, a logout or a shutdown ends the run as "Quitter" does, for the whole run.
    const ArretSurSignaux arret;
    return ExecuteFenetrePrincipale(LigneCommande(QApplication::arguments()),
                                    [](Frm_Main& fenetre) {
                                        if (!fenetre.DemandeVeille) fenetre.show();
                                        return QApplication::exec();
                                    })
        // A start that ended early (missing components, another copy running, no base chosen) failed.
        .value_or(CodeSortieEchec);
}
