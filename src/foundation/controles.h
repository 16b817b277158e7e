#pragma once
// The controls of a window kept as plain values. The settings window's controls are the program's live
// settings store: other subsystems read them whether the window is shown or not, and setting one from
// code runs its change event exactly as the operator's action would. A window shows and edits these
// objects through the bindings of liaisons.h; it does not own them.
//
// As with the desktop controls they stand for, an event runs only when the value really changes: a box
// set to the value it already holds runs nothing.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Controle : public QObject {
    Q_OBJECT
public:
    bool Active() const { return active_; }
    void DefinitActive(bool active);
    bool Visible() const { return visible_; }
    void DefinitVisible(bool visible);

signals:
    // Any change of value, list or state: windows showing the control refresh.
    void EtatChange();

protected:
    void Signale() { emit EtatChange(); }

private:
    bool active_ = true;
    bool visible_ = true;
};

// A check box: 0 cleared, 1 ticked, 2 grey. Its event is the click.
class ControleCase : public Controle {
    Q_OBJECT
public:
    int Valeur() const { return valeur_; }
    bool Cochee() const { return valeur_ == 1; }
    // A value other than 0, 1 or 2 is refused with error 380.
    void DefinitValeur(int valeur);
    std::function<void()> SurClick;

private:
    int valeur_ = 0;
};

// A text box. Its event is the change of text.
class ControleTexte : public Controle {
    Q_OBJECT
public:
    const QString& Texte() const { return texte_; }
    void DefinitTexte(const QString& texte);
    bool Masque = false; // a password field: its text is never shown
    std::function<void()> SurChange;

private:
    QString texte_;
};

// A combo box: a list of items, the position chosen (-1 none) and its text. A drop-down list takes
// only texts of its items; an editable combo takes any text. Its event is the click (a new position).
class ControleCombo : public Controle {
    Q_OBJECT
public:
    explicit ControleCombo(bool editable = false) : editable_(editable) {}
    void DefinitEditable(bool editable) { editable_ = editable; }

    const QStringList& Items() const { return items_; }
    int NbItems() const { return static_cast<int>(items_.size()); }
    QString Item(int index) const { return items_.value(index); }
    void AjouteItem(const QString& item);
    void Vide();
    // Data attached to each item (an item's number), 0 by default.
    int ItemData(int index) const { return donnees_.value(index); }
    void DefinitItemData(int index, int donnee);

    int ListIndex() const { return index_; }
    // A position outside -1 .. count-1 is refused with error 380.
    void DefinitListIndex(int index);
    QString Texte() const;
    // A drop-down list selects the first item of that text (without regard to case) and refuses any
    // other text with error 383; an editable combo keeps the text.
    void DefinitTexte(const QString& texte);
    std::function<void()> SurClick;

private:
    bool editable_;
    QStringList items_;
    QVector<int> donnees_;
    int index_ = -1;
    QString texteLibre_;
};

// A list box whose items each carry a selected flag. Its event is the click, raised when a flag changes.
// A multi-select list (the behaviour options) ticks its items one by one; a list without it (a link's
// log) holds one selected item at most, and selecting one leaves the others unselected.
class ControleListe : public Controle {
    Q_OBJECT
public:
    explicit ControleListe(bool multiSelection = true) : multiSelection_(multiSelection) {}
    bool MultiSelection() const { return multiSelection_; }
    const QStringList& Items() const { return items_; }
    int NbItems() const { return static_cast<int>(items_.size()); }
    QString Item(int index) const { return items_.value(index); }
    void AjouteItem(const QString& item);
    void Vide();

    bool Selectionne(int index) const { return selection_.value(index, false); }
    // An index outside the list is refused with error 380.
    void DefinitSelectionne(int index, bool selectionne);
    // The item the click concerns (the last one changed).
    int ListIndex() const { return index_; }
    std::function<void()> SurClick;

private:
    bool multiSelection_;
    QStringList items_;
    QVector<bool> selection_;
    int index_ = -1;
};

// A group of option buttons: at most one is set. Setting one runs that button's click with its index.
class ControleOptions : public Controle {
    Q_OBJECT
public:
    explicit ControleOptions(int nombre = 0) : nombre_(nombre) {}
    void DefinitNombre(int nombre) { nombre_ = nombre; }
    int Nombre() const { return nombre_; }
    // The button set, -1 none.
    int Choisi() const { return choisi_; }
    bool Valeur(int index) const { return choisi_ == index; }
    // An index outside the group is refused with error 340 (no such control element).
    void Definit(int index);
    // One button enabled or not (all are at first); the group's own state comes on top. An index
    // outside the group is refused with error 340.
    bool ActiveElement(int index) const { return !inactifs_.contains(index); }
    void DefinitActiveElement(int index, bool active);
    std::function<void(int index)> SurClick;

private:
    int nombre_;
    int choisi_ = -1;
    QVector<int> inactifs_;
};
