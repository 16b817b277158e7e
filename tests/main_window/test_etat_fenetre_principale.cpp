/*
 * Dirties two window globals, then checks that the reset brings back no focused cart (-1) and no
 * quit request.
 */
#include "station/etat_fenetre_principale.h"

#include <gtest/gtest.h>

TEST(EtatFenetrePrincipale, UnProgrammeQuiDemarreNaAucuneMarqueDeFocus) {
    CartoucheFocus = 5;
    QuitterDemande = true;
    ReinitialiseEtatFenetrePrincipale();
    EXPECT_EQ(CartoucheFocus, -1);
    EXPECT_FALSE(QuitterDemande);
    EXPECT_FALSE(DemarrageTermine);
}
