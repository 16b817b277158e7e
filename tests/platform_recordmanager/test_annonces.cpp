// The record manager's hints: get equals and searches announced together answer exactly what plain
// ones answer, on both back-ends; what the server read for them stands until the reads end, this client
// writes the file, a transaction begins or another client calls, as SQLite's shared read does; the
// rows a walk read ahead are handed out once, in the order the walk answers them.

#include "fichier_essai.h"

namespace {

class Annonces : public TestFichierRM {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        // Codes 010 to 090 by tens; groups "g1" (five, names a to e) and "G2"; kinds "DUP" and "UNE".
        for (int i = 1; i <= 9; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%03d", i * 10);
            const std::string groupe = i <= 5 ? "g1" : "G2";
            const std::string nom(1, static_cast<char>('a' + (i - 1) % 5));
            ASSERT_EQ(f.Insere(Enreg(code, groupe, nom, i == 9 ? "UNE" : "DUP", "v1")), 0);
        }
        TermineLecturesRM();
    }
    void TearDown() override { TermineLecturesRM(); }

    // A get equal as the caller sees it: status, record and key buffer.
    std::string Egale(int cle, const std::string& valeur) {
        const int16_t s = f.Op(OperationRM::LectureEgale, cle, valeur);
        return std::to_string(s) + (s == 0 ? " " + f.donnees + " [" + f.cleRendue + "]" : "");
    }
    int16_t Annonce(int cle, const std::vector<std::string>& cles) {
        return client.AnnonceEgales(f.bloc, static_cast<int16_t>(cle), cles);
    }
};

class AnnoncesSurMoteur : public SurMoteur<Annonces> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, AnnoncesSurMoteur, DeuxMoteurs(), NomDuMoteur());

TEST_P(AnnoncesSurMoteur, GetEqualsAnnouncedAnswerWhatPlainOnesAnswer) {
    // Each key given as the caller's buffer would give it: shorter than the key, in another case on a
    // key that ignores case, missing, repeated, past the last record.
    const std::vector<std::pair<int, std::vector<std::string>>> annonces{
        {0, {"010", "030   ", "025   ", "010   ", "999   "}},
        {1, {"G1  c   ", "g2  a   ", "g1  z   "}},
        {2, {"DUP  ", "UNE  ", "NON  "}},
    };
    const std::vector<std::pair<int, std::string>> lectures{
        {0, "010   "},   {0, "030   "},   {0, "025   "}, {0, "999   "}, {0, "050   "}, {1, "g1  c   "},
        {1, "G2  a   "}, {1, "g1  z   "}, {2, "DUP  "},  {2, "UNE  "},  {2, "NON  "},  {0, "010"},
    };
    std::vector<std::string> sansAnnonce;
    for (const auto& [cle, valeur] : lectures)
        sansAnnonce.push_back(Egale(cle, valeur));
    TermineLecturesRM();
    for (const auto& [cle, cles] : annonces)
        ASSERT_EQ(Annonce(cle, cles), 0);
    // Searches up a key from a value announced too, their answers inside what is read from there on
    // or past it.
    ASSERT_EQ(client.AnnonceDepuis(f.bloc, 0, "045"), 0);
    ASSERT_EQ(client.AnnonceDepuis(f.bloc, 2, "D"), 0);
    for (size_t i = 0; i < lectures.size(); ++i)
        EXPECT_EQ(Egale(lectures[i].first, lectures[i].second), sansAnnonce[i]) << lectures[i].second;
    EXPECT_EQ(sansAnnonce[8].substr(0, 8), "0 010   ") << "the first of the kind's duplicates";
    // A walk goes on from a record that an announced get equal found.
    ASSERT_EQ(Egale(1, "G1  c   ").substr(0, 1), "0");
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 1), 0);
    EXPECT_EQ(CodeDe(f.donnees), "040");
    ASSERT_EQ(Egale(2, "DUP  ").substr(0, 1), "0");
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 2), 0);
    EXPECT_EQ(CodeDe(f.donnees), "020");
}

TEST_P(AnnoncesSurMoteur, SearchesAnnouncedFromAValueAnswerWhatPlainOnesAnswer) {
    using O = std::pair<int16_t, std::string>;
    const std::vector<O> lectures{
        {OperationRM::LectureSuperieureOuEgale, "045   "},
        {OperationRM::LectureSuperieure, "050   "},
        {OperationRM::LectureEgale, "070   "},
        {OperationRM::LectureEgale, "075   "},
        {OperationRM::LectureSuperieureOuEgale, "091   "},
        {OperationRM::LectureSuperieureOuEgale, "005   "},
    };
    const auto lit = [&](const O& o) {
        const int16_t s = f.Op(o.first, 0, o.second);
        return std::to_string(s) + (s == 0 ? " " + f.donnees + " [" + f.cleRendue + "]" : "");
    };
    std::vector<std::string> sansAnnonce;
    for (const O& o : lectures)
        sansAnnonce.push_back(lit(o));
    TermineLecturesRM();
    ASSERT_EQ(client.AnnonceDepuis(f.bloc, 0, "045"), 0);
    for (size_t i = 0; i < lectures.size(); ++i)
        EXPECT_EQ(lit(lectures[i]), sansAnnonce[i]) << lectures[i].second;
    EXPECT_EQ(sansAnnonce[4], "9");
}

TEST_P(AnnoncesSurMoteur, AHintAnswersNothingItCannotAndRefusesWhatNoOpenReturned) {
    char etranger[TailleBlocPosition] = {};
    EXPECT_EQ(client.AnnonceEgales(etranger, 0, {"010"}), StatutRM::FichierNonOuvert);
    EXPECT_EQ(Annonce(7, {"010"}), StatutRM::NumeroCleInvalide);
    EXPECT_EQ(client.AnnonceDepuis(etranger, 0, "010"), StatutRM::FichierNonOuvert);
    EXPECT_EQ(client.AnnonceDepuis(f.bloc, 7, "010"), StatutRM::NumeroCleInvalide);
    EXPECT_EQ(Annonce(0, {}), 0);
    // Inside a transaction the reads see its own writes as they go.
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    EXPECT_EQ(Annonce(0, {"015", "010"}), 0);
    ASSERT_EQ(f.Insere(Enreg("015", "g3", "x", "NEW")), 0);
    EXPECT_EQ(Egale(0, "015   ").substr(0, 1), "0");
    ASSERT_EQ(f.Op(OperationRM::AbandonTransaction), 0);
    EXPECT_EQ(Egale(0, "015   "), "4");
}

// What ends the reads a hint belongs to, run after another program changed an announced record: the
// change is seen by the next get equal.
struct CasFin {
    const char* nom;
    void (*fin)(Poignee& f, const QString& chemin);
};

const CasFin kFins[] = {
    {"TheReadsEnd", [](Poignee&, const QString&) { TermineLecturesRM(); }},
    {"ThisClientWritesTheFile",
     [](Poignee& f, const QString&) { ASSERT_EQ(f.Insere(Enreg("095", "g3", "x", "NEW")), 0); }},
    {"ATransactionBegins",
     [](Poignee& f, const QString&) { ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0); }},
    {"AnotherClientCalls",
     [](Poignee&, const QString& chemin) {
         ClientRM autre;
         Poignee g(autre);
         ASSERT_EQ(g.Ouvre(chemin), 0);
         ASSERT_EQ(g.LitCode("090"), 0);
     }},
};

class FinDesAnnonces : public CasSurMoteur<Annonces, CasFin> {};
INSTANTIATE_TEST_SUITE_P(Cas, FinDesAnnonces, CasSurDeuxMoteurs(kFins), NomDuCas());

TEST_P(FinDesAnnonces, AnotherProgramsWriteIsSeenOnceTheReadsAHintBelongsToEnd) {
    // A read first: SQLite's shared read begins there. The server reads what was announced with the
    // next read.
    ASSERT_EQ(f.LitCode("090"), 0);
    ASSERT_EQ(Annonce(0, {"020", "030"}), 0);
    ASSERT_EQ(f.LitCode("030"), 0);
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    ASSERT_EQ(autre.Remplace(Enreg("020", "g1", "b", "DUP", "v1"), Enreg("020", "g1", "b", "DUP", "v2")), 1);
    // Until the reads end, the record as it stood when they began.
    ASSERT_EQ(f.LitCode("020"), 0);
    EXPECT_EQ(f.donnees, Enreg("020", "g1", "b", "DUP", "v1"));
    LeCas().fin(f, chemin);
    // The reads' end waits for the write's notice on a server, when nothing of this program wrote.
    if (std::string(LeCas().nom) == "TheReadsEnd" && Moteur() == MoteurRM::Serveur) {
        EXPECT_GT(FinsDesLecturesJusqua([&] {
                      return f.LitCode("020") == 0 && f.donnees == Enreg("020", "g1", "b", "DUP", "v2");
                  }),
                  0);
    }
    ASSERT_EQ(f.LitCode("020"), 0);
    EXPECT_EQ(f.donnees, Enreg("020", "g1", "b", "DUP", "v2"));
    f.Op(OperationRM::AbandonTransaction); // the case's transaction, when it began one
}

TEST_P(AnnoncesSurMoteur, TheRowsAWalkReadAheadAreHandedOutOnceInItsOrder) {
    ASSERT_EQ(f.Op(OperationRM::LecturePremier, 0), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 0), 0);
    // The same walk through a second block, handing out only a part of each record: from byte 6, two.
    Poignee g(client);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    ASSERT_EQ(g.Op(OperationRM::LecturePremier, 0), 0);
    ASSERT_EQ(g.Op(OperationRM::LectureSuivante, 0), 0);
    std::vector<std::string> images, parties, fins;
    client.LuesDAvance(f.bloc, images);
    client.LuesDAvance(g.bloc, parties, 6, 2);
    if (GetParam() == MoteurRM::Sqlite) {
        EXPECT_TRUE(images.empty()) << "nothing is read ahead on SQLite";
        EXPECT_TRUE(parties.empty());
        return;
    }
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.front(), f.donnees) << "from the record the walk stands on";
    ASSERT_EQ(parties.size(), images.size());
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(parties[i], images[i].substr(6, 2));
    for (size_t i = 1; i < images.size(); ++i) {
        ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 0), 0);
        EXPECT_EQ(f.donnees, images[i]);
    }
    // A part that runs past the record's end stops there; one that begins past it is empty. Each through
    // a block of its own, whose walk has handed out nothing yet, standing on the second record.
    for (const auto& [debut, attendue] :
         {std::pair{g.donnees.size() - 3, images[0].substr(g.donnees.size() - 3)},
          std::pair{g.donnees.size() + 5, std::string()}}) {
        Poignee h(client);
        ASSERT_EQ(h.Ouvre(chemin), 0);
        ASSERT_EQ(h.Op(OperationRM::LecturePremier, 0), 0);
        ASSERT_EQ(h.Op(OperationRM::LectureSuivante, 0), 0);
        client.LuesDAvance(h.bloc, fins, debut, 10);
        ASSERT_FALSE(fins.empty());
        EXPECT_EQ(fins.front(), attendue);
        fins.clear();
    }
    std::vector<std::string> encore;
    client.LuesDAvance(f.bloc, encore);
    EXPECT_TRUE(encore.empty()) << "each row once";
    // Once the reads end, nothing read before is handed out.
    TermineLecturesRM();
    client.LuesDAvance(f.bloc, encore);
    EXPECT_TRUE(encore.empty());
}

// A walk that announced where it will end gets no row past that end handed out (it would read records
// of another file for songs it never lists), and its reads answer all the same past it.
TEST_P(AnnoncesSurMoteur, TheRowsReadAheadPastTheWalksAnnouncedEndAreNotHandedOut) {
    // Key 1 folds the group: "g1" and "G1" sort alike, below "G2".
    ASSERT_EQ(client.AnnonceJusqua(f.bloc, 1, "G1\xFF\xFF"), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuperieureOuEgale, 1, "g1"), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 1), 0);
    std::vector<std::string> images;
    client.LuesDAvance(f.bloc, images);
    if (GetParam() == MoteurRM::Serveur) {
        EXPECT_EQ(images.size(), 4u) << "from the record the walk stands on (g1 b) to g1 e";
    }
    for (const std::string& image : images)
        EXPECT_EQ(image.substr(6, 2), "g1");
    std::vector<std::string> codes{CodeDe(f.donnees)};
    while (f.Op(OperationRM::LectureSuivante, 1) == 0)
        codes.push_back(CodeDe(f.donnees));
    EXPECT_EQ(codes, (std::vector<std::string>{"020", "030", "040", "050", "060", "070", "080", "090"}));
}

} // namespace

// Many values announced at once (a listing's batch): the server reads them in parts that come one
// after the other while the caller reads the first, and every get equal answers what a plain one
// answers, whatever the caller does with the connection while the later parts are on their way.
struct CasParties {
    const char* nom;
    // Run after the first forty reads; true when record "A0400" is then to be read as "v2".
    bool (*entre)(Poignee& f, Poignee& autre, const DossierEssai& dossier);
};

const CasParties kParties[] = {
    {"NothingBetween", [](Poignee&, Poignee&, const DossierEssai&) { return false; }},
    {"AReadOfAnotherFile",
     [](Poignee&, Poignee& autre, const DossierEssai&) {
         EXPECT_EQ(autre.LitCode("B1"), 0);
         return false;
     }},
    {"AWriteInAnotherFile",
     [](Poignee&, Poignee& autre, const DossierEssai&) {
         EXPECT_EQ(autre.Insere(Enreg("B2", "h")), 0);
         return false;
     }},
    {"TheReadsEnd",
     [](Poignee&, Poignee&, const DossierEssai&) {
         TermineLecturesRM();
         return false;
     }},
    {"ThisClientWritesTheFile",
     [](Poignee& f, Poignee&, const DossierEssai&) {
         EXPECT_EQ(f.LitCode("A0400"), 0);
         EXPECT_EQ(f.MetAJour(Enreg("A0400", "g", "n", "K", "v2")), 0);
         return true;
     }},
    // The file's last block closes, and the file is opened again: the answers on their way belong to a
    // file that is gone.
    {"TheFileClosedAndOpenedAgain",
     [](Poignee& f, Poignee&, const DossierEssai& dossier) {
         EXPECT_EQ(f.Ferme(), 0);
         EXPECT_EQ(f.Ouvre(dossier.filePath(QStringLiteral("FRADA99.bt6"))), 0);
         return false;
     }},
    {"AnotherProgramsCommitSeenAtAYield",
     [](Poignee& f, Poignee&, const DossierEssai& dossier) {
         AutreProgramme autre(dossier, "FRADA99.bt6");
         EXPECT_EQ(autre.Remplace(Enreg("A0400", "g", "n", "K", "v1"), Enreg("A0400", "g", "n", "K", "v2")),
                   1);
         // Yields until the program knows of it, as a listing that keeps its window alive does.
         EXPECT_GT(FinsDesLecturesJusqua(
                       [&] { return f.LitCode("A0400") == 0 && f.donnees.find("v2") != std::string::npos; }),
                   0);
         return true;
     }},
};

class AnnoncesEnParties : public CasSurMoteur<TestFichierRM, CasParties> {};
INSTANTIATE_TEST_SUITE_P(Cas, AnnoncesEnParties, CasSurDeuxMoteurs(kParties), NomDuCas());

TEST_P(AnnoncesEnParties, EveryGetEqualAnswersWhatAPlainOneAnswers) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    for (int i = 0; i < 600; i += 2) {
        char code[16];
        std::snprintf(code, sizeof code, "A%04d", i);
        ASSERT_EQ(f.Insere(Enreg(code, "g", "n", "K", "v1")), 0);
    }
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    const QString autreChemin = Chemin(QStringLiteral("FRADA98.bt6"));
    ASSERT_EQ(CreeFichierRM(autreChemin, DescriptionEssai()), 0);
    Poignee autre(client);
    ASSERT_EQ(autre.Ouvre(autreChemin), 0);
    ASSERT_EQ(autre.Insere(Enreg("B1", "h")), 0);
    // Five hundred values in a listing's order (not the key's), one in two without a record.
    std::vector<std::string> valeurs;
    for (int i = 0; i < 500; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "A%04d", (i * 7919) % 500 + 50);
        valeurs.emplace_back(code);
    }
    TermineLecturesRM();
    ASSERT_EQ(client.AnnonceEgales(f.bloc, 0, valeurs), 0);
    const uint64_t avant = AllersRetoursServeurRM();
    bool v2 = false;
    for (size_t i = 0; i < valeurs.size(); ++i) {
        if (i == 40) {
            v2 = LeCas().entre(f, autre, *dossier);
            if (HasFailure()) return;
        }
        const int16_t s = f.LitCode(valeurs[i]);
        const int numero = std::stoi(valeurs[i].substr(1));
        ASSERT_EQ(s, numero % 2 == 0 ? 0 : StatutRM::CleIntrouvable) << valeurs[i];
        if (s == 0) {
            EXPECT_EQ(f.donnees, Enreg(valeurs[i], "g", "n", "K", v2 && numero == 400 ? "v2" : "v1"))
                << valeurs[i];
        }
    }
    if (Moteur() == MoteurRM::Serveur && std::string(LeCas().nom) == "NothingBetween") {
        EXPECT_EQ(AllersRetoursServeurRM() - avant, 1u) << "every part sent at the first read";
    }
}
