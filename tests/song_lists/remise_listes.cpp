// The song lists' state goes back to its start before and after each test.

#include "song_lists/listage_source.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/remplissage.h"
#include "state_machine/duree_son.h"
#include "support/remise_a_zero.h"
#include "wall/glisser_deposer.h"

namespace {
const EnregistreRemise remiseListes([] {
    Listes::VideListesCachees();
    Listes::OublieRemplissages();
    Listes::SourceGlisseeId.clear();
    Listes::CodeListeMenu.clear();
    Listes::RechercheTitreEnCours = false;
    Listes::RechercheArtisteEnCours = false;
    Listes::DirListePath.clear();
    Listes::FileListePath.clear();
    // The rows' duration probe remembers its last file for a second.
    CacheDureeSon = {};
    Mur::ExecuteGlisser = nullptr;
    Mur::OublieGlisser();
});
} // namespace
