// The wall's mouse and whole-wall commands on the real state machine and both back-ends: clicks on the
// wall view arm, start and stop carts that sound on the offline devices; arm all and disarm all leave
// armed and playing carts their streams.

#include "audio/tables_players.h"
#include "carts/tableur_cartouches.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/fixture_antenne.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/evenements_mur.h"
#include "wall/evenements_test.h"
#include "wall/souris_mur.h"
#include "wall/voisins_mur.h"

#include <algorithm>

using namespace evenements_test;

namespace {

class SourisAntenne : public AntenneTest {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        PoseTuiles();
        Mur::OubliePression();
    }
    // Each cart its own song code.
    void Prepare(int c, int etat) { AntenneTest::Prepare(c, etat, "0000000" + QString::number(c % 8 + 1)); }
    static float Crete(const std::vector<float>& s, size_t depuis) {
        float m = 0;
        for (size_t k = depuis; k < s.size(); ++k)
            m = std::max(m, std::abs(s[k]));
        return m;
    }
    QString Etat(int c) const { return Cellule(c, ColCart::Etat); }
    VueMur vue;
};

TEST_F(SourisAntenne, ClicksOnTheWallArmStartAndStopACartOnEitherBackEnd) {
    for (int c : {0, 8}) {
        Prepare(c, 1);
        const auto sortie = [&] { return c == 0 ? SortieCarte() : SortiePlayer(); };
        Clic(vue, Centre(c, &TuileCartouche::ImagePlayGris));
        EXPECT_EQ(Etat(c), "2") << c;
        EXPECT_FALSE(Cellule(c, ColCart::Stream).isEmpty()) << c;
        horloge.Avance(300);
        const size_t avant = sortie().size();
        Clic(vue, Centre(c, &TuileCartouche::ImagePlayGris));
        EXPECT_EQ(Etat(c), "3") << c;
        Rend(200);
        EXPECT_NEAR(Crete(sortie(), avant), 0.25f, 0.02f) << "the cart sounds, pipe of cart " << c;
        // The lit play image now stands in the idle one's place.
        ASSERT_TRUE(Tuile(c).ImagePlayJaune.Visible);
        Clic(vue, Centre(c, &TuileCartouche::ImagePlayJaune));
        EXPECT_EQ(Etat(c), "1") << c;
        EXPECT_TRUE(Cellule(c, ColCart::Stream).isEmpty()) << c;
        Rend(50);
        const size_t arret = sortie().size();
        Rend(200);
        EXPECT_EQ(Crete(sortie(), arret), 0.f) << "silent once stopped, pipe of cart " << c;
    }
}

TEST_F(SourisAntenne, ACtrlClickOnTheArmedNumberDisarms) {
    Prepare(1, 2);
    Tuile(1).LabelNoCartoucheArmee.Visible = true;
    Clic(vue, Centre(1, &TuileCartouche::LabelNoCartoucheArmee), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Etat(1), "1");
    EXPECT_TRUE(Machine::ComboListeArmement[0].isEmpty());
}

TEST_F(SourisAntenne, ArmAllLeavesArmedAndPlayingCartsTheirStreams) {
    for (auto [c, etat] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 4}, {8, 1}, {9, 2}})
        Prepare(c, etat);
    const QString fluxArme = Cellule(1, ColCart::Stream), fluxOnAir = Cellule(2, ColCart::Stream);
    const size_t avant = SortieCarte().size();
    Mur::ToutArmer();
    for (int c : {0, 1, 3, 8, 9})
        EXPECT_EQ(Etat(c), "2") << c;
    EXPECT_EQ(Etat(2), "3");
    EXPECT_EQ(Cellule(1, ColCart::Stream), fluxArme);
    EXPECT_EQ(Cellule(2, ColCart::Stream), fluxOnAir);
    // Each armed cart once in its pipe's queue, the oldest first.
    EXPECT_EQ(Machine::ComboListeArmement[0], (QStringList{"1", "0", "3"}));
    EXPECT_EQ(Machine::ComboListeArmement[1], (QStringList{"9", "8"}));
    Rend(200);
    EXPECT_NEAR(Crete(SortieCarte(), avant), 0.25f, 0.02f) << "the cart on air goes on sounding";
    EXPECT_FALSE(ArmementGlobalEnCours);
}

TEST_F(SourisAntenne, ArmAllOnAPipeOutOfStreamsAsksNothing) {
    for (int c = 8; c < 16; ++c)
        Prepare(c, 1);
    Dialogues_().questions.clear();
    Mur::ToutArmer();
    int armes = 0;
    for (int c = 8; c < 16; ++c)
        armes += Etat(c) == "2";
    EXPECT_EQ(armes, NbFluxPlayer);
    for (int c = 8 + NbFluxPlayer; c < 16; ++c)
        EXPECT_EQ(Etat(c), "1") << c;
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << Dialogues_().questions.first().texte.toStdString();
}

TEST_F(SourisAntenne, DisarmAllGivesTheStreamsBackWithoutEjectingOrArmingAgain) {
    // Every stream of the player pipe taken.
    for (auto [c, etat] : {std::pair{0, 2}, {1, 2}, {2, 3}, {8, 2}, {9, 1}, {10, 2}, {11, 2}, {12, 2}})
        Prepare(c, etat);
    // Eject and Auto would act on a cart leaving the air; a disarmed cart never was on it.
    for (int c : {0, 8}) {
        Ecrit(c, ColCart::Eject, "1");
        Ecrit(c, ColCart::Auto, "1");
    }
    appels.clear();
    const size_t avant = SortieCarte().size();
    Mur::ToutDesarmer();
    horloge.Avance(1000);
    for (int c : {0, 1, 8, 9, 10, 11, 12}) {
        EXPECT_EQ(Etat(c), "1") << c;
        EXPECT_TRUE(Cellule(c, ColCart::Stream).isEmpty()) << c;
        EXPECT_FALSE(Cellule(c, ColCart::Morceau).isEmpty()) << c;
    }
    EXPECT_EQ(Etat(2), "3");
    EXPECT_TRUE(Machine::ComboListeArmement[0].isEmpty());
    EXPECT_TRUE(Machine::ComboListeArmement[1].isEmpty());
    EXPECT_TRUE(Appels("GestionBtn(0,8)").isEmpty());
    EXPECT_TRUE(Appels("GestionBtn(8,8)").isEmpty());
    Rend(200);
    EXPECT_NEAR(Crete(SortieCarte(), avant), 0.25f, 0.02f) << "the cart on air is left playing";
    EXPECT_FALSE(ArmementGlobalEnCours);
    // Every stream of the player pipe is free again.
    Mur::ToutArmer();
    for (int c : {8, 9, 10, 11})
        EXPECT_EQ(Etat(c), "2") << c;
    EXPECT_EQ(Etat(12), "1");
}

} // namespace
