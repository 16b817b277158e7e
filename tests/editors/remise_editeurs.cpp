// The editors' window, what they answer and the numbering ranges read go back to their start before
// and after each test.

#include "audio/voisins_carte.h"
#include "editors/editeur_cue.h"
#include "editors/frm_morceau.h"
#include "editors/nouveau_morceau_fichier.h"
#include "editors/numerotation.h"
#include "platform/pointer/pointer.h"
#include "song_lists/listes_cachees.h"
#include "support/remise_a_zero.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const EnregistreRemise remiseEditeurs([] {
    DechargeEditeur();
    DechargeFrmMorceau();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmStartOuvert = false;
    EditeurMorceauCharge = 0;
    DernierFichierChoisi.clear();
    Listes::VideListesCachees();
    pointer::Install(nullptr);
    PlagesNature() = {};
});
} // namespace
