// The song lists' state goes back to its start before and after each test.

#include "song_lists/listage_source.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/remplissage.h"
#include "song_lists/voisins_listes.h"
#include "support/remise_a_zero.h"
#include "wall/glisser_deposer.h"

namespace {
const EnregistreRemise remise([] {
    FrmMain::VideListesCachees();
    FrmMain::OublieRemplissages();
    FrmMain::SourceGlisseeId.clear();
    FrmMain::CodeListeMenu.clear();
    FrmMain::RechercheTitreEnCours = false;
    FrmMain::RechercheArtisteEnCours = false;
    FrmMain::DirListePath.clear();
    FrmMain::FileListePath.clear();
    InstalleHistoriqueMorceaux(nullptr);
    InstalleEvaluationListes(nullptr);
    Mur::ExecuteGlisser = nullptr;
    Mur::OublieGlisser();
});
} // namespace
