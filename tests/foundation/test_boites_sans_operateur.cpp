// Boxes met by work started from outside (a remote command, a contact, a console button, the start-up):
// an informing box is logged with the incidents and left on the screen without waiting; a question
// still waits for its answer; outside such work every box waits as before.

#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

class BoitesSansOperateurTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    EcranSansAttenteTemoin ecran;
};

struct CasBoite {
    const char* nom;
    bool distant; // inside a SansOperateur scope
    int style;    // BoutonsMsg
    bool attend;  // the box waits (the waiting seam is asked)
};

class BoiteParCas : public BoitesSansOperateurTest, public ::testing::WithParamInterface<CasBoite> {};

TEST_P(BoiteParCas, OnlyAnInformingBoxMetFromOutsideDoesNotWait) {
    const CasBoite& c = GetParam();
    int reponse = 0;
    {
        std::optional<SansOperateur> scope;
        if (c.distant) scope.emplace();
        reponse = MessageBoiteSimple(" Pas de fichier son\r\n\r\nC:\\Sons\\A.wav ", c.style, " Velmora ");
    }
    EXPECT_FALSE(OperateurAbsent());
    if (c.attend) {
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_TRUE(ecran.textes.isEmpty());
        EXPECT_TRUE(TextesIncidents().isEmpty());
        return;
    }
    EXPECT_EQ(reponse, ReponseMsg::OK);
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "nothing may wait for a click";
    EXPECT_EQ(ecran.textes, QStringList{"Pas de fichier son\r\n\r\nC:\\Sons\\A.wav"});
    EXPECT_EQ(ecran.titres, QStringList{"Velmora"});
    EXPECT_EQ(ecran.styles, QList<int>{c.style | BoutonsMsg::PremierPlan});
    EXPECT_EQ(TextesIncidents(),
              QStringList{"Box not waited for: Pas de fichier son\\x0D\\x0A\\x0D\\x0AC:\\Sons\\A.wav"});
    EXPECT_EQ(TextesLog().filter("Box not waited for").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boites, BoiteParCas,
    ::testing::Values(CasBoite{"InformationFromOutside", true, BoutonsMsg::OK | BoutonsMsg::Critique, false},
                      CasBoite{"PlainFromOutside", true, BoutonsMsg::OK, false},
                      CasBoite{"QuestionFromOutside", true, BoutonsMsg::OuiNon | BoutonsMsg::Question, true},
                      CasBoite{"OkCancelFromOutside", true, BoutonsMsg::OKAnnuler, true},
                      CasBoite{"InformationFromTheOperator", false, BoutonsMsg::OK | BoutonsMsg::Critique,
                               true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(BoitesSansOperateurTest, ScopesNest) {
    {
        SansOperateur a;
        {
            SansOperateur b;
            EXPECT_TRUE(OperateurAbsent());
        }
        EXPECT_TRUE(OperateurAbsent());
    }
    EXPECT_FALSE(OperateurAbsent());
}

} // namespace
