#pragma once
// The rows of a song list as its window owns them: per row the item text and its sub-items (column 0 is
// the item text, column n sub-item n), a sort key behind any cell that does not sort by its text (a
// date shown "dd/MM/yyyy" sorts by its "yyyymmdd" key), and one text colour for the whole row. The view
// shows it as a report (a header per column).
//
// Sorting follows the list control's own: once a column and an order are chosen, sorting stays on and
// every later row takes its place (rows that sort equal keep the order they came in).
//
// Inside a batch (a fill, while the list is not drawn) the rows are added at the end and shown to the
// view only when the batch ends (or when the view's rows are asked for): then, with sorting on, they are
// put in place in one merge. A fill of ten thousand rows thus neither moves the list nor lays the view
// out ten thousand times. The model's own readers (NbLignes, Texte) see every row at once.

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct ColonneListe {
    QString entete;
    int32_t largeur = 0; // twips, as designed
    Qt::Alignment alignement = Qt::AlignLeft;
};

class ModeleListeMorceaux : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleListeMorceaux(std::vector<ColonneListe> colonnes, QObject* parent = nullptr);

    int NbColonnes() const { return static_cast<int>(colonnes_.size()); }
    const ColonneListe& Colonne(int colonne) const { return colonnes_.at(static_cast<size_t>(colonne)); }
    void DefinitEntete(int colonne, const QString& texte);

    int NbLignes() const { return static_cast<int>(lignes_.size()); }
    // Adds a row: its cells from column 0 on (missing ones empty), and the sort keys of the cells that
    // have one (an empty key: the cell sorts by its text). Returns nothing: with sorting on, the row's
    // place is known only once the rows are read in order.
    void Ajoute(const QStringList& cellules, const QStringList& clesTri = {});
    void Vide();

    // A cell of the row at a place in the list's order; empty outside the list.
    QString Texte(int ligne, int colonne) const;
    void DefinitTexte(int ligne, int colonne, const QString& texte);
    // The row's text colour (BGR), nothing for the list's own text colour.
    std::optional<uint32_t> Couleur(int ligne) const;
    void DefinitCouleur(int ligne, std::optional<uint32_t> couleur);
    // Every row's colour from its cell in the column (nothing: the row keeps its own), the rows read as
    // they are stored rather than in the list's order, and the view told once: a list of ten thousand
    // rows is coloured without a copy of its cells or a jump through its memory at each row.
    void DefinitCouleurs(int colonne,
                         const std::function<std::optional<uint32_t>(const QString&)>& couleurDe);
    // The first row, in the list's order, whose cell in the column is the text; -1 when none.
    int TrouveLigne(int colonne, const QString& texte) const;

    // A batch of additions; batches nest, the outermost end shows the rows and puts them in place.
    void DebutLot();
    void FinLot();
    // The rows added in the batch so far shown to the view (they wait for their place until its end).
    void Annonce();

    // Sorts on the column in the order, and keeps every later row in its place.
    void Trie(int colonne, Qt::SortOrder ordre);
    // Sorting off: later rows stay in the order they are added (the rows already there keep theirs).
    void ArreteTri() {
        triee_ = false;
        enAttente_ = 0;
    }
    bool Triee() const { return triee_; }
    int ColonneTri() const { return colonneTri_; }
    Qt::SortOrder OrdreTri() const { return sens_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr qsizetype CaracteresTete = 16;
    using TeteTri = std::array<uint64_t, CaracteresTete / 4>;
    // The order of two keys told by their first characters and lengths alone, nothing when only their
    // whole folded texts can tell it.
    static std::optional<int> OrdreParTete(const TeteTri& a, qsizetype longueurA, const TeteTri& b,
                                           qsizetype longueurB);
    struct Ligne {
        QStringList cellules;
        QStringList cles;
        std::optional<uint32_t> couleur;
        // For the sort key of the column pliePour (-1: none yet), made once a row, not at each of a
        // sort's comparisons: its first sixteen characters case-folded as a case-blind comparison folds
        // them, four to a number, compared first (nearly all keys differ there, and two keys of sixteen
        // characters or fewer are told apart by them and their lengths); the whole key folded only for
        // a longer key whose first sixteen are those of another (plieFaite). surrogates: the key holds a
        // character outside the basic plane, which the comparison folds whole: compared as it is.
        mutable TeteTri tete{};
        mutable qsizetype longueur = 0;
        mutable int pliePour = -1;
        mutable bool surrogates = false;
        mutable bool plieFaite = false;
        mutable QString plie;
    };
    // The row at a place of the list's order, nullptr outside the list.
    const Ligne* LigneA(int ligne) const;
    Ligne* LigneA(int ligne);
    // Puts the waiting rows in their places (one merge) and tells the view.
    void MetEnPlace();
    // Reorders the places by a new order of them, moving the view's persistent indexes along.
    void Reordonne(std::vector<int> nouvelOrdre);
    const QString& CleDeTri(int index) const;
    const Ligne& LignePliee(int index) const;
    const QString& CleEntierePliee(int index) const;
    // A row's place in a sort: its key's first characters beside its index.
    struct PlaceTri {
        TeteTri tete;
        qsizetype longueur;
        int index;
        bool surrogates;
    };
    std::vector<PlaceTri> PlacesTri();
    bool AvantPlace(const PlaceTri& a, const PlaceTri& b) const;
    // The rows' indices in the sorted order; the places' buffer kept for the next sort.
    std::vector<int> Indices(std::vector<PlaceTri>&& places);
    bool AvantTri(int a, int b) const;

    std::vector<ColonneListe> colonnes_;
    // The rows as they came, and their places: ordre_[row shown] = index in lignes_. The last
    // enAttente_ places are rows added with sorting on that have not been merged in yet.
    std::vector<Ligne> lignes_;
    std::vector<int> ordre_;
    int enAttente_ = 0;
    // Rows the view has been told of: the first `annoncees_` places (all of them outside a batch).
    int annoncees_ = 0;
    int lots_ = 0;
    bool triee_ = false;
    int colonneTri_ = 0;
    Qt::SortOrder sens_ = Qt::AscendingOrder;
    std::vector<PlaceTri> places_;
};
