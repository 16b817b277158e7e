// A source item's songs listed in the song list: by category, by first artist, by date window counted on
// the test's clock (Monday 26 December 2016), with the songs the station's zones refuse left out; the
// finished list's header, widths and colours; the header clicks; the right click on a search list; a
// source item dropped on the song list.

#include "catalogue_listes.h"
#include "foundation/vb.h"
#include "main_window/menus_barre.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/voisins_listes.h"
#include "support/doublures.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

using namespace Listes;
using namespace FrmMain;

namespace {

// Checks the path from a chosen source item to a filled song list, by driving the panel's own
// handlers and reading back the rows, header, widths and colours. The fixture fills a catalogue
// whose songs each serve particular cases, and its helper picks a mode, chooses a source and runs
// the double click handler. The parameterised fixtures derive from it, so they list the same
// songs, and a song added in the set-up can change the counts expected by several tests. The
// clock, the colours and a replaced drag are set before the listing or drag that depends on them.
class Listage : public CatalogueListes {
protected:
    // Songs are added in an order that the category listings show again, so moving these calls
    // changes expected rows. Fields left out take defaults that the tests rely on: category 00001,
    // a creation date of 1 December 2016 and zones that station 1 accepts.
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        // Rock (00001): two songs, one refused on station 1 by its zones.
        AjouteMorceau({.code = "00000001", .titre = "Zebra", .artiste1 = "AR001"});
        // The second artist is AR001 on purpose: the song must appear under Rock with both names,
        // but not among the songs of AR001, which are chosen by first artist.
        AjouteMorceau({.code = "00000002", .titre = "Alpha", .artiste1 = "AR002", .artiste2 = "AR001"});
        AjouteMorceau({.code = "00000003", .titre = "Zone B", .artiste1 = "AR001", .zones = "N2222"});
        // This code is the highest of the songs later listed under "pop", yet the song is added
        // first, which lets the header test tell the order of adding from code order.
        AjouteMorceau({.code = "1A200001", .titre = "Mixte", .artiste1 = "AR001", .categorie = "00002"});
        AjouteMorceau(
            {.code = "JIN00001", .titre = "Top horaire", .artiste1 = "AR001", .categorie = "JIN01"});
        AjouteMorceau({.code = "PUB00001", .titre = "Annonce", .artiste1 = "AR001", .categorie = "PUB01"});
        // Dated songs (the other two dates of each far in the past).
        const std::pair<const char*, const char*> creations[] = {
            {"10000001", "20161226"}, {"10000002", "20161225"}, {"10000003", "20161224"},
            {"10000004", "20161223"}, {"10000005", "20161222"}, {"10000006", "        "}};
        // Modification and sound change are both set to 2015, so these six songs can enter a
        // window by creation date but not a recent one by either change. The last has a blank
        // creation date, which no date window may list.
        for (const auto& [code, date] : creations)
            AjouteMorceau({.code = code,
                           .titre = QStringLiteral("Date %1").arg(code),
                           .artiste1 = "AR009",
                           .categorie = "00006",
                           .creation = date,
                           .modification = "20150101",
                           .changementSon = "20150101"});
        // Of its three dates just the modification is recent, so it can appear under "Hier" in
        // mode 9 but not in mode 8 or 10.
        AjouteMorceau({.code = "10000007",
                       .titre = "Modifié hier",
                       .artiste1 = "AR009",
                       .categorie = "00006",
                       .creation = "20150101",
                       .modification = "20161225",
                       .changementSon = "20150101"});
        // The same arrangement for the sound's change: 24 December is its one recent date, so mode
        // 10 finds it and the other two date modes do not.
        AjouteMorceau({.code = "10000008",
                       .titre = "Son avant hier",
                       .artiste1 = "AR009",
                       .categorie = "00006",
                       .creation = "20150101",
                       .modification = "20150101",
                       .changementSon = "20161224"});
        // Created on the clock's own day, so its absence from "Ajourd'hui" comes from its zones
        // and not from its date.
        AjouteMorceau({.code = "10000009",
                       .titre = "Refusé",
                       .artiste1 = "AR009",
                       .categorie = "00006",
                       .creation = "20161226",
                       .zones = "N2222"});
        // Runs after the catalogue is filled, so that the panel starts from the records just
        // written. A test that adds a category later calls it again before choosing that category.
        ReInitData("FrmMain:InitGeneral");
    }
    // Calls the double click handler directly, without mouse events. A failed ASSERT here leaves
    // this helper but not the calling test, which goes on and checks whatever the list then holds.
    void Liste(int mode, const QString& source) {
        Selectionne(mode);
        ASSERT_TRUE(ChoisitSource(source)) << source.toStdString();
        ListViewNature_DblClick(0);
    }
    ListeMorceaux& Morceaux() { return PanneauDesListes()->Liste(0); }
};

TEST_F(Listage, ACategoryListsItsSongsTheStationMayUse) {
    Liste(1, "Rock");
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(Titres(), (QStringList{"Zebra", "Alpha"}));
    // The two artists of the second song are joined by " + " in the one column, first artist
    // first.
    EXPECT_EQ(Colonne(ColMorceau::Artiste), (QStringList{"Les Rois Mages", "Zoé Lune + Les Rois Mages"}));
    EXPECT_EQ(Colonne(ColMorceau::Duree), (QStringList{"  3:00", "  3:00"}));
    EXPECT_EQ(Colonne(ColMorceau::Creation), (QStringList{"01/12/2016", "01/12/2016"}));
    EXPECT_EQ(Entete(), "Titre (2)");
}

// The tree's activation lists the item's songs: Return on the chosen category as a double click on it,
// each once.
TEST_F(Listage, ReturnOnACategoryListsItsSongsAsADoubleClickDoes) {
    Selectionne(1);
    ASSERT_TRUE(ChoisitSource("Rock"));
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    sources->setFocus();
    // Press and release are both sent, so a handler on either one would run. The exact rows and
    // the count of 2 would show a listing done twice if it appended its songs.
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(sources, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(sources, &relache);
    QApplication::processEvents();
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(Entete(), "Titre (2)");

    // Moves to another source with a different song, so the rows checked below cannot be left over
    // from the Return above.
    Selectionne(2);
    ASSERT_TRUE(ChoisitSource("Jingles"));
    const QPointF ici = sources->visualItemRect(sources->currentItem()).center();
    const QPointF global = sources->viewport()->mapToGlobal(ici);
    // A real double click arrives as press, release, double click, release. The release events
    // report no button still down, and all four go to the viewport because the position is in its
    // coordinates.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent souris(type, ici, global, Qt::LeftButton,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(sources->viewport(), &souris);
    }
    QApplication::processEvents();
    EXPECT_EQ(Titres(), QStringList{"Top horaire"});
    EXPECT_EQ(Entete(), "Titre (1)");
}

// From the keyboard alone: the tree current on a category that nothing selected, as its first focus
// leaves it at the start and after a bank change; Return lists that category, and after the arrows the one
// they moved to.
TEST_F(Listage, ReturnListsTheCurrentCategoryThatNothingSelected) {
    Selectionne(1);
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    sources->clearSelection();
    QTreeWidgetItem* rock = nullptr;
    for (int i = 0; i < sources->topLevelItemCount(); ++i)
        if (sources->topLevelItem(i)->text(0) == u"Rock") rock = sources->topLevelItem(i);
    ASSERT_NE(rock, nullptr);
    // NoUpdate moves the current item without selecting it, which is the state wanted here;
    // setCurrentItem would normally select it as well and hide the case.
    sources->selectionModel()->setCurrentIndex(sources->indexFromItem(rock), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(sources->selectedItems().isEmpty());
    sources->setFocus();
    // Events are processed after each key, so work queued by one key is finished before the next
    // key or check.
    const auto touche = [&](Qt::Key cle, const QString& texte = {}) {
        QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
        QApplication::sendEvent(sources, &appui);
        QKeyEvent relache(QEvent::KeyRelease, cle, Qt::NoModifier, texte);
        QApplication::sendEvent(sources, &relache);
        QApplication::processEvents();
    };
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(Entete(), "Titre (2)");
    EXPECT_EQ(sources->selectedItems(), QList<QTreeWidgetItem*>{rock}) << "the listed item is the chosen one";

    // "Publicités", above "Rock" in the sorted list, holds one song.
    touche(Qt::Key_Up);
    QTreeWidgetItem* pub = sources->currentItem();
    ASSERT_EQ(pub->text(0), "Publicités");
    touche(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Colonne(ColMorceau::Id), QStringList{"PUB00001"});
    EXPECT_EQ(sources->selectedItems(), QList<QTreeWidgetItem*>{pub});
}

// Of the songs naming AR001, 00000002 is left out because it is the second artist there, and
// 00000003 because its zones refuse station 1. Four remain, from four different categories.
TEST_F(Listage, AnArtistListsTheSongsWhoseFirstArtistItIs) {
    Liste(6, "Les Rois Mages");
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000001", "1A200001", "JIN00001", "PUB00001"}));
    EXPECT_EQ(Entete(), "Titre (4)");
}

TEST_F(Listage, ASourceWithoutSongsShowsACountOfNone) {
    Liste(1, "Autre station");
    // Category 00006 has nine songs and one is refused by its zones, which leaves eight. The song
    // with the blank creation date counts here, since a category listing does not look at dates.
    ASSERT_EQ(Titres().size(), 8);
    Liste(2, "Jingles");
    EXPECT_EQ(Titres(), QStringList{"Top horaire"});
    Liste(1, "Publicités");
    EXPECT_EQ(Titres(), QStringList{"Annonce"});
    Selectionne(3);
    EXPECT_TRUE(Sources().isEmpty());
    // With no source to choose, the header loses its count altogether, unlike the "Titre (0)"
    // expected below for a category that exists but has no songs.
    ListViewNature_DblClick(0);
    EXPECT_TRUE(Titres().isEmpty());
    EXPECT_EQ(Entete(), "Titre") << "no source item: the list is emptied, nothing more";
    AjouteCategorie("00008", "Vide", "O");
    ReInitData("FrmMain:InitGeneral");
    Liste(1, "Vide");
    EXPECT_TRUE(Titres().isEmpty());
    EXPECT_EQ(Entete(), "Titre (0)");
}

struct CasDates {
    // 8 lists by creation date, 9 by the record's modification and 10 by the sound's change.
    int mode;
    // Must match the text of the source item letter for letter, since the item is found by it.
    const char* fenetreDates;
    QStringList codes;
};

class FenetresDates : public Listage, public ::testing::WithParamInterface<CasDates> {};

TEST_P(FenetresDates, AWindowListsTheSongsOfItsDaysInCodeOrderNeverABlankDate) {
    // The clock is set before the listing because the window's days are counted back from it.
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(14, 5, 9));
    Liste(GetParam().mode, QString::fromUtf8(GetParam().fenetreDates));
    EXPECT_EQ(Colonne(ColMorceau::Id), GetParam().codes);
}

// A window of n days holds today and the n days before it: "Les 3 derniers jours" runs from 23 to
// 26 December and gives four songs, while the one of 22 December first appears with 7 days. The
// songs created on 1 December fall outside both.
INSTANTIATE_TEST_SUITE_P(
    Dates, FenetresDates,
    ::testing::Values(
        CasDates{8, "Ajourd'hui", {"10000001"}}, CasDates{8, "Hier", {"10000002"}},
        CasDates{8, "Avant hier", {"10000003"}},
        CasDates{8, "Les 3 derniers jours", {"10000001", "10000002", "10000003", "10000004"}},
        CasDates{8, "Les 7 derniers jours", {"10000001", "10000002", "10000003", "10000004", "10000005"}},
        CasDates{9, "Hier", {"10000007"}}, CasDates{10, "Avant hier", {"10000008"}},
        CasDates{9, "Ajourd'hui", {}}),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores. The mode
        // keeps the "Hier" cases of 8 and 9 apart, and spaces and apostrophes are dropped: mode 8
        // with "Les 3 derniers jours" gives "Mode8_Les3derniersjours". The cast matters because
        // isalnum is undefined for a negative char.
        std::string nom = "Mode" + std::to_string(info.param.mode) + "_";
        for (const char* c = info.param.fenetreDates; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) nom += *c;
        return nom;
    });

// The "Modification" column shows the change the listing is by: the record's, or the sound's.
TEST_F(Listage, TheChangeListingsShowTheChangeTheyAreBy) {
    Horloge_().maintenant = QDateTime(QDate(2016, 12, 26), QTime(14, 5, 9));
    // The song found has a modification date in 2015, so 24/12/2016 can come only from its sound's
    // change.
    Liste(10, "Avant hier");
    EXPECT_EQ(Colonne(ColMorceau::Modification), QStringList{"24/12/2016"});
    Liste(9, "Hier");
    EXPECT_EQ(Colonne(ColMorceau::Modification), QStringList{"25/12/2016"});
    Liste(8, "Avant hier");
    EXPECT_EQ(Colonne(ColMorceau::Modification), QStringList{"01/01/2015"});
}

TEST_F(Listage, TheLastTwoMonthsLeaveOutTheBlankDateOnly) {
    Liste(8, "Les 2 derniers mois");
    const QStringList codes = Colonne(ColMorceau::Id);
    EXPECT_FALSE(codes.contains("10000006"));
    EXPECT_FALSE(codes.contains("10000009")) << "refused by its zones";
    EXPECT_TRUE(codes.contains("00000001")) << "created on 1 December";
    // Five songs with the default date of 1 December and the five dated from 22 to 26 December
    // make ten. 10000007 and 10000008 were created in 2015 and fall outside the window.
    EXPECT_EQ(codes.size(), 10);
}

struct CasLargeurs {
    int mode;
    const char* source;
    int libre; // the column that takes the free width
};

class Largeurs : public Listage, public ::testing::WithParamInterface<CasLargeurs> {};

TEST_P(Largeurs, TheFreeWidthGoesToTheColumnTheModeShows) {
    Liste(GetParam().mode, QString::fromUtf8(GetParam().source));
    ListeMorceaux& l = Morceaux();
    const int32_t libre = std::max(0, l.Largeur() - l.LargeurColonne(0) - l.LargeurColonne(1));
    // Without this check a list too narrow to leave free width would make each comparison below 0
    // against 0, and the test would pass without proving anything.
    ASSERT_GT(libre, 0);
    for (int c : {ColMorceau::Artiste, ColMorceau::Creation, ColMorceau::Modification})
        EXPECT_EQ(l.LargeurColonne(c), c == GetParam().libre ? libre : 0) << c;
    // The code column has no width but still holds its text, which the tests read to identify the
    // rows.
    EXPECT_EQ(l.LargeurColonne(ColMorceau::Id), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Largeurs,
                         ::testing::Values(CasLargeurs{1, "Rock", ColMorceau::Artiste},
                                           CasLargeurs{6, "Clara Nuit", ColMorceau::Artiste},
                                           CasLargeurs{8, "Hier", ColMorceau::Creation},
                                           CasLargeurs{9, "Hier", ColMorceau::Modification},
                                           CasLargeurs{10, "Hier", ColMorceau::Modification}));

struct CasCouleurs {
    const char* nom;
    int slotAZero;                           // a slot whose colour is 0 (none: every slot coloured)
    // An empty optional means that the row has no colour of its own, which is what a slot at 0
    // must give, rather than black.
    QList<std::optional<uint32_t>> couleurs; // rows 00000001, 1A200001, JIN00001, PUB00001
};

class Couleurs : public Listage, public ::testing::WithParamInterface<CasCouleurs> {};

TEST_P(Couleurs, RowsTakeTheColourOfTheirNature) {
    FrmSetup& s = ::Setup();
    // Each slot gets a different colour, so a row that took the wrong slot would show. The
    // expected values tie 103 to the two music songs, 104 to the jingle and 102 to the
    // advertisement.
    s.TexteCouleur[102].DefinitCouleur(0x00808080);
    s.TexteCouleur[103].DefinitCouleur(0x000000FF);
    s.TexteCouleur[104].DefinitCouleur(0x0000FF00);
    s.TexteCouleur[105].DefinitCouleur(0x00FF0000);
    s.TexteCouleur[106].DefinitCouleur(0x00FFFF00);
    if (GetParam().slotAZero) s.TexteCouleur[static_cast<size_t>(GetParam().slotAZero)].DefinitCouleur(0);
    Liste(6, "Les Rois Mages");
    QList<std::optional<uint32_t>> couleurs;
    for (int l = 0; l < Morceaux().Modele().NbLignes(); ++l)
        couleurs << Morceaux().Modele().Couleur(l);
    EXPECT_EQ(couleurs, GetParam().couleurs);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, Couleurs,
    ::testing::Values(CasCouleurs{"EverySlot", 0, {0x0000FFu, 0x0000FFu, 0x00FF00u, 0x808080u}},
                      CasCouleurs{"MusicAtZero", 103, {std::nullopt, std::nullopt, 0x00FF00u, 0x808080u}},
                      CasCouleurs{"OtherAtZero", 102, {0x0000FFu, 0x0000FFu, 0x00FF00u, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Listage, HeaderClicksSortTheList) {
    // Added after the panel was initialised and still listed, so songs are read when a source is
    // listed, unlike a new category.
    AjouteMorceau({.code = "00000011",
                   .titre = "Nouvel an",
                   .artiste1 = "AR007",
                   .categorie = "00002",
                   .creation = "20160102"});
    AjouteMorceau({.code = "00000012",
                   .titre = "Saint Sylvestre",
                   .artiste1 = "AR004",
                   .categorie = "00002",
                   .creation = "20151231"});
    Liste(1, "pop");
    // This is the order of adding, not code order, which would put "Mixte" last with 1A200001. It
    // happens to be title order too, so the first click on the title visibly reverses it.
    ASSERT_EQ(Titres(), (QStringList{"Mixte", "Nouvel an", "Saint Sylvestre"}));
    // The first click on "Titre" reverses the order (the last key is the title from the start).
    ListViewMorceaux_ColumnClick(0, 1);
    EXPECT_EQ(Titres(), (QStringList{"Saint Sylvestre", "Nouvel an", "Mixte"}));
    // A new key sorts ascending, the same key again descending.
    ListViewMorceaux_ColumnClick(0, 3);
    EXPECT_EQ(Colonne(ColMorceau::Artiste), (QStringList{"Anna Belle", "Clara Nuit", "Les Rois Mages"}));
    ListViewMorceaux_ColumnClick(0, 3);
    EXPECT_EQ(Colonne(ColMorceau::Artiste), (QStringList{"Les Rois Mages", "Clara Nuit", "Anna Belle"}));
    // Dates sort by date, not by the text that begins with the day.
    ListViewMorceaux_ColumnClick(0, 4);
    // Sorted as text, 01/12/2016 would come first and 31/12/2015 last.
    EXPECT_EQ(Colonne(ColMorceau::Creation), (QStringList{"31/12/2015", "02/01/2016", "01/12/2016"}));
    // Sorting stays on: the next fill comes in the chosen order.
    Liste(6, "Les Rois Mages");
    // These four songs share one creation date, so the date order chosen above leaves them all
    // tied and they keep the order in which they were listed.
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000001", "1A200001", "JIN00001", "PUB00001"}));
    // The last key was the creation date, so the title counts as a new key and sorts ascending,
    // where the first click of this test reversed it.
    ListViewMorceaux_ColumnClick(0, 1);
    Liste(6, "Les Rois Mages");
    EXPECT_EQ(Titres(), (QStringList{"Annonce", "Mixte", "Top horaire", "Zebra"}));
}

TEST_F(Listage, APressShowsTheSongsHistoryOnlyWhileItsTabIsOpen) {
    struct Espion : HistoriqueMorceaux {
        QStringList vus;
        void AfficheHistorique(int16_t v, const QString& id, const QString& titre,
                               const QString& artiste) override {
            // The three texts go in one arg call, so a "%1" inside a title or artist would not be
            // taken for a placeholder.
            vus << QStringLiteral("%1|%2|%3|%4").arg(v).arg(id, titre, artiste);
        }
    } espion;
    // The spy is a local variable registered by address, so the last line must take it out again
    // before the test ends. The checks in between are EXPECT, which do not return early and skip
    // that.
    SurchargeVoisin<HistoriqueMorceaux>(&espion);
    Liste(1, "Rock");
    ListViewMorceaux_MouseDown(0, Qt::LeftButton, 1);
    EXPECT_TRUE(espion.vus.isEmpty()) << "the history tab is closed";
    FenetreMur().TagOngletData[3] = QStringLiteral("ON");
    // Of these three presses just this one is recorded: a right press counts like a left one, row
    // -1 is no row, and the third is on list 1 instead of the song list. Rows count from 0, so row
    // 1 is "Alpha".
    ListViewMorceaux_MouseDown(0, Qt::RightButton, 1);
    ListViewMorceaux_MouseDown(0, Qt::LeftButton, -1);
    ListViewMorceaux_MouseDown(1, Qt::LeftButton, 0);
    EXPECT_EQ(espion.vus, QStringList{"0|00000002|Alpha|Zoé Lune + Les Rois Mages"});
    SurchargeVoisin<HistoriqueMorceaux>(nullptr);
}

TEST_F(Listage, ARightClickOnASearchListOpensItsMenu) {
    int menus = 0;
    // Counts the menus instead of showing them, so no open popup waits for a user.
    MontreMenu = [&](QMenu&) { ++menus; };
    Selectionne(1);
    ChoisitSource("Rock");
    ListViewNature_MouseDown(0, Qt::RightButton);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(CodeListeMenu.isEmpty());
    Selectionne(7);
    ListViewNature_MouseDown(0, Qt::RightButton);
    EXPECT_EQ(menus, 0) << "no item selected";
    ChoisitSource("calmes");
    ListViewNature_MouseDown(0, Qt::LeftButton);
    EXPECT_EQ(menus, 0);
    ListViewNature_MouseDown(0, Qt::RightButton);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(CodeListeMenu, "LST03");
}

TEST_F(Listage, ASearchListIsListedByItsEvaluation) {
    Liste(7, "Années 80");
    ASSERT_TRUE(ListesRecherche::Fenetre());
    // The listing passes the code of the chosen list to the search window, which this label shows.
    // The window is asserted first because the pointer is used here.
    EXPECT_EQ(ListesRecherche::Fenetre()->LabelCodeListe(), "LST02");
    EXPECT_EQ(Entete(), "Titre (0)");
}

TEST_F(Listage, ASourceItemDroppedOnTheSongListListsItsSongs) {
    Selectionne(1);
    ChoisitSource("Rock");
    QWidget* cible = PanneauDesListes()->ListViewMorceaux[0]->viewport();
    bool accepte = false;
    // Runs in place of the drag's own loop, so the events below are delivered while the dragged
    // source's id is still set. Enter is sent before the drop, as a window system would, and its
    // acceptance is kept to be checked after the drag has ended.
    Mur::ExecuteGlisser = [&](QDrag& drag) {
        EXPECT_FALSE(drag.pixmap().isNull());
        EXPECT_EQ(SourceGlisseeId, "00001");
        QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(cible, &entree);
        accepte = entree.isAccepted();
        QDropEvent depot(QPointF(10, 10), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(cible, &depot);
    };
    ListViewNature_OLEStartDrag(0);
    EXPECT_TRUE(accepte);
    EXPECT_EQ(Titres(), (QStringList{"Zebra", "Alpha"}));
    EXPECT_TRUE(SourceGlisseeId.isEmpty());
    // Dropped anywhere else: nothing is left for a later drop.
    Mur::ExecuteGlisser = [](QDrag&) {};
    ListViewNature_OLEStartDrag(0);
    EXPECT_TRUE(SourceGlisseeId.isEmpty());
}

} // namespace
