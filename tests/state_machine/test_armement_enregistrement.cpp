// Arming a cart whose song the recorder is writing: the cart is marked, and in the keyboard and mouse
// modes it starts at once, as a click on its grey play image.

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "fixture_antenne.h"
#include "settings/setup.h"
#include "state_machine/armement.h"

using namespace Machine;

namespace {

struct CasEnregistrement {
    int item;          // ComboModeStart item
    int16_t etatApres; // started at once in the keyboard and mouse modes
};

class ArmementEnregistrement : public AntenneTest, public ::testing::WithParamInterface<CasEnregistrement> {};

TEST_P(ArmementEnregistrement, UnSonEnCoursDEnregistrementSeLanceDesLArmementAuClavierEtALaSouris) {
    const CasEnregistrement c = GetParam();
    const QString fichier = Son("index.wav", sons_test::Constant(0.25f, 3.0));
    Mode(c.item);
    voisins.codeEnregistreur = [] { return QStringLiteral("00007777"); };
    EcritLabelCartoucheCode(0, "00007777");
    Charge(0, "00007777", fichier, 3000);
    EnregistrementDepuis(10);
    EXPECT_EQ(CartoucheArmer(1, 0, -1, true), -1);
    EXPECT_EQ(Cellule(0, ColCart::RecArme), "1");
    EXPECT_EQ(Cellule(0, ColCart::Etat), QString::number(c.etatApres));
    // Started as a click on its grey play image starts it: through the image's own handler.
    EXPECT_EQ(Appels("ImagePlayGris_Click"),
              c.etatApres == 3 ? QStringList{QStringLiteral("ImagePlayGris_Click(0)")} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Modes, ArmementEnregistrement,
                         ::testing::Values(CasEnregistrement{0, 2}, CasEnregistrement{1, 3},
                                           CasEnregistrement{2, 3}, CasEnregistrement{4, 2},
                                           CasEnregistrement{5, 2}));

} // namespace
