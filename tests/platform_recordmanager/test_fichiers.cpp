// Creating, describing and opening record-manager files.

#include "fichier_essai.h"
#include "support/serveur_pg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Exercises the record manager's files from creation to closing, on an SQLite file on disk and on
// a PostgreSQL server. Tables of cases pair a preparation or a changed description with the status
// expected; parameterized tests run them on one back-end or both, and tests without a table cover
// sequences of calls. A case first puts the file in its state, through the record manager, raw
// bytes or plain SQL, and only then is it opened, described or looked for. Several tests end by
// reading records back or checking integrity, so that a good status alone does not pass.
void Ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// An SQLite database made by someone else, run through plain SQL.
void BaseEtrangere(const QString& chemin, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a database that is absent, so this one helper both makes a foreign file
    // and alters one that Cree has just made.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(chemin).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The test body runs prepare before it touches the file, then expects attendu from the open and
// from the reading of the description alike.
struct CasOuverture {
    const char* nom;
    std::function<void(const DossierEssai& dossier)> prepare;
    const char* fichier; // opened from the folder; "" = the folder itself
    int16_t attendu;
};

class Ouverture : public CasSurMoteur<TestMoteurRM, CasOuverture> {};

TEST_P(Ouverture, AnswersTheStatusOfTheFile) {
    LeCas().prepare(*dossier);
    ClientRM client;
    Poignee p(client);
    const QString chemin = *LeCas().fichier ? Chemin(LeCas().fichier) : dossier->path();
    EXPECT_EQ(p.Ouvre(chemin), LeCas().attendu);
    // A refused open must leave the handle unusable: a read through it answers that no file is
    // open, not the status of the refusal.
    if (LeCas().attendu != 0) {
        EXPECT_EQ(p.Op(OperationRM::LecturePremier), StatutRM::FichierNonOuvert);
    }
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), LeCas().attendu);
    // What the program's existence check finds: any file there, ours or not.
    const bool present = LeCas().attendu != StatutRM::FichierIntrouvable && *LeCas().fichier;
    // Existence is judged apart from validity: TextFile is refused with PasUnFichierRM by the
    // open, yet answers Succes here. A case with an empty name expects FichierIntrouvable here,
    // whatever its open answers.
    EXPECT_EQ(FichierExisteRM(chemin), present ? StatutRM::Succes : StatutRM::FichierIntrouvable);
}

// Has the signature of CasOuverture::prepare, so a table can name it directly; the cases that
// damage a file of ours call it first.
void Cree(const DossierEssai& d) {
    CreeFichierRM(d.filePath("FRADA22.bt6"), DescriptionEssai());
}

// Another program's SQL on a file of ours once made, on the server.
void SurServeur(const DossierEssai& d, const std::string& sql) {
    // Creation comes first because the SQL alters tables that creation makes.
    Cree(d);
    // Execute takes the statement for SQLite first and the server's second; only the second
    // matters to these cases.
    AutreProgramme(d, "FRADA22.bt6").Execute("", sql);
}

const CasOuverture kOuvertures[] = {
    {"OurFile", &Cree, "FRADA22.bt6", 0},
    {"Missing", [](const DossierEssai&) {}, "FRADA22.bt6", StatutRM::FichierIntrouvable},
    {"AFolder", [](const DossierEssai&) {}, "", StatutRM::NomFichierInvalide},
};

INSTANTIATE_TEST_SUITE_P(Cas, Ouverture, CasSurDeuxMoteurs(kOuvertures), NomDuCas());

// These need a real file at the path, to fill with raw bytes or open with SQLite itself. However
// different the harm, each expects PasUnFichierRM.
const CasOuverture kOuverturesSqlite[] = {
    {"TextFile", [](const DossierEssai& d) { Ecrit(d.filePath("FRADA22.bt6"), QByteArray(3000, 'x')); },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"EmptyFile", [](const DossierEssai& d) { Ecrit(d.filePath("FRADA22.bt6"), {}); }, "FRADA22.bt6",
     StatutRM::PasUnFichierRM},
    {"SomeoneElsesDatabase",
     [](const DossierEssai& d) {
         BaseEtrangere(d.filePath("FRADA22.bt6"), "CREATE TABLE rec(id INTEGER PRIMARY KEY, img BLOB)");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"OurMarkWithoutDescription",
     [](const DossierEssai& d) {
         // Sets the two header numbers but makes no table, so the mark by itself must not be
         // enough for a file to be taken as ours.
         BaseEtrangere(d.filePath("FRADA22.bt6"),
                       "PRAGMA application_id = 1515270994; PRAGMA user_version = 1");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"ANewerLayout",
     [](const DossierEssai& d) {
         Cree(d);
         // Only the layout number changes, from the 1 that goes with our mark to 2; the tables
         // stay as Cree made them, so the refusal has to come from the number.
         BaseEtrangere(d.filePath("FRADA22.bt6"), "PRAGMA user_version = 2");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"ADamagedDescription",
     [](const DossierEssai& d) {
         Cree(d);
         // The SQL is valid and the database stays sound, but the description no longer fits.
         // Records are 40 bytes and positions count from 1, so a segment starting at 39 has two
         // bytes left, while the first key is 6 bytes wide.
         BaseEtrangere(d.filePath("FRADA22.bt6"), "UPDATE rm_segment SET position = 39 WHERE slot = 0");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, Ouverture, CasSurLeMoteur(kOuverturesSqlite, MoteurRM::Sqlite), NomDuCas());

// A file's name spelt otherwise is the same file on the server, as it is on Windows; on disk it is
// another, as Linux has it (the program's paths find the spelling that exists before they reach here).
const CasOuverture kOuverturesServeur[] = {
    {"ANameOfOtherCase", &Cree, "fradA22.BT6", 0},
    {"SomeoneElsesTable",
     [](const DossierEssai& d) {
         ConnexionPgEssai c(ServeurPgEssai::Partage().ConnexionSocket());
         // Nothing was created through the record manager in this case, so the folder's schema
         // must be made before a table can stand in it. The table then takes the very name our
         // file would have, with other columns.
         c.Execute("CREATE SCHEMA \"" + d.Schema().toStdString() + "\"");
         c.Execute("CREATE TABLE " + d.Table("FRADA22.bt6") + "(id integer, img bytea)");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"ANewerLayout",
     [](const DossierEssai& d) { SurServeur(d, "UPDATE " + d.Table("rm_file") + " SET layout = 2"); },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"ADamagedDescription",
     [](const DossierEssai& d) {
         SurServeur(d, "UPDATE " + d.Table("rm_segment") + " SET position = 39 WHERE slot = 0");
     },
     "FRADA22.bt6", StatutRM::PasUnFichierRM},
    {"ADescriptionWithoutSegments",
     [](const DossierEssai& d) { SurServeur(d, "DELETE FROM " + d.Table("rm_segment")); }, "FRADA22.bt6",
     StatutRM::PasUnFichierRM},
};

INSTANTIATE_TEST_SUITE_P(Serveur, Ouverture, CasSurLeMoteur(kOuverturesServeur, MoteurRM::Serveur),
                         NomDuCas());

// For tests that need no table of cases: each runs once per back-end.
class OuvertureFichier : public SurMoteur<TestMoteurRM> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, OuvertureFichier, DeuxMoteurs(), NomDuMoteur());

TEST_P(OuvertureFichier, ThePathEndsAtABlankANulOrTheBuffersEnd) {
    const QByteArray chemin = QFile::encodeName(Chemin("FRAD000.bt6"));
    ASSERT_EQ(CreeFichierRM(Chemin("FRAD000.bt6"), DescriptionEssai()), 0);
    for (const QByteArray& tampon :
         {chemin + " ", chemin + "    ", chemin + QByteArray(1, '\0') + "junk", chemin, chemin + " \0junk"}) {
        // A fresh copy for each call, since BTRCALL is handed a writable key buffer.
        QByteArray cle = tampon;
        char bloc[TailleBlocPosition];
        int32_t longueur = 0;
        // The buffer's size is passed with it, and for the bare path it is the only thing that
        // ends the name: no blank or NUL lies within that size.
        EXPECT_EQ(BTRCALL(OperationRM::Ouverture, bloc, nullptr, longueur, cle.data(), cle.size(), 0), 0)
            << tampon.toStdString();
        EXPECT_EQ(BTRCALL(OperationRM::Fermeture, bloc, nullptr, longueur, nullptr, 0, 0), 0);
    }
    char bloc[TailleBlocPosition];
    int32_t longueur = 0;
    // The name ends at the first blank, so ten blanks leave no name at all; the answer is an
    // invalid name, not a missing file.
    QByteArray vide(10, ' ');
    EXPECT_EQ(BTRCALL(OperationRM::Ouverture, bloc, nullptr, longueur, vide.data(), vide.size(), 0),
              StatutRM::NomFichierInvalide);
}

TEST_P(OuvertureFichier, ClosingTheLastBlockReleasesTheFile) {
    const QString chemin = Chemin("FRADA31.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    ClientRM client;
    Poignee a(client), b(client);
    ASSERT_EQ(a.Ouvre(chemin), 0);
    ASSERT_EQ(b.Ouvre(chemin), 0);
    ASSERT_EQ(a.Insere(Enreg("1")), 0);
    ASSERT_EQ(a.Ferme(), 0);
    // Block a is closed by now. Reading its record through b shows that closing one block neither
    // releases the file nor loses what was written through the other.
    EXPECT_EQ(b.LitCode("1"), 0);
    ASSERT_EQ(b.Ferme(), 0);
    // SQLite removes its write-ahead log when the last connection closes.
    EXPECT_FALSE(QFile::exists(chemin + "-wal"));
    EXPECT_EQ(VerificationIntegrite(*dossier, chemin), "ok");
}

TEST_P(OuvertureFichier, AFileInASubfolderOfAServersFolderIsOnDisk) {
    ASSERT_TRUE(QDir(dossier->path()).mkdir("Sous"));
    const QString chemin = Chemin("Sous/FRADA31.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    // Expected on both back-ends: a server declared for a folder does not take in the folders
    // below it.
    EXPECT_TRUE(QFile::exists(chemin));
    // The same file name one folder up must stay unknown, or the two folders would be confused.
    EXPECT_EQ(FichierExisteRM(Chemin("FRADA31.bt6")), StatutRM::FichierIntrouvable);
}

// The change is applied to a fresh DescriptionEssai, which is valid as it stands (AsGiven expects
// 0), so a refusal can be laid to that change.
struct CasDescription {
    const char* nom;
    std::function<void(DescriptionFichierRM&)> change;
    int16_t attendu;
};

class Creation : public CasSurMoteur<TestMoteurRM, CasDescription> {};

TEST_P(Creation, RefusesADescriptionItCannotKeep) {
    DescriptionFichierRM d = DescriptionEssai();
    LeCas().change(d);
    EXPECT_EQ(CreeFichierRM(Chemin("FRADA01.bt6"), d), LeCas().attendu);
    // A refused creation must leave nothing that a later existence check would find.
    EXPECT_EQ(FichierExisteRM(Chemin("FRADA01.bt6")),
              LeCas().attendu == 0 ? 0 : StatutRM::FichierIntrouvable);
    // Nothing else is left beside it, on disk: not a temporary file, not a log.
    const int surDisque = Moteur() == MoteurRM::Sqlite && LeCas().attendu == 0 ? 1 : 0;
    // Hidden files are counted too. An accepted file on SQLite gives exactly 1; a refusal, or any
    // case on the server, gives 0.
    EXPECT_EQ(QDir(dossier->path()).entryList(QDir::Files | QDir::Hidden).size(), surDisque);
}

// Page sizes: 1536 is three times 512 and accepted, 700 is no multiple of it and refused. Key
// positions count from 1, hence the refusal of 0, and a segment must end within the record.
const CasDescription kDescriptions[] = {
    {"AsGiven", [](DescriptionFichierRM&) {}, 0},
    {"FifteenHundredBytePages", [](DescriptionFichierRM& d) { d.taillePage = 1536; }, 0},
    {"NoRecord", [](DescriptionFichierRM& d) { d.longueurEnregistrement = 0; },
     StatutRM::LongueurEnregistrementInvalide},
    {"PageOfSevenHundred", [](DescriptionFichierRM& d) { d.taillePage = 700; }, StatutRM::TaillePageInvalide},
    {"NoKey", [](DescriptionFichierRM& d) { d.segments.clear(); }, StatutRM::LongueurCleInvalide},
    {"SegmentBeyondTheRecord", [](DescriptionFichierRM& d) { d.segments[3].position = 37; },
     StatutRM::PositionCleInvalide},
    {"SegmentAtZero", [](DescriptionFichierRM& d) { d.segments[0].position = 0; },
     StatutRM::PositionCleInvalide},
    {"LastSegmentContinues",
     [](DescriptionFichierRM& d) { d.segments[3].attributs |= AttributCle::Segmentee; },
     StatutRM::PositionCleInvalide},
    {"DescendingKey", [](DescriptionFichierRM& d) { d.segments[0].attributs |= 64; },
     StatutRM::PositionCleInvalide},
    {"FixedKey", [](DescriptionFichierRM& d) { d.segments[0].attributs = 0; }, StatutRM::PositionCleInvalide},
    {"DuplicatesOnOneSegmentOnly",
     [](DescriptionFichierRM& d) { d.segments[2].attributs = AttributCle::Modifiable; },
     StatutRM::PositionCleInvalide},
    {"KeyLongerThan255",
     [](DescriptionFichierRM& d) {
         // The record is lengthened so that only the key's length is at fault. A segment starting
         // within the first 40 bytes and 256 long ends at 295 at most, inside 400; in a 40-byte
         // record it would also run past the end, which answers PositionCleInvalide.
         d.longueurEnregistrement = 400;
         d.segments[3].longueur = 256;
     },
     StatutRM::LongueurCleInvalide},
};

INSTANTIATE_TEST_SUITE_P(Cas, Creation, CasSurDeuxMoteurs(kDescriptions), NomDuCas());

class CreationFichier : public SurMoteur<TestMoteurRM> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, CreationFichier, DeuxMoteurs(), NomDuMoteur());

TEST_P(CreationFichier, KeepsItsDescriptionAndNeverReplacesAFile) {
    const QString chemin = Chemin("FRADA26.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    DescriptionFichierRM lue;
    ASSERT_EQ(LitDescriptionFichierRM(chemin, lue), 0);
    EXPECT_EQ(lue, DescriptionEssai());
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    ASSERT_EQ(p.Insere(Enreg("1")), 0);
    ASSERT_EQ(p.Ferme(), 0);
    // The file was closed just before, so this refusal comes from its existence and not from its
    // being in use. The record inserted earlier is then read back to show that the contents were
    // left alone.
    EXPECT_EQ(CreeFichierRM(chemin, DescriptionEssai()), StatutRM::FichierExisteDeja);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    EXPECT_EQ(p.LitCode("1"), 0);
    // A missing folder is reported, not created along with the file.
    EXPECT_EQ(CreeFichierRM(Chemin("absent/FRADA26.bt6"), DescriptionEssai()), StatutRM::FichierIntrouvable);
    EXPECT_EQ(CreeFichierRM(Chemin("frada26.BT6"), DescriptionEssai()),
              Moteur() == MoteurRM::Serveur ? StatutRM::FichierExisteDeja : StatutRM::Succes)
        << "a name of other case is the same file on the server";
}

TEST(CreationFichierSqlite, ALeftoverLogOfAGoneFileIsNotTakenIn) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("FRADA28.bt6");
    // Both leftovers must be there before the creation: SQLite finds a database's log by its name
    // alone, so these bytes would otherwise pass for the new file's own log.
    Ecrit(chemin + "-wal", QByteArray(5000, 'w'));
    Ecrit(chemin + "-shm", QByteArray(5000, 's'));
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    // A write after the open puts the new file's own log to use, before the integrity check reads
    // the result.
    EXPECT_EQ(p.Insere(Enreg("1")), 0);
    ASSERT_EQ(p.Ferme(), 0);
    EXPECT_EQ(VerificationIntegrite(chemin), "ok");
}

} // namespace

namespace {

// Writes must run to their end for their log to be merged as it grows.
TEST(JournalFichier, ALongLogIsMergedIntoTheFileWhileItStaysOpen) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("FRADA29.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    // Taken before any insertion, as the base against which growth is measured.
    const qint64 tailleVide = QFileInfo(chemin).size();
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    // Codes are unique, while the remainders by 97 and 13 repeat values in the other fields. The
    // handle stays open throughout, so a merge made at closing cannot account for the growth
    // checked below.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(p.Insere(Enreg(std::to_string(i), std::to_string(i % 97), "n", std::to_string(i % 13))), 0);
    // Most records now stand in the file itself, not only in its log.
    EXPECT_GT(QFileInfo(chemin).size(), tailleVide + 200 * 1024);
    // The log starts again from its beginning rather than growing with every write: folded past a
    // thousand pages by the writes themselves, meanwhile by the layer's sync thread.
    EXPECT_LT(QFileInfo(chemin + "-wal").size(), 2000LL * (4096 + 24));
    ASSERT_EQ(p.Ferme(), 0);
    EXPECT_EQ(VerificationIntegrite(chemin), "ok");
}

} // namespace
