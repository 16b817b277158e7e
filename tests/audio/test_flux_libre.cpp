// The free-stream choice: rotation, held streams, the settings' allowed streams and the refusals.

#include "audio/crochets_audio.h"
#include "audio/flux_libre.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

namespace {

// Checks which stream RechercheStreamLibre picks on a pipe, what it leaves in DernierStreamPipe
// and whether it shows a box. One parameterised test copies each case into the program's global
// pipe tables and into a map standing for the cart grid, then runs the search once. The other
// tests build their situation by hand on the same fixture. Since the tables are globals, they are
// reset before and after each test.
struct Cas {
    const char* nom;
    int type;          // TypeSortiePipe of pipe 1
    int flux;          // card streams
    int nature;        // settings' back-end of pipe 1
    int dernier;       // DernierStreamPipe
    QList<int> tenus;  // streams held by carts of pipe 1
    // A list of {-1} means none ticked: it is not empty, so the boxes are written, and no stream
    // number equals -1.
    QList<int> coches; // allowed streams (all when empty)
    int attendu;
};

// The search starts after the last stream and wraps: with 24 streams, last 23 and carts on 0 and
// 1, it gives 2. On a player with last 0, a cart on 1 and 0, 1, 3 ticked, it passes 1 (held) and 2
// (not ticked) and gives 3. With nature 2 the ticks do not count.
const Cas kCas[] = {
    {"carte apres le dernier", 2, 24, 2, 5, {}, {}, 6},
    {"carte saute les tenus", 2, 24, 2, 5, {6, 7}, {}, 8},
    {"carte dernier 23 revient au plus bas", 2, 24, 2, 23, {0, 1}, {}, 2},
    {"carte rend le dernier quand lui seul est libre",
     2,
     24,
     2,
     23,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
     {},
     23},
    {"carte huit flux", 2, 8, 2, 7, {0}, {}, 1},
    {"carte pleine", 2, 2, 2, 0, {0, 1}, {}, -1},
    {"player premier choix 1", 1, 0, 1, 0, {}, {}, 1},
    {"player seul 2 coche et dernier 2", 1, 0, 1, 2, {}, {2}, 2},
    {"player aucun coche", 1, 0, 1, 0, {}, {-1}, -1},
    {"player saute le tenu et le non coche", 1, 0, 1, 0, {1}, {0, 1, 3}, 3},
    {"player sans choix des reglages prend tout", 1, 0, 2, 3, {0}, {-1}, 1},
    {"pipe pas mis en place", 0, 0, 1, 0, {}, {}, -1},
    {"pipe de type inconnu", 7, 0, 1, 0, {}, {}, -1},
};

} // namespace

class FluxLibreTest : public TestAvecRacine, public ::testing::WithParamInterface<Cas> {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        RAZTablesPlayers();
        RemetCrochetsAudio();
        // A table of 32 cart rows.
        CrochetsAudio().NbLignes = [] { return 32; };
        CrochetsAudio().Cellule = [this](int lig, int col) { return cellules.value({lig, col}); };
    }
    // The Cellule hook captures this fixture, so the hooks are reset here, before the map it reads
    // is destroyed.
    void TearDown() override {
        RAZTablesPlayers();
        RemetCrochetsAudio();
        TestAvecRacine::TearDown();
    }
    void Carte(int lig, const QString& pipe, const QString& flux) {
        cellules[{lig, 7}] = pipe;
        cellules[{lig, 8}] = flux;
    }
    QMap<QPair<int, int>, QString> cellules;
};

TEST_P(FluxLibreTest, ChoisitLePremierFluxLibreApresLeDernier) {
    const Cas& c = GetParam();
    TypeSortiePipe[1] = c.type;
    PCXPipeOut[1].NbMaxStream = int16_t(c.flux);
    ReglagesPlayers.ComboNatureTranche[1] = c.nature;
    DernierStreamPipe[1] = int16_t(c.dernier);
    if (!c.coches.isEmpty())
        for (int s = 0; s < NbFluxPlayer; ++s)
            ReglagesPlayers.CheckStream[1][size_t(s)] = c.coches.contains(s);
    int lig = 1;
    // Each held stream takes its own row, from row 1 on. Its number is written with blanks around
    // it, which the search must accept.
    for (int s : c.tenus)
        Carte(lig++, "1", QStringLiteral(" %1 ").arg(s));
    Carte(lig++, "2", "9"); // another pipe's cart holds nothing here

    EXPECT_EQ(RechercheStreamLibre(1, false), c.attendu);
    EXPECT_EQ(DernierStreamPipe[1], c.attendu >= 0 ? c.attendu : c.dernier) << "stored only when found";
    // A failed search shows a box on a player or card pipe; types 0 and 7 fail without one.
    const bool boite = c.attendu < 0 && (c.type == 1 || c.type == 2);
    EXPECT_EQ(Dialogues_().questions.size(), boite ? 1 : 0);
}

// The index names each test, since googletest accepts letters, digits and underscores there and
// the names in the table contain spaces.
INSTANTIATE_TEST_SUITE_P(Cas, FluxLibreTest, ::testing::ValuesIn(kCas),
                         [](const auto& info) { return QString::number(info.index).toStdString(); });

// Takes the fixture's grid and resets without a case: GetParam must not be called from these
// tests, as TEST_F supplies no parameter.
class FluxLibreSourcesTest : public FluxLibreTest {};

// Where the box would stop an arm-all or every always-armed load, the log says it instead.
TEST_F(FluxLibreSourcesTest, AucunFluxLibreMontreLaBoiteSaufArmementGlobalOuToujoursArme) {
    TypeSortiePipe[0] = 2;
    PCXPipeOut[0].NbMaxStream = 1;
    // The pipe's one stream is held by this cart, so each search below fails.
    Carte(3, "0", "0");
    LogActif = true;
    ListeLog().Vide();
    EXPECT_EQ(RechercheStreamLibre(0, false), -1);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Aucun stream de libre");
    EXPECT_EQ(Dialogues_().questions[0].style & 0xF0, 48) << "exclamation";
    EXPECT_TRUE(TextesLogAvec("Aucun stream de libre").isEmpty()) << "the box says it";
    ArmementGlobalEnCours = true;
    EXPECT_EQ(RechercheStreamLibre(0, false), -1);
    ArmementGlobalEnCours = false;
    ReglagesPlayers.CheckComportement1 = true;
    EXPECT_EQ(RechercheStreamLibre(0, false), -1);
    EXPECT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(TextesLogAvec("Aucun stream de libre"),
              QStringList({"Aucun stream de libre", "Aucun stream de libre"}));
}

TEST_F(FluxLibreSourcesTest, LaPreEcouteEtLeFluxWebTiennentLeursFlux) {
    TypeSortiePipe[2] = 1;
    ReglagesPlayers.ComboNatureTranche[2] = 1;
    LabelNoPipePreEcoute = " 2 ";
    LabelNoStreamPreEcoute = "1";
    PipeFluxWeb = {2, 2};
    EXPECT_EQ(RechercheStreamLibre(2, false), 2) << "the web stream holds its stream only while active";
    // The previous search stored 2. Started from there, this one would reach 3 even if the web
    // stream held nothing, so it restarts from 0.
    DernierStreamPipe[2] = 0;
    ReglagesPlayers.CheckFluxWebActif = true;
    EXPECT_EQ(RechercheStreamLibre(2, false), 3);
    LabelNoStreamPreEcoute = " ";
    DernierStreamPipe[2] = 0;
    EXPECT_EQ(RechercheStreamLibre(2, false), 1) << "pre-listen labels without a stream hold nothing";
}

TEST_F(FluxLibreSourcesTest, LaDemandeDuFluxWebRendSonFluxSansChercher) {
    TypeSortiePipe[3] = 1;
    PipeFluxWeb = {3, 2};
    DernierStreamPipe[3] = 1;
    EXPECT_EQ(RechercheStreamLibre(3, true), 2);
    PipeFluxWeb.Stream = -1;
    EXPECT_EQ(RechercheStreamLibre(3, true), -1);
    // An ordinary search from 1 would also have given 2, but would have stored it. The value still
    // at 1 shows that no search ran.
    EXPECT_EQ(DernierStreamPipe[3], 1);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    // On another pipe the web request is an ordinary search.
    TypeSortiePipe[0] = 1;
    EXPECT_EQ(RechercheStreamLibre(0, true), 1);
}

TEST_F(FluxLibreSourcesTest, NeRendJamaisLeFlux0ParDefaut) {
    // Closing, a pipe not set up (deferred player) and a pipe number from outside: -1, no box.
    TypeSortiePipe[0] = 1;
    // The pipe is a working player at this point, so the -1 comes from the closing flag.
    ApplicationEnFermeture = true;
    EXPECT_EQ(RechercheStreamLibre(0, false), -1);
    ApplicationEnFermeture = false;
    TypeSortiePipe[0] = 0;
    EXPECT_EQ(RechercheStreamLibre(0, false), -1);
    EXPECT_EQ(RechercheStreamLibre(4, false), -1);
    EXPECT_EQ(RechercheStreamLibre(-1, false), -1);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(DernierStreamPipe[0], 0);
}
