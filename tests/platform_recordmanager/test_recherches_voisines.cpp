// Searches up a key one after the other in one read, as a bank's carts read each song's cue pointers
// by one search per kind: the same answers on both back-ends whether the server answers from the rows
// it read ahead with an earlier search or asks again (a value missing inside them, a search strictly
// greater past a run of duplicates longer than a batch, the end of the file), and what another program
// wrote meanwhile seen once the reads end.

#include "fichier_essai.h"

namespace {

class RecherchesVoisines : public SurMoteur<TestFichierRM> {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        // Codes 010 to 290 by tens; kinds: 25 duplicates of "DUP", then "E10" to "E50".
        for (int i = 1; i <= 29; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%03d", i * 10);
            const std::string sorte = i <= 25 ? "DUP" : "E" + std::to_string((i - 25) * 10);
            ASSERT_EQ(f.Insere(Enreg(code, "g", "n", sorte)), 0);
        }
        TermineLecturesRM();
    }
    void TearDown() override { TermineLecturesRM(); }
    // The status and the code found by one search on a key.
    std::string Cherche(int16_t operation, int cle, const std::string& valeur) {
        const int16_t s = f.Op(operation, cle, valeur);
        return std::to_string(s) + (s == 0 ? " " + CodeDe(f.donnees) : "");
    }
};
INSTANTIATE_TEST_SUITE_P(Moteurs, RecherchesVoisines, DeuxMoteurs(), NomDuMoteur());

TEST_P(RecherchesVoisines, AnswerAlikeWhereverTheRowsComeFrom) {
    using O = std::pair<int16_t, std::string>;
    const std::vector<std::pair<O, std::string>> suite{
        {{OperationRM::LectureSuperieureOuEgale, "015   "}, "0 020"},
        {{OperationRM::LectureSuperieureOuEgale, "020   "}, "0 020"},
        {{OperationRM::LectureSuperieure, "020   "}, "0 030"},
        {{OperationRM::LectureEgale, "025   "}, "4"},
        {{OperationRM::LectureEgale, "090   "}, "0 090"},
        {{OperationRM::LectureSuperieureOuEgale, "091   "}, "0 100"},
        {{OperationRM::LectureEgale, "170   "}, "0 170"},
        {{OperationRM::LectureSuperieure, "285   "}, "0 290"},
        {{OperationRM::LectureSuperieure, "290   "}, "9"},
        {{OperationRM::LectureSuperieureOuEgale, "300   "}, "9"},
        {{OperationRM::LectureEgale, "300   "}, "4"},
        {{OperationRM::LectureEgale, "010   "}, "0 010"},
    };
    for (const auto& [appel, attendu] : suite)
        EXPECT_EQ(Cherche(appel.first, 0, appel.second), attendu) << appel.second;
    // A run of duplicates longer than what one search reads ahead: strictly greater goes past it all.
    EXPECT_EQ(Cherche(OperationRM::LectureSuperieureOuEgale, 2, "D    "), "0 010");
    EXPECT_EQ(Cherche(OperationRM::LectureEgale, 2, "DUP  "), "0 010") << "the first of its duplicates";
    EXPECT_EQ(Cherche(OperationRM::LectureSuperieure, 2, "DUP  "), "0 260");
    EXPECT_EQ(Cherche(OperationRM::LectureSuperieure, 2, "E10  "), "0 270");
    EXPECT_EQ(Cherche(OperationRM::LectureEgale, 2, "E15  "), "4");
    // A walk goes on from a record a search found.
    ASSERT_EQ(Cherche(OperationRM::LectureSuperieureOuEgale, 0, "155   "), "0 160");
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(CodeDe(f.donnees), "170");
}

TEST_P(RecherchesVoisines, WhatAnotherProgramWroteMeanwhileIsSeenOnceTheReadsEnd) {
    ASSERT_EQ(Cherche(OperationRM::LectureSuperieureOuEgale, 0, "011   "), "0 020");
    {
        ClientRM autre;
        Poignee g(autre);
        ASSERT_EQ(g.Ouvre(chemin), 0);
        ASSERT_EQ(g.Insere(Enreg("025", "g", "n", "NEW")), 0);
        ASSERT_EQ(g.LitCode("030"), 0);
        ASSERT_EQ(g.MetAJour(Enreg("030", "g", "n", "E10", "changed")), 0);
    }
    TermineLecturesRM();
    EXPECT_EQ(Cherche(OperationRM::LectureSuperieure, 0, "020   "), "0 025");
    EXPECT_EQ(Cherche(OperationRM::LectureEgale, 0, "030   "), "0 030");
    EXPECT_EQ(f.donnees, Enreg("030", "g", "n", "E10", "changed"));
    // The file's own write ends what its reads had read ahead too.
    ASSERT_EQ(Cherche(OperationRM::LectureSuperieureOuEgale, 0, "031   "), "0 040");
    ASSERT_EQ(f.Insere(Enreg("035", "g", "n", "NEW")), 0);
    EXPECT_EQ(Cherche(OperationRM::LectureSuperieure, 0, "030   "), "0 035");
}

} // namespace
