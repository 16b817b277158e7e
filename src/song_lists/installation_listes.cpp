#include "song_lists/installation_listes.h"

#include "carts/services_cartouches.h"
#include "main_window/voisins_clavier_menus.h"
#include "main_window/voisins_demarrage.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/selecteur_nature.h"

void InstalleListesMorceaux() {
    VoisinsDemarrage& demarrage = VoisinsFenetrePrincipale();
    demarrage.ComboNature_Click = [] { FrmMain::ComboNature_Click(); };
    demarrage.ReInitData = [](const QString& appelant) { FrmMain::ReInitData(appelant); };
    demarrage.TriColonneListView = [](int16_t liste, int16_t colonne, bool inverse) {
        FrmMain::TriColonneListView(liste, colonne, inverse);
    };
    VoisinsClavierMenus& clavier = VoisinsClavier();
    clavier.RefreshDonnees = [] { FrmMain::RefreshDonnees(); };
    clavier.RechercheTitreDansBase = [](int32_t limite, int16_t mode) {
        FrmMain::RechercheTitreDansBase(limite, mode);
    };
    MAJLigneListeMorceaux = [](const QString& code, const QString& duree, const QString& titre) {
        FrmMain::MAJLigneListeMorceaux(code, duree, titre);
    };
}
