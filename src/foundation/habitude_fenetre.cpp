#include "foundation/habitude_fenetre.h"

#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/placement_fenetre.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

HabitudeFenetre::HabitudeFenetre(QWidget* fenetre, Options options)
    : QObject(fenetre), fenetre_(fenetre), options_(options) {
    qApp->installEventFilter(this);
}

HabitudeFenetre::~HabitudeFenetre() {
    qApp->removeEventFilter(this);
}

void HabitudeFenetre::Charge() {
    Tente([&] { EnregistreFenetre(fenetre_); });
    // A window that keeps no place opens over the main window all the same.
    if (options_.position)
        Tente([&] { PlaceFenetre(fenetre_, {}, options_.sansPlace); });
    else if (options_.centree)
        Tente([&] { CentreSurFenetrePrincipale(fenetre_); });
    if (options_.premierPlan) Tente([&] { FeuillePremierPlan(fenetre_, -1); });
}

void HabitudeFenetre::Decharge() {
    if (options_.position) Tente([&] { PositionFeuilleSauvegarde(fenetre_); });
}

// Key events go to the focused widget first, then climb to its parents: they are handed on once, from
// the widget they were first sent to.
bool HabitudeFenetre::eventFilter(QObject* objet, QEvent* evenement) {
    const QEvent::Type type = evenement->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(objet);
    if (!widget || widget->window() != fenetre_) return false;
    // The window's own focused control when the application's focus is elsewhere (an inactive window).
    QWidget* premier = QApplication::focusWidget();
    if (!premier || premier->window() != fenetre_) premier = fenetre_->focusWidget();
    if (widget != (premier ? premier : fenetre_)) return false;
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    const int shift = EtatShiftWindows(touche->modifiers());
    if (type == QEvent::KeyRelease) {
        NoteRelache(*touche);
        ToucheCtrl = shift & 2;
        ToucheAlt = shift & 4;
        ToucheShift = shift & 1;
        return false;
    }
    // Told before the dispatcher is handed the key's code, whose repeats it answers as their first press.
    (void)AppuiRepete(*touche);
    if (!options_.clavier || !GestionClavier) return false;
    bool utilisee = false;
    Tente([&] { utilisee = GestionClavier(CodeToucheWindows(*touche), shift, false); });
    return utilisee && options_.avaler;
}
