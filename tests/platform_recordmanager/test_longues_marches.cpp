// Long walks, on both back-ends: on a server the next batch of a long walk is asked for while the
// program handles the rows it has, and whatever the program does with the connection meanwhile (other
// reads and writes of the same client, transactions, yields, another program's commits) the walk meets
// every record once, in order, with what SQLite's walk would meet.

#include "fichier_essai.h"
#include "support/serveur_pg.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kRecords = 3000;

// Even codes, so that a record can be slipped in between two.
std::string CodeMarche(int i) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%05d", i);
    return texte;
}

class LonguesMarches : public TestFichierRM {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
        for (int i = 0; i < kRecords; ++i)
            ASSERT_EQ(f.Insere(Enreg(CodeMarche(2 * i), "g", "n", "K", "v1")), 0);
        ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
        TermineLecturesRM();
        ASSERT_EQ(g.Ouvre(chemin), 0);
    }
    void TearDown() override { TermineLecturesRM(); }

    // The walk from the first record by get next, `pendant(n)` run after the n-th record it met.
    std::vector<std::string> Marche(const std::function<void(int)>& pendant) {
        std::vector<std::string> codes;
        for (int16_t s = f.Op(OperationRM::LecturePremier); s == 0; s = f.Op(OperationRM::LectureSuivante)) {
            codes.push_back(CodeDe(f.donnees));
            pendant(static_cast<int>(codes.size()));
        }
        return codes;
    }
    static std::vector<std::string> Tous() {
        std::vector<std::string> codes;
        for (int i = 0; i < kRecords; ++i)
            codes.push_back(CodeMarche(2 * i));
        return codes;
    }

    // A second block of the same client on the same file: the same connection on a server.
    Poignee g{client};
};

class LonguesMarchesSurMoteur : public SurMoteur<LonguesMarches> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, LonguesMarchesSurMoteur, DeuxMoteurs(), NomDuMoteur());

TEST_P(LonguesMarchesSurMoteur, OtherCallsOfTheClientDuringAWalkLeaveItMeetingEveryRecordOnceInOrder) {
    const QString autreChemin = Chemin(QStringLiteral("FRADA98.bt6"));
    ASSERT_EQ(CreeFichierRM(autreChemin, DescriptionEssai()), 0);
    Poignee h(client);
    ASSERT_EQ(h.Ouvre(autreChemin), 0);
    int ajouts = 0;
    const auto codes = Marche([&](int n) {
        // Between the walk's calls, in the middle of its batches and at their edges: reads of the same
        // file by another block, writes and a transaction in another file, a yield.
        if (n % 97 == 0 || n == 1360 || n == 3000) {
            ASSERT_EQ(g.LitCode(CodeMarche(2 * (n % kRecords))), 0);
            EXPECT_EQ(CodeDe(g.donnees), CodeMarche(2 * (n % kRecords)));
            ASSERT_EQ(h.Insere(Enreg(CodeMarche(++ajouts), "h")), 0);
        }
        if (n == 700) {
            ASSERT_EQ(h.Op(OperationRM::DebutTransaction), 0);
            ASSERT_EQ(h.Insere(Enreg("T1", "h")), 0);
            ASSERT_EQ(h.Op(OperationRM::FinTransaction), 0);
        }
        if (n % 250 == 0) TermineLecturesRM();
    });
    EXPECT_EQ(codes, Tous());
    EXPECT_EQ(Parcours(h, 0).size(), static_cast<size_t>(ajouts) + 1);
}

TEST_P(LonguesMarchesSurMoteur, RecordsThisClientWritesAheadOfTheWalkAreMetAsTheyNowStand) {
    std::vector<std::string> attendus = Tous();
    const auto codes = Marche([&](int n) {
        if (n != 400) return;
        // Past the rows the walk has, among those it asks for ahead: one added, one changed, one gone.
        ASSERT_EQ(g.Insere(Enreg(CodeMarche(2 * 1700 + 1), "g")), 0);
        ASSERT_EQ(g.LitCode(CodeMarche(2 * 1800)), 0);
        ASSERT_EQ(g.MetAJour(Enreg(CodeMarche(2 * 1800), "g", "n", "K", "v2")), 0);
        ASSERT_EQ(g.LitCode(CodeMarche(2 * 2500)), 0);
        ASSERT_EQ(g.Op(OperationRM::Suppression), 0);
    });
    attendus.insert(std::find(attendus.begin(), attendus.end(), CodeMarche(2 * 1701)),
                    CodeMarche(2 * 1700 + 1));
    attendus.erase(std::find(attendus.begin(), attendus.end(), CodeMarche(2 * 2500)));
    EXPECT_EQ(codes, attendus);
    ASSERT_EQ(f.LitCode(CodeMarche(2 * 1800)), 0);
    EXPECT_EQ(f.donnees, Enreg(CodeMarche(2 * 1800), "g", "n", "K", "v2"));
}

TEST_P(LonguesMarchesSurMoteur, AnotherProgramsCommitAheadOfTheWalkIsMetOnceItsNoticeCameAtAYield) {
    std::string vu;
    const auto codes = Marche([&](int n) {
        // Another block of the client reads the record first, by an announced get equal: on a server it
        // answers from the rows read then until the program knows of a change.
        if (n == 300) {
            ASSERT_EQ(client.AnnonceEgales(g.bloc, 0, {CodeMarche(2 * 2000)}), 0);
            ASSERT_EQ(g.LitCode(CodeMarche(2 * 2000)), 0);
        }
        // The walk has asked for the rows ahead of it, the changed one among them, before the commit.
        if (n == 400) {
            AutreProgramme autre(*dossier, "FRADA99.bt6");
            ASSERT_EQ(autre.Remplace(Enreg(CodeMarche(2 * 2000), "g", "n", "K", "v1"),
                                     Enreg(CodeMarche(2 * 2000), "g", "n", "K", "v2")),
                      1);
            // Yields until the program knows of it, as a listing that keeps its window alive does.
            EXPECT_GT(FinsDesLecturesJusqua([&] {
                          return g.LitCode(CodeMarche(2 * 2000)) == 0 &&
                                 g.donnees.find("v2") != std::string::npos;
                      }),
                      0);
        }
        if (n == 2001) vu = f.donnees;
    });
    EXPECT_EQ(codes, Tous());
    EXPECT_EQ(vu, Enreg(CodeMarche(2 * 2000), "g", "n", "K", "v2"));
}

TEST_P(LonguesMarchesSurMoteur, AWalksAnnouncedEndChangesNoAnswerPastIt) {
    char etranger[TailleBlocPosition] = {};
    EXPECT_EQ(client.AnnonceJusqua(etranger, 0, CodeMarche(10)), StatutRM::FichierNonOuvert);
    EXPECT_EQ(client.AnnonceJusqua(f.bloc, 7, CodeMarche(10)), StatutRM::NumeroCleInvalide);
    ASSERT_EQ(client.AnnonceJusqua(f.bloc, 0, CodeMarche(2 * 1300)), 0);
    // The caller reads on past its own end all the same: every record is still answered.
    EXPECT_EQ(Marche([](int) {}), Tous());
    ASSERT_EQ(client.AnnonceJusqua(f.bloc, 0, ""), 0);
    EXPECT_EQ(Marche([](int) {}), Tous());
}

// On a server: what the batch asked for ahead costs, and what an announced end spares.
class LonguesMarchesSurServeur : public LonguesMarches {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Serveur; }
    // The round trips of a walk from the first record up to `jusqua` records, through a block opened
    // for it (a new walk, with nothing of an earlier one's batches), ending on `borne` when one is given.
    uint64_t AllersRetours(int jusqua, const std::string& borne = "") {
        Poignee p(client);
        EXPECT_EQ(p.Ouvre(chemin), 0);
        if (!borne.empty()) {
            EXPECT_EQ(client.AnnonceJusqua(p.bloc, 0, borne), 0);
        }
        TermineLecturesRM();
        const uint64_t avant = AllersRetoursServeurRM();
        int n = 0;
        for (int16_t s = p.Op(OperationRM::LecturePremier); s == 0 && ++n < jusqua;
             s = p.Op(OperationRM::LectureSuivante)) {
        }
        // The next call takes in what was asked for ahead, as a listing's next read does.
        EXPECT_EQ(g.LitCode(CodeMarche(0)), 0);
        const uint64_t allersRetours = AllersRetoursServeurRM() - avant;
        EXPECT_EQ(p.Ferme(), 0);
        return allersRetours;
    }
};

TEST_F(LonguesMarchesSurServeur, AServerStoppedWhileTheNextBatchIsOnItsWayStopsTheWalkUntilItIsBack) {
    // Twice the records: past the batch after the one the walk stands in, another is to be read.
    std::vector<std::string> attendus = Tous();
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    for (int i = kRecords; i < 2 * kRecords; ++i) {
        ASSERT_EQ(f.Insere(Enreg(CodeMarche(2 * i), "g", "n", "K", "v1")), 0);
        attendus.push_back(CodeMarche(2 * i));
    }
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    TermineLecturesRM();
    JournalEspion journal;
    InstalleJournalRM(&journal);
    std::vector<std::string> codes;
    int16_t s = f.Op(OperationRM::LecturePremier);
    for (; s == 0 && codes.size() < 400; s = f.Op(OperationRM::LectureSuivante))
        codes.push_back(CodeDe(f.donnees));
    // The batch after the one the walk stands in has been asked for: whether its rows came before the
    // server went or not, the walk answers what it has, then the network status.
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    for (; s == 0; s = f.Op(OperationRM::LectureSuivante))
        codes.push_back(CodeDe(f.donnees));
    EXPECT_EQ(s, StatutRM::ServeurInjoignable);
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    while ((s = f.Op(OperationRM::LectureSuivante)) == 0)
        codes.push_back(CodeDe(f.donnees));
    EXPECT_EQ(s, StatutRM::FinDeFichier);
    EXPECT_EQ(codes, attendus);
    EXPECT_EQ(journal.lignes.filter(QStringLiteral("cannot be reached")).size(), 1);
    EXPECT_EQ(journal.lignes.filter(QStringLiteral("is reachable again")).size(), 1);
    InstalleJournalRM(nullptr);
}

TEST_F(LonguesMarchesSurServeur, ABatchIsAskedForAheadOnlyInALongWalkAndNotPastItsAnnouncedEnd) {
    // Batches of 16, 64, 256, 1024 and 2048 rows after the first record: a walk that ends inside the
    // 1024 has asked for the 2048 ahead, unless it announced its end before it.
    const uint64_t libre = AllersRetours(1300);
    const uint64_t borne = AllersRetours(1300, CodeMarche(2 * 1300));
    EXPECT_EQ(libre, borne + 1);
    // A short walk asks for nothing ahead: the first record, 16 and 64 rows, the next call.
    EXPECT_EQ(AllersRetours(60), 4u);
}

// A listing made again: the same block walks from a value up to the end it announces. Once it has
// walked there, its next walk from the value reads its records in one batch of the size it needed, and
// meets every record of the range as the file now stands, however many more there are.
TEST_F(LonguesMarchesSurServeur, AWalkMadeAgainFromAValueReadsItsRangeInTheBatchItsLastWalkNeeded) {
    const std::string debut = CodeMarche(2 * 100), fin = CodeMarche(2 * 199);
    const auto marche = [&](std::vector<std::string>& codes) {
        codes.clear();
        EXPECT_EQ(client.AnnonceJusqua(g.bloc, 0, fin), 0);
        // Another studio's change ended the reads: nothing the last walk read answers this one.
        TermineLecturesRM();
        const uint64_t avant = AllersRetoursServeurRM();
        std::string cle = debut;
        cle.resize(6, ' ');
        for (int16_t s = g.Op(OperationRM::LectureSuperieureOuEgale, 0, cle); s == 0;
             s = g.Op(OperationRM::LectureSuivante)) {
            if (CodeDe(g.donnees) > fin) break;
            codes.push_back(CodeDe(g.donnees));
        }
        return AllersRetoursServeurRM() - avant;
    };
    std::vector<std::string> attendus;
    for (int i = 100; i < 200; ++i)
        attendus.push_back(CodeMarche(2 * i));
    std::vector<std::string> premiere, seconde, troisieme;
    const uint64_t allersPremiere = marche(premiere);
    const uint64_t allersSeconde = marche(seconde);
    EXPECT_EQ(premiere, attendus);
    EXPECT_EQ(seconde, attendus);
    EXPECT_EQ(allersSeconde, 1u);
    EXPECT_GT(allersPremiere, allersSeconde);
    // Thirty records slipped into the range: more than the batch holds, the walk reads on past it.
    for (int i = 150; i < 180; ++i)
        ASSERT_EQ(f.Insere(Enreg(CodeMarche(2 * i + 1), "g", "n", "K", "v1")), 0);
    for (int i = 150; i < 180; ++i)
        attendus.push_back(CodeMarche(2 * i + 1));
    std::sort(attendus.begin(), attendus.end());
    marche(troisieme);
    EXPECT_EQ(troisieme, attendus);
}

// A listing made again and told first (AnnonceDebut), as the list does before it empties itself and
// shows the hourglass: its first batch is on its way at once, and the walk meets what it would have met
// without the hint, whatever happened between the two.
enum class EntreDebut { Rien, AutreDebut, LecturesEtFin, EcritureDuClient, EcritureDAutrui };

class DebutsAnnonces : public LonguesMarchesSurServeur, public ::testing::WithParamInterface<EntreDebut> {};

TEST_P(DebutsAnnonces, AWalkToldOfBeforeItBeginsMeetsWhatItWouldHaveMet) {
    const std::string debut = CodeMarche(2 * 100), fin = CodeMarche(2 * 199), change = CodeMarche(2 * 150);
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    const auto marche = [&] {
        std::vector<std::string> images;
        std::string cle = debut;
        cle.resize(6, ' ');
        for (int16_t s = p.Op(OperationRM::LectureSuperieureOuEgale, 0, cle); s == 0;
             s = p.Op(OperationRM::LectureSuivante)) {
            if (CodeDe(p.donnees) > fin) break;
            images.push_back(p.donnees);
        }
        return images;
    };
    ASSERT_EQ(client.AnnonceJusqua(p.bloc, 0, fin), 0);
    ASSERT_EQ(marche().size(), 100u);
    // Another block of the client keeps the changed record read, by an announced get equal, so that a
    // notice's coming shows at the reads' end.
    ASSERT_EQ(client.AnnonceEgales(g.bloc, 0, {change}), 0);
    ASSERT_EQ(g.LitCode(change), 0);
    TermineLecturesRM();
    ASSERT_EQ(client.AnnonceJusqua(p.bloc, 0, fin), 0);
    ASSERT_EQ(
        client.AnnonceDebut(p.bloc, 0, GetParam() == EntreDebut::AutreDebut ? CodeMarche(2 * 120) : debut),
        0);
    bool v2 = false;
    switch (GetParam()) {
    case EntreDebut::Rien:
    case EntreDebut::AutreDebut:
        break;
    case EntreDebut::LecturesEtFin:
        ASSERT_EQ(g.LitCode(CodeMarche(2 * 2500)), 0);
        TermineLecturesRM();
        break;
    case EntreDebut::EcritureDuClient:
        ASSERT_EQ(g.LitCode(change), 0);
        ASSERT_EQ(g.MetAJour(Enreg(change, "g", "n", "K", "v2")), 0);
        v2 = true;
        break;
    case EntreDebut::EcritureDAutrui: {
        // Once the batch has come (another read of the connection waited for it).
        ASSERT_EQ(g.LitCode(CodeMarche(2 * 2500)), 0);
        AutreProgramme autre(*dossier, "FRADA99.bt6");
        ASSERT_EQ(autre.Remplace(Enreg(change, "g", "n", "K", "v1"), Enreg(change, "g", "n", "K", "v2")), 1);
        // Yields until the program knows of it, as a list that keeps its window alive does.
        ASSERT_GT(FinsDesLecturesJusqua(
                      [&] { return g.LitCode(change) == 0 && g.donnees.find("v2") != std::string::npos; }),
                  0);
        v2 = true;
        break;
    }
    }
    const uint64_t avant = AllersRetoursServeurRM();
    const std::vector<std::string> images = marche();
    const uint64_t allersRetours = AllersRetoursServeurRM() - avant;
    std::vector<std::string> attendues;
    for (int i = 100; i < 200; ++i)
        attendues.push_back(Enreg(CodeMarche(2 * i), "g", "n", "K", v2 && i == 150 ? "v2" : "v1"));
    EXPECT_EQ(images, attendues);
    if (GetParam() == EntreDebut::Rien || GetParam() == EntreDebut::LecturesEtFin) {
        EXPECT_EQ(allersRetours, 0u) << "the batch asked for at the hint";
    } else {
        EXPECT_EQ(allersRetours, 1u) << "the walk reads for itself";
    }
}

std::string NomEntreDebut(const ::testing::TestParamInfo<EntreDebut>& info) {
    constexpr std::array<const char*, 5> noms = {"NothingBetween", "AnotherStartThanTheHints",
                                                 "ReadsAndTheReadsEnd", "AWriteOfThisClient",
                                                 "AnotherProgramsCommitSeenAtAYield"};
    return noms[static_cast<size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Cas, DebutsAnnonces,
                         ::testing::Values(EntreDebut::Rien, EntreDebut::AutreDebut,
                                           EntreDebut::LecturesEtFin, EntreDebut::EcritureDuClient,
                                           EntreDebut::EcritureDAutrui),
                         NomEntreDebut);

} // namespace
