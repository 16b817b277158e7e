#pragma once
// One fill of the main window's song list at a time. A listing, a title search or a search-list
// evaluation asked for while another runs (from a handler run during one of its yields) does not start
// inside it: it is kept (a newer request replaces an older one still waiting), the running fill is asked
// to stop and does so at its next yield, then the kept request runs. A fill tests RemplissageInterrompu()
// after each step that may yield and ends when it is set.

#include "song_lists/modele_liste_morceaux.h"

#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <functional>

namespace Listes {

// The view of a song list. While a fill holds its drawing off, the list shows none of the rows being
// added (they are shown at once at its end): the view's layout of its emptied rows, which would run at
// the fill's first yield, waits for the end, where the rows' own layout comes.
class VueListeMorceaux : public QTreeView {
public:
    using QTreeView::QTreeView;
    void doItemsLayout() override;
    void Gele(bool gele);

private:
    int gele_ = 0;
    bool enAttente_ = false;
};

// Runs the fill now, or once the running one has stopped.
void DemandeRemplissage(std::function<void()> remplissage);
// A fill is running.
bool RemplissageEnCours();
// The running fill must stop: a newer one waits.
bool RemplissageInterrompu();
// Forgets a waiting fill and the running one's state (program end, tests).
void OublieRemplissages();

// For a fill's length: the list's drawing held off and its rows taken as one batch; both given back on
// every way out, as they were.
class VerrouDessin {
public:
    VerrouDessin(QWidget* liste, ModeleListeMorceaux* modele);
    ~VerrouDessin();
    VerrouDessin(const VerrouDessin&) = delete;
    VerrouDessin& operator=(const VerrouDessin&) = delete;

private:
    QPointer<QWidget> liste_;
    QPointer<ModeleListeMorceaux> modele_;
    bool avant_ = true;
};

} // namespace Listes
