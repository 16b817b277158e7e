// Damaged files and records: a damaged file is refused when opened, with its own status and one log
// line naming it, and left as it was; a record of the wrong length is passed over by walks, never
// handed back and never blocking them.

#include "fichier_essai.h"
#include "platform/recordmanager/journal_rm.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace {

class JournalEspion final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override { lignes << ligne; }
    QStringList lignes;
};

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

struct CasFichier {
    const char* nom;
    std::function<void(const QString& chemin)> abime;
    int16_t attendu;
};

class FichierAbime : public ::testing::TestWithParam<CasFichier> {
protected:
    void SetUp() override {
        InstalleJournalRM(&journal);
        chemin = QFileInfo(dossier.path()).canonicalFilePath() + "/FRAD001.bt6";
        ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
        ClientRM client;
        Poignee p(client);
        ASSERT_EQ(p.Ouvre(chemin), 0);
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(p.Insere(Enreg(std::to_string(i), "g", "n", "MUS", std::string(21, 'x'))), 0);
        ASSERT_EQ(p.Ferme(), 0);
    }
    void TearDown() override { InstalleJournalRM(nullptr); }

    JournalEspion journal;
    QTemporaryDir dossier;
    QString chemin;
};

TEST_P(FichierAbime, IsRefusedWithItsStatusOneLineNamingItAndLeftAsItWas) {
    GetParam().abime(chemin);
    const QByteArray avant = Contenu(chemin);
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(chemin), GetParam().attendu);
    EXPECT_EQ(p.Op(OperationRM::LecturePremier), StatutRM::FichierNonOuvert);
    EXPECT_EQ(p.Insere(Enreg("99")), StatutRM::FichierNonOuvert);
    ASSERT_EQ(journal.lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    const QString& ligne = journal.lignes[0];
    EXPECT_TRUE(ligne.contains(chemin)) << ligne.toStdString();
    EXPECT_TRUE(ligne.contains(QStringLiteral("refused (status %1)").arg(GetParam().attendu)))
        << ligne.toStdString();
    EXPECT_EQ(Contenu(chemin), avant) << "a refused file is not written to";
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), GetParam().attendu);
}

const CasFichier kFichiers[] = {
    {"CutByOneByte", [](const QString& c) { Remplace(c, Contenu(c).chopped(1)); },
     StatutRM::ErreurEntreeSortie},
    {"CutByAWholePage",
     [](const QString& c) {
         const QByteArray o = Contenu(c);
         Remplace(c, o.chopped(TaillePage(o)));
     },
     StatutRM::ErreurEntreeSortie},
    {"ALeafPageOverwritten",
     [](const QString& c) {
         QByteArray o = Contenu(c);
         const int page = TaillePage(o);
         ASSERT_GE(o.size(), 6 * page);
         o.replace(4 * page, page, QByteArray(page, '\x5A'));
         Remplace(c, o);
     },
     StatutRM::ErreurEntreeSortie},
    {"ZeroLength", [](const QString& c) { Remplace(c, {}); }, StatutRM::PasUnFichierRM},
    {"NotSQLite", [](const QString& c) { Remplace(c, QByteArray(8192, 'r')); }, StatutRM::PasUnFichierRM},
    {"WithoutItsRecordsTable", [](const QString& c) { Sql(c, "DROP TABLE rec"); }, StatutRM::PasUnFichierRM},
    {"AKeyIndexMissing", [](const QString& c) { Sql(c, "DROP INDEX rec_k2"); }, StatutRM::PasUnFichierRM},
    {"ARecordsTableOfOtherColumns",
     [](const QString& c) {
         Sql(c, "DROP TABLE rec; CREATE TABLE rec(id INTEGER PRIMARY KEY, ver INTEGER, img BLOB)");
     },
     StatutRM::PasUnFichierRM},
};

INSTANTIATE_TEST_SUITE_P(Cas, FichierAbime, ::testing::ValuesIn(kFichiers),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(FichierManquant, IsRefusedWithoutALineOfTheRecordManager) {
    JournalEspion journal;
    InstalleJournalRM(&journal);
    QTemporaryDir dossier;
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(dossier.filePath("FRAD001.bt6")), StatutRM::FichierIntrouvable);
    EXPECT_TRUE(journal.lignes.isEmpty());
    InstalleJournalRM(nullptr);
}

// Records "1" to "5" (kinds alternating), one of them damaged: its image made one byte short or long.
struct CasEnregistrement {
    const char* nom;
    const char* code;
    const char* sql; // the change, applied to that record only
};

class EnregistrementAbime : public TestFichierRM, public ::testing::WithParamInterface<CasEnregistrement> {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        InstalleJournalRM(&journal);
        for (const char* code : {"1", "2", "3", "4", "5"})
            ASSERT_EQ(f.Insere(Enreg(code, "g", "n", (code[0] - '0') % 2 ? "MUS" : "JIN")), 0);
        ASSERT_EQ(f.Ferme(), 0);
        // Inserted in code order: record "n" has id n.
        const std::string sql = std::string(GetParam().sql) + " WHERE id = " + GetParam().code;
        Sql(chemin, sql.c_str());
        ASSERT_EQ(f.Ouvre(chemin), 0);
    }
    void TearDown() override { InstalleJournalRM(nullptr); }

    std::vector<std::string> Sauf(std::vector<std::string> codes) const {
        std::erase(codes, std::string(GetParam().code));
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
    const std::string code = GetParam().code;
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
    EXPECT_EQ(VerificationIntegrite(chemin), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EnregistrementAbime,
    ::testing::Values(CasEnregistrement{"FirstOneByteShort", "1", "UPDATE rec SET img = substr(img, 1, 39)"},
                      CasEnregistrement{"MiddleOneByteLong", "3", "UPDATE rec SET img = img || x'00'"},
                      CasEnregistrement{"LastEmpty", "5", "UPDATE rec SET img = x''"}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
