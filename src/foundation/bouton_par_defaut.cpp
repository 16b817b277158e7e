/*
 * Filters the window's key presses and turns a plain Return or Enter into a click on the focused
 * button, or failing that on the default one.
 */
#include "foundation/bouton_par_defaut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

// Parented to the window, the filter is destroyed with it.
BoutonParDefaut::BoutonParDefaut(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
    fenetre->installEventFilter(this);
}

namespace {

bool Pressable(const QPushButton* b) {
    return b && b->isVisible() && b->isEnabled();
}

} // namespace

bool BoutonParDefaut::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet != fenetre_ || evenement->type() != QEvent::KeyPress) return false;
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    const bool entree = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, which must not count as a held key.
    const Qt::KeyboardModifiers autres = touche->modifiers() & ~Qt::KeypadModifier;
    if (!entree || autres != Qt::NoModifier) return false;
    QPushButton* bouton = nullptr;
    if (auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focus && focus->window() == fenetre_ && Pressable(focus))
        bouton = focus;
    if (!bouton)
        for (QPushButton* b : fenetre_->findChildren<QPushButton*>())
            if (b->isDefault() && b->window() == fenetre_ && Pressable(b)) {
                bouton = b;
                break;
            }
    if (!bouton) return false;
    bouton->click();
    return true;
}
