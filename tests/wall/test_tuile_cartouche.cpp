/*
 * Checks the tiles' ids by column and row, what a reset brings back, and the throw on an index
 * outside 0 to 31.
 */
#include "support/racine_temporaire.h"
#include "wall/tuile_cartouche.h"

#include <gtest/gtest.h>

TEST(TuileCartouche, LesIdsSuiventColonneEtLigne) {
    ReinitialiseTuiles();
    EXPECT_EQ(Tuile(0).LabelIdCartouche.Caption, "A1");
    // Eight rows to a column: 7 ends A, 8 starts B, and 31 = 3 * 8 + 7 gives D8.
    EXPECT_EQ(Tuile(7).LabelIdCartouche.Caption, "A8");
    EXPECT_EQ(Tuile(8).LabelIdCartouche.Caption, "B1");
    EXPECT_EQ(Tuile(31).LabelIdCartouche.Caption, "D8");
}

TEST(TuileCartouche, UneRemiseAZeroRendLeDessinDeLaFenetre) {
    // Each value is first moved off its default, so the reset has something to undo.
    Tuile(3).LabelCartoucheTitre.Caption = "Autre";
    Tuile(3).ImagePlayJaune.Visible = true;
    PanneauEnregistreur().LabelRecordChrono.Caption = "1:00";
    ReinitialiseTuiles();
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.Caption, "Titre de la cartouche");
    EXPECT_FALSE(Tuile(3).ImagePlayJaune.Visible);
    EXPECT_TRUE(Tuile(3).ImagePlayGris.Visible);
    EXPECT_EQ(Tuile(3).LabelIdCartouche.Caption, "A4");
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:00");
}

TEST(TuileCartouche, UnIndexHorsDuMurEstRefuse) {
    EXPECT_THROW(Tuile(32), std::out_of_range);
    EXPECT_THROW(Tuile(-1), std::out_of_range);
}
