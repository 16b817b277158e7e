#include "wall/installation_interaction.h"

#include "carts/services_cartouches.h"
#include "settings/setup.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

void InstalleInteractionMur() {
    GestionBtn = [](int indexCartouche, int16_t code) {
        GestionBtnMur(static_cast<int16_t>(indexCartouche), code);
    };
    CouleurLabelSolo = [](int indexCartouche, int slotCouleur) {
        Tuile(indexCartouche).LabelSoloCartouche.ForeColor =
            static_cast<uint32_t>(Setup().TexteCouleur.at(static_cast<size_t>(slotCouleur)).Couleur());
        SignaleTuileModifiee(indexCartouche);
    };
}
