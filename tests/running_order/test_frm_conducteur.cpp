// The running-order window: its grid filled from the table (texts, heights, colours, joined hours),
// the toggle, the played repaint and scroll, the reload rule, the on-air colouring, its saved state.

#include "base_conducteur.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/grille.h"
#include "foundation/vb.h"
#include "running_order/frm_conducteur.h"
#include "running_order/tableur_conducteur.h"
#include "song_lists/chargement_listes.h"
#include "support/doublures.h"
#include "support/touche_entree.h"
#include "wall/couleurs_mur.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>

using namespace Conducteur;
namespace G = ColGrilleConducteur;

namespace {

// One fixed day for the whole file; the expected key below begins with it.
QDateTime AConducteur(int h, int m, int s) {
    return QDateTime(QDate(2024, 12, 15), QTime(h, m, s));
}

// Fixture with a small catalogue of one artist and three songs, to which a test adds lines with
// Ligne_. The clock decides which lines count as played, and ConducteurAfficher opens the window
// or, when it is open, closes it. The helpers read the grid's cells by row and column.
class FrmConducteur_ : public BaseConducteur {
protected:
    void SetUp() override {
        BaseConducteur::SetUp();
        // The tick of the last reload outlives a test. Left at 700000 by the reload test, it could
        // hold back a reload expected later.
        DernierRechargementConducteur = 0;
        AjouteArtiste(QStringLiteral("AR001"), QStringLiteral("Alpha"));
        Morceau musique;
        musique.code = QStringLiteral("00000001");
        // The title holds one underscore and one backslash, the two characters that the grid
        // replaces: it is shown as "Mon titre/deux".
        musique.titre = QStringLiteral("Mon_titre\\deux");
        musique.complement = QStringLiteral("Live");
        AjouteMorceau(musique);
        Morceau jingle;
        jingle.code = QStringLiteral("JIN00001");
        jingle.titre = QStringLiteral("Jingle");
        AjouteMorceau(jingle);
        Morceau vide;
        // Has no title on purpose, to bring out the text shown in its place, "Titre: RUB00001".
        vide.code = QStringLiteral("RUB00001");
        AjouteMorceau(vide);
        // Comes after the artist and the songs are added, so that the lists are read with them in.
        Listes::ReInitData("FrmMain:InitGeneral");
    }
    void TearDown() override {
        DechargeFrmConducteur();
        BaseConducteur::TearDown();
    }
    // A song line may leave titre empty, as its text comes from the catalogue; the event and
    // advert lines carry their text here.
    void Ligne_(const QDateTime& t, const QString& genre, const QString& sousGenre, const QString& cle4,
                const QString& titre = {}) {
        Ligne l;
        l.timing = t;
        l.genre = genre;
        l.sousGenre = sousGenre;
        l.cle4 = cle4;
        l.titre = titre;
        AjouteLigne(l);
    }
    // Fetched anew at each call, because a reload replaces the window and a kept reference would
    // point into the old one.
    QTableWidget& Grille_() { return *FenetreConducteur()->MSFlexGrid1; }
    QString T(int r, int c) { return Grille_().item(r, c) ? Grille_().item(r, c)->text() : QString(); }
    // Unlike T, this and Encre need the cell to have an item.
    QColor Fond(int r, int c) { return Grille_().item(r, c)->background().color(); }
    QColor Encre(int r, int c) { return Grille_().item(r, c)->foreground().color(); }
};

TEST_F(FrmConducteur_, EachKindOfLineHasItsTextHeightAndColours) {
    Horloge_().maintenant = AConducteur(14, 10, 0);
    // The code has five characters too many; the grid keeps the first eight, "00000001", and finds
    // the song by them. At 14:10 the line is eight minutes old, and it is still loaded.
    Ligne_(AConducteur(14, 2, 0), "Son", "   ", "00000001ABCDE");
    Ligne_(AConducteur(14, 31, 0), "Son", "   ", "JIN00001");
    Ligne_(AConducteur(15, 5, 0), "Evt", "OpD", "", "Option");
    Ligne_(AConducteur(15, 6, 0), "Evt", "   ", "", "Evenement");
    Ligne_(AConducteur(15, 7, 0), "Pub", "Opt", "", "Ecran");
    Ligne_(AConducteur(15, 8, 0), "Son", "   ", "RUB00001");
    // This code is not in the catalogue: the line keeps its row and the music colour, but shows
    // neither text nor code.
    Ligne_(AConducteur(15, 9, 0), "Son", "   ", "00000404");
    // With false the played lines are not marked, so row 1 keeps its own colours although its time
    // is past.
    ConducteurAfficher(false);
    ASSERT_TRUE(ConducteurAffiche());
    FrmConducteur& f = *FenetreConducteur();
    EXPECT_EQ(f.windowTitle(), "Conducteur");
    // The grid has far more rows than the seven lines; the rows after them carry their number, as
    // row 8 does.
    EXPECT_EQ(Grille_().rowCount(), 202);
    EXPECT_EQ(Grille_().columnCount(), 7);
    // Hours joined, minutes and seconds, the row number after the lines.
    EXPECT_EQ((QStringList{T(1, 0), T(2, 0), T(3, 0), T(8, 0)}), (QStringList{"H14", "H14", "H15", "8"}));
    // Rows 1 and 2 are in hour 14, rows 3 to 7 in hour 15, hence spans of 2 and 5.
    EXPECT_EQ(Grille_().rowSpan(1, 0), 2);
    EXPECT_EQ(Grille_().rowSpan(3, 0), 5);
    EXPECT_EQ((QStringList{T(1, 2), T(2, 2), T(3, 2)}), (QStringList{"02:00", "31:00", "05:00"}));
    // Music: artist, line break, title with its complement; underscores as blanks, "\" as "/".
    EXPECT_EQ(T(1, G::Texte), "Alpha\nMon titre/deux [Live]");
    EXPECT_EQ(T(1, G::Code), "00000001");
    // The date and hour of 14:02 come first, then "BL " and the digits that begin with the
    // minutes: 19 characters.
    EXPECT_EQ(T(1, G::Cle), "2024121514BL 020000");
    // The music line has two lines of text and twice the height of the jingle's single one.
    EXPECT_EQ(Grille_().rowHeight(1), TwipsVersPixels(480));
    EXPECT_EQ(T(2, G::Texte), "Jingle");
    EXPECT_EQ(Grille_().rowHeight(2), TwipsVersPixels(240));
    EXPECT_EQ(T(6, G::Texte), "Titre: RUB00001");
    EXPECT_EQ(T(7, G::Texte), "");
    EXPECT_EQ(T(7, G::Code), "");
    EXPECT_EQ(T(3, G::Texte), QString("Option").leftJustified(60));
    struct Couleurs {
        int ligne;
        uint32_t fond, encre;
    };
    for (const Couleurs& c :
         {Couleurs{1, 0x8D8DDC, 0}, Couleurs{2, 0x6BB7BD, 0}, Couleurs{3, 0xA85920, 0xFFFF00},
          Couleurs{4, 0x66FFCC, 0}, Couleurs{5, 0x80, 0xFFFF}, Couleurs{6, 0xB48246, 0},
          Couleurs{7, 0x8D8DDC, 0}, Couleurs{8, 0xC0C0C0, 0}})
        for (int col = 1; col <= 6; ++col) {
            EXPECT_EQ(Fond(c.ligne, col), CouleurQt(c.fond)) << c.ligne << " " << col;
            EXPECT_EQ(Encre(c.ligne, col), CouleurQt(c.encre)) << c.ligne << " " << col;
        }
    // The hour column is left out of the line's colours, which is why the loop above starts at
    // column 1.
    EXPECT_NE(Fond(1, 0), CouleurQt(0x8D8DDC));
    f.resize(900, 700);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QDir::current().filePath(QStringLiteral("conducteur.png"))));
    // A second call closes the window without loading.
    ConducteurAfficher(false);
    QApplication::processEvents();
    EXPECT_FALSE(ConducteurAffiche());
}

TEST_F(FrmConducteur_, ColoursTheUpperLineOfTheKeyOnly) {
    Ligne_(AConducteur(14, 30, 0), "Son", "   ", "00000001");
    Ligne_(AConducteur(14, 31, 0), "Son", "   ", "JIN00001");
    ConducteurAfficher(false);
    const QString cle = T(1, G::Cle);
    // Gives both rows the same key, to show that the search stops at the upper one.
    Grille_().item(2, G::Cle)->setText(cle);
    ConducteurColorise(cle, 755384, QStringLiteral("P"));
    EXPECT_EQ(T(1, 1), "P");
    EXPECT_EQ(T(2, 1), "");
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(Fond(1, c), CouleurQt(755384));
    // The colouring ends at column 4; column 5 keeps the line's own ground.
    EXPECT_EQ(Fond(1, 5), CouleurQt(0x8D8DDC));
    ConducteurColorise(cle, 4210752, QStringLiteral("X"));
    EXPECT_EQ(T(1, 1), "X");
    EXPECT_EQ(Fond(1, 4), CouleurQt(4210752));
    // Untrimmed and case-sensitive: no line matches.
    ConducteurColorise(cle.trimmed().toLower(), 755384, QStringLiteral("P"));
    EXPECT_EQ(T(1, 1), "X");
}

// The colour that most of a cell's drawn pixels show, inside its frame: its ground, under its text.
// A focused grid's current cell may carry the style's light focus tint over it.
QRgb FondDessine(QTableWidget& g, int r, int c) {
    // The cell must be in view, since the image holds just the visible part of the grid.
    g.scrollTo(g.model()->index(r, c));
    const QImage image = g.viewport()->grab().toImage();
    // Two pixels are cut off on each side, so that the frame is not counted.
    const QRect cellule = g.visualRect(g.model()->index(r, c)).adjusted(2, 2, -2, -2);
    QHash<QRgb, int> nombres;
    for (int y = cellule.top(); y <= cellule.bottom(); ++y)
        for (int x = cellule.left(); x <= cellule.right(); ++x)
            ++nombres[image.pixel(x, y)];
    // value() gives 0 for a colour that was not counted, so the first colour met replaces this
    // start value.
    QRgb plus = 0;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (it.value() > nombres.value(plus)) plus = it.key();
    return plus;
}

// Within the focus tint of the colour given; the selection's highlight lies far from it.
bool Proches(QRgb dessine, const QColor& couleur) {
    const QColor d(dessine);
    // Each channel is compared on its own. For 755384, whose channels are 11, 134 and 184, the
    // channel at 11 may be drawn up to 51, but a highlight that is far off in a single channel is
    // refused.
    return std::abs(d.red() - couleur.red()) <= 40 && std::abs(d.green() - couleur.green()) <= 40 &&
           std::abs(d.blue() - couleur.blue()) <= 40;
}

TEST_F(FrmConducteur_, TheCellLastColouredShowsItsColourNotTheSelection) {
    Horloge_().maintenant = AConducteur(14, 30, 0);
    Ligne_(AConducteur(14, 20, 0), "Son", "   ", "JIN00001");
    Ligne_(AConducteur(14, 31, 0), "Son", "   ", "JIN00001");
    // With true the played lines are marked on opening: the 14:20 line is past at 14:30, the 14:31
    // line is not.
    ConducteurAfficher(true);
    QApplication::processEvents();
    // The played mark of the last played line is the grid's current cell: it shows its own ground.
    EXPECT_TRUE(Proches(FondDessine(Grille_(), 1, G::Marque), CouleurQt(0x1)));
    // So does the duration of a line whose cart goes on air, the last cell the colouring selects.
    const QString cle = T(2, G::Cle);
    ConducteurColorise(cle, 755384, QStringLiteral("P"));
    QApplication::processEvents();
    for (int c = G::Marque; c <= G::Duree; ++c)
        EXPECT_TRUE(Proches(FondDessine(Grille_(), 2, c), CouleurQt(755384))) << "column " << c;
}

TEST_F(FrmConducteur_, PlayedLinesArePaintedAndTheWindowScrolls) {
    Horloge_().maintenant = AConducteur(14, 30, 0);
    for (int k = 0; k < 20; ++k)
        Ligne_(AConducteur(14, 20, 0).addSecs(60 * k), "Son", "   ", "JIN00001");
    // Lines 14:20 to 14:25 played: the first to come is on row 7.
    Horloge_().maintenant = AConducteur(14, 25, 30);
    ConducteurAfficher(true);
    EXPECT_EQ(T(6, 1), "*");
    EXPECT_EQ(Fond(6, 1), CouleurQt(0x1));
    EXPECT_EQ(T(8, 1), "");
    // Row 2 is at the top of the view, so five rows stay visible above row 7, the next line to
    // come.
    EXPECT_EQ(Grille_().rowAt(0), 2);
}

TEST_F(FrmConducteur_, TheReloadComesOnlyBeyondRow60AndAfterTenMinutes) {
    Horloge_().maintenant = AConducteur(14, 0, 0);
    // Eighty lines from 13:50 to 15:09, one a minute: line k is on row k + 1.
    for (int k = 0; k < 80; ++k)
        Ligne_(AConducteur(13, 50, 0).addSecs(60 * k), "Evt", "   ", "", "E");
    ConducteurAfficher(true);
    EXPECT_EQ(T(1, 1), "*");
    // Kept for comparison and never followed, since the reload replaces this window.
    FrmConducteur* premiere = FenetreConducteur();
    // 65 lines played: beyond row 60, the first reload is not held back.
    Horloge_().tick = 700000;
    Horloge_().maintenant = AConducteur(14, 54, 0);
    // The played lines must be worked out again for the new time before the display acts on them.
    ConducteurDetermineLignesJouees();
    ConducteurAfficherElementsDiffuses();
    QApplication::processEvents();
    ASSERT_TRUE(ConducteurAffiche());
    EXPECT_NE(FenetreConducteur(), premiere);
    // 14:54 less 15 minutes is 14:39, so the line of that minute is now on row 1.
    EXPECT_EQ(T(1, 2), "39:00"); // from 900 s before now
    EXPECT_EQ(DernierRechargementConducteur, 700000);
    // Not again within ten minutes.
    FrmConducteur* seconde = FenetreConducteur();
    // Exactly 600000 ms after the reload at 700000: the limit itself is not yet enough.
    Horloge_().tick = 1300000;
    Horloge_().maintenant = AConducteur(15, 50, 0);
    // Loads from 13:50 again so that the eighty lines, by now past, put the position beyond row
    // 60; the delay alone then holds the reload back.
    ConducteurCharger(AConducteur(13, 50, 0));
    ConducteurAfficherElementsDiffuses();
    EXPECT_EQ(FenetreConducteur(), seconde);
}

TEST_F(FrmConducteur_, TheWindowStateIsSavedAndRestored) {
    ConducteurAfficher(false);
    FenetreConducteur()->showMaximized();
    QApplication::processEvents();
    // The second call closes the window, and the closing is what writes its state; the third call
    // opens it again and reads the state back.
    ConducteurAfficher(false);
    QApplication::processEvents();
    EXPECT_EQ(LectureIni(NomFichierSettings(QStringLiteral("_Positions")), "FrmPos",
                         "FrmConducteur_WindowState", ""),
              "2");
    ConducteurAfficher(false);
    // Tested as a flag, because the window state may carry others, such as the active one.
    EXPECT_TRUE(FenetreConducteur()->windowState() & Qt::WindowMaximized);
}

TEST_F(FrmConducteur_, ANarrowGridLeavesTheTextColumnNoWidth) {
    ConducteurAfficher(false);
    FrmConducteur& f = *FenetreConducteur();
    f.resize(TwipsVersPixels(2200), TwipsVersPixels(3000));
    // Called directly, so that the layout is checked without relying on a resize event being
    // delivered.
    f.Form_Resize();
    // At this width nothing is left for the text once the other columns are placed; the width
    // stops at 0 instead of going negative.
    EXPECT_EQ(Grille_().columnWidth(G::Texte), 0);
    f.resize(TwipsVersPixels(8445), TwipsVersPixels(10020));
    f.Form_Resize();
    EXPECT_GT(Grille_().columnWidth(G::Texte), 0);
    // QRect's right() lies one pixel inside the true edge, hence the + 1: the button and the grid
    // must end at the same place.
    EXPECT_EQ(f.CommandFermer->geometry().right() + 1, Grille_().geometry().right() + 1);
    EXPECT_EQ(f.CommandTranfert->toolTip(), "Transférer les titres vers le rotalier");
}

// Return presses "Fermer", the window's default button: the running order closes from its grid.
TEST_F(FrmConducteur_, ReturnPressesFermerAndClosesTheWindow) {
    ConducteurAfficher(false);
    ASSERT_TRUE(ConducteurAffiche());
    FenetreConducteur()->show();
    QApplication::processEvents();
    // The key goes to the grid, not to the button, so the grid must let it through to the window's
    // default button.
    AppuieTouche(&Grille_(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(ConducteurAffiche());
}

} // namespace
