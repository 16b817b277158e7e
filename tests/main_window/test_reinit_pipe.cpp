// The output pipe's re-initialisation with carts on it: a card pipe is released and allocated again,
// its carts give their streams back first and are armed again when carts always stay armed; each then
// starts and sounds on the new pipe.

#include "audio/choix_sorties.h"
#include "audio/crochets_audio.h"
#include "audio/init_carte.h"
#include "audio/pipes_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/fixture_antenne.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace Machine;

namespace {

class ReInitPipeSurMachine : public AntenneTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        fichier = SonConstant();
        // The start sound the pipe plays when it is set up again (the card reads it whatever its name).
        const QString natif = racine.Natif(CheminSonInit());
        QDir().mkpath(QFileInfo(natif).path());
        ASSERT_TRUE(sons_test::EcritWavFlottant(natif, sons_test::Sinus(440, 0.3)));
    }
    float CreteCarte() const {
        float crete = 0;
        for (float v : SortieCarte())
            crete = std::max(crete, std::abs(v));
        return crete;
    }
    QString fichier;
};

TEST_P(ReInitPipeSurMachine, UnPipeDeCarteReinitialiseRendSesFluxEtSaCartouchePartEnsuite) {
    const bool toujoursArmees = GetParam();
    ::Setup().CheckComportement[1].DefinitValeur(toujoursArmees ? 1 : 0);
    Charge(0, "00000001", fichier, 3000);
    ASSERT_EQ(CartoucheArmer(1, 0, -1, true), -1);
    const int32_t ancien = PCXPipeOut[kPipeCarte].PipeHandle;
    ListeIncidents().Vide();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(kPipeCarte);
    ASSERT_TRUE(PCXPipeOut[kPipeCarte].PipeAlloue);
    EXPECT_NE(PCXPipeOut[kPipeCarte].PipeHandle, ancien) << "a new pipe";
    if (toujoursArmees) {
        EXPECT_EQ(Cellule(0, ColCart::Etat), "2") << "armed again on the new pipe";
        EXPECT_FALSE(Cellule(0, ColCart::Stream).isEmpty());
    } else {
        EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
        EXPECT_TRUE(Cellule(0, ColCart::Stream).isEmpty()) << "the old pipe's stream given back";
        ASSERT_EQ(CartoucheArmer(1, 0, -1, true), -1);
    }
    horloge.Avance(1000);
    ASSERT_TRUE(CartoucheONAIR_On(0, -1, -1, false, "Test"));
    Rend(200);
    EXPECT_GT(CreteCarte(), 0.2f) << "the cart sounds on the new pipe";
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Armement, ReInitPipeSurMachine, ::testing::Values(false, true));

// On a player pipe the whole bank is loaded again on the wall by the main window's bank list.
TEST_F(AntenneTest, UnPipeDeLecteursReinitialiseRechargeLaBanque) {
    int rechargements = 0;
    CrochetsAudio().ComboBanque_Click = [&] { ++rechargements; };
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(kPipePlayer);
    EXPECT_EQ(rechargements, 1);
}

} // namespace
