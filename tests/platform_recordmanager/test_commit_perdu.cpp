// The one case where a station cannot know whether its write was kept: the connection lost while
// COMMIT's answer is awaited. A relay between the station and the tests' server cuts the link at that
// moment, after the COMMIT reached the server (kept) or before (rolled back): the transaction's id,
// read before COMMIT was sent, is asked of the server on a new connection, and the write is made once,
// never twice, whichever the server did.

#include "fichier_essai.h"
#include "support/relais_pg.h"
#include "support/serveur_pg.h"

namespace {

enum class Ecriture { Insertion, MiseAJour, Suppression, Transaction };

struct CasCommitPerdu {
    const char* nom;
    Ecriture ecriture;
    RelaisPgEssai::Coupure coupure;
};

class CommitPerdu : public ::testing::TestWithParam<CasCommitPerdu> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        relais = std::make_unique<RelaisPgEssai>();
        ASSERT_TRUE(relais->Pret());
        ASSERT_TRUE(dossier.isValid());
        InstalleJournalRM(&journal);
        schema = SchemaServeurRM(dossier.path());
        ASSERT_TRUE(DeclareServeurRM(dossier.path(), relais->Connexion(), schema));
        chemin = dossier.filePath("FRADA99.bt6");
        ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
        ASSERT_EQ(f.Ouvre(chemin), 0);
        for (const char* code : {"0001", "0002", "0003"})
            ASSERT_EQ(f.Insere(Enreg(code, "g", "n", "MUS")), 0);
    }
    void TearDown() override {
        f.Ferme();
        RetireServeurRM(dossier.path());
        InstalleJournalRM(nullptr);
        ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS \"" + schema.toStdString() + "\" CASCADE");
    }
    // What the server's table holds, read by another program: each record's code and version, in code
    // order.
    std::string Contenu() {
        ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
        return admin.Valeur(
            "SELECT string_agg(rtrim(convert_from(substring(img from 1 for 6), 'WIN1252')) || "
            "':' || ver, ' ' ORDER BY k0) FROM \"" +
            schema.toStdString() + "\".\"frada99.bt6\"");
    }
    int LignesAvec(const QString& texte) const {
        return static_cast<int>(journal.lignes.filter(texte).size());
    }

    QTemporaryDir dossier;
    QString schema, chemin;
    std::unique_ptr<RelaisPgEssai> relais;
    JournalEspion journal;
    ClientRM client;
    Poignee f{client};
};

TEST_P(CommitPerdu, TheWriteIsMadeOnceWhateverTheServerDidWithTheCommit) {
    const CasCommitPerdu& cas = GetParam();
    std::string attendu;
    int16_t statut = -1;
    ASSERT_EQ(f.LitCode("0002"), 0);
    relais->Arme(cas.coupure);
    switch (cas.ecriture) {
    case Ecriture::Insertion:
        statut = f.Insere(Enreg("0004"));
        attendu = "0001:1 0002:1 0003:1 0004:1";
        break;
    case Ecriture::MiseAJour:
        statut = f.MetAJour(Enreg("0002", "g", "n", "MUS", "v2"));
        attendu = "0001:1 0002:2 0003:1";
        break;
    case Ecriture::Suppression:
        statut = f.Op(OperationRM::Suppression);
        attendu = "0001:1 0003:1";
        break;
    case Ecriture::Transaction:
        ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
        ASSERT_EQ(f.MetAJour(Enreg("0002", "g", "n", "MUS", "v2")), 0);
        ASSERT_EQ(f.Insere(Enreg("0004")), 0);
        statut = f.Op(OperationRM::FinTransaction);
        attendu = "0001:1 0002:2 0003:1 0004:1";
        break;
    }
    const std::string lignes = journal.lignes.join('\n').toStdString();
    EXPECT_EQ(relais->Coupures(), 1) << "the link was cut at the COMMIT";
    EXPECT_EQ(statut, 0) << lignes;
    EXPECT_EQ(Contenu(), attendu) << lignes;
    EXPECT_EQ(LignesAvec("was lost"), 1) << lignes;
    // Rolled back with the link, it was sent again; kept, it was not.
    const int envoyes =
        LignesAvec("info: Record manager: a write whose commit") +
        LignesAvec("info: Record manager: the transaction that the lost connection cut was sent");
    EXPECT_EQ(envoyes, cas.coupure == RelaisPgEssai::Coupure::AvantCommit ? 1 : 0) << lignes;
    // The station goes on on the new connection.
    EXPECT_EQ(f.Insere(Enreg("0009")), 0);
    EXPECT_EQ(f.LitCode("0009"), 0);
}

constexpr auto kApres = RelaisPgEssai::Coupure::ApresCommit;
constexpr auto kAvant = RelaisPgEssai::Coupure::AvantCommit;

INSTANTIATE_TEST_SUITE_P(Cas, CommitPerdu,
                         ::testing::Values(CasCommitPerdu{"AnInsertKept", Ecriture::Insertion, kApres},
                                           CasCommitPerdu{"AnInsertRolledBack", Ecriture::Insertion, kAvant},
                                           CasCommitPerdu{"AnUpdateKept", Ecriture::MiseAJour, kApres},
                                           CasCommitPerdu{"AnUpdateRolledBack", Ecriture::MiseAJour, kAvant},
                                           CasCommitPerdu{"ADeleteKept", Ecriture::Suppression, kApres},
                                           CasCommitPerdu{"ADeleteRolledBack", Ecriture::Suppression, kAvant},
                                           CasCommitPerdu{"ATransactionKept", Ecriture::Transaction, kApres},
                                           CasCommitPerdu{"ATransactionRolledBack", Ecriture::Transaction,
                                                          kAvant}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A file is made on the server by one transaction of the layer's own statements: cut at its COMMIT
// before the server had it, nothing of the file is left there, neither its description nor its table.
TEST(CreationCoupee, AFileWhoseMakingIsCutBeforeItsCommitLeavesNothingOnTheServer) {
    ASSERT_TRUE(ServeurPgPret());
    RelaisPgEssai relais;
    ASSERT_TRUE(relais.Pret());
    QTemporaryDir dossier;
    JournalEspion journal;
    InstalleJournalRM(&journal);
    const QString schema = SchemaServeurRM(dossier.path());
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), relais.Connexion(), schema));
    ASSERT_EQ(CreeFichierRM(dossier.filePath("FRADA98.bt6"), DescriptionEssai()), 0);
    relais.Arme(RelaisPgEssai::Coupure::AvantCommit);
    EXPECT_EQ(CreeFichierRM(dossier.filePath("FRADA99.bt6"), DescriptionEssai()), StatutRM::ConnexionPerdue);
    EXPECT_EQ(relais.Coupures(), 1);
    ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
    const std::string s = "\"" + schema.toStdString() + "\"";
    EXPECT_EQ(admin.Valeur("SELECT string_agg(name, ' ' ORDER BY name) FROM " + s + ".rm_file"),
              "frada98.bt6");
    EXPECT_EQ(admin.Valeur("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema.toStdString() +
                           "' AND tablename = 'frada99.bt6'"),
              "0");
    // Made again once the link is whole.
    EXPECT_EQ(CreeFichierRM(dossier.filePath("FRADA99.bt6"), DescriptionEssai()), 0);
    RetireServeurRM(dossier.path());
    InstalleJournalRM(nullptr);
    admin.Execute("DROP SCHEMA IF EXISTS " + s + " CASCADE");
}

} // namespace
