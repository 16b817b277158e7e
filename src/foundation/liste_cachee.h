#pragma once
// A hidden list box kept as a plain object: the lookup lists and working lists of the main window. A
// sorted list keeps its items in ascending order of their text without regard to case (an item equal
// to others lands after the last of them); an unsorted one keeps the order of adding. The exact search
// finds a whole item without regard to case through a case-folded index, so that a lookup costs the
// same in a list of ten items or of a hundred thousand.

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class ListeCachee {
public:
    explicit ListeCachee(bool triee = false) : triee_(triee) {}

    bool Triee() const { return triee_; }
    int NbItems() const { return static_cast<int>(items_.size()); }
    // The item at the index, empty outside the list.
    QString Item(int index) const { return items_.value(index); }
    const QStringList& Items() const { return items_; }

    // Adds the item in its place (sorted) or at the end; returns its index.
    int Ajoute(const QString& item);
    // Removes the item at the index; an index outside the list is refused with error 5.
    void Retire(int index);
    void Vide();

    // Index of the first item equal to the text as a whole, without regard to case; -1 when none.
    int Trouve(const QString& texte) const;

    // Changes with every change of the items (one count for all lists, so that a list assigned from
    // another shows that one's): what a reader keeps from them holds while it stays the same.
    uint64_t Revision() const { return revision_; }

private:
    void Indexe() const;

    bool triee_;
    QStringList items_;
    // Case-folded item -> index of its first occurrence; rebuilt when an insertion or a removal moved
    // items (a sorted list searches by halves and needs none).
    mutable QHash<QString, int> index_;
    mutable bool indexAJour_ = true;
    uint64_t revision_ = 0;
};
