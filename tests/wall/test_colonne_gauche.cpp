// The left column: top bar with the clock, the data-tab strip, the combo row, the lists sharing the
// free height, and the web-stream, recorder and history panels stacked below them.

#include "audio/flux_web.h"
#include "audio/tables_players.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"
#include "wall/colonne_gauche.h"
#include "wall/crochets_mur.h"
#include "wall/etat_mur.h"
#include "wall/mesure_texte.h"

namespace {

class ColonneGauche_ : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        FenetrePrincipaleMur& f = FenetreMur();
        f.Height = 10000;
        f.MargeCadreFenetre = 450;
        for (ControleCase& c : ::Setup().CheckOngletsMenu)
            c.DefinitValeur(1);
        ::Setup().ComboTaillePolice.DefinitEditable(true);
        ::Setup().ComboTaillePolice.DefinitTexte("8");
    }
    void TearDown() override {
        PanneauWeb = PanneauFluxWeb();
        TypeEntreeRecorder = {};
        TestAvecRacine::TearDown();
    }
    static void Offerts(std::initializer_list<int> onglets) {
        for (ControleCase& c : ::Setup().CheckOngletsMenu)
            c.DefinitValeur(0);
        for (int i : onglets)
            ::Setup().CheckOngletsMenu[static_cast<size_t>(i)].DefinitValeur(1);
    }
};

TEST_F(ColonneGauche_, TheWorkedExample) {
    Mur::AfficherMurColonneGauche(4000);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_TRUE(g.PictureMenuHaut.Visible);
    EXPECT_EQ(g.PictureMenuHaut.Left, 0);
    EXPECT_EQ(g.PictureMenuHaut.Width, 4000);
    const float menus[] = {60, 660, 1740, 2580};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(g.LabelMenu01[k].Left, menus[k]);
        EXPECT_EQ(g.LabelMenu01[k].Top, 60);
    }
    EXPECT_EQ(g.LabelHorloge.Left, 2890);
    EXPECT_EQ(g.LabelHorloge.Top, 30);
    EXPECT_EQ(g.PictureMenu.Top, 435);
    const QPointF onglets[] = {{2725, 300}, {1690, 300}, {2965, 0}, {1930, 0}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(QPointF(g.PictureOngletData[k].Left, g.PictureOngletData[k].Top), onglets[k]) << k;
        EXPECT_TRUE(g.PictureOngletData[k].Visible);
    }
    EXPECT_EQ(g.ComboBanque.Top, 1350);
    // The search box's 770 would show 51 pixels of what is typed: it takes its room from the selector,
    // then the bank list.
    EXPECT_EQ(QPointF(g.ComboBanque.Left, g.ComboBanque.Width), QPointF(0, 1425));
    EXPECT_EQ(QPointF(g.ComboNature.Left, g.ComboNature.Width), QPointF(1425, 1200));
    EXPECT_EQ(QPointF(g.TextRechercheDansLaBase.Left, g.TextRechercheDansLaBase.Width), QPointF(2625, 1345));
    EXPECT_EQ(g.TexteRechercheArtiste.Left, 2625);
    EXPECT_EQ(g.TexteRechercheArtiste.Width, 1345);
    EXPECT_EQ(g.ShapeCombo.Width, 4000);
    EXPECT_EQ(g.ListViewNature.Top, 1665);
    EXPECT_EQ(g.ListViewNature.Height, 1986);
    EXPECT_EQ(g.DirListe.Height, 1986);
    EXPECT_EQ(g.ColonneNature1, 3700);
    for (const ControleTuile& l : g.ListViewMorceaux) {
        EXPECT_EQ(l.Top, 3651);
        EXPECT_EQ(l.Height, 5959);
    }
    EXPECT_EQ(g.ColonnesMorceaux[0], (std::array<float, 7>{0, 2000, 610, 1390, 0, 0, 0}));
    EXPECT_EQ(g.ColonnesMorceaux[1], (std::array<float, 7>{0, 2700, 1000, 0, 0, 0, 0}));
    // The strip is painted in its gradient, grey at the top.
    ASSERT_FALSE(g.PictureMenu.Image.isNull());
    EXPECT_EQ(g.PictureMenu.Image.pixel(10, 0), qRgb(0x80, 0x80, 0x80));
}

// The combo row at the column's widths: the search box keeps room for what is typed in it while the
// combos can give it, the nature selector first; a wide column keeps the 40 / 40 / 20 shares.
TEST_F(ColonneGauche_, TheSearchBoxKeepsRoomForWhatIsTyped) {
    const struct {
        int32_t largeur;
        float banque, nature, recherche;
    } cas[] = {
        {8000, 3200, 3200, 1570}, {6000, 2400, 2220, 1350}, {5000, 2000, 1620, 1350},
        {4000, 1425, 1200, 1345}, {3000, 1200, 1200, 570},  {100, 40, 40, 0},
    };
    const ColonneGaucheMur& g = ColonneGauche();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.largeur);
        Mur::AfficherMurColonneGauche(c.largeur);
        EXPECT_FLOAT_EQ(g.ComboBanque.Width, c.banque);
        EXPECT_FLOAT_EQ(g.ComboNature.Width, c.nature);
        EXPECT_FLOAT_EQ(g.TextRechercheDansLaBase.Width, c.recherche);
        EXPECT_FLOAT_EQ(g.TextRechercheDansLaBase.Left, c.banque + c.nature);
    }
}

TEST_F(ColonneGauche_, TabsLineUpRightToLeftOnTwoRows) {
    const struct {
        std::initializer_list<int> offerts;
        std::array<float, 4> hauts; // -1: hidden
    } cas[] = {
        {{0, 1, 2, 3}, {300, 300, 0, 0}},
        {{1, 2, 3}, {-1, 300, 300, 0}},
        {{0, 3}, {300, -1, -1, 0}},
        {{3}, {-1, -1, -1, 300}},
        // The second tab of the lower row would lie over the data menu's buttons: it goes up.
        {{2, 3}, {-1, -1, 300, 0}},
    };
    for (const auto& c : cas) {
        Offerts(c.offerts);
        Mur::AfficherMurColonneGauche(4000);
        for (size_t k = 0; k < 4; ++k) {
            const ControleTuile& o = ColonneGauche().PictureOngletData[k];
            EXPECT_EQ(o.Visible, c.hauts[k] >= 0) << k;
            if (c.hauts[k] >= 0) {
                EXPECT_EQ(o.Top, c.hauts[k]) << k;
            }
        }
    }
    // Only 3: at the cursor's start on the lower row.
    Offerts({3});
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(ColonneGauche().PictureOngletData[3].Left, 3760 - 1035);
    // A strip so narrow the first tab would cover the data menu button: the cursor starts past it,
    // but never past the strip.
    Offerts({0});
    Mur::AfficherMurColonneGauche(3400);
    EXPECT_EQ(ColonneGauche().PictureOngletData[0].Left, 2205);
    Mur::AfficherMurColonneGauche(3000);
    EXPECT_EQ(ColonneGauche().PictureOngletData[0].Left, 3000 - 1035);
}

// No tab lies over the data menu's buttons where the two rows leave room for every tab right of them,
// at the column's default width and wider; where they do not, the rows stay as they are laid.
TEST_F(ColonneGauche_, TheTabsStandClearOfTheDataMenuButtons) {
    const ColonneGaucheMur& g = ColonneGauche();
    const auto horsDesBoutons = [&] {
        const ControleTuile& b = g.ImageBtnMenuDonnees.back();
        for (const ControleTuile& o : g.PictureOngletData)
            if (o.Visible && o.Left < b.Left + b.Width) return false;
        return true;
    };
    const auto rectangle = [](const ControleTuile& o) { return QRectF(o.Left, o.Top, o.Width, o.Height); };
    const struct {
        std::initializer_list<int> offerts;
        int32_t largeur;
        std::array<QPointF, 4> places; // x < 0: hidden
    } cas[] = {
        {{2, 3}, 4000, {QPointF(-1, 0), QPointF(-1, 0), QPointF(2725, 300), QPointF(2965, 0)}},
        {{1, 3}, 4000, {QPointF(-1, 0), QPointF(2725, 300), QPointF(-1, 0), QPointF(2965, 0)}},
        {{2, 3}, 5000, {QPointF(-1, 0), QPointF(-1, 0), QPointF(3725, 300), QPointF(2690, 300)}},
        {{1, 2, 3}, 6000, {QPointF(-1, 0), QPointF(4725, 300), QPointF(3690, 300), QPointF(4965, 0)}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.largeur);
        Offerts(c.offerts);
        Mur::AfficherMurColonneGauche(c.largeur);
        EXPECT_TRUE(horsDesBoutons());
        for (size_t k = 0; k < 4; ++k) {
            const ControleTuile& o = g.PictureOngletData[k];
            EXPECT_EQ(o.Visible, c.places[k].x() >= 0) << k;
            if (c.places[k].x() >= 0) {
                EXPECT_EQ(QPointF(o.Left, o.Top), c.places[k]) << k;
            }
            for (size_t j = 0; j < k; ++j) {
                const ControleTuile& autre = g.PictureOngletData[j];
                if (o.Visible && autre.Visible && o.Top == autre.Top) {
                    EXPECT_FALSE(rectangle(o).intersects(rectangle(autre))) << j << k;
                }
            }
        }
    }
    // Four tabs at 4000: the rows cannot hold them right of the buttons; laid as the rows lay them.
    Offerts({0, 1, 2, 3});
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(QPointF(g.PictureOngletData[1].Left, g.PictureOngletData[1].Top), QPointF(1690, 300));
}

// Whatever tabs are offered and however wide the column, no two shown tabs lie over each other: with both
// rows in use, the upper row ends where the lower one starts, each tab at its place.
TEST_F(ColonneGauche_, NoTwoTabsOverlap) {
    const ColonneGaucheMur& g = ColonneGauche();
    const auto rectangle = [](const ControleTuile& o) { return QRectF(o.Left, o.Top, o.Width, o.Height); };
    int deuxRangees = 0;
    for (int offerts = 1; offerts < 16; ++offerts)
        for (const int32_t largeur : {3000, 3400, 4000, 4500, 5000, 6000}) {
            for (size_t k = 0; k < 4; ++k)
                ::Setup().CheckOngletsMenu[k].DefinitValeur(offerts >> k & 1);
            Mur::AfficherMurColonneGauche(largeur);
            bool haut = false, bas = false;
            for (size_t k = 0; k < 4; ++k) {
                const ControleTuile& o = g.PictureOngletData[k];
                if (!o.Visible) continue;
                (o.Top == 0 ? haut : bas) = true;
                EXPECT_GE(o.Height, 300) << offerts << " " << largeur << " " << k;
                EXPECT_LE(o.Top + o.Height, g.PictureMenu.Height);
                for (size_t j = 0; j < k; ++j)
                    if (g.PictureOngletData[j].Visible) {
                        EXPECT_FALSE(rectangle(o).intersects(rectangle(g.PictureOngletData[j])))
                            << "tabs " << j << " and " << k << ", offered " << offerts << ", width "
                            << largeur;
                    }
            }
            deuxRangees += haut && bas;
        }
    EXPECT_GT(deuxRangees, 20);
    // Incidents and Historique alone at the default width: Historique above, ended where Incidents starts.
    Offerts({2, 3});
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(rectangle(g.PictureOngletData[2]), QRectF(2725, 300, 1035, 600));
    EXPECT_EQ(rectangle(g.PictureOngletData[3]), QRectF(2965, 0, 1035, 300));
    // On one row, a tab is whole.
    Offerts({3});
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(g.PictureOngletData[3].Height, 600);
}

TEST_F(ColonneGauche_, AFloatingMenuGivesTheBarsHeightToTheLists) {
    QList<bool> menus;
    CrochetsMur().MenuFenetreFlottante = [&](bool f) { menus << f; };
    while (::Setup().ListeComportement.NbItems() < 14)
        ::Setup().ListeComportement.AjouteItem("x");
    ::Setup().ListeComportement.DefinitSelectionne(10, true);
    Mur::AfficherMurColonneGauche(4000);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_FALSE(g.PictureMenuHaut.Visible);
    EXPECT_EQ(g.PictureMenu.Top, 0);
    EXPECT_EQ(g.ListViewNature.Height + g.ListViewMorceaux[0].Height, 7945 + 435);
    ::Setup().ListeComportement.DefinitSelectionne(10, false);
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(menus, (QList<bool>{true, false}));
}

TEST_F(ColonneGauche_, ASmallScreenShrinksTheMenuFonts) {
    for (int largeur : {1025, 1024}) {
        LargeurEcranPixels = largeur;
        Mur::AfficherMurColonneGauche(4000);
        EXPECT_EQ(ColonneGauche().LabelMenu01[2].FontSize, largeur == 1024 ? 8 : 9.75f);
        EXPECT_EQ(ColonneGauche().LabelHorloge.FontSize, largeur == 1024 ? 12 : 15.75f);
    }
}

TEST_F(ColonneGauche_, ANarrowColumnAndALowWindowGiveNoNegativeSize) {
    FenetreMur().Height = 1000;
    ::Setup().ComboTaillePolice.DefinitTexte("10");
    Mur::AfficherMurColonneGauche(100);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_EQ(g.ListViewNature.Height, 0);
    EXPECT_EQ(g.ListViewMorceaux[1].Height, 0);
    EXPECT_EQ(g.TextRechercheDansLaBase.Width, 0);
    EXPECT_EQ(g.ColonneNature1, 0);
    EXPECT_EQ(g.ColonnesMorceaux[0][2], 762.5f);
    EXPECT_EQ(g.ColonnesMorceaux[0][3], 0);
    EXPECT_EQ(g.ColonnesMorceaux[1][1], 0);
}

TEST_F(ColonneGauche_, PanelsStackUnderTheListsInTheWorkedExample) {
    // Captions in the design's font, which fit their design sizes.
    MesureurTexte = [](const QString&, float, bool, const QString&) { return TailleTexte{300, 180}; };
    PanneauWeb.Visible = true;
    RecorderVisible = true;
    HistoriqueVisible = true;
    TypeEntreeRecorder[0] = 2;
    FenetreMur().TagOngletData = {"ON", "ON", "", "ON"};
    Mur::AfficherMurColonneGauche(4000);
    const ColonneGaucheMur& g = ColonneGauche();
    const PanneauEnregistreurTuile& r = PanneauEnregistreur();
    // The lists gave the panels their heights: the song lists end where the web stream starts.
    EXPECT_EQ(g.ShapeFluxWeb.Top, g.ListViewMorceaux[0].Top + g.ListViewMorceaux[0].Height);
    EXPECT_EQ(g.ShapeFluxWeb.Top + 1575 + 1500 + 2210, 9610);
    EXPECT_EQ(g.LabeFluxWebChrono.Left, 2770);
    EXPECT_EQ(g.ImageFluxWebPlayGris.Left, 60);
    EXPECT_EQ(g.ImageFluxWebPauseJaune.Left, 720);
    EXPECT_EQ(g.ImageFluxWebStopGris.Left, 1380);
    EXPECT_EQ(g.PictureDirectXFluxWebLevel.Left, 3640);
    EXPECT_EQ(g.ShapeRecorder.Top, g.ShapeFluxWeb.Top + 1575);
    EXPECT_EQ(g.ImageRecordGris.Left, 60);
    EXPECT_EQ(g.ImagePauseGris.Left, 705);
    EXPECT_EQ(g.ImageStopJaune.Left, 1350);
    EXPECT_EQ(g.ImageVuMetre[0].Left, 3640);
    EXPECT_EQ(g.LabelVuMetre[1].Left, 3820);
    EXPECT_EQ(g.LabelRecordEject.Left, 3220);
    EXPECT_EQ(r.ShapeRecordCartoucheIn.Left, 3055);
    EXPECT_EQ(g.LabelRecord2ZQ3.Left, 3250);
    EXPECT_EQ(r.LabelRecordArtiste.Width, 3550);
    EXPECT_EQ(g.FrameHistorique.Top, g.ShapeRecorder.Top + 1500);
    EXPECT_EQ(QSizeF(g.MSFlexGridHisto.Width, g.MSFlexGridHisto.Height), QSizeF(4000, 2010));
    EXPECT_EQ(g.Grille.ColWidth[0], 310);
    EXPECT_EQ(g.Grille.ColWidth[1], 150);
    EXPECT_EQ(g.Grille.ColWidth[24], 150);
    EXPECT_EQ(g.Grille.RowHeight[0], 219);
    EXPECT_EQ(g.Grille.RowHeight[7], 243);
}

// A caption wider than its design size (the font drawn here is wider than the design's) grows its label
// to the left of the meter: the marker stays left of it, "ZQ3" right-aligned under it.
TEST_F(ColonneGauche_, TheRecorderCaptionsGrowToTheirTextBesideTheMeter) {
    MesureurTexte = [](const QString&, float, bool, const QString& texte) {
        return texte == u"Eject" ? TailleTexte{601, 200} : TailleTexte{420, 180};
    };
    RecorderVisible = true;
    TypeEntreeRecorder[0] = 2;
    FenetreMur().TagOngletData = {"", "ON", "", ""};
    Mur::AfficherMurColonneGauche(4000);
    const ColonneGaucheMur& g = ColonneGauche();
    const PanneauEnregistreurTuile& r = PanneauEnregistreur();
    // Whole pixels with one to spare: 601 twips are 41 pixels, 420 are 28 pixels.
    EXPECT_EQ(QSizeF(g.LabelRecordEject.Width, g.LabelRecordEject.Height), QSizeF(630, 225));
    EXPECT_EQ(g.LabelRecordEject.Left, 3640 - 630 - 60);
    EXPECT_EQ(g.LabelRecordEject.Top, g.ShapeRecorder.Top);
    EXPECT_EQ(r.ShapeRecordCartoucheIn.Left, g.LabelRecordEject.Left - 135 - 30);
    EXPECT_EQ(QSizeF(g.LabelRecord2ZQ3.Width, g.LabelRecord2ZQ3.Height), QSizeF(435, 195));
    EXPECT_EQ(g.LabelRecord2ZQ3.Left + g.LabelRecord2ZQ3.Width, g.LabelRecordEject.Left + 630);
    EXPECT_EQ(g.LabelRecord2ZQ3.Top, g.LabelRecordEject.Top + 225 + 15);
    EXPECT_EQ(g.LabelRecordEject.FontName, QStringLiteral("MS Sans Serif"));
}

TEST_F(ColonneGauche_, HiddenPanelsMoveOutOfSightAndLeaveTheirPlace) {
    PanneauWeb.Visible = true;
    RecorderVisible = true;
    HistoriqueVisible = true;
    TypeEntreeRecorder[0] = 1;
    // Web-stream tab offered and off: hidden; recorder tab not offered: shown whatever its tag;
    // history offered or not, it needs its tab on.
    Offerts({0, 2});
    FenetreMur().TagOngletData = {"on", "", "", ""};
    Mur::AfficherMurColonneGauche(300);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_EQ(g.ShapeFluxWeb.Left, -10000);
    EXPECT_EQ(g.PictureDirectXFluxWebLevel.Left, -10000);
    EXPECT_EQ(g.ShapeRecorder.Left, 0);
    EXPECT_EQ(g.ShapeRecorder.Top, g.ListViewMorceaux[0].Top + g.ListViewMorceaux[0].Height);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordTitre.Width, 0);
    EXPECT_EQ(g.FrameHistorique.Left, -10000);
    EXPECT_EQ(g.MSFlexGridHisto.Left, -10000);
    // A hidden recorder parks the level display of its own input type only.
    RecorderVisible = false;
    ColonneGauche().ImageVuMetre[0].Left = 77;
    Mur::AfficherMurColonneGauche(300);
    EXPECT_EQ(g.ShapeRecorder.Left, -10000);
    EXPECT_EQ(g.PictureDirectXRecordLevel.Left, -10000);
    EXPECT_EQ(g.ImageVuMetre[0].Left, 77);
    EXPECT_EQ(PanneauEnregistreur().ShapeRecordCartoucheIn.Left, -10000);
}

TEST_F(ColonneGauche_, TheDateColumnKeepsAtLeast200Twips) {
    ColonneGaucheMur& g = ColonneGauche();
    HistoriqueVisible = true;
    FenetreMur().TagOngletData[3] = "ON";
    g.Grille.Cols = 40; // more hour columns than the width holds at its share
    Mur::AfficherMurColonneGauche(4000);
    EXPECT_EQ(g.Grille.ColWidth[0], 200);
}

} // namespace
