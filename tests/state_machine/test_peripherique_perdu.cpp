// A player whose sound device is lost under a cart on air, on the real state machine: the cart leaves
// the air as a failed play does (its status sent, a line in the log and the incidents naming the
// device), and the linked cart after it is not chained onto a pipe that has no sound, whereas the
// same cart ending by its sound chains it.

#include "audio/lecteurs.h"
#include "fixture_antenne.h"
#include "foundation/colonnes_cartouches.h"
#include "platform/audioengine/mixer.h"
#include "platform/player/amp3dj.h"
#include "state_machine/armement.h"
#include "state_machine/demarrage_antenne.h"
#include "support/lignes_log.h"

using namespace Machine;

namespace {

constexpr int kLiee = 8;     // B1, the first cart of the player's pipe, linked to the next
constexpr int kSuivante = 9; // B2, armed on the same pipe

class PeripheriquePerduTest : public AntenneTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        const QString son = Son(QStringLiteral("court.wav"), sons_test::Constant(0.25f, 1.0));
        for (int c : {kLiee, kSuivante}) {
            Charge(c, QStringLiteral("%1").arg(c + 1, 8, 10, QLatin1Char('0')), son, 1000);
            ASSERT_EQ(CartoucheArmer(int16_t(c + 1), int16_t(c), -1, true), -1) << c;
        }
        Ecrit(kLiee, ColCart::Link, QStringLiteral("1"));
        horloge.Avance(300);
        ASSERT_TRUE(CartoucheONAIR_On(int16_t(kLiee), -1, -1, false, QStringLiteral("Test")));
        Rend(100);
        ASSERT_EQ(Cellule(kLiee, ColCart::Etat), QStringLiteral("3"));
        ASSERT_EQ(Cellule(kLiee, ColCart::Statut), QStringLiteral("13"));
        horloge.Avance(300);
        appels.clear();
        ListeLog().Vide();
    }
};

TEST_P(PeripheriquePerduTest, TheCartEndsAndOnlyItsOwnEndChainsTheNext) {
    const bool perdu = GetParam();
    const QString nom = QStringLiteral("ALSA: USB Audio CODEC (hw:1,0)");
    if (perdu)
        emit Amp3dj1(kPipePlayer)->Output()->deviceLost(nom);
    else
        Rend(1500);
    Rend(100);

    EXPECT_NE(Cellule(kLiee, ColCart::Etat), QStringLiteral("3")) << "the cart left the air";
    EXPECT_EQ(appels.filter(QStringLiteral("SendUDPStatus(B1,")),
              QStringList{QStringLiteral("SendUDPStatus(B1,1)")})
        << appels.join('\n').toStdString();
    const QString ligne = QStringLiteral("Err: cart B1 ended: its audio device \"%1\" was lost").arg(nom);
    if (perdu) {
        EXPECT_EQ(LogAvec(ligne).size(), 1) << Log().join('\n').toStdString();
        EXPECT_EQ(TextesIncidents().filter(ligne).size(), 1) << TextesIncidents().join('\n').toStdString();
        EXPECT_EQ(TextesIncidents().filter(QStringLiteral("audio device \"%1\" lost").arg(nom)).size(), 1);
        EXPECT_EQ(Cellule(kSuivante, ColCart::Etat), QStringLiteral("2")) << "the next stays armed";
        EXPECT_TRUE(appels.filter(QStringLiteral("SendUDPStatus(B2,")).isEmpty())
            << appels.join('\n').toStdString();
    } else {
        EXPECT_TRUE(LogAvec(QStringLiteral("was lost")).isEmpty());
        EXPECT_EQ(Cellule(kSuivante, ColCart::Etat), QStringLiteral("3")) << "its own end chains the next";
        EXPECT_EQ(appels.filter(QStringLiteral("SendUDPStatus(B2,")),
                  QStringList{QStringLiteral("SendUDPStatus(B2,3)")});
    }
}

INSTANTIATE_TEST_SUITE_P(Fins, PeripheriquePerduTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DeviceLost" : "SoundDone"; });

} // namespace
