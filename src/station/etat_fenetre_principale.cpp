/*
 * Resets the main window's shared flags, repeating by hand the header's initial values.
 */
#include "station/etat_fenetre_principale.h"

void ReinitialiseEtatFenetrePrincipale() {
    DemarrageTermine = false;
    QuitterDemande = false;
    QuitterSansOperateur = false;
    CartoucheFocus = -1;
}
