/*
 * Keeps one window maker and one wait box in function-local statics, which the setters overwrite
 * and the readers consult.
 */
#include "foundation/choix_base.h"

#include <QPointer>
#include <QWidget>

namespace {

std::function<std::unique_ptr<FenetreChoixBase>()>& Fabrique() {
    static std::function<std::unique_ptr<FenetreChoixBase>()> fabrique;
    return fabrique;
}

QPointer<QWidget>& Boite() {
    // QPointer becomes null when the box is destroyed, so BoiteAttente then returns nullptr rather
    // than a dangling pointer.
    static QPointer<QWidget> boite;
    return boite;
}

} // namespace

void InstalleFenetreChoixBase(std::function<std::unique_ptr<FenetreChoixBase>()> fabrique) {
    Fabrique() = std::move(fabrique);
}

std::unique_ptr<FenetreChoixBase> CreeFenetreChoixBase() {
    return Fabrique() ? Fabrique()() : nullptr;
}

bool FenetreChoixBaseInstallee() {
    return static_cast<bool>(Fabrique());
}

void DefinitBoiteAttente(QWidget* boite) {
    Boite() = boite;
}

QWidget* BoiteAttente() {
    return Boite();
}
