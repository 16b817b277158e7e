/*
 * Opens a new colour dialog for each request, gives no colour when its Init returns false, and
 * hands the settings one shared chooser.
 */
#include "colour_picker/selecteur_frm_color_picker.h"

#include "colour_picker/frm_color_picker.h"

std::optional<int32_t> ColorPickerPourSetup::ChoisitCouleur(QWidget* proprietaire, int32_t couleur) {
    FrmColorPicker dialogue(proprietaire);
    int32_t resultat = 0;
    if (!dialogue.Init(couleur, resultat, proprietaire)) return std::nullopt;
    return resultat;
}

void InstalleSelecteurCouleurPicker() {
    // Static, so its address outlives this call.
    static ColorPickerPourSetup selecteur;
    InstalleVoisin<SelecteurCouleur>(&selecteur);
}
