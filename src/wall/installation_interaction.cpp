/*
 * Points the button dispatcher's hooks at the wall: button codes go to GestionBtnMur, recorder and
 * web-stream codes to their own handlers.
 */
#include "wall/installation_interaction.h"

#include "audio/flux_web.h"
#include "carts/services_cartouches.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"
#include "wall/codes_enregistreur.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

void InstalleInteractionMur() {
    GestionBtn = [](int indexCartouche, int16_t code) {
        GestionBtnMur(static_cast<int16_t>(indexCartouche), code);
    };
    // The colour is read from the setup at each call, not kept from the installation.
    CouleurLabelSolo = [](int indexCartouche, int slotCouleur) {
        Tuile(indexCartouche).LabelSoloCartouche.ForeColor =
            static_cast<uint32_t>(Setup().TexteCouleur.at(static_cast<size_t>(slotCouleur)).Couleur());
        SignaleTuileModifiee(indexCartouche);
    };
    CodesEnregistreurTransport = CodesEnregistreurMur;
    CodesFluxWeb = GestionBtnFluxWeb;
}
