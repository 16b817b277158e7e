// The "Menu" pop-up's check marks: the windows shown and the options in use.

#include "accessories/commandes_menu.h"
#include "accessories/frm_about.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "main_window/demarrage.h"
#include "main_window/menus_barre.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/voisins_machine.h"
#include "wall/etat_mur.h"

namespace FrmMain {

namespace {

// Used for the entries whose state is held outside this code; the answer comes by entry name, so
// the name passed must be the entry's own.
bool CocheeAilleurs(const QString& nom) {
    return EntreeMenuCocheeAccessoires(nom);
}

} // namespace

// Writes the eight ticks afresh on each call, on or off, so that none is left over from the
// previous showing. Nothing is written once the program is closing.
void AfficherMenuMenu() {
    Procedure p(QStringLiteral("FrmMenu:AfficherMenuMenu"));
    if (ApplicationEnFermeture) return;
    p.Etape(10, [] {
        Coche(QStringLiteral("Mnu01_Pitch"), FrmPitchVisible);
        Coche(QStringLiteral("Mnu01_Niveaux"), NiveauxVisibles);
        Coche(QStringLiteral("Mnu01_CreerListeRecherche"), ListesRecherche::Visible());
        Coche(QStringLiteral("Mnu01_Horloge"), CocheeAilleurs(QStringLiteral("Mnu01_Horloge")));
        Coche(QStringLiteral("Mnu01_StartBox"), CocheeAilleurs(QStringLiteral("Mnu01_StartBox")));
        // The pointer is tested first: while there is no options window the entry is simply
        // cleared.
        Coche(QStringLiteral("Mnu01_Options"), Setup().Fenetre && Setup().Fenetre->isVisible());
        Coche(QStringLiteral("Mnu01_Conducteur"), Voisin<ConducteurMachine>().ConducteurAffiche());
        Coche(QStringLiteral("Mnu01_InfosOnAir"), PbBSendInfoOnAirPulsaires);
    });
    // Opening the menu closes the about box.
    p.Etape(40, [] {
        // Unloading depends on the flag, which is then cleared, so a second opening of the menu
        // does not unload the box again.
        if (AProposAffiche) FrmAbout::Decharge();
        AProposAffiche = false;
    });
}

} // namespace FrmMain
