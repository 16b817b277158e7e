#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "main_window/disposition.h"
#include "main_window/frm_main.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"

#include <QFontMetricsF>

namespace {

class DispositionTest : public TestAvecRacine {
protected:
    void TearDown() override {
        ReinitialiseDemarrage();
        TestAvecRacine::TearDown();
    }
    // The wall's layouts run so far, as their entry traces show them.
    static qsizetype Dispositions() {
        return ProceduresTracees({QStringLiteral("FrmMain:AfficherMur")}).size();
    }
    static float Largeur(const QFont& police, float taille, const QString& texte) {
        QFont f = police;
        f.setPointSizeF(taille);
        return static_cast<float>(QFontMetricsF(f).boundingRect(texte).width() * 15);
    }
};

TEST_F(DispositionTest, TheLargestSizeThatFitsIsFoundByWholePoints) {
    const QString texte = QStringLiteral("Les Rois Mages - Le Grand Retour");
    const QFont police(QStringLiteral("Liberation Sans"));
    const float ratio = 1.0f;
    const int32_t sansLimite = 0;
    LabelAMesurer label{police, Largeur(police, 9, texte), 100000};
    ASSERT_LT(label.largeur, Largeur(police, 10, texte));
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, ratio, sansLimite), 9.0f);

    label.largeur = 1;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, ratio, sansLimite), 8.0f) << "never fits: the minimum";
    EXPECT_EQ(DetermineFontSize(8, 10, texte, label, ratio, sansLimite), 7.0f) << "max at or below min";
    EXPECT_EQ(DetermineFontSize(12, 8, QStringLiteral("   "), label, ratio, sansLimite), 12.0f);
    EXPECT_EQ(DetermineFontSize(0, 8, texte, label, ratio, sansLimite), 0.0f);

    const float unEtDemi = 1.5f;
    label.largeur = Largeur(police, 12, texte) / 1.5f;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, unEtDemi, sansLimite), 12.0f);

    // The height limit: the label's own when 0, else the one given.
    label.largeur = 100000;
    label.hauteur = 10;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, ratio, sansLimite), 8.0f);
    const int32_t limite = 4000;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, ratio, limite), 12.0f);
}

TEST_F(DispositionTest, TheSplitterFollowsTheMouseAndStopsAt100Twips) {
    LogActif = TraceProcLog = true;
    Frm_Main f;
    f.resize(800, 600);
    PvLLargeurMenu = 3000;
    f.Form_Resize();
    EXPECT_EQ(FenetreMur().LargeurMenu, 3000);
    ListeLog().Vide();
    f.PictureSeparateur_MouseMove(-500);
    f.PictureSeparateur_MouseUp();
    EXPECT_EQ(f.GaucheSeparateur(), 3000.0f) << "no press, no move";
    EXPECT_EQ(Dispositions(), 0);

    f.PictureSeparateur_MouseDown();
    f.PictureSeparateur_MouseMove(450);
    EXPECT_EQ(f.GaucheSeparateur(), 3450.0f);
    EXPECT_EQ(f.PictureSeparateur()->x(), 230);
    EXPECT_EQ(PvLLargeurMenu, 3000) << "the column keeps its width while dragged";
    f.PictureSeparateur_MouseMove(-9000);
    EXPECT_EQ(f.GaucheSeparateur(), 100.0f);
    EXPECT_EQ(Dispositions(), 0);
    f.PictureSeparateur_MouseUp();
    EXPECT_EQ(PvLLargeurMenu, 100);
    EXPECT_EQ(Dispositions(), 1);
    // The wall laid out again at the new width: its separator and its first column follow.
    EXPECT_EQ(FenetreMur().LargeurMenu, 100);
    EXPECT_EQ(FenetreMur().PictureSeparateur.Left, 100.0f);
    EXPECT_FALSE(f.SeparateurEnDeplacement());
}

TEST_F(DispositionTest, TheWallStartsThirtyTwipsRightOfTheColumnAndANestedResizeIsIgnored) {
    LogActif = TraceProcLog = true;
    Frm_Main f;
    // A resize raised again while the wall's layout runs, from the layout's notices that the whole
    // wall changed.
    TuileModifiee = [&](int tuile) {
        if (tuile == -1) f.Form_Resize();
    };
    f.resize(800, 600);
    PvLLargeurMenu = 3000;
    ListeLog().Vide();
    f.Form_Resize();
    EXPECT_EQ(Dispositions(), 1);
    EXPECT_EQ(f.ColonneGauche()->width(), 200);
    EXPECT_EQ(f.PictureSeparateur()->x(), 200);
    EXPECT_EQ(f.PlaceMur()->x(), 202);
    auto* mur = new QWidget;
    f.InstalleMur(mur);
    EXPECT_EQ(mur->parentWidget(), f.PlaceMur());
    EXPECT_EQ(mur->size(), f.PlaceMur()->size());
}

} // namespace
