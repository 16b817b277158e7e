// The wall's own procedures whose names are also those of the state machine's hooks: reached from
// this file, which sees only the wall's side, under names of their own.

#include "main_window/branchement_mur.h"
#include "wall/labels_options.h"
#include "wall/niveaux_cartouches.h"

namespace BranchementMur {

void EcritNiveau(int16_t cartouche, const QString& texte) {
    ::EcritLabelCartoucheLevel(cartouche, texte);
}

void ClicEdit(int16_t cartouche) {
    ::LabelStartCartouche_Click(cartouche);
}

void InitCartouches() {
    ::InitCartouches();
}

} // namespace BranchementMur
