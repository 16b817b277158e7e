#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"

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
};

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
