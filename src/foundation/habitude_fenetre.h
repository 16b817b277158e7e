#pragma once
// What every small window of the program does alike: it sees the keys before its controls and hands
// each key down to the main window's dispatcher (GestionClavier), swallowing a key the dispatcher used;
// a key up sets the held-modifier flags; at its load it is registered among the program's windows, put
// back where it was last left or over the main window when it was never placed (PlaceFenetre) and put on
// top (FeuillePremierPlan); at its unload its place is saved (PositionFeuilleSauvegarde). A window leaves
// out what it does otherwise.

#include "foundation/erreurs.h"
#include "foundation/placement_fenetre.h"

#include <QObject>

// A failed step of a small window's handlers is skipped without a report.
template <class F> void Tente(F&& f) {
    (void)Essaie(std::forward<F>(f));
}

class QWidget;

class HabitudeFenetre : public QObject {
public:
    struct Options {
        bool clavier = true;     // keys down go to the dispatcher
        bool avaler = true;      // a key the dispatcher used goes no further
        bool position = true;    // the place is restored and saved (otherwise it opens centred)
        bool centree = true;     // without a place kept, centred over the main window (else its own code
                                 // places it)
        bool premierPlan = true; // put on top at load
        SansPlace sansPlace = SansPlace::Libre; // where it opens when never placed
    };
    HabitudeFenetre(QWidget* fenetre, Options options);
    ~HabitudeFenetre() override;

    // The load's part and the unload's part; each skips a step that fails, silently.
    void Charge();
    void Decharge();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* fenetre_;
    Options options_;
};
