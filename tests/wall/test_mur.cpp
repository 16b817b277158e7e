// The wall's layout: tile size and scale from the window, every control placed, fonts fitted with a
// measurer whose widths are plain numbers, the short option captions, the incident band, the faders.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/installation_mur.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/tuile_cartouche.h"

namespace {

// The layout reads the window, the grid size and the Windows version from globals, not from
// arguments. SetUp therefore gives them known values, and a test that needs others changes the
// globals and lays the wall out again.
class Mur_ : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        // A text is 8 twips a point a character wide and 20 twips a point high.
        MesureurTexte = [](const QString&, float taille, bool, const QString& texte) {
            // Both dimensions grow in proportion to the size and bold is ignored, so the largest
            // size that fits is a division: 30 characters take 240 twips a point.
            return TailleTexte{8 * taille * static_cast<float>(texte.size()), 20 * taille};
        };
        ::Setup().ComboTaillePoliceID.DefinitListIndex(5); // "20"
        // With version 10 the layout keeps 460 twips clear beside the columns: 28800 - 4030 - 460
        // = 24310. Other versions can leave a different margin, see TheDesignWidthIsTheBoldLimit.
        VersionWindows = 10;
        Fenetre(28800, 16000);
    }
    // Every call puts the menu width back to 4000, so a test that wants another one must set it
    // after this call. The 550 comes off the height: 16000 - 550 + 120 = 15570 twips are shared by
    // the rows.
    static void Fenetre(float largeur, float hauteur) {
        FenetrePrincipaleMur& f = FenetreMur();
        f.Width = largeur;
        f.Height = hauteur;
        f.LargeurMenu = 4000;
        f.MargeCadreFenetre = 550;
    }
};

// 24310 over 4 columns is 6077.5, rounded to 6078; 15570 over 8 rows is 1946.25, rounded to 1946.
// The positions below derive from these rounded sizes.
TEST_F(Mur_, TheWorkedExamplePlacesEveryControl) {
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_EQ(LargeurCartouche, 6078);
    EXPECT_EQ(HauteurCartouche, 1946);
    EXPECT_EQ(TailleMaxPoliceTitre, 24);
    EXPECT_EQ(TailleMaxPoliceArtiste, 14);
    // Columns advance by the full tile width, 6078. Rows advance by 1931, which is 15 less than
    // the tile height, so each row overlaps the one above by 15 twips.
    const float gauches[] = {4030, 10108, 16186, 22264};
    const float hauts[] = {30, 1961, 3892, 5823, 7754, 9685, 11616, 13547};
    for (int c = 0; c < 4; ++c)
        for (int l = 0; l < 8; ++l) {
            // Tiles are numbered down the columns, eight to a column.
            const ControleTuile& cadre = Tuile(8 * c + l).PictureCartouche;
            EXPECT_EQ(cadre.Left, gauches[c]) << c << l;
            EXPECT_EQ(cadre.Top, hauts[l]) << c << l;
            EXPECT_EQ(cadre.Width, 6078);
            EXPECT_EQ(cadre.Height, 1946);
            EXPECT_TRUE(cadre.Visible);
        }
    // 13 = 8 x 1 + 5, the second column and sixth row, hence "B6".
    const TuileCartouche& t = Tuile(13);
    EXPECT_EQ(t.LabelIdCartouche.Caption, "B6");
    // The controls at the tile's foot keep fixed distances from the right and bottom edges instead
    // of scaling: 6078 - 705 = 5373 and 1946 - 585 = 1361.
    EXPECT_EQ(t.ImagePlayGris.Left, 5373);
    EXPECT_EQ(t.ImagePlayJaune.Top, 1361);
    EXPECT_EQ(t.LabelNoCartoucheArmee.Top, 1451);
    // The bar starts at 525 and ends 60 twips before the play image: 5373 - 60 - 525 = 4788.
    EXPECT_EQ(QRectF(t.ShapeProgressBarre.Left, t.ShapeProgressBarre.Top, t.ShapeProgressBarre.Width,
                     t.ShapeProgressBarre.Height),
              QRectF(525, 1361, 4788, 495));
    // Both waveforms sit inside the bar, 10 twips in from its left and top, and are 30 smaller
    // each way.
    for (const ControleTuile* onde : {&t.PictureBMPCartouche, &t.PictureBMPCartoucheIntro})
        EXPECT_EQ(QRectF(onde->Left, onde->Top, onde->Width, onde->Height), QRectF(535, 1371, 4758, 465));
    // The fader track takes the bar's left and width but stands 90 twips higher, 1361 - 90.
    EXPECT_EQ(t.PictureLevelFond.Left, 525);
    EXPECT_EQ(t.PictureLevelFond.Top, 1271);
    EXPECT_EQ(t.PictureLevelFond.Width, 4788);
    EXPECT_EQ(t.PictureLevelBtn.Top, 1271);
    // The text labels scale from a design tile of 5760 x 2145: 6078 / 5760 = 1.0552083 across and
    // 1946 / 2145 = 0.9072261 down, so a left of 60 becomes 63.3125. These values stay fractional,
    // which is why they are compared as floats.
    EXPECT_FLOAT_EQ(t.LabelCartoucheTitre.Left, 63.3125f);
    EXPECT_FLOAT_EQ(t.LabelCartoucheTitre.Top, 762.0699f);
    EXPECT_FLOAT_EQ(t.LabelCartoucheTitre.Width, 5951.375f);
    EXPECT_FLOAT_EQ(t.LabelCartoucheTitre.Height, 449.0769f);
    EXPECT_FLOAT_EQ(t.LabelCartoucheArtiste.Height, 0.9072261f * 735);
    // Option labels: bold on a tile wider than the design, tops 100 and 430 scaled.
    EXPECT_TRUE(t.LabelEjectCartouche.FontBold);
    EXPECT_FLOAT_EQ(t.LabelLinkCartouche.Left, 1.0552083f * 3540);
    EXPECT_FLOAT_EQ(t.LabelLinkCartouche.Top, 0.9072261f * 430);
    EXPECT_FLOAT_EQ(t.LabelStartCartouche.Top, 0.9072261f * 100);
    // The option labels' height is not scaled, although their tops are. The record mark likewise
    // keeps its width of 135 while its left follows the horizontal scale.
    EXPECT_EQ(t.LabelHookCartouche.Height, 300);
    EXPECT_EQ(t.LabelEjectCartouche.Caption, "Eject");
    EXPECT_EQ(t.ShapeRecordCartouche.Width, 135);
    EXPECT_FLOAT_EQ(t.ShapeRecordCartouche.Left, 1.0552083f * 4080);
}

// Captions are set before the layout because the fitting measures the text each label holds at
// that moment.
TEST_F(Mur_, FontsAreFittedToTheirLabels) {
    TuileCartouche& t = Tuile(0);
    t.LabelCartoucheTitre.Caption = QString(30, 'x'); // 5951 x 0.96 wide: 23 points
    t.LabelCartoucheArtiste.Caption = "Artiste";      // fits at 14: 784 <= 1852 x 1.5
    t.LabelCartoucheChrono.Caption = "3:25";          // 1635 sx x 0.96 = 1656: 36 x 32 = 1152 fits
    Mur::AfficherMurColonneCartouches(4030);
    // 5951 x 0.96 = 5713 twips are available: 23 x 240 = 5520 fits, while the maximum of 24 would
    // need 5760.
    EXPECT_EQ(t.LabelCartoucheTitre.FontSize, 23);
    EXPECT_EQ(t.LabelCartoucheArtiste.FontSize, 14);
    // The chrono's height is the text's at the size found: 36 points, 720 twips; it rises by half
    // of what it overhangs the artist (artist bottom 54.4 + 666.8 = 721.2: none here).
    EXPECT_EQ(t.LabelCartoucheChrono.FontSize, 36);
    EXPECT_EQ(t.LabelCartoucheChrono.Height, 720);
    EXPECT_EQ(t.LabelCartoucheChrono.Top, 0);
    EXPECT_FLOAT_EQ(t.LabelCartoucheChrono.Left, 6078 - 1.0552083f * 1635);
    // Id: the settings' size, centred left of the bar, at the waveform's mid-height.
    EXPECT_EQ(t.LabelIdCartouche.FontSize, 20);
    EXPECT_EQ(t.LabelIdCartouche.Width, 320);
    EXPECT_EQ(t.LabelIdCartouche.Left, 102); // 262.5 - 160, to the even
    EXPECT_EQ(t.LabelIdCartouche.Top, 1361 + 247.5f - 200);
}

// Filling a face refits the chrono without a new layout. InstalleMur has to come first, since the
// face is written through the neighbour interface the carts use to reach the wall.
TEST_F(Mur_, AFilledFaceFitsItsChronoToTheSongsDuration) {
    InstalleMur();
    Mur::AfficherMurColonneCartouches(4030);
    const TuileCartouche& t = Tuile(0);
    // 1635 sx x 0.96 = 1656 twips: seven characters fit at 29 points (1624), not at 30 (1680).
    Voisin<MurCartouches>().AfficheFaceCartouche(0, TextesFace{"Titre", "Artiste", "1666:39", 0});
    EXPECT_EQ(t.LabelCartoucheChrono.FontSize, 29);
    EXPECT_EQ(t.LabelCartoucheChrono.Height, 580);
    EXPECT_FLOAT_EQ(t.LabelCartoucheChrono.Left, 6078 - 1.0552083f * 1635);
    // A shorter duration must bring the size back up to 36, so the fit cannot start from the 29
    // points left by the previous text.
    Voisin<MurCartouches>().AfficheFaceCartouche(0, TextesFace{"Titre", "Artiste", "3:25", 0});
    EXPECT_EQ(t.LabelCartoucheChrono.FontSize, 36);
    EXPECT_EQ(t.LabelCartoucheChrono.Height, 720);
    // A face without a duration leaves the chrono as it stands.
    Voisin<MurCartouches>().AfficheFaceCartouche(0, TextesFace{"Conversion en cours...", "", "", 0});
    EXPECT_EQ(t.LabelCartoucheChrono.FontSize, 36);
    DesinstalleMur();
}

// (14000 - 4030 - 460) / 4 = 2377.5 gives tiles of 2378, and 2378 / 5760 = 0.41. Widening again
// must restore the full captions and the larger font, so neither may be derived from the shortened
// state.
TEST_F(Mur_, NarrowTilesGetShortOptionCaptionsUntilTheWindowWidens) {
    Fenetre(14000, 16000); // tiles 2378 wide: sx 0.41
    Mur::AfficherMurColonneCartouches(4030);
    const TuileCartouche& t = Tuile(0);
    EXPECT_EQ(t.LabelStartCartouche.Caption, "Ed.");
    EXPECT_EQ(t.LabelLinkCartouche.Caption, "Li.");
    EXPECT_FALSE(t.LabelEjectCartouche.FontBold);
    EXPECT_EQ(t.LabelEjectCartouche.FontSize, 8);
    EXPECT_EQ(t.LabelSoloCartouche.FontSize, 8);
    Fenetre(28800, 16000);
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_EQ(t.LabelStartCartouche.Caption, "Edit");
    EXPECT_EQ(t.LabelLinkCartouche.Caption, "Link");
    EXPECT_EQ(t.LabelEjectCartouche.FontSize, 12);
}

// At 16000 the tiles are 2878 wide and leave the chrono about 784 twips. "12:34" takes 40 a point,
// so it must shrink, and the later wide layout must fit from the maximum again rather than from
// the shrunken size.
TEST_F(Mur_, TheChronoGrowsBackWhenTheWindowWidens) {
    Tuile(0).LabelCartoucheChrono.Caption = "12:34";
    Mur::AfficherMurColonneCartouches(4030);
    const float large = Tuile(0).LabelCartoucheChrono.FontSize;
    Fenetre(16000, 16000);
    Mur::AfficherMurColonneCartouches(4030);
    const float etroit = Tuile(0).LabelCartoucheChrono.FontSize;
    EXPECT_LT(etroit, large);
    Fenetre(28800, 16000);
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_EQ(Tuile(0).LabelCartoucheChrono.FontSize, large);
}

TEST_F(Mur_, OnlyTheConfiguredSlotsAreShown) {
    for (TuileCartouche& t : Tuiles())
        t.PictureCartouche.Visible = false;
    // Tile 30 lies in the fourth column, outside the 3 x 6 grid. Its flag is set against the
    // others to show that the layout leaves tiles beyond the configured columns untouched.
    Tuile(30).PictureCartouche.Visible = true;
    NbTranches = 3;
    NbCartouchesParTranche = 6;
    Mur::AfficherMurColonneCartouches(4030);
    // The numbering keeps eight places a column even when six are shown, so rows 7 and 8 of each
    // column are the hidden ones.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(Tuile(i).PictureCartouche.Visible, i % 8 < 6) << i;
    EXPECT_TRUE(Tuile(30).PictureCartouche.Visible);
    // 21 = 8 x 2 + 5: third column, sixth row.
    EXPECT_EQ(Tuile(21).LabelIdCartouche.Caption, "C6");
    // 28800 - 4030 - 460 = 24310 over 3; 15570 over 6.
    EXPECT_EQ(LargeurCartouche, 8103);
    EXPECT_EQ(HauteurCartouche, 2595);
}

// The background picture covers its whole tile, at the top left corner, after every change of the
// tile's size: a layout for a new window size, or a tile resized on its own.
TEST_F(Mur_, TheBackgroundPictureCoversItsTile) {
    Mur::AfficherMurColonneCartouches(4030);
    Fenetre(20000, 12000);
    Mur::AfficherMurColonneCartouches(4030);
    for (int i : {0, 9, 31}) {
        const TuileCartouche& t = Tuile(i);
        EXPECT_EQ(t.ImageCartouche.Left, 0) << i;
        EXPECT_EQ(t.ImageCartouche.Top, 0) << i;
        EXPECT_EQ(t.ImageCartouche.Width, t.PictureCartouche.Width) << i;
        EXPECT_EQ(t.ImageCartouche.Height, t.PictureCartouche.Height) << i;
    }
    TuileCartouche& t = Tuile(5);
    // The picture is moved off the corner first, so the zeros checked below can only come from the
    // resize handler.
    t.ImageCartouche.Left = t.ImageCartouche.Top = 45;
    t.PictureCartouche.Width = 3000;
    t.PictureCartouche.Height = 1200;
    Mur::PictureCartouche_Resize(5);
    EXPECT_EQ(t.ImageCartouche.Left, 0);
    EXPECT_EQ(t.ImageCartouche.Top, 0);
    EXPECT_EQ(t.ImageCartouche.Width, 3000);
    EXPECT_EQ(t.ImageCartouche.Height, 1200);
}

TEST_F(Mur_, TheDesignWidthIsTheBoldLimit) {
    NbTranches = 1;
    // With one column the tile is the window less 4030 and the margin. At version 10, 10250 - 4030
    // - 460 = 5760, exactly the design width, is bold and 5759 is not. At version 2000 the margin
    // is 120, so the limit moves to 9910.
    const struct {
        float largeur;
        int32_t version;
        bool gras;
    } cas[] = {{10250, 10, true}, {10249, 10, false}, {9910, 2000, true}, {9909, 0, false}};
    for (const auto& c : cas) {
        VersionWindows = c.version;
        Fenetre(c.largeur, 16000);
        Mur::AfficherMurColonneCartouches(4030);
        EXPECT_EQ(Tuile(0).LabelIntroCartouche.FontBold, c.gras) << c.largeur;
    }
}

TEST_F(Mur_, TheIncidentBandTakesTheFootOfTheWall) {
    FenetrePrincipaleMur& f = FenetreMur();
    // The tag is compared with its case: "on" leaves the band hidden and the tiles at full height.
    f.TagOngletData[2] = "on";
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_FALSE(f.ListeIncidents.Visible);
    EXPECT_EQ(HauteurCartouche, 1946);

    f.TagOngletData[2] = "ON";
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_TRUE(f.ListeIncidents.Visible);
    EXPECT_TRUE(f.ListeIncidentsDevant);
    EXPECT_EQ(f.ListeIncidents.Left, 4030);
    // The band is 1260 high above the 550 frame margin, and those 1810 twips replace the bare 550
    // in the tile height.
    EXPECT_EQ(f.ListeIncidents.Top, 16000 - (1260 + 550));
    EXPECT_EQ(f.ListeIncidents.Width, 28800 - 4030 - 120);
    EXPECT_EQ(HauteurCartouche, 1789); // (16000 - 1810 + 120) / 8 = 1788.75
}

TEST_F(Mur_, ZeroColumnsTakeTheWholeWidthAndNegativeSizesBecomeZero) {
    // Zero columns are laid out as one, which avoids a division by zero: the single width is the
    // full 24310.
    NbTranches = 0;
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_EQ(LargeurCartouche, 24310);
    NbTranches = 4;
    // 3000 - 4490 and 300 - 430 are both negative. The tile sizes stop at zero, and so do the bar
    // and waveform widths, which would otherwise be negative by their fixed insets.
    Fenetre(3000, 300);
    Mur::AfficherMurColonneCartouches(4030);
    EXPECT_EQ(LargeurCartouche, 0);
    EXPECT_EQ(HauteurCartouche, 0);
    EXPECT_EQ(Tuile(0).ShapeProgressBarre.Width, 0);
    EXPECT_EQ(Tuile(0).PictureBMPCartouche.Width, 0);
}

TEST_F(Mur_, TheWholeWindowLayoutIsStableAndSkipsAMinimisedWindow) {
    Mur::AfficherMur();
    // A copy, not a reference, so that the second layout cannot change the values it is compared
    // with. The chrono's top and the option fonts are checked because a fit that built on its own
    // previous result would drift from one call to the next.
    const std::array<TuileCartouche, NbTuiles> avant = Tuiles();
    EXPECT_EQ(FenetreMur().PictureSeparateur.Left, 4000);
    EXPECT_EQ(FenetreMur().PictureSeparateur.Height, 16000);
    EXPECT_EQ(Tuile(0).PictureCartouche.Left, 4030);
    EXPECT_EQ(ColonneGauche().PictureMenuHaut.Width, 4000);
    Mur::AfficherMur();
    for (int i = 0; i < NbTuiles; ++i) {
        EXPECT_EQ(Tuiles()[static_cast<size_t>(i)].LabelCartoucheChrono.Top,
                  avant[static_cast<size_t>(i)].LabelCartoucheChrono.Top);
        EXPECT_EQ(Tuiles()[static_cast<size_t>(i)].LabelEjectCartouche.FontSize,
                  avant[static_cast<size_t>(i)].LabelEjectCartouche.FontSize);
    }

    FenetreMur().Minimisee = true;
    Fenetre(9000, 9000);
    // Set after Fenetre, which would put 4000 back. The unchanged 4000 below then proves that a
    // minimised window moves neither the left column nor the splitter.
    FenetreMur().LargeurMenu = 3000;
    Mur::AfficherMur();
    EXPECT_EQ(LargeurCartouche, 6078);
    EXPECT_EQ(ColonneGauche().PictureMenuHaut.Width, 4000);
    EXPECT_EQ(FenetreMur().PictureSeparateur.Left, 4000);

    // While closing, the wall and the left column return at once; the splitter still follows.
    FenetreMur().Minimisee = false;
    ApplicationEnFermeture = true;
    Mur::AfficherMur();
    EXPECT_EQ(LargeurCartouche, 6078);
    EXPECT_EQ(ColonneGauche().PictureMenuHaut.Width, 4000);
    EXPECT_EQ(FenetreMur().PictureSeparateur.Left, 3000);
}

// Grid row 1 belongs to tile 0, so tiles 0 and 1 hold carts and tile 2 has no state.
TEST_F(Mur_, FadersShowOnlyOnLoadedCartsWhileLevelsAreShown) {
    Tableur().DefinitTextMatrix(1, ColCart::Etat, "1");
    Tableur().DefinitTextMatrix(2, ColCart::Etat, "3");
    // The last turn shows the levels again, which also proves that hiding them is undone.
    for (bool visibles : {true, false, true}) {
        NiveauxVisibles = visibles;
        Mur::AfficherNiveaux();
        EXPECT_EQ(Tuile(0).PictureLevelFond.Visible, visibles);
        EXPECT_EQ(Tuile(1).PictureLevelBtn.Visible, visibles);
        EXPECT_FALSE(Tuile(2).PictureLevelFond.Visible);
        EXPECT_FALSE(Tuile(2).PictureLevelBtn.Visible);
    }
    // The single-tile call with 0 hides the knob although the cart is still loaded and levels are
    // still shown.
    Mur::AfficherNiveauxCartouche(0, 0);
    EXPECT_FALSE(Tuile(0).PictureLevelBtn.Visible);
}

TEST_F(Mur_, TheKnobSitsAtItsLevelOnTheTrack) {
    Mur::AfficherMurColonneCartouches(4030); // track 525, 4788 wide
    // The scale runs from -60 to 18, 78 dB over 4788 twips. 0 dB is 60 / 78 x 4788 = 3683 from the
    // track's left, and -6.5 is 53.5 / 78 x 4788 = 3284. Empty or unreadable text counts as 0 dB,
    // and levels beyond either end stop there.
    const struct {
        const char* niveau;
        float left;
    } cas[] = {{"", 525 + 3683},   {"abc", 525 + 3683}, {"0", 525 + 3683},  {"-60", 525},
               {"18", 525 + 4788}, {"-70", 525},        {"30", 525 + 4788}, {"-6.5", 525 + 3284}};
    for (const auto& c : cas) {
        Tuile(4).LabelCartoucheLevel.Caption = c.niveau;
        Mur::AfficherMurColonneCartouches(4030);
        EXPECT_EQ(Tuile(4).PictureLevelBtn.Left, c.left) << c.niveau;
    }
}

} // namespace
