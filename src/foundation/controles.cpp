/*
 * Holds the setters behind the control values. Those with an event refuse a bad value, stop if
 * nothing changes, store the new state, emit EtatChange, and run the callback last, so the
 * callback already reads the new state. Enabling, hiding, filling or emptying a control only emits
 * EtatChange.
 */
#include "foundation/controles.h"

#include "foundation/erreurs.h"

namespace {
constexpr int32_t kValeurIncorrecte = 380;
constexpr int32_t kTexteEnLectureSeule = 383;
constexpr int32_t kElementInexistant = 340;
} // namespace

void Controle::DefinitActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    Signale();
}

void Controle::DefinitVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Signale();
}

void ControleCase::DefinitValeur(int valeur) {
    if (valeur < 0 || valeur > 2) throw ErreurVB(kValeurIncorrecte);
    if (valeur == valeur_) return;
    valeur_ = valeur;
    Signale();
    // The callback is optional, and calling an empty std::function would throw, hence the test
    // here and in the other setters.
    if (SurClick) SurClick();
}

void ControleTexte::DefinitTexte(const QString& texte) {
    if (texte == texte_) return;
    texte_ = texte;
    Signale();
    if (SurChange) SurChange();
}

void ControleCombo::AjouteItem(const QString& item) {
    items_.append(item);
    // Grows together with items_, so both lists keep the same length and one index serves both.
    donnees_.append(0);
    Signale();
}

void ControleCombo::Vide() {
    items_.clear();
    donnees_.clear();
    // The position drops to -1 without running SurClick.
    index_ = -1;
    texteLibre_.clear();
    Signale();
}

void ControleCombo::DefinitItemData(int index, int donnee) {
    if (index < 0 || index >= donnees_.size()) throw ErreurVB(kValeurIncorrecte);
    // Emits no EtatChange, so windows showing the combo are not told of new item data.
    donnees_[index] = donnee;
}

void ControleCombo::DefinitListIndex(int index) {
    if (index < -1 || index >= NbItems()) throw ErreurVB(kValeurIncorrecte);
    if (index == index_) return;
    index_ = index;
    // For -1, value() returns an empty string, so clearing the position also clears the text.
    texteLibre_ = items_.value(index);
    Signale();
    if (SurClick) SurClick();
}

QString ControleCombo::Texte() const {
    return editable_ ? texteLibre_ : items_.value(index_);
}

void ControleCombo::DefinitTexte(const QString& texte) {
    for (int i = 0; i < NbItems(); ++i)
        if (items_[i].compare(texte, Qt::CaseInsensitive) == 0) {
            DefinitListIndex(i);
            // DefinitListIndex stores the item's own spelling, so the caller's is put back: with
            // an item "Studio" and the text "studio", an editable combo reads "studio" and a
            // drop-down list still "Studio".
            texteLibre_ = texte;
            return;
        }
    if (!editable_) throw ErreurVB(kTexteEnLectureSeule, QStringLiteral("'Text' property is read-only"));
    texteLibre_ = texte;
    index_ = -1;
    Signale();
}

void ControleListe::AjouteItem(const QString& item) {
    items_.append(item);
    selection_.append(false);
    Signale();
}

void ControleListe::Vide() {
    items_.clear();
    selection_.clear();
    index_ = -1;
    Signale();
}

void ControleListe::DefinitSelectionne(int index, bool selectionne) {
    if (index < 0 || index >= NbItems()) throw ErreurVB(kValeurIncorrecte);
    if (selection_[index] == selectionne) return;
    // Only selecting clears the other flags; unselecting touches its own item alone.
    if (selectionne && !multiSelection_) selection_.fill(false);
    selection_[index] = selectionne;
    index_ = index;
    Signale();
    if (SurClick) SurClick();
}

void ControleOptions::Definit(int index) {
    // -1 is refused too, so once a button is set the group cannot return to none.
    if (index < 0 || index >= nombre_)
        throw ErreurVB(kElementInexistant, QStringLiteral("Control array element does not exist"));
    if (index == choisi_) return;
    choisi_ = index;
    Signale();
    if (SurClick) SurClick(index);
}

void ControleOptions::DefinitActiveElement(int index, bool active) {
    if (index < 0 || index >= nombre_)
        throw ErreurVB(kElementInexistant, QStringLiteral("Control array element does not exist"));
    // Besides avoiding a needless signal, this keeps each index in inactifs_ at most once.
    if (ActiveElement(index) == active) return;
    if (active)
        inactifs_.removeAll(index);
    else
        inactifs_.append(index);
    Signale();
}
