// Two programs on one file: a record changed since it was read, a file held by another writer,
// and transactions.

#include "fichier_essai.h"

namespace {

// Opens one file through two clients, so each test can interleave f and g as two stations would.
// Both start on the records "1", "2" and "3", inserted through f before g opens the file. Each
// handle keeps the version of the record it last read, and the tests set one handle's stale
// version against the other's write.
class DeuxClients : public SurMoteur<TestFichierRM> {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        for (const auto& e : {Enreg("1", "aa"), Enreg("2", "bb"), Enreg("3", "cc")})
            ASSERT_EQ(f.Insere(e), 0);
        ASSERT_EQ(g.Ouvre(chemin), 0);
    }
    // Declared before g, which is built on it: members are initialised in declaration order and
    // destroyed in reverse, so the client outlives its handle.
    ClientRM autreClient;
    Poignee g{autreClient}; // another station's program
};

INSTANTIATE_TEST_SUITE_P(Moteurs, DeuxClients, DeuxMoteurs(), NomDuMoteur());

TEST_P(DeuxClients, AnUpdateOfARecordChangedSinceItWasReadIsAConflict) {
    ASSERT_EQ(f.LitCode("2"), 0);
    ASSERT_EQ(g.LitCode("2"), 0);
    ASSERT_EQ(g.MetAJour(Enreg("2", "gg")), 0);
    EXPECT_EQ(f.MetAJour(Enreg("2", "ff")), StatutRM::Conflit);
    // The refused update did not refresh what f holds: the deletion is checked against the same
    // stale read and is refused too.
    EXPECT_EQ(f.Op(OperationRM::Suppression), StatutRM::Conflit);
    // Nothing of the refused update was written; read again, the record can be changed.
    ASSERT_EQ(f.LitCode("2"), 0);
    EXPECT_EQ(f.donnees, Enreg("2", "gg"));
    EXPECT_EQ(f.MetAJour(Enreg("2", "ff")), 0);
    // g last knew the record as its own "gg" write left it; f's "ff" has since replaced that, so
    // having written it once gives g no pass.
    EXPECT_EQ(g.MetAJour(Enreg("2", "hh")), StatutRM::Conflit);
}

TEST_P(DeuxClients, AnUpdateOfARecordDeletedByAnotherIsAConflict) {
    ASSERT_EQ(f.LitCode("3"), 0);
    ASSERT_EQ(g.LitCode("3"), 0);
    ASSERT_EQ(g.Op(OperationRM::Suppression), 0);
    EXPECT_EQ(f.MetAJour(Enreg("3", "ff")), StatutRM::Conflit);
    EXPECT_EQ(f.LitCode("3"), StatutRM::CleIntrouvable);
}

TEST_P(DeuxClients, TwoBlocksOfOneClientKeepTheirOwnPositionsAndVersions) {
    Poignee h(client);
    // The path with a trailing blank still reaches the same file: h finds the records there and
    // later meets f's update.
    ASSERT_EQ(h.Ouvre(chemin + " "), 0);
    ASSERT_EQ(f.LitCode("1"), 0);
    ASSERT_EQ(h.LitCode("3"), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(CodeDe(f.donnees), "2");
    // "3" is the last code, so h is at the end while f moved from "1" to "2". With one position
    // per client, h's read of "3" would have sent f to the end as well.
    EXPECT_EQ(h.Op(OperationRM::LectureSuivante), StatutRM::FinDeFichier);
    ASSERT_EQ(h.LitCode("2"), 0);
    ASSERT_EQ(f.MetAJour(Enreg("2", "ff")), 0);
    EXPECT_EQ(h.MetAJour(Enreg("2", "hh")), StatutRM::Conflit);
}

TEST_P(DeuxClients, AWriteWhileAnotherHoldsTheFileIsRecordInUseAndReadsGoOn) {
    FixeDelaiOccupationRM(20);
    AutreProgramme verrou(*dossier, "FRADA99.bt6");
    ASSERT_TRUE(verrou.Tient());
    // Outside a transaction a held file is reported as a record in use; inside one, the same
    // refusal is FichierOccupe.
    EXPECT_EQ(f.Insere(Enreg("4")), StatutRM::EnregistrementOccupe);
    ASSERT_EQ(f.LitCode("1"), 0);
    EXPECT_EQ(f.MetAJour(Enreg("1", "ff")), StatutRM::EnregistrementOccupe);
    EXPECT_EQ(f.Op(OperationRM::Suppression), StatutRM::EnregistrementOccupe);
    EXPECT_EQ(Parcours(f, 0), (std::vector<std::string>{"1", "2", "3"}));
    verrou.Relache();
    EXPECT_EQ(f.Insere(Enreg("4")), 0); // the caller's retry gets through
    FixeDelaiOccupationRM(100);
}

TEST_P(DeuxClients, ATransactionThatCannotTakeTheFileIsFileInUse) {
    FixeDelaiOccupationRM(20);
    AutreProgramme verrou(*dossier, "FRADA99.bt6");
    ASSERT_TRUE(verrou.Tient());
    // Starting succeeds although the file is held: the file is only needed at the first write.
    // That write's refusal leaves the transaction open, so the retry and the end both go through.
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    EXPECT_EQ(f.Insere(Enreg("4")), StatutRM::FichierOccupe);
    verrou.Relache();
    EXPECT_EQ(f.Insere(Enreg("4")), 0);
    EXPECT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(g.LitCode("4"), 0);
    FixeDelaiOccupationRM(100);
}

TEST_P(DeuxClients, ATransactionIsSeenByOthersOnlyWhenItEnds) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("4")), 0);
    ASSERT_EQ(f.LitCode("1"), 0);
    ASSERT_EQ(f.MetAJour(Enreg("1", "tx")), 0);
    ASSERT_EQ(f.LitCode("4"), 0); // its own writes are seen inside it
    EXPECT_EQ(g.LitCode("4"), StatutRM::CleIntrouvable);
    ASSERT_EQ(g.LitCode("1"), 0);
    EXPECT_EQ(g.donnees, Enreg("1", "aa"));
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(g.MetAJour(Enreg("1", "gg")), StatutRM::Conflit); // read before the commit
    EXPECT_EQ(g.LitCode("4"), 0);
}

TEST_P(DeuxClients, AnAbortedTransactionLeavesNothingInAnyFile) {
    const QString deuxieme = Chemin("FRADB99.bt6");
    ASSERT_EQ(CreeFichierRM(deuxieme, DescriptionEssai()), 0);
    // Built on f's client, so the transaction started and ended through f covers this file too.
    Poignee autreFichier(client);
    ASSERT_EQ(autreFichier.Ouvre(deuxieme), 0);
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("4")), 0);
    ASSERT_EQ(autreFichier.Insere(Enreg("9")), 0);
    ASSERT_EQ(f.LitCode("2"), 0);
    ASSERT_EQ(f.Op(OperationRM::Suppression), 0);
    ASSERT_EQ(f.Op(OperationRM::AbandonTransaction), 0);
    EXPECT_EQ(Parcours(f, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Parcours(autreFichier, 0), std::vector<std::string>{});
    // A new transaction can start, and its end keeps what it wrote in both files.
    ASSERT_EQ(f.Op(OperationRM::DebutTransactionConcurrente), 0);
    ASSERT_EQ(f.Insere(Enreg("5")), 0);
    ASSERT_EQ(autreFichier.Insere(Enreg("6")), 0);
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(Parcours(g, 0), (std::vector<std::string>{"1", "2", "3", "5"}));
    EXPECT_EQ(Parcours(autreFichier, 0), std::vector<std::string>{"6"});
}

TEST_P(DeuxClients, AFileClosedInsideATransactionKeepsItsWrites) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("4")), 0);
    ASSERT_EQ(f.Ferme(), 0);
    // The transaction belongs to the client, not to the open file, so it can still be ended
    // through the closed handle.
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(g.LitCode("4"), 0);
}

TEST_P(DeuxClients, FilesWrittenByBothClientsPassTheIntegrityCheck) {
    for (int i = 10; i < 200; ++i) {
        Poignee& p = i % 2 ? f : g;
        ASSERT_EQ(
            p.Insere(Enreg(std::to_string(i), "g" + std::to_string(i % 7), "n", "k" + std::to_string(i % 3))),
            0);
        // Each deletion hits a record the other client inserted, since i and i - 3 differ in
        // parity: at 15, f deletes "12", which g wrote. Starting at 15 skips i = 10, whose target
        // "7" was never inserted.
        if (i % 5 == 0 && i >= 15) {
            ASSERT_EQ(p.LitCode(std::to_string(i - 3)), 0);
            ASSERT_EQ(p.Op(OperationRM::Suppression), 0);
        }
    }
    ASSERT_EQ(f.Ferme(), 0);
    ASSERT_EQ(g.Ferme(), 0);
    EXPECT_EQ(Integrite(), "ok");
}

} // namespace
