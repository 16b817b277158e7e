// The opening of a base's files, on files the creation tool made in a temporary site, with the real
// record manager; then calls through the entry on what was opened.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/partages.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "platform/recordmanager/record_manager.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QFile>
#include <QProcess>

namespace {

// Once DossierData[0] is empty, an opening reads the base's data folder from this file. Tests that
// set DossierData[0] themselves never need it, and one of them checks that it isn't even created.
const QString SystemeBase = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini");
// Ends with a backslash because file names are appended to it directly, as in Donnees +
// "FRADB22.bt6".
const QString Donnees = QStringLiteral("C:\\Base\\Data\\");

// Puts a counting function between the program and the record manager, so a test can tell an open
// that was really attempted from one the program settled by itself. The real BTRCALL still does
// the work, unless ouvertureRefusee holds a status to answer opens with. All tests work on base 0,
// in a temporary root that stands for the Windows paths.
class OuvertureBTr : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        VersionWindows = 7;
        InitGeneralData();
        // The lambda captures this, so its counters belong to the running test. Only calls made
        // through the program's entry pass here: the creation tool, ClientRM and CreeFichierRM go
        // round it and leave the counts alone.
        InstalleRecordManagerBTr([this](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                        char* cle, int longueurCle, int16_t noCle) {
            // Counted before any refusal, so a refused open still adds one to both appels and
            // ouvertures.
            ++appels;
            if (operation == OperationBTr::Ouverture) {
                ++ouvertures;
                // Returns without reaching BTRCALL: no file is touched and the position block
                // stays as it was.
                if (ouvertureRefusee) return ouvertureRefusee;
            }
            return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
        });
    }

    // Runs the creation tool for a range of stations such as "1-3". The files are those of
    // FichiersUtilisesBase, plus the numbers in autres for files outside that list, such as the
    // advert headers, file 6.
    void CreeBase(const QString& stations, const QStringList& autres = {}) {
        QStringList fichiers;
        for (int16_t f : FichiersUtilisesBase)
            fichiers << QString::number(f);
        fichiers << autres;
        QProcess outil;
        outil.start(ZQ3_CREE_BASE, {racine.Natif(Donnees), QStringLiteral("--stations"), stations,
                                    QStringLiteral("--fichiers"), fichiers.join(u',')});
        ASSERT_TRUE(outil.waitForFinished(60000));
        ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
    }

    // Reads the program's own table of open files for base 0; it doesn't ask the record manager.
    bool Ouvert(int16_t fichier, int station) const { return FichiersOuverts[0][fichier][station]; }

    // Song "00012345", "Über alles", inserted into the song file of the station.
    static void EcritMorceau(int32_t station) {
        // MorceauBTr() is the shared song record that BTRieve sends from and reads into, so a test
        // holding a reference to it sees its contents replaced here.
        EnregMorceau& m = MorceauBTr();
        m.Vide();
        m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("00012345"));
        m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Über alles"));
        QString cle = QString(8, u' ');
        // The arguments are base, operation, key, key number, file, station and a label for the
        // caller. Operation 2 is the Btrieve insert; elsewhere 3 updates and 5 reads the record
        // equal to the key.
        BTRieve(0, 2, cle, 0, 22, station, QStringLiteral("Essai:Ecrit"));
        ASSERT_EQ(AppelBTr.Statut, 0);
    }

    // Station 1's base, whose opening the record manager refuses with the status.
    void OuvertureRefusee(int16_t statut) {
        LogActif = true;
        DossierData[0] = Donnees;
        CreeBase(QStringLiteral("1"));
        // Marks the files of base 0 for stations 1 to 1. BTr_Ouverture opens marked files only, so
        // without this call there would be nothing to refuse.
        MarqueFichiersAOuvrir(0, 1, 1);
        ouvertureRefusee = statut;
        // Queues the answer to the box that the failed opening shows.
        Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
        EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    }

    int appels = 0;
    int ouvertures = 0;
    // The status the record manager answers every open with, as a catalogue server away would (0: it
    // opens).
    int16_t ouvertureRefusee = 0;
};

// Has the sqlite3 command check a file, which works because the record manager's files on disk are
// SQLite databases. A command that can't start gives an empty text, so a comparison with "ok"
// fails instead of passing unnoticed.
QString Integrite(const QString& cheminNatif) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {cheminNatif, QStringLiteral("PRAGMA integrity_check")});
    sqlite.waitForFinished(30000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

TEST_F(OuvertureBTr, ABasesFilesOpenForTwoStationsFromItsSystemFileAndServeTheirCalls) {
    // Written without the final backslash on purpose: DossierData[0] is expected below with one
    // added.
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"),
                            QStringLiteral("C:\\Base\\Data")));
    ASSERT_TRUE(
        EcritureIni(SystemeBase, QStringLiteral("Stations"), QStringLiteral("NB_MAX"), QStringLiteral("2")));
    // Station 3 gets files too, though NB_MAX is 2. Finding its file 22 closed afterwards
    // therefore shows the limit at work and not a missing file.
    CreeBase(QStringLiteral("1-3"));
    EXPECT_TRUE(OuvreBaseDonnees(0));
    EXPECT_TRUE(TableFichiersRemplie);
    EXPECT_EQ(PremiereStationBase[0], 1);
    EXPECT_EQ(DerniereStationBase[0], 2);
    EXPECT_EQ(DossierData[0], Donnees);
    EXPECT_EQ(DossierConfigBase[0], QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
    // One open for each file of FichiersUtilisesBase and each of the two stations, and no other
    // call: 12 files times 2 stations is 24.
    EXPECT_EQ(appels, 24);
    for (int16_t f : FichiersUtilisesBase)
        for (int s : {1, 2})
            EXPECT_TRUE(Ouvert(f, s)) << f << " station " << s;
    EXPECT_FALSE(Ouvert(22, 3));
    // The table name carries no station. On disk the station's letter takes the place of the first
    // digit: FRAD022 becomes FRADA22 for station 1 and FRADB22 for station 2.
    EXPECT_EQ(NomsFichiersBase[0][22], QStringLiteral("FRAD022"));
    EXPECT_EQ(LongueursDonnees[47], 4082);
    EXPECT_NE(BlocsPosition[0][0][1], BlocsPosition[0][0][2]) << "one block per station, same file";

    // A song written for station 2 only.
    EcritMorceau(2);
    EnregMorceau& m = MorceauBTr();
    QString cle;
    m.Vide();
    // Set before the reads to show that a read leaves this field of the caller's record as it
    // found it.
    m.Ecrit(EnregMorceau::Reserve901, QStringLiteral("gardé"));
    cle = QStringLiteral("00012345");
    // Station 1 has its own song file, so the song inserted for station 2 isn't there.
    BTRieve(0, 5, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::CleIntrouvable);
    // Key 5 is the title, padded with blanks to 20 characters. The capitals, Ü included, find
    // "Über alles", and the key comes back spelt as it is stored.
    cle = QStringLiteral("ÜBER ALLES          ");
    BTRieve(0, 5, cle, 5, 22, 2, QStringLiteral("Essai:Lit"));
    ASSERT_EQ(AppelBTr.Statut, 0);
    EXPECT_EQ(m.Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Über alles"));
    EXPECT_EQ(cle, QStringLiteral("Über alles          "));
    EXPECT_EQ(m.Lit(EnregMorceau::ZonesStations), "22222") << "read normalised";
    EXPECT_EQ(m.Lit(EnregMorceau::Reserve901).trimmed(), QStringLiteral("gardé")) << "never stored nor read";
    EXPECT_TRUE(Dialogues_().questions.isEmpty());

    // With every marked file already open, a second opening must succeed without a single call to
    // the record manager.
    const int avant = appels;
    EXPECT_TRUE(BTr_Ouverture(0, 0, QStringLiteral(" "), -1)) << "all open: nothing more to do";
    EXPECT_EQ(appels, avant);
    EXPECT_EQ(Integrite(racine.Natif(Donnees + QStringLiteral("FRADB22.bt6"))), QStringLiteral("ok"));
}

TEST_F(OuvertureBTr, AnUpdateOverAnotherProgramsChangeIsRefusedAndTheCallersChangesKept) {
    LogActif = true;
    DossierData[0] = Donnees;
    CreeBase(QStringLiteral("1"));
    MarqueFichiersAOuvrir(0, 1, 1);
    ASSERT_TRUE(BTr_Ouverture(0, 0, QString(), -1));
    EnregMorceau& m = MorceauBTr();
    m.Vide();
    m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("00012345"));
    m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Premier"));
    QString cle = QString(8, u' ');
    BTRieve(0, 2, cle, 0, 22, 1, QStringLiteral("Essai:Ecrit"));
    ASSERT_EQ(AppelBTr.Statut, 0);
    // An update applies to the record last read through the station's position block, so this read
    // must come first. It also fixes the state against which another program's change is detected.
    cle = QStringLiteral("00012345");
    BTRieve(0, 5, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
    ASSERT_EQ(AppelBTr.Statut, 0);

    // Another program of the station rewrites the song meanwhile.
    ClientRM autre;
    char bloc[TailleBlocPosition];
    // An open takes the path in the key buffer, ended by a blank; the program's own paths in the
    // history end the same way.
    QByteArray chemin = QFile::encodeName(racine.Natif(Donnees + QStringLiteral("FRADA22.bt6"))) + ' ';
    QByteArray image(900, ' ');
    int32_t longueur = 900;
    ASSERT_EQ(autre.Appel(0, bloc, image.data(), longueur, chemin.data(), static_cast<int>(chemin.size()), 0),
              0);
    QByteArray code("00012345");
    ASSERT_EQ(autre.Appel(5, bloc, image.data(), longueur, code.data(), 8, 0), 0);
    // The title starts at byte 23 of the stored record. "Autre  " is padded to the seven letters
    // of "Premier", because a shorter text would shift every field after it.
    image.replace(23, 7, QByteArray("Autre  "));
    ASSERT_EQ(autre.Appel(3, bloc, image.data(), longueur, code.data(), 8, 0), 0);

    m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Mon titre"));
    cle = QStringLiteral("00012345");
    // The program still holds the song as it read it, with "Premier", while the file now has
    // "Autre". The update must be refused, leaving the caller's "Mon titre" in the shared record
    // so that no typing is lost.
    BTRieve(0, 3, cle, 0, 22, 1, QStringLiteral("Essai:Ecrit"));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::Conflit);
    EXPECT_EQ(m.Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Mon titre"));
    EXPECT_EQ(TextesLog().filter(QStringLiteral("changed by another station")).size(), 1);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());

    // Read again, the caller's change goes in.
    BTRieve(0, 5, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
    // The new read has replaced the caller's title with the other program's, which is why the
    // change must be written into the record again before the second update.
    EXPECT_EQ(m.Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Autre"));
    m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Mon titre"));
    BTRieve(0, 3, cle, 0, 22, 1, QStringLiteral("Essai:Ecrit"));
    EXPECT_EQ(AppelBTr.Statut, 0);
    // Checked through the other client, so the bytes come from the file and not from the record
    // the test has just filled.
    ASSERT_EQ(autre.Appel(5, bloc, image.data(), longueur, code.data(), 8, 0), 0);
    EXPECT_EQ(image.mid(23, 9), QByteArray("Mon titre"));
}

TEST_F(OuvertureBTr, AMissingFileStopsTheOpeningWithItsPathInTheHistoryAndTheReport) {
    DossierData[0] = Donnees;
    CreeBase(QStringLiteral("1-3"));
    ASSERT_TRUE(QFile::remove(racine.Natif(Donnees + QStringLiteral("FRADB22.bt6"))));
    // Three stations are marked so that the place where the opening stops can be seen. Files are
    // taken in turn, and for each file its stations: 22 opens for station 1, fails for station 2,
    // and neither station 3 nor file 23 is tried.
    MarqueFichiersAOuvrir(0, 1, 3);
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_TRUE(Ouvert(22, 1));
    EXPECT_FALSE(Ouvert(22, 2));
    EXPECT_FALSE(Ouvert(22, 3));
    EXPECT_FALSE(Ouvert(23, 1));
    // A file that failed stays marked, so a later opening can try it again.
    EXPECT_TRUE(FichiersAOuvrir[0][22][2]) << "the mark stays";
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::FichierIntrouvable);
    const QString chemin = Donnees + QStringLiteral("FRADB22.bt6 ");
    // S is the status, OP the operation and K the key number. The path appears twice, and one
    // arg() fills both places since they share the marker %1.
    EXPECT_EQ(HistoriqueAppelsBTr[0][0],
              QStringLiteral("S:12 File:22 (%1) Station:2 OP:00 K:00 [%1]").arg(chemin));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(
        QStringLiteral("Err:12: The MicroKernel cannot find the specified file (%1)").arg(chemin)));
    EXPECT_FALSE(racine.Existe(SystemeBase)) << "a data folder already known is used as it is";

    // A call on the file whose open failed never reaches the record manager.
    const int avant = appels;
    QString cle = QStringLiteral("00012345");
    BTRieve(0, 5, cle, 0, 22, 2, QStringLiteral("Essai:Lit"));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::FichierNonOuvertProgramme);
    EXPECT_EQ(appels, avant);
}

TEST_F(OuvertureBTr, TheAdvertHeadersOpenOnTheirOwnAndAStationWithoutThemGoesOnWithOneLogLine) {
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"), Donnees));
    ASSERT_TRUE(
        EcritureIni(SystemeBase, QStringLiteral("Stations"), QStringLiteral("NB_MAX"), QStringLiteral("2")));
    // File 6 isn't in FichiersUtilisesBase, so the tool has to be asked for it by number.
    CreeBase(QStringLiteral("1-2"), {QStringLiteral("6")});
    ASSERT_TRUE(QFile::remove(racine.Natif(Donnees + QStringLiteral("FRADB06.bt6"))));
    LogActif = true;
    EXPECT_TRUE(OuvreBaseDonnees(0)) << "the advert headers decide nothing of the opening";
    EXPECT_TRUE(Ouvert(6, 1));
    EXPECT_TRUE(FichierOuvertBTr(0, 6, 1));
    EXPECT_FALSE(FichierOuvertBTr(0, 6, 2));
    // Unlike an ordinary missing file, whose mark stays, this one loses its mark. That is why the
    // later opening below makes no call and reports nothing.
    EXPECT_FALSE(FichiersAOuvrir[0][6][2]);
    for (int16_t f : FichiersUtilisesBase)
        EXPECT_TRUE(Ouvert(f, 2)) << f;
    EXPECT_TRUE(Dialogues_().questions.empty()) << "no report box for a file only adverts use";
    const QStringList lignes = TextesLog().filter(QStringLiteral("advert headers"));
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("station 2 (") + Donnees +
                                   QStringLiteral("FRADB06.bt6, status 12)")))
        << lignes[0].toStdString();

    // A later opening of every marked file neither tries it again nor reports it.
    const int avant = appels;
    EXPECT_TRUE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_EQ(appels, avant);
    EXPECT_TRUE(Dialogues_().questions.empty());

    // The header of station 1 serves its calls.
    EnregEnteteSpot& spot = EnteteSpotBTr();
    spot.Vide();
    // The two parts of the key, six and two characters, fill the eight blanks of the key buffer
    // used for the insert.
    spot.Ecrit(EnregEnteteSpot::CleSpotDebut, QStringLiteral("A00001"));
    spot.Ecrit(EnregEnteteSpot::CleSpotFin, QStringLiteral("01"));
    QString cle(8, u' ');
    BTRieve(0, 2, cle, 0, 6, 1, QStringLiteral("Essai:Ecrit"));
    EXPECT_EQ(AppelBTr.Statut, 0);
}

TEST_F(OuvertureBTr, AMissingFirstFileOpensNothing) {
    DossierData[0] = Donnees;
    CreeBase(QStringLiteral("1"));
    ASSERT_TRUE(QFile::remove(racine.Natif(Donnees + QStringLiteral("FRAD000.bt6"))));
    MarqueFichiersAOuvrir(0, 1, 1);
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    // The missing file is noticed before any open is sent, and as file 0 comes first nothing after
    // it is tried.
    EXPECT_EQ(appels, 0);
    for (int16_t f : FichiersUtilisesBase)
        EXPECT_FALSE(Ouvert(f, 1)) << f;
}

TEST_F(OuvertureBTr, AFileThatIsNotTheRecordManagersIsRefused) {
    // The file exists, so the opening gets past the check for a missing file and the refusal comes
    // from the record manager reading its contents.
    racine.EcritFichier(QStringLiteral("C:\\Autre\\FRAD000.bt6"), QByteArray(4096, 'x'));
    MarqueFichiersAOuvrir(0, 1, 1);
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    // The folder passed here is used although DossierData[0] was never set. The stations must
    // still be marked.
    EXPECT_FALSE(BTr_Ouverture(0, 0, QStringLiteral("C:\\Autre\\"), -1));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::PasUnFichierRM);
    // The path appears only between the brackets here, whereas status 12 also gives it after the
    // file number.
    EXPECT_EQ(HistoriqueAppelsBTr[0][0],
              QStringLiteral("S:30 File:00 Station:1 OP:00 K:00 [C:\\Autre\\FRAD000.bt6 ]"));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(QStringLiteral("restauration")));
}

TEST_F(OuvertureBTr, OnlyTheMarkedStationsAndTheChosenFilesAreOpened) {
    DossierData[0] = Donnees;
    CreeBase(QStringLiteral("1-3"));
    MarqueFichiersAOuvrir(0, 2, 3);
    // A negative number picks one file, here 22, where 0 means all of them. The last argument, -1,
    // takes every marked station, so stations 2 and 3 make two calls.
    EXPECT_TRUE(BTr_Ouverture(0, -22, QString(), -1));
    EXPECT_EQ(appels, 2);
    EXPECT_TRUE(Ouvert(22, 2) && Ouvert(22, 3));
    EXPECT_FALSE(Ouvert(0, 2));
    // File 0 can't be chosen as -0, which is the same as "all files"; -999 selects it. With
    // station 2 given, only that station opens although 3 is marked too, and the count goes from
    // two to three.
    EXPECT_TRUE(BTr_Ouverture(0, -999, QString(), 2));
    EXPECT_TRUE(Ouvert(0, 2));
    EXPECT_FALSE(Ouvert(0, 3));
    EXPECT_EQ(appels, 3);
}

TEST_F(OuvertureBTr, AFileWithoutANameInTheTableFailsSilently) {
    // Marked directly in the table, for the one file and station under test.
    FichiersAOuvrir[0][8][1] = true;
    EXPECT_FALSE(BTr_Ouverture(0, -8, QStringLiteral("C:\\Autre\\"), 1));
    // A name is still built from the file's number, but the opening fails without calling the
    // record manager or showing a box.
    EXPECT_EQ(NomsFichiersBase[0][8], QStringLiteral("FRAD008"));
    EXPECT_EQ(appels, 0);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(OuvertureBTr, TheServerFolderOfTheSystemFileAndThisComputersOwnShare) {
    // ON makes the program take the folder from [Repertoires_UNC] instead of [Repertoires].
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("UNC_Actif"), QStringLiteral("REPBTR"),
                            QStringLiteral("ON")));
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("Repertoires_UNC"), QStringLiteral("REPBTR"),
                            QStringLiteral("\\\\%1\\Base\\Data").arg(ComputerName())));
    RemplitInfoVersionSysteme();
    // Replaces this computer's list of shares with a single one, Base, held in D:\Partage. The
    // network path \\<this computer>\Base\Data then becomes D:\Partage\Data\, with the final
    // backslash added.
    DefinitSourcePartages([] {
        PartageReseau p;
        p.Nom = QStringLiteral("Base");
        p.CheminLocal = QStringLiteral("D:\\Partage");
        return QList<PartageReseau>{p};
    });
    racine.CreeDossier(QStringLiteral("D:\\Partage\\Data"));
    // The result is ignored: no file is marked in this test, and only the folder worked out on the
    // way matters.
    BTr_Ouverture(0, 0, QString(), -1);
    EXPECT_EQ(DossierData[0], QStringLiteral("D:\\Partage\\Data\\"));

    // A known folder is used as it is, so it must be cleared for the system file to be read again.
    DossierData[0].clear();
    // The [Repertoires_UNC] value from above is still in place, so the folder found shows which
    // section was read. In lower case, "on" must lead to [Repertoires].
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("UNC_Actif"), QStringLiteral("REPBTR"),
                            QStringLiteral("on")));
    ASSERT_TRUE(EcritureIni(SystemeBase, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"),
                            QStringLiteral("\\\\SERVEUR\\Base\\Data\\")));
    BTr_Ouverture(0, 0, QString(), -1);
    EXPECT_EQ(DossierData[0], QStringLiteral("\\\\SERVEUR\\Base\\Data\\"))
        << "only exactly ON reads the UNC folder";
}

// The base's data folder held on a server: the site's drive map names it in [Catalogues] as the
// settings write it, and every file the program opens there is a table of the tests' server.
class OuvertureSurServeur : public OuvertureBTr {
protected:
    // The base fixture comes first because it makes the temporary root into which Lecteurs.ini is
    // written. Station 1 is already marked here, so the tests of this class don't mark it
    // themselves.
    void SetUp() override {
        OuvertureBTr::SetUp();
        ASSERT_TRUE(ServeurPgPret());
        DeclareCatalogue(ServeurPgEssai::Partage().ConnexionTcp());
        DossierData[0] = Donnees;
        MarqueFichiersAOuvrir(0, 1, 1);
    }
    // The schema's name comes from Donnees and is the same for every test of the class, so tables
    // left behind would be found by the next one. IF EXISTS covers the tests that create none.
    void TearDown() override {
        ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        OuvertureBTr::TearDown();
    }
    // Overwrites the whole of Lecteurs.ini, so a second call replaces the earlier connection. The
    // drive map is kept in memory, and without the reload the program would go on using the old
    // one.
    void DeclareCatalogue(const QString& connexion) {
        racine.EcritFichier(QStringLiteral("Lecteurs.ini"), (QStringLiteral("[Catalogues]\r\n") + Donnees +
                                                             u'=' + connexion + QStringLiteral("\r\n"))
                                                                .toUtf8());
        RechargeCarteLecteurs();
    }
    // Station 1's files, made on the server as the creation tool makes them on disk.
    void CreeBaseSurServeur() {
        for (int16_t f : FichiersUtilisesBase) {
            const FichierBase& entree = ContenuTableFichiersBase()[static_cast<size_t>(f)];
            // The same name as on disk, such as FRADA22.bt6; the drive map turns it into a place
            // on the server.
            const auto natif = CheminNatif(Donnees + NomFichierStation(entree, 1) + QStringLiteral(".bt6"));
            ASSERT_TRUE(natif);
            // Made without the program's entry, so appels is still 0 when a test starts its
            // opening.
            ASSERT_EQ(CreeFichierRM(*natif, DescriptionRM(entree)), 0) << f;
        }
    }
    // The double quotes are part of the text, so it can go straight into an SQL statement before a
    // table name.
    const std::string schema = "\"" + SchemaServeurRM(Donnees).toStdString() + "\"";
};

TEST_F(OuvertureSurServeur, TheBasesFilesOpenFromTheServerAndServeTheirCalls) {
    CreeBaseSurServeur();
    EXPECT_FALSE(racine.Existe(Donnees + QStringLiteral("FRADA22.bt6"))) << "nothing on this machine's disk";
    ASSERT_TRUE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_EQ(appels, static_cast<int>(std::size(FichiersUtilisesBase)));
    EcritMorceau(1);
    EnregMorceau& m = MorceauBTr();
    m.Vide();
    QString cle = QStringLiteral("ÜBER ALLES          ");
    BTRieve(0, 5, cle, 5, 22, 1, QStringLiteral("Essai:Lit"));
    ASSERT_EQ(AppelBTr.Statut, 0);
    EXPECT_EQ(m.Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Über alles"));
    // Another program reads it from the server's table.
    ConnexionPgEssai autre(ServeurPgEssai::Partage().ConnexionSocket());
    // Tables carry the file's name in lower case. The bytes in k0 are the ASCII codes of the song
    // code: 30 30 30 31 32 33 34 35 is "00012345".
    EXPECT_EQ(
        autre.Valeur("SELECT count(*) FROM " + schema + ".\"frada22.bt6\" WHERE k0 = '\\x3030303132333435'"),
        "1");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(OuvertureSurServeur, AFileMissingOnTheServerIsFoundMissingByTheProgramsOwnCheck) {
    CreeBaseSurServeur();
    ConnexionPgEssai autre(ServeurPgEssai::Partage().ConnexionSocket());
    // Both the table and its row in rm_file are removed, so that nothing on the server still names
    // the file. An empty text from Execute means success.
    ASSERT_EQ(autre.Execute("DROP TABLE " + schema + ".\"frada22.bt6\"; DELETE FROM " + schema +
                            ".rm_file WHERE name = 'frada22.bt6'"),
              "");
    // A file of that name on this machine's disk is not the server's.
    racine.EcritFichier(Donnees + QStringLiteral("FRADA22.bt6"), QByteArray(4096, 'x'));
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_TRUE(Ouvert(21, 1));
    EXPECT_FALSE(Ouvert(22, 1));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::FichierIntrouvable);
    const QString chemin = Donnees + QStringLiteral("FRADA22.bt6 ");
    EXPECT_EQ(HistoriqueAppelsBTr[0][0],
              QStringLiteral("S:12 File:22 (%1) Station:1 OP:00 K:00 [%1]").arg(chemin));
    EXPECT_EQ(appels, 3) << "files 0, 20 and 21 opened; 22 never reached the record manager";
}

TEST_F(OuvertureSurServeur, AServerThatCannotBeReachedShowsTheConnectionBox) {
    // Replaces the working connection set by SetUp with a port on which no server is expected to
    // answer.
    DeclareCatalogue(QStringLiteral("host=127.0.0.1 port=1 dbname=base user=studio"));
    // The mouse moved ten seconds ago, so someone counts as present and the program shows the box.
    // After a long absence, a network failure restarts the computer instead.
    TickDernierMouvementSouris = GetTickCount64() - 10000;
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_EQ(AppelBTr.Statut, StatutRM::ServeurInjoignable);
    EXPECT_EQ(appels, 0) << "the existence check answers for the server";
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(
        QStringLiteral("Le programme a rencontré un problème de connexion au serveur.")));
}

// A wrong password in the password file is a setting to mend: an unattended station shows the box
// with access denied rather than restart the computer, and its log and incidents say why.
TEST_F(OuvertureSurServeur, AWrongPasswordShowsAccessDeniedWithTheServersReasonAndNoRestart) {
    LogActif = true;
    // Done while the connection declared by SetUp still works; the wrong password is declared only
    // afterwards.
    CreeBaseSurServeur();
    const QString motDePasse = racine.Natif(QStringLiteral("C:\\pgpass"));
    QFile f(motDePasse);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The PostgreSQL password file format is host:port:database:user:password, with * standing for
    // any database.
    f.write(
        QStringLiteral("127.0.0.1:%1:*:essai:mot-faux-8Kd\n").arg(ServeurPgEssai::Partage().Port()).toUtf8());
    f.close();
    // On Unix systems the PostgreSQL client library ignores a password file that others can read.
    // The login would then fail for lack of a password, and the server's reason checked below
    // would be different.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    DeclareCatalogue(ServeurPgEssai::Partage().ConnexionTcp() + QStringLiteral(" passfile=") + motDePasse);
    // No one at the station for six minutes: a network status would restart the computer.
    TickDernierMouvementSouris = GetTickCount64() - 360000;
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_EQ(AppelBTr.Statut, StatutRM::AccesRefuse);
    EXPECT_EQ(Processus_().redemarrages, 0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(
        QStringLiteral("46: Access to the requested file is denied")))
        << Dialogues_().questions[0].texte.toStdString();
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Reboot")).isEmpty());
    const QString raison = QStringLiteral("password authentication failed for user \"essai\"");
    // The server's reason must appear once in the log and once in the incidents, and the password
    // itself never in the log.
    EXPECT_EQ(TextesLogAvec(raison).size(), 1) << TextesLog().join(u'\n').toStdString();
    EXPECT_EQ(TextesIncidents().filter(raison).size(), 1);
    EXPECT_FALSE(TextesLog().join(u'\n').contains(QStringLiteral("mot-faux-8Kd")));
}

TEST_F(OuvertureSurServeur, TheLogSaysWhichServerHoldsTheFolder) {
    LogActif = true;
    DeclareCatalogue(ServeurPgEssai::Partage().ConnexionTcp());
    // Asking for a native path is enough to have the map read and its line logged; no file is
    // created or opened in this test.
    ASSERT_TRUE(CheminNatif(Donnees + QStringLiteral("FRADA22.bt6"))); // the map is read on first use
    const QStringList lignes = TextesLog().filter(QStringLiteral("[Catalogues]"));
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join(u'\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(Donnees +
                                   QStringLiteral(": the folder's files are held on the catalogue server (")))
        << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("host=127.0.0.1"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].endsWith(QStringLiteral("), schema ") + SchemaServeurRM(Donnees)))
        << lignes[0].toStdString();
}

// The base's SQLite files lying in the folder (the copy left by an older copy onto the server) are
// never read: the studio would run on an old catalogue and write where no other studio reads.
TEST_F(OuvertureSurServeur, ACatalogueLineWithAPasswordIsRefusedAndNoFileOfTheFolderOpensFromTheDisk) {
    LogActif = true;
    // The files really are on the disk and could be opened, which the end of the test proves.
    // Their staying closed is therefore due to the refused line alone.
    CreeBase(QStringLiteral("1"));
    ASSERT_TRUE(racine.Existe(Donnees + QStringLiteral("FRADA22.bt6")));
    DeclareCatalogue(ServeurPgEssai::Partage().ConnexionTcp() + QStringLiteral(" password=s3cret"));
    TickDernierMouvementSouris = GetTickCount64() - 10000;
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_EQ(AppelBTr.Statut, StatutRM::AccesRefuse);
    EXPECT_EQ(appels, 0) << "no record-manager call on the folder's files";
    EXPECT_FALSE(Ouvert(0, 1));
    // The box the operator sees, with the status of access denied.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(
        QStringLiteral("46: Access to the requested file is denied")))
        << Dialogues_().questions[0].texte.toStdString();
    const QStringList lignes = TextesLog().filter(QStringLiteral("[Catalogues]"));
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join(u'\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(Donnees)) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("password file"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("opened neither on a server nor from this machine's disk")))
        << lignes[0].toStdString();
    EXPECT_EQ(TextesLog().filter(QStringLiteral("opened nowhere")).size(), 1)
        << TextesLog().join(u'\n').toStdString();
    EXPECT_FALSE(TextesLog().join(u'\n').contains(QStringLiteral("s3cret")));
    // The line taken out of Lecteurs.ini, the folder is on the disk again.
    racine.EcritFichier(QStringLiteral("Lecteurs.ini"), QByteArray());
    RechargeCarteLecteurs();
    EXPECT_TRUE(BTr_Ouverture(0, 0, QString(), -1));
    EXPECT_TRUE(Ouvert(22, 1));
}

// The base's opening met its server away: the files not opened are opened at a call once the server
// answers again, tried once every five seconds at most and never with a box, the call answering as it
// did meanwhile.
TEST_F(OuvertureBTr, AnOpeningThatMetItsServerAwayIsMadeAtALaterCallOnceItAnswers) {
    OuvertureRefusee(StatutRM::ServeurInjoignable);
    EXPECT_EQ(OuvertureEnAttenteBTr[0], StatutRM::ServeurInjoignable);
    EXPECT_EQ(ouvertures, 1) << "the first failure stops it";
    // Reads a song that doesn't exist. "Key not found" therefore proves that the record manager
    // answered, while "not open" means the call never got that far. The key is made afresh for
    // each call.
    const auto lit = [] {
        QString cle = QStringLiteral("00012345");
        BTRieve(0, 5, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
        return AppelBTr.Statut;
    };
    // Still away: the open is tried again at the first call, then not before five seconds. The call
    // answers as it did, its "not open" message shown once.
    EXPECT_EQ(lit(), StatutBTr::FichierNonOuvertProgramme);
    // One open from the base's opening and one from the attempt this call made; both stopped at
    // the first file.
    EXPECT_EQ(ouvertures, 2);
    // Taken after the first call, whose "not open" message may have added a box. From here on the
    // number must not change.
    const qsizetype boites = Dialogues_().questions.size();
    EXPECT_EQ(lit(), StatutBTr::FichierNonOuvertProgramme);
    // The test's clock moves only by hand: 4999 ms is one short of the five seconds, and the
    // single millisecond added further down completes them.
    Horloge_().Avance(4999);
    EXPECT_EQ(lit(), StatutBTr::FichierNonOuvertProgramme);
    EXPECT_EQ(ouvertures, 2);
    EXPECT_EQ(Dialogues_().questions.size(), boites) << "no box for the late attempts";
    // Back: the call that comes next opens every file and is answered.
    ouvertureRefusee = 0;
    Horloge_().Avance(1);
    EXPECT_EQ(lit(), StatutBTr::CleIntrouvable);
    for (int16_t f : FichiersUtilisesBase)
        EXPECT_TRUE(Ouvert(f, 1)) << f;
    // 0 means that no opening is waiting any more, so later calls go straight to their file.
    EXPECT_EQ(OuvertureEnAttenteBTr[0], 0);
    EXPECT_EQ(OuverturesDiffereesBTr[0], 1u);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("the files of the base that were not open are open now")).size(),
              1);
    EXPECT_EQ(Dialogues_().questions.size(), boites);
    const int apres = ouvertures;
    EXPECT_EQ(lit(), StatutBTr::CleIntrouvable);
    EXPECT_EQ(ouvertures, apres);
}

// A late attempt that the server answers but a file refuses for a reason of its own (missing there):
// said once, and not tried again; a failure that only a server away or a refused login causes waits.
TEST_F(OuvertureBTr, ALateOpeningRefusedForAnotherReasonIsSaidOnceAndNotTriedAgain) {
    OuvertureRefusee(StatutRM::AccesRefuse);
    EXPECT_EQ(OuvertureEnAttenteBTr[0], StatutRM::AccesRefuse) << "a refused login waits too";
    // The server now answers, but file 22 is gone: the late attempt meets status 12, which waiting
    // wouldn't cure.
    ouvertureRefusee = 0;
    ASSERT_TRUE(QFile::remove(racine.Natif(Donnees + QStringLiteral("FRADA22.bt6"))));
    QString cle = QStringLiteral("00012345");
    // A call on any file of the base starts the late attempt for all those not open. Files are
    // taken in order, so 20 is open and can answer before the attempt stops at 22.
    BTRieve(0, 5, cle, 0, 20, 1, QStringLiteral("Essai:Lit"));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::CleIntrouvable) << "file 20 opened before the missing one";
    EXPECT_FALSE(Ouvert(22, 1));
    // Cleared although file 22 is still closed, which is what keeps later calls from trying again.
    EXPECT_EQ(OuvertureEnAttenteBTr[0], 0);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("could still not be opened (status 12)")).size(), 1);
    // Ten seconds is well past the five-second wait, so the unchanged count shows the attempt was
    // given up and not merely put off.
    Horloge_().Avance(10000);
    const int avant = ouvertures;
    BTRieve(0, 5, cle, 0, 22, 1, QStringLiteral("Essai:Lit"));
    EXPECT_EQ(AppelBTr.Statut, StatutBTr::FichierNonOuvertProgramme);
    EXPECT_EQ(ouvertures, avant);
}

} // namespace
