#include "wall/installation_interaction.h"

#include "audio/flux_web.h"
#include "carts/services_cartouches.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"
#include "wall/codes_enregistreur.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

void InstalleInteractionMur() {
    CodesEnregistreurTransport = CodesEnregistreurMur;
    CodesFluxWeb = GestionBtnFluxWeb;
    if (!Mur::ConvertSon) Mur::ConvertSon = ConvertSonMur;
}
