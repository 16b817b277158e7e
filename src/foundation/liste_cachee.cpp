#include "foundation/liste_cachee.h"

#include "foundation/erreurs.h"

#include <algorithm>

namespace {

// Every change of any list takes the next number: two lists, or a list and a copy made of another,
// never show the same revision with different items.
uint64_t derniereRevision = 0;

bool Avant(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

int ListeCachee::Ajoute(const QString& item) {
    revision_ = ++derniereRevision;
    if (!triee_) {
        items_.append(item);
        const int dernier = static_cast<int>(items_.size()) - 1;
        // An earlier equal item keeps the index: the search finds the first one.
        if (indexAJour_) {
            const QString cle = item.toCaseFolded();
            if (!index_.contains(cle)) index_.insert(cle, dernier);
        }
        return dernier;
    }
    // After the last item that does not sort after it: equal items keep the order they came in.
    const auto place = std::upper_bound(items_.begin(), items_.end(), item, Avant);
    const auto index = static_cast<int>(place - items_.begin());
    items_.insert(index, item);
    return index;
}

void ListeCachee::Retire(int index) {
    if (index < 0 || index >= items_.size()) throw ErreurVB(NumErreur::AppelInvalide);
    revision_ = ++derniereRevision;
    items_.removeAt(index);
    indexAJour_ = false;
}

void ListeCachee::Vide() {
    revision_ = ++derniereRevision;
    items_.clear();
    index_.clear();
    indexAJour_ = true;
}

int ListeCachee::Trouve(const QString& texte) const {
    if (triee_) {
        const auto place = std::lower_bound(items_.cbegin(), items_.cend(), texte, Avant);
        if (place == items_.cend() || place->compare(texte, Qt::CaseInsensitive) != 0) return -1;
        return static_cast<int>(place - items_.cbegin());
    }
    if (!indexAJour_) Indexe();
    return index_.value(texte.toCaseFolded(), -1);
}

void ListeCachee::Indexe() const {
    index_.clear();
    index_.reserve(items_.size());
    // From the last to the first, so that the first of equal items is the one kept.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
        index_.insert(items_[i].toCaseFolded(), i);
    indexAJour_ = true;
}
