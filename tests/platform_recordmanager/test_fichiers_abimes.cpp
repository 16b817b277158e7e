// Damaged files and records: a damaged file is refused when opened, with its own status and one log
// line naming it, and left as it was (its log too); a file whose last use ended cleanly is not read
// whole at its open, and damage inside it is said by the calls that meet it; a record of the wrong
// length is passed over by walks, never handed back and never blocking them.

#include "fichier_essai.h"
#include "support/serveur_pg.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace {

void Sql(const QString& chemin, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(chemin).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

QByteArray Contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Remplace(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(contenu), contenu.size());
}

// The file's SQLite page size, read from its header.
int TaillePage(const QByteArray& contenu) {
    const int t = (static_cast<uint8_t>(contenu[16]) << 8) | static_cast<uint8_t>(contenu[17]);
    return t == 1 ? 65536 : t;
}

// The harm done to a file that a killed program left with its log beside it.
std::function<void(const DossierEssai&, const QString&)>
ApresFinBrutale(std::function<void(const DossierEssai&, const QString&)> abime) {
    return [abime](const DossierEssai& d, const QString& c) {
        ASSERT_TRUE(LaisseCommeUnProgrammeTue(c));
        abime(d, c);
    };
}

struct CasFichier {
    const char* nom;
    std::function<void(const DossierEssai& dossier, const QString& chemin)> abime;
    int16_t attendu;
};

// What a refused file holds, to see that nothing wrote to it: its bytes on disk; on the server, its
// records' digest.
QByteArray Empreinte(const DossierEssai& d, const QString& chemin) {
    if (d.Moteur() == MoteurRM::Sqlite) return Contenu(chemin) + "\nlog:\n" + Contenu(chemin + "-wal");
    ConnexionPgEssai c(ServeurPgEssai::Partage().ConnexionSocket());
    const std::string table = d.Table(QFileInfo(chemin).fileName());
    if (c.Valeur("SELECT to_regclass('" + table + "') IS NOT NULL") != "t") return "no table";
    return QByteArray::fromStdString(c.Valeur(
        "SELECT count(*) || ' ' || md5(string_agg(encode(img, 'hex'), '' ORDER BY id)) FROM " + table));
}

// A file of 300 records, closed, on the fixture's back-end.
template <class Base> class AvecFichierFerme : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        InstalleJournalRM(&journal);
        // The name an open's log line gives: the canonical path on disk, the path given on the server.
        chemin = (this->Moteur() == MoteurRM::Sqlite ? QFileInfo(this->dossier->path()).canonicalFilePath()
                                                     : this->dossier->path()) +
                 "/FRAD001.bt6";
        CreeFichierEssaiFerme(chemin);
    }
    void TearDown() override { InstalleJournalRM(nullptr); }

    JournalEspion journal;
    QString chemin;
};

class FichierAbime : public AvecFichierFerme<CasSurMoteur<TestMoteurRM, CasFichier>> {};

TEST_P(FichierAbime, IsRefusedWithItsStatusOneLineNamingItAndLeftAsItWas) {
    this->LeCas().abime(*dossier, chemin);
    const QByteArray avant = Empreinte(*dossier, chemin);
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(chemin), LeCas().attendu);
    EXPECT_EQ(p.Op(OperationRM::LecturePremier), StatutRM::FichierNonOuvert);
    EXPECT_EQ(p.Insere(Enreg("99")), StatutRM::FichierNonOuvert);
    ASSERT_EQ(journal.lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    const QString& ligne = journal.lignes[0];
    EXPECT_TRUE(ligne.contains(chemin)) << ligne.toStdString();
    EXPECT_TRUE(ligne.contains(QStringLiteral("refused (status %1)").arg(LeCas().attendu)))
        << ligne.toStdString();
    EXPECT_EQ(Empreinte(*dossier, chemin), avant) << "a refused file is not written to";
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), LeCas().attendu);
}

void Sql(const DossierEssai&, const QString& chemin, const char* sql) {
    Sql(chemin, sql);
}

const CasFichier kFichiers[] = {
    {"CutByOneByte", [](const DossierEssai&, const QString& c) { Remplace(c, Contenu(c).chopped(1)); },
     StatutRM::ErreurEntreeSortie},
    {"CutByAWholePage",
     [](const DossierEssai&, const QString& c) {
         const QByteArray o = Contenu(c);
         Remplace(c, o.chopped(TaillePage(o)));
     },
     StatutRM::ErreurEntreeSortie},
    {"ALeafPageOverwrittenAfterAnUncleanEnd",
     ApresFinBrutale([](const DossierEssai&, const QString& c) { EcraseUnePage(c); }),
     StatutRM::ErreurEntreeSortie},
    {"CutByOneByteAfterAnUncleanEnd",
     ApresFinBrutale([](const DossierEssai&, const QString& c) { Remplace(c, Contenu(c).chopped(1)); }),
     StatutRM::ErreurEntreeSortie},
    {"NotSQLiteAfterAnUncleanEnd",
     ApresFinBrutale([](const DossierEssai&, const QString& c) { Remplace(c, QByteArray(8192, 'r')); }),
     StatutRM::PasUnFichierRM},
    {"ZeroLength", [](const DossierEssai&, const QString& c) { Remplace(c, {}); }, StatutRM::PasUnFichierRM},
    {"NotSQLite", [](const DossierEssai&, const QString& c) { Remplace(c, QByteArray(8192, 'r')); },
     StatutRM::PasUnFichierRM},
    {"WithoutItsRecordsTable", [](const DossierEssai& d, const QString& c) { Sql(d, c, "DROP TABLE rec"); },
     StatutRM::PasUnFichierRM},
    {"AKeyIndexMissing", [](const DossierEssai& d, const QString& c) { Sql(d, c, "DROP INDEX rec_k2"); },
     StatutRM::PasUnFichierRM},
    {"ARecordsTableOfOtherColumns",
     [](const DossierEssai& d, const QString& c) {
         Sql(d, c, "DROP TABLE rec; CREATE TABLE rec(id INTEGER PRIMARY KEY, ver INTEGER, img BLOB)");
     },
     StatutRM::PasUnFichierRM},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, FichierAbime, CasSurLeMoteur(kFichiers, MoteurRM::Sqlite), NomDuCas());

// The same harms done by another program's SQL on the server.
void SqlServeur(const DossierEssai& d, const std::string& sql) {
    AutreProgramme(d, "FRAD001.bt6").Execute("", sql);
}
std::string Nom(const DossierEssai& d, const std::string& suffixe) {
    return d.Table("FRAD001.bt6" + QString::fromStdString(suffixe));
}

const CasFichier kFichiersServeur[] = {
    {"WithoutItsRecordsTable", [](const DossierEssai& d, const QString&) { SqlServeur(d, "DROP TABLE {t}"); },
     StatutRM::PasUnFichierRM},
    {"AKeyIndexMissing",
     [](const DossierEssai& d, const QString&) { SqlServeur(d, "DROP INDEX " + Nom(d, ".k2")); },
     StatutRM::PasUnFichierRM},
    {"AKeyIndexNoLongerUnique",
     [](const DossierEssai& d, const QString&) {
         SqlServeur(d, "DROP INDEX " + Nom(d, ".k0") + "; CREATE INDEX autre ON {t}(k0)");
     },
     StatutRM::PasUnFichierRM},
    {"ARecordsTableWithAnotherColumn",
     [](const DossierEssai& d, const QString&) { SqlServeur(d, "ALTER TABLE {t} ADD COLUMN autre integer"); },
     StatutRM::PasUnFichierRM},
    {"AColumnOfAnotherType",
     [](const DossierEssai& d, const QString&) {
         SqlServeur(d, "ALTER TABLE {t} ALTER COLUMN ver TYPE integer");
     },
     StatutRM::PasUnFichierRM},
    {"WithoutItsRanksSequence",
     [](const DossierEssai& d, const QString&) { SqlServeur(d, "DROP SEQUENCE " + Nom(d, ".rang")); },
     StatutRM::PasUnFichierRM},
};

INSTANTIATE_TEST_SUITE_P(Serveur, FichierAbime, CasSurLeMoteur(kFichiersServeur, MoteurRM::Serveur),
                         NomDuCas());

// A file whose last use ended cleanly is not read whole at its open: a page written over since opens,
// and the walk that meets it answers the damaged file's status (never a record of it, never the end),
// and leaves the file as it was.
class SurSqlite : public TestMoteurRM {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Sqlite; }
};
class FichierFermeProprement : public AvecFichierFerme<SurSqlite> {};

TEST_F(FichierFermeProprement, OpensAndTheWalkThatMeetsItsDamageAnswersItsStatus) {
    EcraseUnePage(chemin);
    const QByteArray avant = Empreinte(*dossier, chemin);
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    int16_t statut = p.Op(OperationRM::LecturePremier);
    int lus = 0;
    for (; statut == 0 && lus < 400; ++lus)
        statut = p.Op(OperationRM::LectureSuivante);
    EXPECT_EQ(statut, StatutRM::ErreurEntreeSortie) << "after " << lus << " records";
    EXPECT_LT(lus, 300);
    EXPECT_EQ(p.Ferme(), 0);
    EXPECT_EQ(Empreinte(*dossier, chemin), avant) << "a damaged file is not written to";
}

class FichierManquant : public SurMoteur<TestMoteurRM> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, FichierManquant, DeuxMoteurs(), NomDuMoteur());

TEST_P(FichierManquant, IsRefusedWithoutALineOfTheRecordManager) {
    JournalEspion journal;
    InstalleJournalRM(&journal);
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(Chemin("FRAD001.bt6")), StatutRM::FichierIntrouvable);
    EXPECT_TRUE(journal.lignes.isEmpty());
    InstalleJournalRM(nullptr);
}

// Records "1" to "5" (kinds alternating), one of them damaged: its image made one byte short or long.
struct CasEnregistrement {
    const char* nom;
    const char* code;
    const char* sql;     // the change, applied to that record only: SQLite's
    const char* serveur; // and the server's
};

class EnregistrementAbime : public CasSurMoteur<TestFichierRM, CasEnregistrement> {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        if (HasFatalFailure()) return;
        InstalleJournalRM(&journal);
        for (const char* code : {"1", "2", "3", "4", "5"})
            ASSERT_EQ(f.Insere(Enreg(code, "g", "n", (code[0] - '0') % 2 ? "MUS" : "JIN")), 0);
        ASSERT_EQ(f.Ferme(), 0);
        // Inserted in code order: record "n" has id n.
        const std::string ou = std::string(" WHERE id = ") + LeCas().code;
        ASSERT_TRUE(AutreProgramme(*dossier, "FRADA99.bt6").Execute(LeCas().sql + ou, LeCas().serveur + ou));
        ASSERT_EQ(f.Ouvre(chemin), 0);
    }
    void TearDown() override { InstalleJournalRM(nullptr); }

    std::vector<std::string> Sauf(std::vector<std::string> codes) const {
        std::erase(codes, std::string(LeCas().code));
        return codes;
    }

    JournalEspion journal;
};

TEST_P(EnregistrementAbime, WalksPassOverItBothWaysAndLogItOnce) {
    EXPECT_EQ(Parcours(f, 0, true), Sauf({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Parcours(f, 0, false), Sauf({"5", "4", "3", "2", "1"}));
    // Along a key with duplicates: the kinds JIN (2, 4) then MUS (1, 3, 5).
    EXPECT_EQ(Parcours(f, 2, true), Sauf({"2", "4", "1", "3", "5"}));
    EXPECT_EQ(Parcours(f, 2, false), Sauf({"5", "3", "1", "4", "2"}));
    ASSERT_EQ(journal.lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(journal.lignes[0].contains(QFileInfo(chemin).fileName())) << journal.lignes[0].toStdString();
    EXPECT_TRUE(journal.lignes[0].contains(QStringLiteral("instead of %1").arg(kLongueurEssai)));
}

TEST_P(EnregistrementAbime, ReadsByItsKeyAreRefusedAndReadsNearItGoOnToTheNextWholeRecord) {
    const std::string code = LeCas().code;
    EXPECT_EQ(f.LitCode(code), StatutRM::ErreurEntreeSortie);
    std::string cle = code;
    cle.resize(6, ' ');
    const int16_t plusGrand = f.Op(OperationRM::LectureSuperieureOuEgale, 0, cle);
    if (code == "5") {
        EXPECT_EQ(plusGrand, StatutRM::FinDeFichier);
    } else {
        ASSERT_EQ(plusGrand, 0);
        EXPECT_EQ(CodeDe(f.donnees), std::to_string(std::stoi(code) + 1));
    }
    const int16_t plusPetit = f.Op(OperationRM::LectureInferieureOuEgale, 0, cle);
    if (code == "1") {
        EXPECT_EQ(plusPetit, StatutRM::FinDeFichier);
    } else {
        ASSERT_EQ(plusPetit, 0);
        EXPECT_EQ(CodeDe(f.donnees), std::to_string(std::stoi(code) - 1));
    }
}

TEST_P(EnregistrementAbime, WritesAroundItKeepEveryWholeRecord) {
    ASSERT_EQ(f.Insere(Enreg("6", "g", "n", "JIN")), 0);
    ASSERT_EQ(f.Op(OperationRM::LecturePremier), 0);
    EXPECT_EQ(Parcours(f, 0, true), Sauf({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Integrite(), "ok");
}

const CasEnregistrement kEnregistrements[] = {
    {"FirstOneByteShort", "1", "UPDATE rec SET img = substr(img, 1, 39)",
     "UPDATE {t} SET img = substring(img from 1 for 39)"},
    {"MiddleOneByteLong", "3", "UPDATE rec SET img = img || x'00'",
     "UPDATE {t} SET img = img || '\\x00'::bytea"},
    {"LastEmpty", "5", "UPDATE rec SET img = x''", "UPDATE {t} SET img = ''::bytea"}};

INSTANTIATE_TEST_SUITE_P(Cas, EnregistrementAbime, CasSurDeuxMoteurs(kEnregistrements), NomDuCas());

} // namespace
