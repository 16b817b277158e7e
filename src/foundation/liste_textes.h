#pragma once
// A list of text lines shown by a list view: the log buffer, the incident list, the monitoring list.

#include <QAbstractListModel>
#include <QStringList>

class ListeTextes : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int NbItems() const { return static_cast<int>(lignes_.size()); }
    const QString& Item(int index) const { return lignes_.at(index); }
    const QStringList& Items() const { return lignes_; }
    void Vide();
    void Ajoute(const QString& ligne);
    void InsereEnTete(const QString& ligne);
    // Removes the first n lines (a writer that has saved them).
    void RetireDebut(int n);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList lignes_;
};
