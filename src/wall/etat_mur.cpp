#include "wall/etat_mur.h"

FenetrePrincipaleMur& FenetreMur() {
    static FenetrePrincipaleMur fenetre;
    return fenetre;
}

void ReinitialiseEtatMur() {
    LargeurCartouche = HauteurCartouche = 0;
    TailleMaxPoliceTitre = TailleMaxPoliceArtiste = 0;
    NiveauxVisibles = false;
    ProgressionAffichee = {};
    ProgressionAfficheeIntro = {};
    FenetreMur() = FenetrePrincipaleMur();
}
