// The statuses a caller meets on a wrong call: each case sets the file up and makes one call.

#include "fichier_essai.h"

#include <functional>

namespace {

struct CasStatut {
    const char* nom;
    std::function<int16_t(Poignee&, ClientRM& autreClient, const QString& chemin)> appel;
    int16_t attendu;
};

class Statuts : public CasSurMoteur<TestFichierRM, CasStatut> {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        for (const auto& e :
             {Enreg("1", "aa", "", "MUS"), Enreg("2", "bb", "", "JIN"), Enreg("3", "cc", "", "MUS")})
            ASSERT_EQ(f.Insere(e), 0);
        ASSERT_EQ(f.Ferme(), 0);
    }
};

TEST_P(Statuts, AnswerTheStatusOfTheFault) {
    ClientRM autre;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    EXPECT_EQ(LeCas().appel(p, autre, chemin), LeCas().attendu);
}

int16_t LitPuis(Poignee& p, const std::string& code, const std::function<int16_t()>& suite) {
    const int16_t s = p.LitCode(code);
    return s ? static_cast<int16_t>(1000 + s) : suite();
}

const CasStatut kCas[] = {
    {"UnknownOperation", [](Poignee& p, ClientRM&, const QString&) { return p.Op(14); },
     StatutRM::OperationInvalide},
    {"LockBiasIsNotKept", [](Poignee& p, ClientRM&, const QString&) { return p.Op(105); },
     StatutRM::OperationInvalide},
    {"BlankBlock",
     [](Poignee& p, ClientRM&, const QString&) {
         std::memset(p.bloc, ' ', sizeof p.bloc);
         return p.Op(OperationRM::LecturePremier);
     },
     StatutRM::FichierNonOuvert},
    {"ForgedBlock",
     [](Poignee& p, ClientRM&, const QString&) {
         p.bloc[20] ^= 1; // the check value no longer matches
         return p.Op(OperationRM::LecturePremier);
     },
     StatutRM::FichierNonOuvert},
    {"ClosedBlock",
     [](Poignee& p, ClientRM&, const QString&) {
         p.Ferme();
         return p.Op(OperationRM::LecturePremier);
     },
     StatutRM::FichierNonOuvert},
    {"AnotherClientsBlock",
     [](Poignee& p, ClientRM& autre, const QString& chemin) {
         Poignee q(autre);
         q.Ouvre(chemin);
         std::memcpy(p.bloc, q.bloc, sizeof p.bloc);
         return p.Op(OperationRM::LecturePremier);
     },
     StatutRM::FichierNonOuvert},
    {"KeyNotFound", [](Poignee& p, ClientRM&, const QString&) { return p.LitCode("9"); },
     StatutRM::CleIntrouvable},
    {"DuplicateOnInsert", [](Poignee& p, ClientRM&, const QString&) { return p.Insere(Enreg("2")); },
     StatutRM::CleEnDouble},
    {"DuplicateOnUpdate",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "1", [&] { return p.MetAJour(Enreg("3")); });
     },
     StatutRM::CleEnDouble},
    {"KeyNumberBeyondTheKeys",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::LectureEgale, 3); },
     StatutRM::NumeroCleInvalide},
    {"NegativeKeyNumber",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::LecturePremier, -1); },
     StatutRM::NumeroCleInvalide},
    {"InsertOnAnUnknownKey", [](Poignee& p, ClientRM&, const QString&) { return p.Insere(Enreg("7"), 5); },
     StatutRM::NumeroCleInvalide},
    {"NextOnAnotherKey",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "1", [&] { return p.Op(OperationRM::LectureSuivante, 2); });
     },
     StatutRM::NumeroCleChange},
    {"PreviousOnAnotherKey",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "2", [&] { return p.Op(OperationRM::LecturePrecedente, 1); });
     },
     StatutRM::NumeroCleChange},
    {"UpdateOnAnotherKey",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "1", [&] { return p.MetAJour(Enreg("1"), 1); });
     },
     StatutRM::NumeroCleChange},
    {"NextWithoutPosition",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::LectureSuivante); },
     StatutRM::PositionInvalide},
    {"UpdateWithoutPosition", [](Poignee& p, ClientRM&, const QString&) { return p.MetAJour(Enreg("1")); },
     StatutRM::PositionInvalide},
    {"DeleteWithoutPosition",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::Suppression); },
     StatutRM::PositionInvalide},
    {"PositionWithoutPosition",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::LecturePosition); },
     StatutRM::PositionInvalide},
    {"FailedReadGivesNoPosition",
     [](Poignee& p, ClientRM&, const QString&) {
         p.LitCode("9");
         return p.Op(OperationRM::LectureSuivante);
     },
     StatutRM::PositionInvalide},
    {"NextAtTheEnd",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "3", [&] { return p.Op(OperationRM::LectureSuivante); });
     },
     StatutRM::FinDeFichier},
    {"PreviousAtTheStart",
     [](Poignee& p, ClientRM&, const QString&) {
         return LitPuis(p, "1", [&] { return p.Op(OperationRM::LecturePrecedente); });
     },
     StatutRM::FinDeFichier},
    {"GreaterOrEqualBeyondTheLast",
     [](Poignee& p, ClientRM&, const QString&) {
         return p.Op(OperationRM::LectureSuperieureOuEgale, 0, "4     ");
     },
     StatutRM::FinDeFichier},
    {"EndWithoutTransaction",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::FinTransaction); },
     StatutRM::PasDeTransaction},
    {"AbortWithoutTransaction",
     [](Poignee& p, ClientRM&, const QString&) { return p.Op(OperationRM::AbandonTransaction); },
     StatutRM::PasDeTransaction},
    {"SecondBegin",
     [](Poignee& p, ClientRM&, const QString&) {
         p.Op(OperationRM::DebutTransaction);
         return p.Op(OperationRM::DebutTransactionConcurrente);
     },
     StatutRM::TransactionActive},
    {"ShortDataOnInsert",
     [](Poignee& p, ClientRM&, const QString&) {
         std::string court = Enreg("8");
         court.pop_back();
         return p.Insere(court);
     },
     StatutRM::TamponDonneesTropCourt},
    {"DirectOnAPositionWithoutRecord",
     [](Poignee& p, ClientRM&, const QString&) {
         p.donnees.assign(kLongueurEssai, ' ');
         p.donnees.replace(0, 4, std::string("\xFF\xFF\x00\x00", 4)); // a position no record has
         return p.Op(OperationRM::LectureDirecte);
     },
     StatutRM::AdresseEnregistrementInvalide},
};

INSTANTIATE_TEST_SUITE_P(Cas, Statuts, CasSurDeuxMoteurs(kCas), NomDuCas());

class Fichier : public SurMoteur<TestFichierRM> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, Fichier, DeuxMoteurs(), NomDuMoteur());

TEST_P(Fichier, ADuplicateInsertWritesNothing) {
    ASSERT_EQ(f.Insere(Enreg("1", "aa", "", "MUS")), 0);
    EXPECT_EQ(f.Insere(Enreg("1", "zz", "", "JIN")), StatutRM::CleEnDouble);
    EXPECT_EQ(Parcours(f, 2), std::vector<std::string>{"1"});
    ASSERT_EQ(f.LitCode("1"), 0);
    EXPECT_EQ(f.donnees, Enreg("1", "aa", "", "MUS"));
}

TEST_P(Fichier, PositionAndDirectReadBringBackTheRecordOnTheGivenKey) {
    for (const auto& e : {Enreg("1", "", "", "MUS"), Enreg("2", "", "", "JIN"), Enreg("3", "", "", "MUS")})
        ASSERT_EQ(f.Insere(e), 0);
    ASSERT_EQ(f.LitCode("3"), 0);
    ASSERT_EQ(f.Op(OperationRM::LecturePosition), 0);
    EXPECT_EQ(f.longueurDonnees, 4);
    const std::string position = f.donnees.substr(0, 4);
    ASSERT_EQ(f.LitCode("2"), 0);
    f.donnees = position + std::string(kLongueurEssai - 4, ' ');
    ASSERT_EQ(f.Op(OperationRM::LectureDirecte, 2), 0);
    EXPECT_EQ(f.donnees, Enreg("3", "", "", "MUS"));
    EXPECT_EQ(f.cleRendue.substr(0, 5), "MUS  ");
    // The position is now on key 2: the next record along it is the end.
    EXPECT_EQ(f.Op(OperationRM::LectureSuivante, 2), StatutRM::FinDeFichier);
    ASSERT_EQ(f.Op(OperationRM::LecturePrecedente, 2), 0);
    EXPECT_EQ(CodeDe(f.donnees), "1");
}

} // namespace
