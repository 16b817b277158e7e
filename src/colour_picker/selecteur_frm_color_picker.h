#pragma once
// The look page's colour buttons choose their colour in the colour picker dialog: a new dialog for
// each press, unloaded once the operator has answered.

#include "settings/voisins_setup.h"

class ColorPickerPourSetup : public SelecteurCouleur {
public:
    std::optional<int32_t> ChoisitCouleur(QWidget* proprietaire, int32_t couleur) override;
};

// Makes the settings use the colour picker dialog (done once at start-up).
void InstalleSelecteurCouleurPicker();
