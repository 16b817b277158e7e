#include "song_lists/modele_liste_morceaux.h"

#include "foundation/cession.h"

#include <QColor>
#include <algorithm>
#include <memory>

namespace {

QColor CouleurBGR(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

ModeleListeMorceaux::ModeleListeMorceaux(std::vector<ColonneListe> colonnes, QObject* parent)
    : QAbstractTableModel(parent), colonnes_(std::move(colonnes)) {}

void ModeleListeMorceaux::DefinitEntete(int colonne, const QString& texte) {
    if (colonne < 0 || colonne >= NbColonnes()) return;
    colonnes_[static_cast<size_t>(colonne)].entete = texte;
    emit headerDataChanged(Qt::Horizontal, colonne, colonne);
}

void ModeleListeMorceaux::Ajoute(const QStringList& cellules, const QStringList& clesTri) {
    Ligne l;
    l.cellules = cellules;
    l.cles = clesTri;
    while (l.cellules.size() < NbColonnes())
        l.cellules.append(QString());
    lignes_.push_back(std::move(l));
    const int index = static_cast<int>(lignes_.size()) - 1;
    if (lots_ > 0) {
        // Shown to the view at the batch's end; with sorting on, put in place then, by the first
        // characters of its key taken now, while the row's texts are at hand.
        ordre_.push_back(index);
        if (triee_) {
            ++enAttente_;
            LignePliee(index);
        }
        return;
    }
    int place = static_cast<int>(ordre_.size());
    if (triee_) {
        // Outside a batch the row goes straight to its place: after every row that does not sort after it.
        const auto apres = std::upper_bound(ordre_.begin(), ordre_.end(), index,
                                            [this](int a, int b) { return AvantTri(a, b); });
        place = static_cast<int>(apres - ordre_.begin());
    }
    beginInsertRows(QModelIndex(), place, place);
    ordre_.insert(ordre_.begin() + place, index);
    ++annoncees_;
    endInsertRows();
}

void ModeleListeMorceaux::Annonce() {
    const int total = static_cast<int>(ordre_.size());
    if (annoncees_ >= total) return;
    beginInsertRows(QModelIndex(), annoncees_, total - 1);
    annoncees_ = total;
    endInsertRows();
}

void ModeleListeMorceaux::Vide() {
    beginResetModel();
    // The rows of the last fill are freed once the program is idle, not while the next fill is waited
    // for: ten thousand rows are a hundred thousand texts.
    if (!lignes_.empty()) {
        auto anciennes = std::make_shared<std::vector<Ligne>>(std::move(lignes_));
        lignes_ = std::vector<Ligne>();
        lignes_.reserve(anciennes->size());
        AuRepos([anciennes] { anciennes->clear(); });
    }
    ordre_.clear();
    enAttente_ = 0;
    annoncees_ = 0;
    endResetModel();
}

const ModeleListeMorceaux::Ligne* ModeleListeMorceaux::LigneA(int ligne) const {
    if (ligne < 0 || ligne >= static_cast<int>(ordre_.size())) return nullptr;
    return &lignes_[static_cast<size_t>(ordre_[static_cast<size_t>(ligne)])];
}

ModeleListeMorceaux::Ligne* ModeleListeMorceaux::LigneA(int ligne) {
    return const_cast<Ligne*>(std::as_const(*this).LigneA(ligne));
}

QString ModeleListeMorceaux::Texte(int ligne, int colonne) const {
    const Ligne* l = LigneA(ligne);
    return l ? l->cellules.value(colonne) : QString();
}

void ModeleListeMorceaux::DefinitTexte(int ligne, int colonne, const QString& texte) {
    Ligne* l = LigneA(ligne);
    if (!l || colonne < 0 || colonne >= NbColonnes()) return;
    l->cellules[colonne] = texte;
    // The cell now sorts by its new text.
    if (colonne < l->cles.size()) l->cles[colonne].clear();
    l->pliePour = -1;
    if (ligne < annoncees_) emit dataChanged(index(ligne, colonne), index(ligne, colonne));
}

std::optional<uint32_t> ModeleListeMorceaux::Couleur(int ligne) const {
    const Ligne* l = LigneA(ligne);
    return l ? l->couleur : std::nullopt;
}

void ModeleListeMorceaux::DefinitCouleur(int ligne, std::optional<uint32_t> couleur) {
    Ligne* l = LigneA(ligne);
    if (!l || l->couleur == couleur) return;
    l->couleur = couleur;
    if (ligne < annoncees_)
        emit dataChanged(index(ligne, 0), index(ligne, NbColonnes() - 1), {Qt::ForegroundRole});
}

void ModeleListeMorceaux::DefinitCouleurs(
    int colonne, const std::function<std::optional<uint32_t>(const QString&)>& couleurDe) {
    if (colonne < 0 || colonne >= NbColonnes()) return;
    bool change = false;
    for (Ligne& l : lignes_) {
        const std::optional<uint32_t> couleur = couleurDe(l.cellules.at(colonne));
        if (!couleur || l.couleur == couleur) continue;
        l.couleur = couleur;
        change = true;
    }
    if (change && annoncees_ > 0)
        emit dataChanged(index(0, 0), index(annoncees_ - 1, NbColonnes() - 1), {Qt::ForegroundRole});
}

int ModeleListeMorceaux::TrouveLigne(int colonne, const QString& texte) const {
    for (int ligne = 0; ligne < NbLignes(); ++ligne)
        if (Texte(ligne, colonne) == texte) return ligne;
    return -1;
}

void ModeleListeMorceaux::DebutLot() {
    ++lots_;
}

void ModeleListeMorceaux::FinLot() {
    if (lots_ == 0 || --lots_ > 0) return;
    Annonce();
    MetEnPlace();
}

const QString& ModeleListeMorceaux::CleDeTri(int index) const {
    const Ligne& l = lignes_[static_cast<size_t>(index)];
    if (colonneTri_ < l.cles.size() && !l.cles[colonneTri_].isEmpty()) return l.cles[colonneTri_];
    static const QString vide;
    return colonneTri_ < l.cellules.size() ? l.cellules[colonneTri_] : vide;
}

namespace {

// A character as a case-blind comparison folds it: ASCII to its small letters, the rest through Qt's
// table.
char16_t Plie(char16_t u) {
    if (u < 0x80) return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return static_cast<char16_t>(QChar::toCaseFolded(char32_t(u)));
}

} // namespace

const ModeleListeMorceaux::Ligne& ModeleListeMorceaux::LignePliee(int index) const {
    const Ligne& l = lignes_[static_cast<size_t>(index)];
    if (l.pliePour == colonneTri_) return l;
    const QString& cle = CleDeTri(index);
    l.surrogates = std::any_of(cle.cbegin(), cle.cend(), [](QChar c) { return c.isSurrogate(); });
    l.longueur = cle.size();
    for (size_t mot = 0; mot < l.tete.size(); ++mot) {
        l.tete[mot] = 0;
        for (qsizetype i = qsizetype(4 * mot); i < qsizetype(4 * mot + 4); ++i)
            l.tete[mot] = (l.tete[mot] << 16) | (i < cle.size() ? Plie(cle[i].unicode()) : 0u);
    }
    l.plieFaite = false;
    l.pliePour = colonneTri_;
    return l;
}

const QString& ModeleListeMorceaux::CleEntierePliee(int index) const {
    const Ligne& l = LignePliee(index);
    if (l.plieFaite) return l.plie;
    const QString& cle = CleDeTri(index);
    l.plie = QString(cle.size(), Qt::Uninitialized);
    QChar* d = l.plie.data();
    for (QChar c : cle)
        *d++ = QChar(Plie(c.unicode()));
    l.plieFaite = true;
    return l.plie;
}

std::optional<int> ModeleListeMorceaux::OrdreParTete(const TeteTri& a, qsizetype longueurA, const TeteTri& b,
                                                     qsizetype longueurB) {
    // A key that ends within the first characters counts as followed by zeros there.
    if (a != b) return a < b ? -1 : 1;
    // The same first characters: two keys no longer than them are the same but for what one has more.
    if (longueurA > CaracteresTete || longueurB > CaracteresTete) return std::nullopt;
    return longueurA < longueurB ? -1 : longueurA > longueurB ? 1 : 0;
}

bool ModeleListeMorceaux::AvantTri(int a, int b) const {
    // Compared as QString::compare compares without regard to case: each character folded, then in
    // order of code; a key with a character outside the basic plane goes through that comparison itself.
    const Ligne& la = LignePliee(a);
    const Ligne& lb = LignePliee(b);
    // Keys whose first characters differ are ordered by them (OrdreParTete).
    int c = 0;
    if (la.surrogates || lb.surrogates)
        c = CleDeTri(a).compare(CleDeTri(b), Qt::CaseInsensitive);
    else if (const auto ordre = OrdreParTete(la.tete, la.longueur, lb.tete, lb.longueur))
        c = *ordre;
    else
        c = CleEntierePliee(a).compare(CleEntierePliee(b), Qt::CaseSensitive);
    return sens_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

std::vector<ModeleListeMorceaux::PlaceTri> ModeleListeMorceaux::PlacesTri() {
    // The buffer of the last sort taken again: a list of ten thousand rows is not given new pages at
    // each fill.
    std::vector<PlaceTri> places = std::move(places_);
    places.clear();
    places.reserve(ordre_.size());
    for (const int index : ordre_) {
        const Ligne& l = LignePliee(index);
        places.push_back({l.tete, l.longueur, index, l.surrogates});
    }
    return places;
}

bool ModeleListeMorceaux::AvantPlace(const PlaceTri& a, const PlaceTri& b) const {
    if (!a.surrogates && !b.surrogates)
        if (const auto ordre = OrdreParTete(a.tete, a.longueur, b.tete, b.longueur))
            return sens_ == Qt::AscendingOrder ? *ordre < 0 : *ordre > 0;
    return AvantTri(a.index, b.index);
}

void ModeleListeMorceaux::Trie(int colonne, Qt::SortOrder ordre) {
    Annonce();
    colonneTri_ = std::clamp(colonne, 0, std::max(0, NbColonnes() - 1));
    sens_ = ordre;
    triee_ = true;
    enAttente_ = 0;
    std::vector<PlaceTri> places = PlacesTri();
    std::stable_sort(places.begin(), places.end(),
                     [this](const PlaceTri& a, const PlaceTri& b) { return AvantPlace(a, b); });
    Reordonne(Indices(std::move(places)));
}

void ModeleListeMorceaux::MetEnPlace() {
    if (enAttente_ <= 0) return;
    // Sorted side by side with the first characters of their keys: the comparisons seldom reach the rows.
    std::vector<PlaceTri> places = PlacesTri();
    const auto milieu = places.end() - enAttente_;
    const auto avant = [this](const PlaceTri& a, const PlaceTri& b) { return AvantPlace(a, b); };
    std::stable_sort(milieu, places.end(), avant);
    std::inplace_merge(places.begin(), milieu, places.end(), avant);
    enAttente_ = 0;
    Reordonne(Indices(std::move(places)));
}

std::vector<int> ModeleListeMorceaux::Indices(std::vector<PlaceTri>&& places) {
    std::vector<int> indices;
    indices.reserve(places.size());
    for (const PlaceTri& p : places)
        indices.push_back(p.index);
    places_ = std::move(places);
    return indices;
}

void ModeleListeMorceaux::Reordonne(std::vector<int> nouvelOrdre) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Where each row goes: the view's selection and current row follow their rows.
    std::vector<int> place(lignes_.size());
    for (size_t i = 0; i < nouvelOrdre.size(); ++i)
        place[static_cast<size_t>(nouvelOrdre[i])] = static_cast<int>(i);
    const QModelIndexList anciens = persistentIndexList();
    QModelIndexList nouveaux;
    nouveaux.reserve(anciens.size());
    for (const QModelIndex& i : anciens)
        nouveaux << index(place[static_cast<size_t>(ordre_[static_cast<size_t>(i.row())])], i.column());
    ordre_ = std::move(nouvelOrdre);
    changePersistentIndexList(anciens, nouveaux);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ModeleListeMorceaux::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : annoncees_;
}

int ModeleListeMorceaux::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NbColonnes();
}

QVariant ModeleListeMorceaux::data(const QModelIndex& index, int role) const {
    const Ligne* l = index.row() < annoncees_ ? LigneA(index.row()) : nullptr;
    if (!l) return {};
    switch (role) {
    case Qt::DisplayRole:
        return l->cellules.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Colonne(index.column()).alignement | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (l->couleur) return CouleurBGR(*l->couleur);
        return {};
    default:
        return {};
    }
}

QVariant ModeleListeMorceaux::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= NbColonnes()) return {};
    if (role == Qt::DisplayRole) return Colonne(section).entete;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Colonne(section).alignement | Qt::AlignVCenter);
    return {};
}
