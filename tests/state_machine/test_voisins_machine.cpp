// The state machine reaches the floors above it only through its neighbour interfaces: a fake of those
// interfaces, put over whatever the program installs, sees a start on a player pipe light the console's
// lamp, show the tile on air and send the on-air notice and flag, in that order; a method nobody answers
// logs its name once.

#include "carts/tableur_cartouches.h"
#include "fixture_antenne.h"
#include "settings/setup.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/voisins_machine.h"

namespace {

// Only what a start reaches of the wall, the console and the network; every other method keeps the
// interface's default.
class MachineFactice final : public MurMachine, public GPIOMachine, public ReseauMachine {
public:
    QStringList appels;

    void AfficheTextesEtatCartouche(int16_t, int16_t) override {}
    void AfficheEtatCartouche(int16_t c, int16_t etat, bool) override {
        appels << QStringLiteral("AfficheEtatCartouche(%1,%2)").arg(c).arg(etat);
    }
    QString LabelIdCartouche(int16_t) override { return QStringLiteral("B2"); }
    bool ConsoleRAMIConnectee() override { return true; }
    bool LampeRAMIAllumee(int16_t, int16_t) override { return false; }
    void BasculeLampeRAMI(int16_t colonne, int16_t ligne) override {
        appels << QStringLiteral("BasculeLampeRAMI(%1,%2)").arg(colonne).arg(ligne);
    }
    void SendUDPInfosOnAir(int16_t c, int16_t, const QString& id, const QString&, bool) override {
        appels << QStringLiteral("SendUDPInfosOnAir(%1,%2)").arg(c).arg(id);
    }
    void SendUDPONAIR(bool onAir) override { appels << QStringLiteral("SendUDPONAIR(%1)").arg(onAir); }

    void Installe() {
        SurchargeVoisin<MurMachine>(this);
        SurchargeVoisin<GPIOMachine>(this);
        SurchargeVoisin<ReseauMachine>(this);
    }
    ~MachineFactice() override {
        SurchargeVoisin<MurMachine>(nullptr);
        SurchargeVoisin<GPIOMachine>(nullptr);
        SurchargeVoisin<ReseauMachine>(nullptr);
    }
};

class VoisinsMachineTest : public AntenneTest {};

TEST_F(VoisinsMachineTest, AStartOnAPlayerPipeReachesLampTileAndNoticeInOrder) {
    constexpr int c = 9; // B2: column 2, line 2
    Prepare(c, 2);
    ASSERT_EQ(Cellule(c, ColCart::Pipe), QString::number(kPipePlayer));
    PbBSendInfoOnAirPulsaires = true;
    ::Setup().CheckInfosOnAirPulsaires[1].DefinitValeur(1);
    MachineFactice factice;
    factice.Installe();

    ASSERT_TRUE(Machine::CartoucheONAIR_On(c, -1, -1, false, QStringLiteral("Test")));

    // The tile's other looks on the way (its arming and back-end states) are not this test's matter.
    factice.appels.removeIf(
        [](const QString& a) { return a.startsWith(u"AfficheEtatCartouche") && !a.endsWith(u",3)"); });
    EXPECT_EQ(factice.appels, (QStringList{"BasculeLampeRAMI(2,2)", "AfficheEtatCartouche(9,3)",
                                           "SendUDPInfosOnAir(9,00000001)", "SendUDPONAIR(1)"}));
    EXPECT_EQ(Cellule(c, ColCart::Etat), QStringLiteral("3"));
}

TEST_F(VoisinsMachineTest, AMethodNobodyAnswersLogsItsNameOnce) {
    VoisinsFactices::Desinstalle();
    Voisin<ReseauMachine>().SendUDPONAIR(true);
    Voisin<ReseauMachine>().SendUDPONAIR(false);
    EXPECT_EQ(LogAvec("ReseauMachine::SendUDPONAIR: not answered").size(), 1);
}

} // namespace
