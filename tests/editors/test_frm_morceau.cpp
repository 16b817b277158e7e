// The song record editor's window: its lists on a small catalogue, the finders, the two modes and the
// single title of update mode, and its openers (Ctrl+N through the keyboard dispatcher, the recorder
// panel's "ZQ3" label with its question).

#include "base_morceaux.h"
#include "editors/frm_morceau.h"
#include "editors/installation_editeurs.h"
#include "editors/nouveau_morceau_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "main_window/gestion_clavier.h"
#include "song_lists/listes_cachees.h"
#include "station/dossiers_station.h"
#include "support/doublures.h"
#include "wall/tuile_cartouche.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

namespace {

// Gives the rows' visible texts in row order, so that one comparison with a literal list checks
// the content, the order and the count together.
QStringList Textes(const QListWidget* liste) {
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

// The code of a row comes through FrmMorceau::CodeLigne, not from its text. Texts and codes are
// compared separately because their orders differ: Alpha, Beta, Beta Band go with ART01, ART03,
// ART02.
QStringList Codes(const QListWidget* liste) {
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << FrmMorceau::CodeLigne(liste, i);
    return t;
}

// Lists the ticked rows by code, in row order whatever the order of ticking. The current row plays
// no part, so a test can tell a moved selection from a moved tick.
QStringList Coches(const QListWidget* liste) {
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked) t << FrmMorceau::CodeLigne(liste, i);
    return t;
}

// itemData(i) reads the default user role, where each category keeps its code; the text the combo
// shows is the label.
QStringList CodesCategories(const QComboBox* combo) {
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemData(i).toString();
    return t;
}

class EditeurMorceau : public BaseMorceaux {
protected:
    // The categories are chosen to separate the five natures: 1AB00 has letters after its first
    // digit yet counts as music, jin02 differs from the jingles by case only, and ZZZ01 belongs to
    // no nature. 200VI is given no song, for the empty title list.
    void SetUp() override {
        BaseMorceaux::SetUp();
        AjouteCategorie(QStringLiteral("Rock"), QStringLiteral("100RO"));
        AjouteCategorie(QStringLiteral("Pop lettres"), QStringLiteral("1AB00"));
        AjouteCategorie(QStringLiteral("Jingles station"), QStringLiteral("JIN01"));
        AjouteCategorie(QStringLiteral("Jingles minuscules"), QStringLiteral("jin02"));
        AjouteCategorie(QStringLiteral("Liners"), QStringLiteral("LIN01"));
        AjouteCategorie(QStringLiteral("Rubriques"), QStringLiteral("RUB01"));
        AjouteCategorie(QStringLiteral("Infos"), QStringLiteral("INF01"));
        AjouteCategorie(QStringLiteral("Autre"), QStringLiteral("ZZZ01"));
        AjouteCategorie(QStringLiteral("Vide"), QStringLiteral("200VI"));
        // After the category come the artist, the voices, the sonorities and an optional
        // complement: this song is by ART02 with voices F and H and sonorities A and E.
        AjouteMorceau("00000010", "b titre", "100RO", "ART02", "FH", "AE");
        AjouteMorceau("00000011", "Alpha\\Beta", "100RO", "ART01", "I", "S");
        // ART09 is in none of the rows of the artist list, which holds ART01, ART02 and ART03
        // only. Ticking this title therefore has no artist to tick.
        AjouteMorceau("00000012", "alpha", "100RO", "ART09", "H", "E", "Live");
        // A complement made of 20 null characters counts as none: the title must show as "Zulu",
        // without brackets.
        AjouteMorceau("00000013", "Zulu", "100RO", "ART03", "", "", QString(20, QChar(0)));
        // 100RP differs from 100RO in its last letter only, so this song would show up in the
        // 100RO titles if the category code were compared in part.
        AjouteMorceau("00000020", "Autre rayon", "100RP");
        AjouteMorceau("JIN00001", "Jingle un", "JIN01");
    }
};

TEST_F(EditeurMorceau, TheSetUpListsArtistsSonoritiesAndVoicesAndChoosesMusic) {
    FrmMorceau& f = Ouvre(true);
    // The flag follows the Visual Basic convention, where true is -1.
    EXPECT_EQ(EditeurMorceauCharge, -1);
    EXPECT_EQ(f.ComboNature->count(), 5);
    EXPECT_EQ(f.ComboNature->itemText(4), "Information");
    EXPECT_EQ(f.ComboNature->currentIndex(), 0);
    EXPECT_EQ(Textes(f.ListeArtiste), (QStringList{"Alpha", "Beta", "Beta Band"}));
    // Rows are sorted by name and not by code, hence ART03 (Beta) before ART02 (Beta Band).
    EXPECT_EQ(Codes(f.ListeArtiste), (QStringList{"ART01", "ART03", "ART02"}));
    EXPECT_EQ(Textes(f.ListeSonorite), (QStringList{"Acoustique", "Electrique", "Synthé"}));
    EXPECT_EQ(Codes(f.ListeSonorite), (QStringList{"A", "E", "S"}));
    EXPECT_EQ(Textes(f.ListeVoix), (QStringList{"Féminine", "Homme", "Instrumental"}));
    EXPECT_EQ(f.ListeTitre->palette().color(QPalette::Base), QColor(64, 64, 64));
    EXPECT_EQ(f.TexteTitre->palette().color(QPalette::Base), QColor(255, 222, 173));
    // The window floats above the others without being modal, so the rest of the program stays
    // usable while it is open.
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.CheckDeleteSourceFile->isChecked());
}

// The tick boxes of the sonorities, as the window paints them on its dark rows: a light box on each row,
// with a dark tick in it when the row is ticked.
TEST_F(EditeurMorceau, TheListsTickBoxesShowLightOnTheDarkRows) {
    FrmMorceau& f = Ouvre(true);
    f.show();
    QListWidget* liste = f.ListeSonorite;
    ASSERT_GE(liste->count(), 2);
    liste->item(0)->setCheckState(Qt::Checked);
    liste->item(1)->setCheckState(Qt::Unchecked);
    // Lets the pending layout and paint events run before the list is grabbed.
    QCoreApplication::processEvents();
    const QImage image = liste->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Light and dark pixels inside a row's box: the box is the square at the row's left.
    auto compte = [&](int ligne) {
        // visualItemRect answers in viewport coordinates, and the viewport is what was grabbed, so
        // the rectangle indexes the image's pixels directly.
        const QRect r = liste->visualItemRect(liste->item(ligne));
        // Three pixels are left out above and below the box. A row 20 pixels high gives a side of
        // 14, and the scan then covers 14 lines of 18 pixels, starting 2 pixels from the row's
        // left edge.
        const int cote = r.height() - 6;
        int clairs = 0, sombres = 0;
        for (int y = r.top() + 3; y < r.top() + 3 + cote; ++y)
            for (int x = r.left() + 2; x < r.left() + 2 + cote + 4; ++x) {
                // Greys from 40 to 200 count as neither light nor dark. A dark row background such
                // as the 64 used for the title list thus adds nothing to either count.
                const int gris = qGray(image.pixel(x, y));
                clairs += gris > 200;
                sombres += gris < 40;
            }
        return std::pair{clairs, sombres};
    };
    const auto [clairsCoche, sombresCoche] = compte(0);
    const auto [clairsVide, sombresVide] = compte(1);
    EXPECT_GE(clairsVide, 30) << "an unticked box shows light";
    EXPECT_GE(clairsCoche, 20) << "a ticked box shows light around its tick";
    // The dark pixels are compared with those of the unticked box, so that whatever dark outline
    // both boxes share is not mistaken for a tick.
    EXPECT_GE(sombresCoche, sombresVide + 5) << "and a dark tick";
}

// One nature, as its index in ComboNature, with the category codes expected in the order of the
// combo.
struct CasNature {
    int nature;
    QStringList categories;
};

class NaturesEditeur : public EditeurMorceau, public ::testing::WithParamInterface<CasNature> {};

TEST_P(NaturesEditeur, ANatureListsItsCategoriesAndSelectsNone) {
    FrmMorceau& f = Ouvre(true);
    // A category is chosen first so that titles are on display; without them, the final check for
    // an empty list would pass even if the change of nature cleared nothing.
    Choisit(f, 0, "100RO");
    ASSERT_GT(f.ListeTitre->count(), 0);
    f.ComboNature->setCurrentIndex(GetParam().nature);
    // The handler is called by hand because setCurrentIndex signals nothing when the index stays
    // the same, as in the case of nature 0, on which the window opens.
    f.ComboNature_Click();
    EXPECT_EQ(CodesCategories(f.ComboCategorie), GetParam().categories);
    EXPECT_EQ(f.ComboCategorie->currentIndex(), -1);
    EXPECT_EQ(f.ListeTitre->count(), 0) << "the titles go with the category";
}

// The codes follow the order of their labels: Pop lettres, Rock, Vide give 1AB00, 100RO, 200VI.
// Neither jin02 nor ZZZ01 appears in a case, so a category outside the known prefixes, or in
// another case, must stay out of all five lists.
INSTANTIATE_TEST_SUITE_P(Tableau, NaturesEditeur,
                         ::testing::Values(CasNature{0, {"1AB00", "100RO", "200VI"}}, CasNature{1, {"JIN01"}},
                                           CasNature{2, {"LIN01"}}, CasNature{3, {"RUB01"}},
                                           CasNature{4, {"INF01"}}));

TEST_F(EditeurMorceau, TitlesOfACategoryShowComplementsAndSlashesSortedWithoutCase) {
    FrmMorceau& f = Ouvre(true);
    Choisit(f, 0, "100RO");
    // An order that minded case would put both capitals first: Alpha/Beta, Zulu, alpha [Live], b
    // titre. The stored backslash of "Alpha\Beta" shows as a slash.
    EXPECT_EQ(Textes(f.ListeTitre), (QStringList{"alpha [Live]", "Alpha/Beta", "b titre", "Zulu"}));
    EXPECT_EQ(Codes(f.ListeTitre), (QStringList{"00000012", "00000011", "00000010", "00000013"}));
    // ListeTriee is shared, so it must be left empty once the titles are in place.
    EXPECT_EQ(Listes::ListeTriee.NbItems(), 0);
    Choisit(f, 0, "200VI");
    EXPECT_EQ(f.ListeTitre->count(), 0) << "a category without songs";
}

// A text to type in the finders and the row of the artist list it should lead to.
struct CasRecherche {
    const char* texte;
    int ligne; // -1: the current row stays where it was
};

class FinderEditeur : public EditeurMorceau, public ::testing::WithParamInterface<CasRecherche> {};

TEST_P(FinderEditeur, TheFindersMoveTheCurrentRowOnly) {
    FrmMorceau& f = Ouvre(true);
    Choisit(f, 0, "100RO");
    for (QListWidget* l : {f.ListeArtiste, f.ListeTitre}) {
        // Both lists start with the current row on 1 and the tick on row 0. Keeping the two apart
        // shows that a search moves the one and leaves the other.
        l->setCurrentRow(1);
        l->item(0)->setCheckState(Qt::Checked);
    }
    // setText emits textChanged, so the search runs without any key press. With "beta b", Alpha
    // and Beta do not begin with the text and Beta Band does, whatever the case: row 2.
    f.TexteRechercheArtiste->setText(GetParam().texte);
    f.TexteTitre->setText(GetParam().texte);
    // A search without a match, or made of blanks only, must leave the row set above, so -1 stands
    // for row 1.
    const int attendue = GetParam().ligne < 0 ? 1 : GetParam().ligne;
    EXPECT_EQ(f.ListeArtiste->currentRow(), attendue);
    EXPECT_EQ(Coches(f.ListeArtiste), QStringList{"ART01"}) << "no tick moves";
    EXPECT_EQ(Coches(f.ListeTitre), QStringList{"00000012"});
}

// Artists: Alpha, Beta, Beta Band. Titles: alpha [Live], Alpha/Beta, b titre, Zulu.
INSTANTIATE_TEST_SUITE_P(Tableau, FinderEditeur,
                         ::testing::Values(CasRecherche{"BETA", 1}, CasRecherche{"beta b", 2},
                                           CasRecherche{"al", 0}, CasRecherche{"x", -1},
                                           CasRecherche{"   ", -1}));

TEST_F(EditeurMorceau, TheTitleFinderPrefersTheWholeTitle) {
    FrmMorceau& f = Ouvre(true);
    Choisit(f, 0, "100RO");
    // The title is typed as the list shows it, with the slash. It also begins like row 0, "alpha
    // [Live]", but only row 1 matches as a whole.
    f.TexteTitre->setText("ALPHA/BETA");
    EXPECT_EQ(f.ListeTitre->currentRow(), 1);
    // A single letter is matched at the start of the titles: "b titre" is found, and the b inside
    // Alpha/Beta does not count.
    f.TexteTitre->setText("b");
    EXPECT_EQ(f.ListeTitre->currentRow(), 2);
}

// The title box takes what the catalogue's title field holds, 40 characters: the 41st key is refused and
// said beside the box, and a paste too long too.
TEST_F(EditeurMorceau, TheTitleBoxTakesNoMoreThanTheCatalogueHolds) {
    FrmMorceau& f = Ouvre(true);
    f.TexteTitre->setFocus();
    const QString quarante = QString(40, u'x');
    // The key press is sent straight to the box, so the test depends neither on the window system
    // nor on which window is active. The line edit inserts the event's text; the key code is only
    // kept consistent with it, x giving Key_X and y Key_Y.
    const auto tape = [&](QChar c) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_X + (c.unicode() - u'x'), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(f.TexteTitre, &appui);
    };
    for (const QChar c : quarante)
        tape(c);
    // The field must be exactly full here, or the refusal of the next key would prove nothing.
    ASSERT_EQ(f.TexteTitre->text(), quarante);
    tape(u'y');
    EXPECT_EQ(f.TexteTitre->text(), quarante) << "the 41st character is not taken";
    EXPECT_EQ(QToolTip::text(), TexteTitreTropLong());
    EXPECT_EQ(TexteTitreTropLong(), "Le titre tient en 40 caractères au plus dans le catalogue");
    QToolTip::hideText();
    // Emptied first, so that the 40 characters counted after the paste all come from the 120 on
    // the clipboard.
    f.TexteTitre->clear();
    QGuiApplication::clipboard()->setText(QString(120, u'z'));
    f.TexteTitre->paste();
    EXPECT_EQ(f.TexteTitre->text().size(), 40);
    EXPECT_EQ(QToolTip::text(), TexteTitreTropLong()) << "a paste cut to the field is said";
}

TEST_F(EditeurMorceau, UpdateModeTicksOneTitleAndShowsItsSong) {
    FrmMorceau& f = Ouvre(false, "C:\\Rec\\a.wav");
    Choisit(f, 0, "100RO");
    // setCheckState triggers the list's change signal just as a user's click on the box would, and
    // the song's artist, voices and sonorities follow from it.
    f.ListeTitre->item(2)->setCheckState(Qt::Checked); // b titre: Beta Band, voices F H, sonorities A E
    EXPECT_EQ(Coches(f.ListeArtiste), QStringList{"ART02"});
    EXPECT_EQ(f.TexteRechercheArtiste->text(), "Beta Band");
    EXPECT_EQ(f.ListeArtiste->currentRow(), 2);
    EXPECT_EQ(Coches(f.ListeSonorite), (QStringList{"A", "E"}));
    EXPECT_EQ(Coches(f.ListeVoix), (QStringList{"F", "H"}));

    // Ticked while b titre still is: the earlier title loses its tick, and the new song's voices
    // and sonorities replace the old ones instead of adding to them.
    f.ListeTitre->item(1)->setCheckState(Qt::Checked); // Alpha/Beta: Alpha, I, S
    EXPECT_EQ(Coches(f.ListeTitre), QStringList{"00000011"}) << "at most one title";
    EXPECT_EQ(Coches(f.ListeArtiste), QStringList{"ART01"});
    EXPECT_EQ(Coches(f.ListeSonorite), QStringList{"S"});
    EXPECT_EQ(Coches(f.ListeVoix), QStringList{"I"});

    f.ListeTitre->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Coches(f.ListeArtiste), QStringList{"ART01"}) << "unticking changes nothing else";

    // This song's artist is ART09. The tick on ART01 must go even though no row can take it,
    // otherwise the window would show the previous song's artist for this one.
    f.ListeTitre->item(0)->setCheckState(Qt::Checked); // alpha [Live]: an artist missing from the list
    EXPECT_TRUE(Coches(f.ListeArtiste).isEmpty());
    EXPECT_EQ(Coches(f.ListeSonorite), QStringList{"E"});
}

TEST_F(EditeurMorceau, CreateModeTicksTitlesFreely) {
    FrmMorceau& f = Ouvre(true);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(0)->setCheckState(Qt::Checked);
    f.ListeTitre->item(2)->setCheckState(Qt::Checked);
    // The codes come in row order, and both ticks stay: the limit of one title belongs to update
    // mode. Nor does a tick bring in the song's artist here.
    EXPECT_EQ(Coches(f.ListeTitre), (QStringList{"00000012", "00000010"}));
    EXPECT_TRUE(Coches(f.ListeArtiste).isEmpty());
}

TEST_F(EditeurMorceau, TheOpenerSetsTheModeAndKeepsTheEntries) {
    FrmMorceau& f = Ouvre(false, "C:\\Rec\\a.wav");
    EXPECT_EQ(f.windowTitle(), "Morceau [Mise-à-jour]");
    EXPECT_EQ(f.CommandSave->text(), "Mettre-à-jour le son");
    EXPECT_EQ(f.CommandSave->x(), TwipsVersPixels(1745));
    EXPECT_EQ(f.CommandSave->width(), TwipsVersPixels(1870));
    // In update mode these entries are filled from the ticked title, so they are closed to the
    // user, while the title list itself stays open.
    for (QWidget* w : {static_cast<QWidget*>(f.ListeArtiste), static_cast<QWidget*>(f.TexteRechercheArtiste),
                       static_cast<QWidget*>(f.ListeSonorite), static_cast<QWidget*>(f.ListeVoix)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.ListeTitre->isEnabled());
    EXPECT_EQ(f.LabelFichierSon, "C:\\Rec\\a.wav");
    Choisit(f, 0, "100RO");
    f.TexteTitre->setText("gardé");
    // This button hides the window and keeps it loaded, unlike the window's own close box, which
    // unloads it. The entries checked below survive for that reason.
    f.CommandFermer->click();
    EXPECT_FALSE(f.isVisible());

    // Added after the window was loaded: the count of 3 at the end shows that reopening does not
    // read the artists again.
    AjouteArtiste("Nouveau", "ART77");
    // Opening without a sound file must also drop the one left by update mode, while the typed
    // title and the category remain.
    CreationMorceau();
    ASSERT_EQ(FenetreMorceau(), &f) << "a hidden window is the same window";
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Morceau [Création]");
    EXPECT_EQ(f.CommandSave->text(), "Créer");
    EXPECT_EQ(f.CommandSave->x(), TwipsVersPixels(2580));
    EXPECT_EQ(f.CommandSave->width(), TwipsVersPixels(1035));
    EXPECT_TRUE(f.ListeArtiste->isEnabled());
    EXPECT_TRUE(f.ListeVoix->isEnabled());
    EXPECT_TRUE(f.LabelFichierSon.isEmpty());
    EXPECT_EQ(f.TexteTitre->text(), "gardé");
    EXPECT_EQ(f.ComboCategorie->currentData().toString(), "100RO");
    EXPECT_EQ(f.ListeArtiste->count(), 3) << "the lists are read at the load only";
}

TEST_F(EditeurMorceau, TheCloseBoxUnloadsAndSavesThePlace) {
    FrmMorceau& f = Ouvre(true);
    f.move(123, 77);
    f.close();
    // The window is deleted later, through a posted event, and no event loop runs in the test.
    // Without this call FenetreMorceau() would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FenetreMorceau(), nullptr);
    // The flag tells that the editor has been loaded once, not that it exists now: it stays at -1
    // after the unload.
    EXPECT_EQ(EditeurMorceauCharge, -1);
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    // Places are saved in twips, 15 to the pixel: 123 becomes 1845 and 77 becomes 1155. The "?"
    // default would reveal a missing key.
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmMorceau_Left", "?"), QString::number(123 * 15));
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmMorceau_Top", "?"), QString::number(77 * 15));
    // The next opening comes back where the window was left.
    EXPECT_EQ(Ouvre(true).pos(), QPoint(123, 77));
}

// The program's openers, as start-up installs them.
TEST_F(EditeurMorceau, CtrlNThroughTheKeyboardDispatcherOpensCreateMode) {
    InstalleEditeurs();
    // A window already loaded, hidden and in update mode is the harder start: the shortcut must
    // show it again, switch its mode and forget its sound file.
    Ouvre(false, "C:\\Rec\\a.wav").hide();
    int16_t touche = 'N', utilisees = 0;
    // The 2 is the Ctrl bit of the Visual Basic shift mask. The dispatcher answers through its
    // arguments: utilisees goes from 0 to -1 when the key has been used.
    FrmMain::GestionClavier(touche, 2, utilisees, 0);
    EXPECT_EQ(utilisees, -1);
    FrmMorceau* f = FenetreMorceau();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Morceau [Création]");
    EXPECT_TRUE(f->LabelFichierSon.isEmpty());
    // What the main window's shutdown reads and does.
    EXPECT_EQ(EditeurMorceauCharge, -1);
    DechargeFrmMorceau();
    // Runs the posted deletion at once, as no event loop does it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FenetreMorceau(), nullptr);
}

// ---- The recorder panel's "ZQ3" label -------------------------------------------------------------------

class EtiquetteZQ3 : public EditeurMorceau {
protected:
    void SetUp() override {
        EditeurMorceau::SetUp();
        InstalleEditeurs();
        DossiersRecord[0] = QStringLiteral("C:\\Sons\\Local\\Record\\");
        // Emptied so that the tests can count and index the questions from their own click
        // onwards.
        Dialogues_().questions.clear();
    }
    void Clique() { LabelRecord2ZQ3_Click(0); }
};

// An answer to the question, whether it leads to an open editor, and in which mode; creation means
// nothing when ouvert is false.
struct CasReponse {
    int reponse;
    bool ouvert;
    bool creation;
};

class ReponsesZQ3 : public EtiquetteZQ3, public ::testing::WithParamInterface<CasReponse> {};

TEST_P(ReponsesZQ3, TheAnswerOpensTheEditorInItsModeAndTheFileIsRemembered) {
    // The path is split for the dialog: its folder becomes the starting folder and "r1.wav" the
    // proposed name.
    PanneauEnregistreur().LabelRecordFichierSon.Caption = QStringLiteral("C:\\Sons\\Local\\Record\\r1.wav");
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Sons\\choisi.wav")};
    Dialogues_().reponsesMsg = {GetParam().reponse};
    Clique();
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1);
    const DemandeFichier& d = Dialogues_().demandesFichier[0];
    EXPECT_EQ(d.dossierInitial, "C:\\Sons\\Local\\Record\\") << "the recording just made";
    EXPECT_EQ(d.fichierPropose, "r1.wav");
    EXPECT_EQ(d.filtre, FiltreFichiersSon());
    // Filter pairs are counted from 1, and a .wav file belongs to the first, Wave.
    EXPECT_EQ(d.indexFiltre, 1);
    // The file dialog is recorded among the questions too, as the cancelled dialog's single entry
    // shows, so the message box is number 1.
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    const auto& q = Dialogues_().questions[1];
    EXPECT_EQ(q.texte, "Voulez-vous créer un nouveau morceau dans Velmora ?");
    // The buttons sit in the low four bits of the style and the icon in the next three. Masking
    // each part leaves other options of the box out of the comparison.
    EXPECT_EQ(q.style & 0xF, BoutonsMsg::OuiNonAnnuler);
    EXPECT_EQ(q.style & 0x70, BoutonsMsg::Question);
    FrmMorceau* f = FenetreMorceau();
    ASSERT_EQ(f != nullptr, GetParam().ouvert);
    if (f) {
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->ModeCreation(), GetParam().creation);
        EXPECT_EQ(f->LabelFichierSon, "C:\\Sons\\choisi.wav");
        EXPECT_EQ(f->windowTitle(), GetParam().creation ? "Morceau [Création]" : "Morceau [Mise-à-jour]");
    }
    // This holds for Annuler as well, when no editor opens: the file counts as chosen once the
    // dialog has returned it.
    EXPECT_EQ(DernierFichierChoisi, "C:\\Sons\\choisi.wav") << "remembered after every answer";
}

INSTANTIATE_TEST_SUITE_P(Tableau, ReponsesZQ3,
                         ::testing::Values(CasReponse{ReponseMsg::Oui, true, true},
                                           CasReponse{ReponseMsg::Non, true, false},
                                           CasReponse{ReponseMsg::Annuler, false, false}));

TEST_F(EtiquetteZQ3, ACancelledDialogOpensNothingAndRemembersNothing) {
    // A known earlier value, to show that cancelling leaves it alone instead of emptying it.
    DernierFichierChoisi = QStringLiteral("C:\\Sons\\avant.mp3");
    // std::nullopt makes the file dialog answer as cancelled, which is different from an empty
    // text.
    Dialogues_().reponsesTexte = {std::nullopt};
    Clique();
    EXPECT_EQ(Dialogues_().questions.size(), 1) << "no question";
    EXPECT_EQ(FenetreMorceau(), nullptr);
    EXPECT_EQ(DernierFichierChoisi, "C:\\Sons\\avant.mp3");
}

TEST_F(EtiquetteZQ3, WithASongPlacedTheDialogStartsOnTheLastFileThenTheRecordFolder) {
    // With a song code in the panel, the caption names a song of the catalogue and not a fresh
    // recording, so its folder and name are not offered.
    PanneauEnregistreur().LabelRecordCode.Caption = QStringLiteral("00000010");
    PanneauEnregistreur().LabelRecordFichierSon.Caption = QStringLiteral("C:\\Sons\\Musique\\00000010.s48");
    Clique();
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1);
    EXPECT_EQ(Dialogues_().demandesFichier[0].dossierInitial, "C:\\Sons\\Local\\Record\\");
    EXPECT_TRUE(Dialogues_().demandesFichier[0].fichierPropose.isEmpty());
    // Once a file has been chosen it takes over from the record folder, split into "C:\Sons\" and
    // "avant.mp3"; the extension then selects the second filter pair.
    DernierFichierChoisi = QStringLiteral("C:\\Sons\\avant.mp3");
    Clique();
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 2);
    EXPECT_EQ(Dialogues_().demandesFichier[1].dossierInitial, "C:\\Sons\\");
    EXPECT_EQ(Dialogues_().demandesFichier[1].fichierPropose, "avant.mp3");
    EXPECT_EQ(Dialogues_().demandesFichier[1].indexFiltre, 2) << "the MPEG pair";
}

TEST_F(EtiquetteZQ3, TheFilterJoinsTheEightKindsInOrder) {
    const QStringList parties = FiltreFichiersSon().split(u'|');
    // Eight kinds make sixteen parts, each label followed by its patterns. Pair n, counted from 1,
    // therefore starts at part 2(n - 1): MPEG, the second, is at 2 and AIFF, the fifth, at 8.
    ASSERT_EQ(parties.size(), 16);
    EXPECT_EQ(parties[0], "Wave");
    EXPECT_EQ(parties[1], "*.wav; *.wave;");
    EXPECT_EQ(parties[2], "MPEG");
    EXPECT_EQ(parties[3], "*.mp3;*.mp2;*.mp1;*.s48;*.s44;*.mpg;*.mpeg;*.mpga;*.mpa;*.aud;*.son;");
    EXPECT_EQ(parties[8], "AIFF");
    EXPECT_EQ(parties[13], "*.cda;");
    EXPECT_EQ(parties[14], "Tous");
    EXPECT_EQ(parties[15], "*.*");
}

} // namespace
