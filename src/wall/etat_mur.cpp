/*
 * Keeps the one main-window record, created on first use, and resets it in place with the wall's
 * other shared values, so references to it stay valid.
 */
#include "wall/etat_mur.h"

#include "wall/mesure_texte.h"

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
    QuestionsSuppressionRetenues = {};
    FenetreMur() = FenetrePrincipaleMur();
    ReinitialisePrechargePolices();
}
