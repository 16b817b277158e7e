// The base tools with a base's files on a PostgreSQL server (the tests' own): the creation tool makes
// them there as on disk, the copy tool carries a base onto the server and back byte for byte and
// never over records, and the demo station lays its catalogue there with its Lecteurs.ini line.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/chemins.h"
#include "platform/recordmanager/record_manager.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

namespace {

// A code of -1 means that the tool crashed or didn't finish in time. Output and errors are kept
// apart because the tests expect certain lines in one and not in the other.
struct Resultat {
    int code = -1;
    QString sortie, erreurs;
};

Resultat Lance(const QString& outil, const QStringList& arguments) {
    QProcess p;
    p.start(outil, arguments);
    Resultat r;
    // After two minutes the result goes back with code -1 and no text, and the QProcess destructor
    // kills the tool.
    if (!p.waitForFinished(120000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.sortie = QString::fromUtf8(p.readAllStandardOutput());
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The whole run as text for failure messages, since an exit code alone doesn't say what the tool
// objected to.
std::string Texte(const Resultat& r) {
    return QStringLiteral("exit %1\n%2%3").arg(r.code).arg(r.sortie, r.erreurs).toStdString();
}

// One open file through a client of the test's own, as another program would read it.
class Ouvert {
public:
    // Opens the file at once, so check `statut` before the first Op. The name goes in the key
    // buffer and ends with a NUL. `donnees` has the record's length and serves both reads and
    // insertions; Op sends its size as the length, so change its bytes in place and don't resize
    // it.
    Ouvert(ClientRM& client, const QString& chemin, int32_t longueur)
        : donnees(size_t(longueur), ' '), client_(client) {
        QByteArray nom = QFile::encodeName(chemin) + '\0';
        int32_t l = 0;
        statut = client_.Appel(OperationRM::Ouverture, bloc_, nullptr, l, nom.data(), int(nom.size()), 0);
    }
    // Works along key 0. The position block and key buffer belong to the object and last from one
    // call to the next, which is what lets LectureSuivante go on from where LecturePremier
    // stopped.
    int16_t Op(int16_t operation) {
        int32_t l = static_cast<int32_t>(donnees.size());
        return client_.Appel(operation, bloc_, donnees.data(), l, cle_, sizeof cle_, 0);
    }
    // Every image along key 0.
    std::vector<std::string> Tout() {
        std::vector<std::string> images;
        // Stops at the first status other than 0, be it the end of the file or an error. A short
        // list is therefore possible, and the callers' checks on the number of images matter.
        for (int16_t s = Op(OperationRM::LecturePremier); s == 0; s = Op(OperationRM::LectureSuivante))
            images.push_back(donnees);
        return images;
    }
    int16_t statut = -1;
    std::string donnees;

private:
    // Held by reference: the client must outlive each Ouvert made from it.
    ClientRM& client_;
    char bloc_[TailleBlocPosition] = {};
    char cle_[255] = {};
};

// The table is indexed by file number: entry 22 describes file 22.
const FichierBase& Entree(int numero) {
    return ContenuTableFichiersBase()[static_cast<size_t>(numero)];
}

class OutilsServeur : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        ASSERT_TRUE(ServeurPgPret());
        InitGeneralData();
        connexion = ServeurPgEssai::Partage().ConnexionTcp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name contains the test's name and the schema is derived from the folder, so
        // each test works in a schema of its own.
        texte = QStringLiteral("C:\\Essai\\%1\\").arg(QString::fromLatin1(test->name()));
        schema = SchemaServeurRM(texte);
    }
    void TearDown() override {
        // Drops the test's schema and that of the demo station's fixed folder, which would
        // otherwise carry over from run to run. IF EXISTS is needed because no single test fills
        // both in every case.
        for (const QString& s : {schema, SchemaServeurRM(QStringLiteral("C:\\Velmora\\Data\\"))})
            ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
                .Execute("DROP SCHEMA IF EXISTS \"" + s.toStdString() + "\" CASCADE");
        RetireServeurRM(surServeur.path());
        TestAvecRacine::TearDown();
    }
    // The options that send a tool to the server. The folder given here is the one the schema is
    // derived from; the path given as the tool's own argument is a different one.
    QStringList Serveur() const {
        return {QStringLiteral("--serveur"), connexion, QStringLiteral("--dossier-donnees"), texte};
    }
    // The test's own view of the server's folder, as the program declares it.
    void Declare() { ASSERT_TRUE(DeclareServeurRM(surServeur.path(), connexion, schema)); }
    std::string Sql(const std::string& requete) const {
        // Opens a new connection for each query, so it sees only what the tools have committed.
        return ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket()).Valeur(requete);
    }
    std::string Table(const QString& nom) const {
        // The tables have lower-case names containing a dot, so the name is lowered and quoted:
        // FRADA22.bt6 becomes "frada22.bt6".
        return "\"" + schema.toStdString() + "\".\"" + nom.toLower().toStdString() + "\"";
    }
    // A disk base of station 1 with these files, then `n` records of file 22 and 20 whose bytes are all
    // of 0 to 255 in turn (quotes, NULs, backslashes, the top half), each of its own code.
    void BaseSurDisque(const QString& dossier, int n) {
        const Resultat r =
            Lance(ZQ3_CREE_BASE, {dossier, QStringLiteral("--fichiers"), QStringLiteral("20,21,22")});
        ASSERT_EQ(r.code, 0) << Texte(r);
        // A fixed seed: the same records are made on each run, so a failure can be reproduced.
        std::mt19937 alea(62);
        ClientRM client;
        // File 21 was created above but gets no records, which gives the copies an empty file to
        // carry too.
        for (int numero : {20, 22}) {
            const int32_t longueur = DescriptionRM(Entree(numero)).longueurEnregistrement;
            Ouvert f(client, QDir(dossier).filePath(NomFichierStation(Entree(numero), 1) + ".bt6"), longueur);
            ASSERT_EQ(f.statut, 0);
            for (int i = 0; i < n; ++i) {
                for (size_t k = 0; k < f.donnees.size(); ++k)
                    f.donnees[k] = static_cast<char>((i + k * 7 + alea() % 3) % 256);
                // The code overwrites the start of the random bytes to keep key 0 unique. 10000000
                // + i always has leading digits to cut: with i = 12, a key of five characters
                // would take "00012" and one of eight "10000012".
                const QByteArray code =
                    QByteArray::number(10000000 + i)
                        .right(DescriptionRM(Entree(numero)).segments[0].longueur); // key 0, unique
                std::copy(code.begin(), code.end(), f.donnees.begin());
                ASSERT_EQ(f.Op(OperationRM::Insertion), 0) << i;
            }
        }
    }

    QString connexion, texte, schema;
    QTemporaryDir disque, surServeur, retour;
};

TEST_F(OutilsServeur, TheCreationToolMakesTheSameFilesOnTheServerAsOnDiskAndKeepsThemAfter) {
    const QStringList options{QStringLiteral("--stations"), QStringLiteral("1-2"),
                              QStringLiteral("--fichiers"), QStringLiteral("0,20,22")};
    const QString dossierServeur = surServeur.filePath(QStringLiteral("Data"));
    const Resultat surDisque = Lance(ZQ3_CREE_BASE, QStringList{disque.path()} + options);
    const Resultat serveur = Lance(ZQ3_CREE_BASE, QStringList{dossierServeur} + options + Serveur());
    ASSERT_EQ(surDisque.code, 0) << Texte(surDisque);
    ASSERT_EQ(serveur.code, 0) << Texte(serveur);
    // The two runs must print the same lines apart from the folder, so each folder is replaced by
    // the same mark before comparing.
    EXPECT_EQ(QString(serveur.sortie).replace(dossierServeur, QStringLiteral("@")),
              QString(surDisque.sortie).replace(disque.path(), QStringLiteral("@")));
    // Five files: file 0 once for the base, then files 20 and 22 for each of the two stations.
    EXPECT_EQ(serveur.sortie.count(QStringLiteral("created: ")), 5) << Texte(serveur);
    EXPECT_FALSE(QDir(dossierServeur).exists()) << "nothing on this machine's disk";
    // The server's own list of files has them in lower case, with the letter a for station 1 and b
    // for station 2.
    EXPECT_EQ(Sql("SELECT string_agg(name, ',' ORDER BY name) FROM \"" + schema.toStdString() + "\".rm_file"),
              "frad000.bt6,frada20.bt6,frada22.bt6,fradb20.bt6,fradb22.bt6");

    // A song written since is kept by the next run.
    ASSERT_TRUE(DeclareServeurRM(dossierServeur, connexion, schema));
    // The folder was declared just above as being on the server, so this client opens the path
    // there although nothing of that name is on the disk.
    ClientRM client;
    Ouvert f(client, QDir(dossierServeur).filePath(QStringLiteral("FRADA22.bt6")),
             DescriptionRM(Entree(22)).longueurEnregistrement);
    ASSERT_EQ(f.statut, 0);
    // Eight characters replace eight, so the buffer keeps the length of the record.
    f.donnees.replace(0, 8, "00012345");
    ASSERT_EQ(f.Op(OperationRM::Insertion), 0);
    RetireServeurRM(dossierServeur);
    const Resultat encore = Lance(ZQ3_CREE_BASE, QStringList{dossierServeur} + options + Serveur());
    ASSERT_EQ(encore.code, 0) << Texte(encore);
    EXPECT_EQ(encore.sortie.count(QStringLiteral("kept, already there: ")), 5) << Texte(encore);
    // The song is still there: "kept" in the output means that the table was left alone and not
    // made again empty.
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Table(QStringLiteral("FRADA22.bt6"))), "1");
}

TEST_F(OutilsServeur, TheToolsRefuseAConnectionStringWithAPasswordWithoutShowingIt) {
    const QString avecMot = connexion + QStringLiteral(" password=s3cret");
    const QStringList serveur{QStringLiteral("--serveur"), avecMot, QStringLiteral("--dossier-donnees"),
                              texte};
    // Both tools must stop at their arguments with code 2, point to the password file, and repeat
    // the password in neither stream.
    for (const Resultat& r :
         {Lance(ZQ3_CREE_BASE, QStringList{surServeur.path()} + serveur),
          Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--vers-serveur"), disque.path()} + serveur)}) {
        EXPECT_EQ(r.code, 2) << Texte(r);
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("password file"))) << Texte(r);
        EXPECT_FALSE((r.sortie + r.erreurs).contains(QStringLiteral("s3cret"))) << Texte(r);
    }
    // No schema exists afterwards, so the refusal came before anything was made on the server.
    EXPECT_EQ(Sql("SELECT count(*) FROM pg_namespace WHERE nspname = '" + schema.toStdString() + "'"), "0");
    // The demo tool writes no such string into the site's Lecteurs.ini.
    const Resultat demo = Lance(ZQ3_STATION_DEMO, {racine.Racine(), QStringLiteral("--sans-sons"),
                                                   QStringLiteral("--catalogue-serveur"), avecMot});
    // The demo tool ends with code 1 for the same refusal, where the two others end with 2.
    EXPECT_EQ(demo.code, 1) << Texte(demo);
    EXPECT_TRUE(demo.erreurs.contains(QStringLiteral("password file"))) << Texte(demo);
    EXPECT_FALSE((demo.sortie + demo.erreurs).contains(QStringLiteral("s3cret"))) << Texte(demo);
    EXPECT_FALSE(racine.Existe(QStringLiteral("Lecteurs.ini")));
}

TEST_F(OutilsServeur, TheCopyToolCarriesABaseOntoTheServerAndBackByteForByte) {
    BaseSurDisque(disque.path(), 300);
    // A stray file in the folder must be reported and left alone without stopping the copy of the
    // rest.
    QFile autre(disque.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("not a record-manager file");
    autre.close();

    const Resultat aller =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--vers-serveur"), disque.path()} + Serveur());
    ASSERT_EQ(aller.code, 0) << Texte(aller);
    for (const char* ligne : {"copied: FRADA20.bt6: 300 records, sha256 ", "copied: FRADA21.bt6: 0 records",
                              "copied: FRADA22.bt6: 300 records, sha256 "})
        EXPECT_TRUE(aller.sortie.contains(QLatin1String(ligne))) << ligne << "\n" << Texte(aller);
    EXPECT_TRUE(
        aller.erreurs.contains(QStringLiteral("skipped, not a record-manager file (status 30): notes.txt")))
        << Texte(aller);
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Table(QStringLiteral("FRADA22.bt6"))), "300");
    // Each table analysed once loaded: the server plans the first searches on what it holds.
    for (const char* nom : {"FRADA20.bt6", "FRADA22.bt6"})
        EXPECT_EQ(Sql("SELECT reltuples::bigint FROM pg_class WHERE oid = '" +
                      Table(QString::fromLatin1(nom)) + "'::regclass"),
                  "300")
            << nom;
    // Each local file set aside once its copy is verified, under a name no program opens.
    EXPECT_TRUE(aller.sortie.contains(QStringLiteral("set aside: FRADA22.bt6 as FRADA22.bt6.copie-serveur")))
        << Texte(aller);
    // The three base files have a new suffix, and notes.txt, which wasn't copied, keeps its name.
    EXPECT_EQ(QDir(disque.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"FRADA20.bt6.copie-serveur", "FRADA21.bt6.copie-serveur",
                           "FRADA22.bt6.copie-serveur", "notes.txt"}));

    // The copy back goes to another folder, so the files set aside remain as the reference to
    // compare with.
    const Resultat retourServeur =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--depuis-serveur"), retour.path()} + Serveur());
    ASSERT_EQ(retourServeur.code, 0) << Texte(retourServeur);
    // The server holds the names in lower case; on disk they must come back in the station's
    // spelling.
    EXPECT_EQ(QDir(retour.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"FRADA20.bt6", "FRADA21.bt6", "FRADA22.bt6"}))
        << "the station's names on disk";
    ClientRM client;
    for (int numero : {20, 21, 22}) {
        const QString nom = NomFichierStation(Entree(numero), 1) + ".bt6";
        const int32_t longueur = DescriptionRM(Entree(numero)).longueurEnregistrement;
        // The reference is opened under its set-aside name, the returned copy under its normal
        // one.
        Ouvert avant(client, disque.filePath(nom + ".copie-serveur"), longueur),
            apres(client, retour.filePath(nom), longueur);
        ASSERT_EQ(avant.statut, 0);
        ASSERT_EQ(apres.statut, 0);
        const std::vector<std::string> images = avant.Tout();
        // The number is checked first because two empty lists would also compare as equal: 300
        // records for files 20 and 22, none for 21.
        EXPECT_EQ(images.size(), numero == 21 ? 0u : 300u);
        EXPECT_TRUE(apres.Tout() == images) << nom.toStdString();
        // Equal records aren't enough: the description of each file, with its lengths and keys,
        // must make the round trip as well.
        DescriptionFichierRM a, b;
        ASSERT_EQ(LitDescriptionFichierRM(disque.filePath(nom + ".copie-serveur"), a), 0);
        ASSERT_EQ(LitDescriptionFichierRM(retour.filePath(nom), b), 0);
        EXPECT_TRUE(a == b) << nom.toStdString();
    }
}

TEST_F(OutilsServeur, TheCopyToolKeepsTheLocalFilesWithGarderLocalAndRefusesToCopyBackOverACopySetAside) {
    BaseSurDisque(disque.path(), 20);
    const QStringList avant = QDir(disque.path()).entryList(QDir::Files, QDir::Name);
    const Resultat garde =
        Lance(ZQ3_COPIE_BASE,
              QStringList{QStringLiteral("--vers-serveur"), QStringLiteral("--garder-local"), disque.path()} +
                  Serveur());
    ASSERT_EQ(garde.code, 0) << Texte(garde);
    EXPECT_FALSE(garde.sortie.contains(QStringLiteral("set aside"))) << Texte(garde);
    // The same names as before the run: with --garder-local the copy on the server is made but
    // nothing is renamed.
    EXPECT_EQ(QDir(disque.path()).entryList(QDir::Files, QDir::Name), avant);
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Table(QStringLiteral("FRADA22.bt6"))), "20");

    // A folder where an earlier copy onto the server set its files aside.
    for (const QString& nom : {QStringLiteral("FRADA21.bt6"), QStringLiteral("FRADA22.bt6")})
        ASSERT_TRUE(QFile::rename(disque.filePath(nom), disque.filePath(nom + ".copie-serveur")));
    // File 20 is removed altogether, so that only the copies set aside for 21 and 22 stand in the
    // way of the return.
    ASSERT_TRUE(QFile::remove(disque.filePath(QStringLiteral("FRADA20.bt6"))));
    const Resultat retourRefuse =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--depuis-serveur"), disque.path()} + Serveur());
    EXPECT_EQ(retourRefuse.code, 3) << Texte(retourRefuse);
    EXPECT_TRUE(retourRefuse.erreurs.contains(
        QStringLiteral("refused: FRADA22.bt6.copie-serveur is where the copy would go")))
        << Texte(retourRefuse);
    // Nothing blocks file 20, yet it isn't written either: the destinations are all checked before
    // the first file is copied.
    EXPECT_EQ(QDir(disque.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"FRADA21.bt6.copie-serveur", "FRADA22.bt6.copie-serveur"}))
        << "nothing written";
    // Moved out of the folder, the copy back goes through.
    for (const QString& nom : {QStringLiteral("FRADA21.bt6"), QStringLiteral("FRADA22.bt6")})
        ASSERT_TRUE(QFile::rename(disque.filePath(nom + ".copie-serveur"), retour.filePath(nom)));
    // With the set-aside files out of the folder, the same command succeeds and brings back the
    // three files, 20 included.
    const Resultat retourServeur =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--depuis-serveur"), disque.path()} + Serveur());
    EXPECT_EQ(retourServeur.code, 0) << Texte(retourServeur);
    EXPECT_EQ(QDir(disque.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"FRADA20.bt6", "FRADA21.bt6", "FRADA22.bt6"}));
}

TEST_F(OutilsServeur, TheCopyToolCopiesNothingOfABaseThatAnotherProgramHasOpen) {
    BaseSurDisque(disque.path(), 5);
    // A program that reads the song file and stays on it, as a studio running on the base does.
    QProcess lecteur;
    // The sqlite3 shell keeps the database open until its input is closed, so it can play the
    // other program.
    lecteur.start(QStringLiteral("sqlite3"), {disque.filePath(QStringLiteral("FRADA22.bt6"))});
    ASSERT_TRUE(lecteur.waitForStarted());
    lecteur.write("SELECT count(*) FROM rec;\n");
    // The wait for the answer matters: a started process hasn't necessarily opened the file yet,
    // but one that has returned a count has.
    ASSERT_TRUE(lecteur.waitForReadyRead(60000));
    ASSERT_EQ(lecteur.readAllStandardOutput().trimmed(), "5");
    const Resultat r =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--vers-serveur"), disque.path()} + Serveur());
    // Closing its input ends the shell and releases the file, which the second copy below needs.
    lecteur.closeWriteChannel();
    ASSERT_TRUE(lecteur.waitForFinished(60000));
    EXPECT_EQ(r.code, 3) << Texte(r);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("refused: FRADA22.bt6 is open in another program")))
        << Texte(r);
    // Files 20 and 21 were free but weren't copied either: one file in use holds back the whole
    // base.
    EXPECT_FALSE(r.sortie.contains(QStringLiteral("copied:"))) << Texte(r);
    EXPECT_TRUE(QFile::exists(disque.filePath(QStringLiteral("FRADA22.bt6"))));
    // Once it has stopped, the copy goes through and sets the files aside.
    const Resultat apres =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--vers-serveur"), disque.path()} + Serveur());
    EXPECT_EQ(apres.code, 0) << Texte(apres);
    EXPECT_TRUE(QFile::exists(disque.filePath(QStringLiteral("FRADA22.bt6.copie-serveur"))));
    // The local file is renamed only by the run that did copy it; after the refused run it was
    // still under its own name.
    EXPECT_FALSE(QFile::exists(disque.filePath(QStringLiteral("FRADA22.bt6"))));
}

TEST_F(OutilsServeur, TheCopyToolWritesNothingWhenADestinationFileHoldsRecords) {
    BaseSurDisque(disque.path(), 5);
    // The server's base has a song already, and an empty file of the same name as a disk file.
    const Resultat cree = Lance(
        ZQ3_CREE_BASE,
        QStringList{surServeur.path(), QStringLiteral("--fichiers"), QStringLiteral("20,22")} + Serveur());
    ASSERT_EQ(cree.code, 0) << Texte(cree);
    // Lets the client below write straight into the server's table through the folder's path.
    Declare();
    {
        // The inner block ends the client and its open file before the copy tool starts.
        ClientRM client;
        Ouvert f(client, surServeur.filePath(QStringLiteral("FRADA22.bt6")),
                 DescriptionRM(Entree(22)).longueurEnregistrement);
        ASSERT_EQ(f.statut, 0);
        // The record is all blanks: a single record, whatever it contains, is enough for the file
        // to count as holding data.
        ASSERT_EQ(f.Op(OperationRM::Insertion), 0);
    }
    const Resultat r =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--vers-serveur"), disque.path()} + Serveur());
    EXPECT_EQ(r.code, 3) << Texte(r);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("refused: FRADA22.bt6 holds records at its destination")))
        << Texte(r);
    EXPECT_FALSE(r.sortie.contains(QStringLiteral("copied:"))) << Texte(r);
    // File 20 was empty at its destination and could have been filled, but the refusal of file 22
    // applies to the whole run.
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Table(QStringLiteral("FRADA20.bt6"))), "0") << "nothing written";
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Table(QStringLiteral("FRADA22.bt6"))), "1");
    // File 21 wasn't made on the server beforehand, and the refused run must not have created its
    // table.
    EXPECT_EQ(Sql("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema.toStdString() +
                  "' AND tablename = 'frada21.bt6'"),
              "0");

    // Back onto a disk file that holds records: refused the same way.
    const Resultat dansLeDisque =
        Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--depuis-serveur"), disque.path()} + Serveur());
    // The other way round, the disk files are the destination. File 20 is refused for its five
    // local records although the server's table of that name is empty.
    EXPECT_EQ(dansLeDisque.code, 3) << Texte(dansLeDisque);
    EXPECT_TRUE(dansLeDisque.erreurs.contains(
        QStringLiteral("refused: FRADA20.bt6 holds records at its destination")))
        << Texte(dansLeDisque);
}

TEST_F(OutilsServeur, TheCopyToolSaysWhenTheServerCannotBeReached) {
    BaseSurDisque(disque.path(), 1);
    // Port 1 is chosen so that nothing answers there.
    const QStringList loin{QStringLiteral("--serveur"),
                           QStringLiteral("host=127.0.0.1 port=1 dbname=base user=studio"),
                           QStringLiteral("--dossier-donnees"), texte};
    for (const char* sens : {"--vers-serveur", "--depuis-serveur"}) {
        const Resultat r = Lance(ZQ3_COPIE_BASE, QStringList{QLatin1String(sens), disque.path()} + loin);
        // Code 4 is for a server that can't be reached; a server that answers and refuses gives 3,
        // as do the refusals over files.
        EXPECT_EQ(r.code, 4) << sens << "\n" << Texte(r);
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("cannot be reached"))) << Texte(r);
        EXPECT_FALSE(r.sortie.contains(QStringLiteral("copied:"))) << Texte(r);
    }
}

TEST_F(OutilsServeur, TheCopyToolRefusesWhenTheServerRefusesTheLogin) {
    BaseSurDisque(disque.path(), 1);
    // The same connection as the tests use, with a user the server doesn't have: it answers, but
    // turns the login down.
    const QStringList inconnu{
        QStringLiteral("--serveur"),
        ServeurPgEssai::Partage().ConnexionSocket().replace("user=essai", "user=inconnu"),
        QStringLiteral("--dossier-donnees"), texte};
    for (const char* sens : {"--vers-serveur", "--depuis-serveur"}) {
        const Resultat r = Lance(ZQ3_COPIE_BASE, QStringList{QLatin1String(sens), disque.path()} + inconnu);
        EXPECT_EQ(r.code, 3) << sens << "\n" << Texte(r);
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("refused this station's login"))) << Texte(r);
        // The server's own message has to reach the user, since it alone tells which role is
        // wrong.
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("role \"inconnu\" does not exist"))) << Texte(r);
        EXPECT_FALSE(r.sortie.contains(QStringLiteral("copied:"))) << Texte(r);
    }
    // A copy that fails must not set the local files aside.
    EXPECT_TRUE(QFile::exists(disque.filePath(QStringLiteral("FRADA22.bt6")))) << "left in place";
}

TEST_F(OutilsServeur, TheDemoStationLaysItsCatalogueOnTheServerAndTheProgramReadsItThere) {
    // The site's file already has a line for this folder, in lower case and with an old server,
    // and a line for another folder that must survive.
    racine.EcritFichier(QStringLiteral("Lecteurs.ini"),
                        "[Lecteurs]\r\nC=C\r\n[Catalogues]\r\nc:\\velmora\\data\\=host=ancien\r\n"
                        "C:\\Autre\\=host=autre\r\n");
    const QStringList options{racine.Racine(),
                              QStringLiteral("--sans-sons"),
                              QStringLiteral("--morceaux"),
                              QStringLiteral("2"),
                              QStringLiteral("--sans-conducteur"),
                              QStringLiteral("--catalogue-serveur"),
                              connexion};
    // Run twice on purpose: the second run must end with the same records and the same single
    // line, not add to the first.
    for (int fois = 0; fois < 2; ++fois) {
        const Resultat r = Lance(ZQ3_STATION_DEMO, options);
        ASSERT_EQ(r.code, 0) << Texte(r);
    }
    // The old line is recognised in spite of its case and gives way to one new line at the end;
    // the drive entry and the other folder's line are unchanged.
    EXPECT_EQ(QString::fromLatin1(racine.LitFichier(QStringLiteral("Lecteurs.ini"))),
              QStringLiteral(
                  "[Lecteurs]\r\nC=C\r\n[Catalogues]\r\nC:\\Autre\\=host=autre\r\nC:\\Velmora\\Data\\=") +
                  connexion + QStringLiteral("\r\n"));
    EXPECT_TRUE(QDir(racine.Natif(QStringLiteral("C:\\Velmora\\Data\\"))).entryList(QDir::Files).isEmpty());
    // Two songs were asked for per nature and the table holds ten, not twenty, after the two runs.
    EXPECT_EQ(Sql("SELECT count(*) FROM \"" +
                  SchemaServeurRM(QStringLiteral("C:\\Velmora\\Data\\")).toStdString() +
                  "\".\"frada22.bt6\""),
              "10")
        << "two songs of each nature";
    EXPECT_EQ(Sql("SELECT reltuples::bigint FROM pg_class WHERE oid = '\"" +
                  SchemaServeurRM(QStringLiteral("C:\\Velmora\\Data\\")).toStdString() +
                  "\".\"frada22.bt6\"'::regclass"),
              "10")
        << "the loaded tables analysed";

    // The program's own open finds the base's files on the server through the site's line.
    RechargeCarteLecteurs();
    // Lecteurs.ini was rewritten by another process, so the map is reloaded just above; this open
    // must come after it to follow the new line.
    ASSERT_TRUE(OuvreBaseDonnees(0));
    QString cle = QStringLiteral("JIN00002");
    // The call returns nothing here: its status goes into AppelBTr and the record into the buffer
    // of file 22, which is the one MorceauBTr() gives. Check the status before reading the buffer.
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
    ASSERT_EQ(AppelBTr.Statut, 0);
    EXPECT_EQ(MorceauBTr().Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Jingle 2"));
}

} // namespace
