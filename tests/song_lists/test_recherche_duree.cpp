// The duration search over the "DUREE" entries of the songs' complementary keys: both bounds
// included, the ticked categories alone selecting songs, minutes, a very large maximum, the ticks and
// their settings, rows in duration order while the scan runs and sorted at its end, and a cart's bank
// stored in the same file during a yield.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue_listes.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/textes.h"
#include "main_window/onglets_donnees.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_recherche_duree.h"
#include "song_lists/installation_listes.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/voisins_listes.h"
#include "support/doublures.h"
#include "support/touche_entree.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Each test starts with the window already shown over the same seven songs. What SetUp does has an
// order: the songs must be in the catalogue before the lists are initialised, and the stored ticks
// written before the window is shown, since showing it reads them.
class RechercheDuree : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        installation = InstalleListesMorceaux();
        // Against the range 180 to 240, the first two songs sit on the bounds and the next two one
        // second outside them. The pop song and the jingle fall inside but differ by category or
        // nature, and 50000 s serves the test of a very large maximum.
        Ajoute("00000001", "A au minimum", 180, "00001");
        Ajoute("00000002", "B au maximum", 240, "00001");
        Ajoute("00000003", "C trop court", 179, "00001");
        Ajoute("00000004", "D trop long", 241, "00001");
        Ajoute("00000005", "E pop", 200, "00002");
        Ajoute("JIN00001", "F jingle", 200, "JIN01");
        Ajoute("00000006", "G très long", 50000, "00001");
        Listes::ReInitData("FrmMain:InitGeneral");
        // The ticks an earlier search left: the default nature without any of its categories.
        if (dejaCherche) {
            ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("RechercheDuree"),
                                    QStringLiteral("Categories"), {}));
        }
        // Nothing may be ticked or searched before this call; the pointer fetched next is the
        // window that it loads.
        RecherchesDuree::Affiche(true);
        f = RecherchesDuree::Fenetre();
        ASSERT_TRUE(f);
    }
    // Taken down in the reverse order of SetUp: the window goes while the lists' installation and
    // the catalogue it uses still exist.
    void TearDown() override {
        RecherchesDuree::Decharge();
        installation.reset();
        CatalogueListes::TearDown();
    }
    // A song and its duration entry, written as the duration bookkeeping writes it.
    void Ajoute(const QString& code, const QString& titre, int32_t duree, const QString& categorie) {
        AjouteMorceau({.code = code, .titre = titre, .categorie = categorie, .duree = duree});
        EnregCleMorceau& c = CleMorceauBTr();
        c.Vide();
        c.Ecrit(EnregCleMorceau::TypeCle, QStringLiteral("DUREE"));
        // The duration is stored as five digits filled with zeros, 180 as "00180", so that the
        // order of the keys as text is also the order of the durations. That is what lets a scan
        // run from one bound to the other.
        c.Ecrit(EnregCleMorceau::SousCle, N2S(duree, 5, 0, QStringLiteral("0")));
        c.Ecrit(EnregCleMorceau::CodeMorceau, code);
        c.Ecrit(EnregCleMorceau::TexteCle, titre);
        QString cle(30, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 1, 29, 1, QStringLiteral("Essai:Duree"));
        // Checked here because a song without its duration entry would only show up later as a row
        // missing from a search.
        ASSERT_EQ(AppelBTr.Statut, 0);
    }
    // Nodes are known by the key kept in their user data, not by their label. A nature's key is
    // three letters, "Mus", and a category's adds its code to them, "Mus00001". The walk covers
    // both levels and gives null when the key is unknown.
    QTreeWidgetItem* Noeud(const QString& cle) const {
        QTreeWidgetItemIterator it(f->TreeViewRechercheParDuree);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == cle) return *it;
        return nullptr;
    }
    // A tick as the operator gives it: the tree's handler sees it.
    void Coche(const QString& cle, bool coche = true) {
        QTreeWidgetItem* n = Noeud(cle);
        ASSERT_TRUE(n) << cle.toStdString();
        // Changing the state raises the tree's signal as a click would, provided that signals are
        // not blocked. Setting a state the node already has raises nothing.
        n->setCheckState(0, coche ? Qt::Checked : Qt::Unchecked);
    }
    // With unit 0 the bounds are seconds, with unit 1 minutes.
    void Plage(const QString& min, const QString& max, int unite = 0) {
        f->ComboPlage->setCurrentIndex(unite);
        f->TexteDuree[0]->setText(min);
        f->TexteDuree[1]->setText(max);
    }
    // The codes come in the order of the rows, so comparing them with a list also checks the
    // sorting.
    QStringList Codes() const {
        QStringList codes;
        const ModeleListeMorceaux& m = f->ListViewMorceaux().Modele();
        for (int l = 0; l < m.NbLignes(); ++l)
            codes << m.Texte(l, FrmRechercheDuree::Id);
        return codes;
    }
    // The "?" default tells a setting that was never written from one written empty; the tests
    // expect the empty one in places.
    QString Reglage(const char* cle) const {
        return LectureIni(NomFichierSettings(), QStringLiteral("RechercheDuree"), QString::fromLatin1(cle),
                          QStringLiteral("?"));
    }
    QString EnteteTitre() const {
        return f->ListViewMorceaux().Modele().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // The window belongs to RecherchesDuree, not to the fixture. After an unload this pointer must
    // be fetched again before it is used.
    FrmRechercheDuree* f = nullptr;
    std::unique_ptr<InstallationListes> installation;
    // Read by SetUp, so a derived fixture has to change it in its constructor; a test's body would
    // be too late.
    bool dejaCherche = true;
};

// Ticks stored by an earlier search are shown as they were: a nature whose categories were all left
// unticked selects nothing.
TEST_F(RechercheDuree, AStoredNatureWithoutCategoriesSelectsNothing) {
    EXPECT_EQ(Noeud("Mus")->checkState(0), Qt::Checked);
    EXPECT_EQ(Noeud("Mus00001")->checkState(0), Qt::Unchecked);
    f->CommandChercherDuree_Click();
    EXPECT_TRUE(Codes().isEmpty());
    EXPECT_EQ(EnteteTitre(), "Titre (0)");
    // One digit per nature, music first and jingles second. The digit follows the ticked
    // categories, not the nature's own box: "Mus" is ticked here and its digit is still 0.
    EXPECT_EQ(Reglage("Liste"), "00000");
    EXPECT_EQ(Reglage("Categories"), "");
    EXPECT_EQ(f->CochesOperateur, 0) << "the program's ticks raise no handler";
}

class PremiereOuverture : public RechercheDuree {
protected:
    // The constructor runs before SetUp, which then leaves the stored ticks unwritten.
    PremiereOuverture() { dejaCherche = false; }
};

// The first opening, before any search: the default nature is ticked with its categories, and the
// search finds what the tree shows; the category cells show the label alone.
TEST_F(PremiereOuverture, TheDefaultNatureComesWithItsCategoriesAndItsSongsAreFound) {
    EXPECT_EQ(f->TexteDuree[0]->text(), "180");
    EXPECT_EQ(f->TexteDuree[1]->text(), "240");
    EXPECT_EQ(Noeud("Mus")->checkState(0), Qt::Checked);
    EXPECT_EQ(Noeud("Mus00001")->checkState(0), Qt::Checked);
    EXPECT_EQ(Noeud("Mus00002")->checkState(0), Qt::Checked);
    EXPECT_EQ(Noeud("Jin")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Noeud("JinJIN01")->checkState(0), Qt::Unchecked);
    f->CommandChercherDuree_Click();
    // The pop song joins the two on the bounds because both music categories are ticked. The
    // jingle, also 200 s long, stays out with its nature.
    EXPECT_EQ(Codes(), (QStringList{"00000001", "00000002", "00000005"}));
    EXPECT_EQ(Reglage("Liste"), "10000");
    const ModeleListeMorceaux& m = f->ListViewMorceaux().Modele();
    for (int l = 0; l < m.NbLignes(); ++l)
        EXPECT_EQ(m.Texte(l, FrmRechercheDuree::Categorie), m.Texte(l, FrmRechercheDuree::Id) == u"00000005"
                                                                ? QStringLiteral("pop")
                                                                : QStringLiteral("Rock"));
    EXPECT_EQ(f->CochesOperateur, 0) << "the program's ticks raise no handler";

    // What that search stored comes back as stored, also when the operator then unticked everything.
    Coche("Mus", false);
    // Unticking the nature has cleared its categories through the tree's handler, and this search
    // stores that empty choice. Hiding and showing the window then reads it back, and the defaults
    // of a first opening must not return in its place.
    f->CommandChercherDuree_Click();
    RecherchesDuree::Affiche(false);
    RecherchesDuree::Affiche(true);
    EXPECT_EQ(Noeud("Mus")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Noeud("Mus00001")->checkState(0), Qt::Unchecked);
}

// One case gives the keys to tick, the codes expected in title order, and the two settings the
// search must store.
struct CasCoches {
    const char* nom;
    QStringList coches;
    QStringList attendus;
    const char* liste;
    // The five-character category codes are joined without a separator. In "0000200001" the code
    // 00002 comes first although the test ticks 00001 first, so the order is not that of the
    // ticking.
    const char* categories;
};

class Coches : public RechercheDuree, public ::testing::WithParamInterface<CasCoches> {};

TEST_P(Coches, BothBoundsIncludedAndOnlyTickedCategoriesSelect) {
    // Clears the music nature and its categories, so that a case starts from its own ticks alone.
    Coche("Mus", false);
    for (const QString& cle : GetParam().coches)
        Coche(cle);
    {
        // A nature's own tick selects nothing.
        const QSignalBlocker bloqueur(f->TreeViewRechercheParDuree);
        // With the signals blocked the handler does not see this tick, so the categories stay as
        // the case set them.
        Noeud("Mus")->setCheckState(0, Qt::Checked);
    }
    Plage("180", "240");
    f->CommandChercherDuree_Click();
    EXPECT_EQ(Codes(), GetParam().attendus);
    EXPECT_EQ(EnteteTitre(), QStringLiteral("Titre (%1)").arg(GetParam().attendus.size()));
    EXPECT_EQ(Reglage("Liste"), GetParam().liste);
    EXPECT_EQ(Reglage("Categories"), GetParam().categories);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Coches,
    ::testing::Values(CasCoches{"Rock", {"Mus00001"}, {"00000001", "00000002"}, "10000", "00001"},
                      CasCoches{"RockAndPop",
                                {"Mus00001", "Mus00002"},
                                {"00000001", "00000002", "00000005"},
                                "10000",
                                "0000200001"},
                      CasCoches{"JinglesOnly", {"JinJIN01"}, {"JIN00001"}, "01000", "JIN01"},
                      CasCoches{"NatureWithoutCategories", {}, {}, "00000", ""}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(RechercheDuree, MinutesAndAVeryLargeMaximum) {
    Coche("Mus00001");
    // Three and four minutes are 180 and 240 s, so the songs on the bounds are found as they are
    // in seconds.
    Plage("3", "4", 1);
    f->CommandChercherDuree_Click();
    EXPECT_EQ(Codes(), (QStringList{"00000001", "00000002"}));
    // 2000 minutes are 120000 s, one digit too many for the key. Keeping the last five digits
    // would give 20000 and lose the song of 50000 s; held at 99999, the maximum still includes it.
    Plage("0", "2000", 1);
    f->CommandChercherDuree_Click();
    EXPECT_EQ(Codes(), (QStringList{"00000001", "00000002", "00000003", "00000004", "00000006"}))
        << "a maximum beyond five digits is held at 99999 s, not cut to its last digits";
    // Bounds given the wrong way round find nothing; they are not swapped.
    Plage("240", "180");
    f->CommandChercherDuree_Click();
    EXPECT_TRUE(Codes().isEmpty());
}

TEST_F(RechercheDuree, TheTicksComeBackAtTheNextShowingWithoutRaisingTheHandler) {
    Coche("Mus00001");
    Coche("JinJIN01");
    EXPECT_EQ(f->CochesOperateur, 2);
    f->CommandChercherDuree_Click();
    EXPECT_EQ(Reglage("Liste"), "11000");
    // No search follows this change, so it is not stored and the next showing must undo it.
    Coche("Mus00001", false);
    RecherchesDuree::Affiche(false);
    RecherchesDuree::Affiche(true);
    // The counter has taken in the ticks made above. From zero, it shows whether setting the ticks
    // again on a window already shown reaches the handler.
    f->CochesOperateur = 0;
    RecherchesDuree::Affiche(true);
    EXPECT_EQ(f->CochesOperateur, 0);
    EXPECT_EQ(Noeud("Mus")->checkState(0), Qt::Checked);
    // Only a jingle category was ticked by hand. The nature's own tick comes from its digit in the
    // stored "11000".
    EXPECT_EQ(Noeud("Jin")->checkState(0), Qt::Checked);
    EXPECT_EQ(Noeud("Lin")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Noeud("Mus00001")->checkState(0), Qt::Checked) << "ticks changed without a search are replaced";
    EXPECT_EQ(Noeud("Mus00002")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Noeud("JinJIN01")->checkState(0), Qt::Checked);
    // A category's tick leaves its nature's as it was.
    Coche("Mus00002");
    Coche("Mus00001", false);
    EXPECT_EQ(Noeud("Mus")->checkState(0), Qt::Checked);
}

TEST_F(RechercheDuree, RowsComeInDurationOrderAndAreSortedAtTheEnd) {
    // Durations rise from 300 to 324 s while titles fall from Z99 to Z75, so the order of the scan
    // and the order of the titles are exact opposites and cannot be mistaken for each other.
    for (int i = 0; i < 25; ++i)
        Ajoute(QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Z%1").arg(99 - i),
               300 + i, "00001");
    Coche("Mus00001");
    Plage("300", "400");
    QStringList pendant;
    // Reads the rows from inside the running search, at its second yield, when 20 of the 25 have
    // been added.
    Horloge_().DeclencheA(2, [&] { pendant = Codes(); });
    f->CommandChercherDuree_Click();
    // Stops the test here if the count is wrong, before the loop reads by position.
    ASSERT_EQ(pendant.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pendant[i], QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0')));
    const QStringList fin = Codes();
    ASSERT_EQ(fin.size(), 25);
    // Code 10000024 has the title Z75, the lowest, and 10000000 has Z99, the highest.
    EXPECT_EQ(fin.first(), "10000024") << "sorted on the title at the end";
    EXPECT_EQ(fin.last(), "10000000");
}

TEST_F(RechercheDuree, ACartBankStoredDuringAYieldLeavesTheResultWhole) {
    QStringList attendus;
    for (int i = 0; i < 45; ++i) {
        const QString code = QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0'));
        // Dividing by two gives the same duration to pairs of songs, codes 10000000 and 10000001
        // both lasting 300 s. The scan must therefore find its place again among equal durations,
        // without skipping or repeating one of a pair.
        Ajoute(code, QStringLiteral("Titre %1").arg(i, 2, 10, QLatin1Char('0')), 300 + i / 2, "00001");
        attendus << code;
    }
    Coche("Mus00001");
    Plage("300", "400");
    Horloge_().DeclencheA(2, [&] {
        // A cart loaded from the list stores its bank's position in the same file, which moves its place.
        EnregCleMorceau& c = CleMorceauBTr();
        // The callback refills the key record that is shared by the whole program, so the search
        // cannot count on its contents after a yield any more than on its place in the file.
        c.Vide();
        c.Ecrit(EnregCleMorceau::TypeCle, QStringLiteral("MURAA"));
        c.Ecrit(EnregCleMorceau::SousCle, QStringLiteral("00001"));
        c.Ecrit(EnregCleMorceau::CodeMorceau, QStringLiteral("10000003"));
        QString cle(30, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 29, 1, QStringLiteral("Essai:Banque"));
        ASSERT_EQ(AppelBTr.Statut, 0);
        cle = QString(30, QChar(0));
        // A read after the insertion moves the file's current place once more, away from the
        // duration entry where the search had stopped.
        BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 1, 29, 1, QStringLiteral("Essai:Banque"));
    });
    f->CommandChercherDuree_Click();
    QStringList codes = Codes();
    // Sorted by code because only completeness matters here: a song lost or listed twice makes the
    // lists differ.
    codes.sort();
    EXPECT_EQ(codes, attendus);
}

// Return in a duration box, or Enter in the tree, presses "Fermer", the window's default button: the
// window is hidden with its results, as its button hides it.
TEST_F(RechercheDuree, ReturnPressesFermer) {
    for (const auto& [controle, cle] :
         {std::pair<QWidget*, int>{f->TexteDuree[0], Qt::Key_Return},
          std::pair<QWidget*, int>{f->TreeViewRechercheParDuree, Qt::Key_Enter}}) {
        // Shown again at each turn, since the key pressed in the turn before has hidden the
        // window.
        FrmMain::GestionMenuData(1, "Essai");
        ASSERT_TRUE(f->isVisible());
        // Enter is sent with the keypad modifier, as the keypad's key carries it; Return comes
        // without one.
        AppuieTouche(controle, cle, cle == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(f->isVisible()) << cle;
        EXPECT_EQ(RecherchesDuree::Fenetre(), f) << "hidden, not unloaded";
    }
}

TEST_F(RechercheDuree, FermerKeepsTheResultsAndTheCloseBoxUnloads) {
    FrmMain::GestionMenuData(1, "Essai");
    ASSERT_TRUE(f->isVisible());
    Coche("Mus00001");
    f->CommandChercherDuree_Click();
    ASSERT_EQ(Codes().size(), 2);
    f->CommandFermer_Click();
    EXPECT_FALSE(f->isVisible());
    FrmMain::GestionMenuData(1, "Essai");
    EXPECT_EQ(RecherchesDuree::Fenetre(), f);
    EXPECT_EQ(Codes().size(), 2);
    // No search follows this change, so the 250 read from the settings below can only have been
    // written by the closing.
    f->TexteDuree[1]->setText("250");
    f->close();
    // A deferred deletion waits for the event loop, which a test does not run; sending the posted
    // events carries it out now. The old pointer must not be used from here until it is fetched
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(RechercheDureeChargee);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "RechercheDuree", "Max", "?"), "250");
    EXPECT_NE(ColonneGauche().ImageBtnMenuDonnees[1].Tag, "ON");
    FrmMain::GestionMenuData(1, "Essai");
    f = RecherchesDuree::Fenetre();
    ASSERT_TRUE(f);
    // The new window starts without rows: the results lived in the old one, and only the settings
    // outlast it.
    EXPECT_TRUE(Codes().isEmpty());
    EXPECT_EQ(f->TexteDuree[1]->text(), "250");
}

// A press on a row of the result, as the operator gives it: the row becomes current with the history
// tab closed too; the history comes only with the tab open and the row selected.
TEST_F(RechercheDuree, APressMakesTheRowCurrentAndShowsItsHistoryWhileTheTabIsOpen) {
    // Stands in for the history display and keeps only the song codes it is asked for, so the list
    // tells both whether and for which row the history was requested.
    struct Espion : HistoriqueMorceaux {
        QStringList vus;
        void AfficheHistorique(int16_t, const QString& id, const QString&, const QString&) override {
            vus << id;
        }
    } espion;
    SurchargeVoisin<HistoriqueMorceaux>(&espion);
    Coche("Mus00001");
    f->CommandChercherDuree_Click();
    ASSERT_EQ(Codes().size(), 2);
    QTreeView* vue = f->ListViewMorceaux().Vue();
    // Given a size so that the rows have a place on screen and the centre of a row falls inside
    // the viewport.
    vue->resize(600, 300);
    const auto appuie = [&](int ligne) {
        const QPoint centre = vue->visualRect(vue->model()->index(ligne, 0)).center();
        // The events go to the viewport, which is where an item view receives the mouse. The
        // button is still held in the press and no longer in the release.
        QMouseEvent appui(QEvent::MouseButtonPress, centre, vue->viewport()->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vue->viewport(), &appui);
        QMouseEvent lache(QEvent::MouseButtonRelease, centre, vue->viewport()->mapToGlobal(centre),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vue->viewport(), &lache);
    };
    // An empty tag stands for a closed tab and "ON" for an open one.
    FenetreMur().TagOngletData[3].clear();
    appuie(1);
    EXPECT_EQ(f->ListViewMorceaux().LigneCourante(), 1);
    EXPECT_TRUE(espion.vus.isEmpty()) << "the history tab is closed";
    FenetreMur().TagOngletData[3] = QStringLiteral("ON");
    // Another row than the one already current, so that the press brings a change of row.
    appuie(0);
    EXPECT_EQ(espion.vus, QStringList{Codes()[0]});
    // A current row that is not selected shows nothing.
    vue->setSelectionMode(QAbstractItemView::NoSelection);
    vue->clearSelection();
    appuie(1);
    // Without a selection mode the press still moves the current row but selects nothing, so the
    // history must not be asked for a second time.
    EXPECT_EQ(f->ListViewMorceaux().LigneCourante(), 1);
    EXPECT_EQ(espion.vus.size(), 1);
    SurchargeVoisin<HistoriqueMorceaux>(nullptr);
}

} // namespace

TEST_F(RechercheDuree, RowsTakeTheFixedColourOfTheirNatureNotTheLookSettings) {
    Coche("Mus00001");
    Coche("JinJIN01");
    Plage("180", "240");
    f->CommandChercherDuree_Click();
    const ModeleListeMorceaux& m = f->ListViewMorceaux().Modele();
    // Gathered by song code because the rows are sorted by title; the checks then hold wherever a
    // row stands.
    QMap<QString, std::optional<uint32_t>> couleurs;
    for (int l = 0; l < m.NbLignes(); ++l)
        couleurs[m.Texte(l, FrmRechercheDuree::Id)] = m.Couleur(l);
    ASSERT_EQ(couleurs.size(), 3);
    // Blue-green-red values: music &H7280FA, jingles &H0085CC.
    EXPECT_EQ(couleurs["00000001"], std::optional<uint32_t>(0x7280FA));
    EXPECT_EQ(couleurs["00000002"], std::optional<uint32_t>(0x7280FA));
    EXPECT_EQ(couleurs["JIN00001"], std::optional<uint32_t>(0x0085CC));
    const int jingle = m.TrouveLigne(FrmRechercheDuree::Id, QStringLiteral("JIN00001"));
    ASSERT_GE(jingle, 0);
    // The stored value has blue in its high byte and red in its low one, so 0x0085CC is red CC,
    // green 85, blue 00. Read on column 2, it shows that the colour is not limited to the first
    // cell.
    EXPECT_EQ(m.data(m.index(jingle, 2), Qt::ForegroundRole).value<QColor>(), QColor(0xCC, 0x85, 0x00));
}
