// The song list's rows: sorting by a cell's text or by its sort key, equal rows in the order they came,
// rows added later put in their places (one by one, or in one merge at a batch's end), the view's
// current row following its row, and the row colour.

#include "song_lists/modele_liste_morceaux.h"

#include <QColor>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {

ModeleListeMorceaux Modele() {
    return ModeleListeMorceaux({{"Titre", 2000}, {"Date", 1440}});
}

QStringList Colonne(const ModeleListeMorceaux& m, int colonne) {
    QStringList textes;
    for (int l = 0; l < m.NbLignes(); ++l)
        textes << m.Texte(l, colonne);
    return textes;
}

TEST(ModeleListeMorceaux, RowsComeInTheOrderAddedUntilSorted) {
    auto m = Modele();
    m.Ajoute({"b"});
    m.Ajoute({"A", "x"});
    m.Ajoute({"c"});
    EXPECT_EQ(Colonne(m, 0), (QStringList{"b", "A", "c"}));
    EXPECT_EQ(Colonne(m, 1), (QStringList{"", "x", ""})) << "missing cells are empty";
    EXPECT_FALSE(m.Triee());
}

TEST(ModeleListeMorceaux, SortingIsByTextWithoutRegardToCaseOrByTheCellsKey) {
    auto m = Modele();
    m.Ajoute({"b", "02/01/2016"}, {{}, "20160102"});
    m.Ajoute({"B", "31/12/2015"}, {{}, "20151231"});
    m.Ajoute({"a", "01/12/2016"}, {{}, "20161201"});
    m.Trie(0, Qt::AscendingOrder);
    EXPECT_EQ(Colonne(m, 0), (QStringList{"a", "b", "B"})) << "equal texts in the order they came";
    m.Trie(0, Qt::DescendingOrder);
    EXPECT_EQ(Colonne(m, 0), (QStringList{"b", "B", "a"}));
    m.Trie(1, Qt::AscendingOrder);
    EXPECT_EQ(Colonne(m, 1), (QStringList{"31/12/2015", "02/01/2016", "01/12/2016"}));
}

// Texts whose letters fold in odd ways (sharp s, dotted and dotless i, the Kelvin sign, micro and mu,
// letters outside the basic plane, a text rewritten after the sort), and long texts that differ only
// after their first characters or by their length, take the order that a stable sort by QString's
// comparison without regard to case gives them.
TEST(ModeleListeMorceaux, SortingWithoutCaseIsQStringsOwnComparison) {
    const QStringList textes = {
        QStringLiteral("straße"), QStringLiteral("STRASSE"), QStringLiteral("İstanbul"),
        QStringLiteral("istanbul"), QStringLiteral("ıtır"), QString(QChar(0x212A)) + "elvin",
        QStringLiteral("kelvin"), QStringLiteral("µs"), QStringLiteral("Μs"), QStringLiteral("μs"),
        QString::fromUcs4(U"\U00010400x"), QString::fromUcs4(U"\U00010428X"), QStringLiteral("Ébène"),
        QStringLiteral("ebene"), QStringLiteral("e"), QString(), QStringLiteral("Z"), QStringLiteral("z"),
        // Long keys alike in their first sixteen characters, or up to them.
        QStringLiteral("Nodata city heart blue"), QStringLiteral("NODATA CITY HEART Blue"),
        QStringLiteral("nodata city hearT"), QStringLiteral("nodata city hear"),
        QStringLiteral("Nodata city heartbeat"), QStringLiteral("Nodata city heart"),
        QStringLiteral("NODATA CITY HEA"), QStringLiteral("e") + QChar(0),
        QStringLiteral("e") + QChar(0) + QStringLiteral("0123456789abcdefg")};
    for (const Qt::SortOrder ordre : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        auto m = Modele();
        for (const QString& t : textes)
            m.Ajoute({t});
        m.DefinitTexte(0, 0, QStringLiteral("STRAẞE"));
        m.Trie(0, ordre);
        QStringList attendu = textes;
        attendu[0] = QStringLiteral("STRAẞE");
        std::stable_sort(attendu.begin(), attendu.end(), [ordre](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return ordre == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        EXPECT_EQ(Colonne(m, 0), attendu) << ordre;
    }
}

TEST(ModeleListeMorceaux, OnceSortedEveryNewRowTakesItsPlace) {
    auto m = Modele();
    m.Trie(0, Qt::AscendingOrder);
    for (const char* t : {"m", "c", "x", "C", "a"})
        m.Ajoute({QString::fromLatin1(t)});
    EXPECT_EQ(Colonne(m, 0), (QStringList{"a", "c", "C", "m", "x"}));
    // In a batch the rows wait at the end and are merged in when it ends.
    m.DebutLot();
    for (const char* t : {"d", "b", "c"})
        m.Ajoute({QString::fromLatin1(t)});
    m.DebutLot();
    m.FinLot();
    EXPECT_EQ(Colonne(m, 0), (QStringList{"a", "c", "C", "m", "x", "d", "b", "c"}));
    m.FinLot();
    EXPECT_EQ(Colonne(m, 0), (QStringList{"a", "b", "c", "C", "c", "d", "m", "x"}));
}

TEST(ModeleListeMorceaux, TheViewsCurrentRowFollowsItsRow) {
    auto m = Modele();
    for (const char* t : {"c", "a", "b"})
        m.Ajoute({QString::fromLatin1(t)});
    QItemSelectionModel selection(&m);
    selection.setCurrentIndex(m.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m.Trie(0, Qt::AscendingOrder);
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_TRUE(selection.isRowSelected(2, {}));
    EXPECT_EQ(m.Texte(selection.currentIndex().row(), 0), "c");
}

TEST(ModeleListeMorceaux, CellsAreFoundAndRewrittenAndRowsColoured) {
    auto m = Modele();
    m.Ajoute({"a", "x"});
    m.Ajoute({"b", "y"});
    m.Ajoute({"c", "y"});
    EXPECT_EQ(m.TrouveLigne(1, "y"), 1);
    EXPECT_EQ(m.TrouveLigne(1, "z"), -1);
    m.DefinitTexte(1, 1, "z");
    EXPECT_EQ(m.TrouveLigne(1, "y"), 2);
    m.DefinitCouleur(2, 0x0000FFu);
    EXPECT_EQ(m.data(m.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m.Texte(5, 0), QString());
    m.DefinitEntete(0, "Titre (3)");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Titre (3)");
    m.Vide();
    EXPECT_EQ(m.NbLignes(), 0);
}

// The colours of a sorted list set from each row's cell: a row whose cell gives none keeps its own, and
// the view hears of it once for the whole list.
TEST(ModeleListeMorceaux, RowsAreColouredFromTheirCellAndTheViewToldOnce) {
    auto m = Modele();
    for (const char* t : {"c", "a", "d", "b"})
        m.Ajoute({QString::fromLatin1(t), t[0] < 'c' ? "J" : "M"});
    m.Trie(0, Qt::DescendingOrder);
    m.DefinitCouleur(0, 0x00FF00u); // "d"
    int annonces = 0;
    QObject::connect(&m, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& debut, const QModelIndex& fin, const QList<int>& roles) {
                         ++annonces;
                         EXPECT_EQ(debut, m.index(0, 0));
                         EXPECT_EQ(fin, m.index(3, 1));
                         EXPECT_EQ(roles, QList<int>{Qt::ForegroundRole});
                     });
    m.DefinitCouleurs(1, [](const QString& nature) -> std::optional<uint32_t> {
        if (nature == "J") return 0x0000FFu;
        return std::nullopt;
    });
    EXPECT_EQ(annonces, 1);
    EXPECT_EQ(Colonne(m, 0), (QStringList{"d", "c", "b", "a"}));
    const std::vector<std::optional<uint32_t>> attendu = {0x00FF00u, std::nullopt, 0x0000FFu, 0x0000FFu};
    for (int l = 0; l < m.NbLignes(); ++l)
        EXPECT_EQ(m.Couleur(l), attendu[static_cast<size_t>(l)]) << l;
    m.DefinitCouleurs(1, [](const QString&) { return std::optional<uint32_t>(0x0000FFu); });
    EXPECT_EQ(annonces, 2);
    m.DefinitCouleurs(1, [](const QString&) { return std::optional<uint32_t>(0x0000FFu); });
    EXPECT_EQ(annonces, 2) << "nothing changed, nothing told";
}

} // namespace
