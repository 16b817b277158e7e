/*
 * Holds text lines as a flat Qt list model. Each change to lignes_ runs between the matching begin
 * and end calls, so attached views and their selections follow it.
 */
#include "foundation/liste_textes.h"

void ListeTextes::Vide() {
    if (lignes_.isEmpty())
        return;
    beginResetModel();
    lignes_.clear();
    endResetModel();
}

void ListeTextes::Ajoute(const QString& ligne) {
    const int n = NbItems();
    beginInsertRows(QModelIndex(), n, n);
    lignes_.append(ligne);
    endInsertRows();
}

void ListeTextes::InsereEnTete(const QString& ligne) {
    beginInsertRows(QModelIndex(), 0, 0);
    lignes_.prepend(ligne);
    endInsertRows();
}

void ListeTextes::RetireDebut(int n) {
    // Asking for 5 of 3 lines removes rows 0 to 2; zero or less stops here, as Qt needs a
    // non-empty row range.
    n = std::min(n, NbItems());
    if (n <= 0)
        return;
    beginRemoveRows(QModelIndex(), 0, n - 1);
    lignes_.erase(lignes_.begin(), lignes_.begin() + n);
    endRemoveRows();
}

int ListeTextes::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NbItems(); }

QVariant ListeTextes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= NbItems() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return lignes_.at(index.row());
}
