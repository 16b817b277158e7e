/*
 * Registers one reset for the wall's tiles, caches, settings, hooks and grid size, so that a test
 * which shrinks the grid or fills a cache need not undo it.
 */
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "settings/setup.h"
#include "support/remise_a_zero.h"
#include "wall/cache_energie.h"
#include "wall/colonne_gauche.h"
#include "wall/degrade.h"
#include "wall/dessin_energie.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/installation_mur.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

namespace {
const EnregistreRemise remiseWall([] {
    ReinitialiseTuiles();
    TuileModifiee = nullptr;
    ReinitialiseCacheEnergie();
    ReinitialiseDessinEnergie();
    Mur::OublieOndesDessinees();
    IdentifiantPlateforme = 2;
    RemetTableurCartouchesAZero();
    RemiseAZeroSetup();
    FrmPitchVisible = false;
    SliderPitch = {};
    ReinitialiseEtatMur();
    DesinstalleMur();
    MesureurTexte = nullptr;
    LabelTestLngTexte() = ControleTuile();
    ReinitialiseColonneGauche();
    // 4 slices of 8 carts give the 32 tiles the bank tests prepare; a test that wants hidden lines
    // sets smaller numbers itself.
    NbTranches = 4;
    NbCartouchesParTranche = 8;
    CheckToujoursConvertir = false;
    CaptionFenetrePrincipale.clear();
});
} // namespace
