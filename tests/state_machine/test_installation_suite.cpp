// The start-up's one call ties the state machine's procedures into the hooks of the cart loading and of
// the audio back-ends.

#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "state_machine/installation_machine_etats.h"
#include "state_machine/machine_etats.h"
#include "support/racine_temporaire.h"

TEST(InstallationSuite, ChaqueCrochetEstBranche) {
    RacineTemporaire racine;
    InitGeneralTableurCartouches();
    InstalleMachineEtatsCartouches();
    EXPECT_NE(VoisinInstalle<MachineCartouches>(), nullptr);
    // The back-ends' triggers, chaining, status, player events and the cart table are answered.
    EXPECT_NE(VoisinInstalle<MachineAudio>(), nullptr);
    EXPECT_NE(VoisinInstalle<CartouchesAudio>(), nullptr);
    // The playing-cart procedures reach the state machine's own commands.
    EXPECT_TRUE(Voisin<MachineEtats>().ListeArmement(0).isEmpty());
    int32_t f = 5;
    EXPECT_EQ(Voisin<MachineCartouches>().VerificationDureeSon(QStringLiteral("C:\\Sons\\absent.wav"), f), 0);
    // The card back-end sees the program's cart table.
    Voisin<CartouchesAudio>().EcritCellule(3, 7, QStringLiteral("2"));
    EXPECT_EQ(Tableur().TextMatrix(3, 7), QStringLiteral("2"));
    EXPECT_EQ(Voisin<CartouchesAudio>().Cellule(3, 7), QStringLiteral("2"));
}
