// The whole program on the demo station whose catalogue the demo tool laid on the tests' PostgreSQL
// server: the program's start with its installers, the wall loaded from the server's bank, a song list
// listed, a song saved by the song editor's save and read back by another program from the server's
// table with plain SQL, as a planning program reads the catalogue; a restart of the server between two
// listings. A cart's broadcast recorded whatever the link to the server does in the middle of the write:
// its session ended while the write waits, or the link cut while COMMIT's answer is awaited.

#include "carts/banque_base.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/installation_editeurs.h"
#include "editors/numerotation.h"
#include "editors/sauvegarde_morceau.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"
#include "song_lists/installation_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "state_machine/machine_etats.h"
#include "station_demo.h"
#include "support/coupure_verrou.h"
#include "support/doublures.h"
#include "support/journaux_test.h"
#include "support/lignes_log.h"
#include "support/relais_pg.h"
#include "support/serveur_pg.h"
#include "wall/etat_mur.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <chrono>
#include <thread>

namespace {

class StationSurServeur : public ChargementStationTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        optionsDemo << QStringLiteral("--catalogue-serveur") << ServeurPgEssai::Partage().ConnexionTcp();
        optionsDemo.removeAll(QStringLiteral("--sans-banque"));
        ChargementStationTest::SetUp();
    }
    void TearDown() override {
        ChargementStationTest::TearDown();
        ConnexionPgEssai(ServeurPgEssai::Instance().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }
    // The songs the song list shows after a double click on the category of that label.
    QStringList Liste(const QString& categorie) {
        ControleCombo& combo = PanneauDesListes()->ComboNature;
        for (int i = 0; i < combo.NbItems(); ++i)
            if (combo.ItemData(i) == 1) {
                // A position already chosen runs the change all the same, as the operator's click does.
                if (combo.ListIndex() == i) Listes::ComboNature_Click();
                combo.DefinitListIndex(i);
            }
        QTreeWidget* sources = PanneauDesListes()->ListViewNature;
        for (int i = 0; i < sources->topLevelItemCount(); ++i)
            if (sources->topLevelItem(i)->text(0) == categorie)
                sources->setCurrentItem(sources->topLevelItem(i));
        Listes::ListViewNature_DblClick(0);
        const ModeleListeMorceaux& m = PanneauDesListes()->Liste(0).Modele();
        QStringList lignes;
        for (int l = 0; l < m.NbLignes(); ++l)
            lignes << m.Texte(l, Listes::ColMorceau::Id) + u' ' + m.Texte(l, Listes::ColMorceau::Titre);
        return lignes;
    }

    const std::string schema = "\"" + SchemaServeurRM(StationDemo::DossierDonnees).toStdString() + "\"";
};

TEST_F(StationSurServeur, TheWallLoadsASongListIsListedAndASavedSongIsReadBackByAnotherProgram) {
    EXPECT_TRUE(QDir(racine.Natif(StationDemo::DossierDonnees)).entryList(QDir::Files).isEmpty())
        << "no database file on this machine's disk";
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    // The wall: the first bank the demo tool stored on the server.
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed(), "00010001");
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(8), ColCart::Morceau).trimmed(), "JIN00001");
    EXPECT_EQ(Liste(QStringLiteral("Musique")), (QStringList{"00010001 Musique 1", "00010002 Musique 2"}));

    // A new song, numbered and saved as the song editor saves it.
    NouveauMorceauSaisi s;
    s.nature = 0;
    s.code = DetermineNouveauCodeMorceau(0);
    s.titre = QStringLiteral("Enregistré au serveur");
    s.categorie = QStringLiteral("00001");
    s.codeArtiste = QStringLiteral("AR001");
    ASSERT_EQ(s.code, QStringLiteral("00010003"));
    ASSERT_TRUE(EcritNouveauMorceau(s, QDate(2026, 12, 19)));
    EXPECT_EQ(Liste(QStringLiteral("Musique")),
              (QStringList{"00010003 Enregistré au serveur", "00010001 Musique 1", "00010002 Musique 2"}))
        << "by title";

    // Another program on the server: the record's image by its code, the title at bytes 24 to 63 in
    // the station's code page.
    ConnexionPgEssai planning(ServeurPgEssai::Partage().ConnexionTcp());
    ASSERT_TRUE(planning.Connectee());
    for (const char* table : {"frada22.bt6", "fradb22.bt6"})
        EXPECT_EQ(planning.Valeur("SELECT convert_from(substring(img from 24 for 21), 'WIN1252') FROM " +
                                  schema + ".\"" + table + "\" WHERE k0 = convert_to('00010003', 'WIN1252')"),
                  "Enregistré au serveur")
            << table << ": written into every station of the base";
}

// Another studio wrote every file of the base (their change notices); the program's event loop turns
// until the notices have reached it: a song it had read is read from the server again.
void EcritureAutreStudio(const std::string& schema) {
    ConnexionPgEssai autre(ServeurPgEssai::Partage().ConnexionTcp());
    ASSERT_TRUE(autre.Connectee());
    autre.Valeur("SELECT count(pg_notify('" + SchemaServeurRM(StationDemo::DossierDonnees).toStdString() +
                 "', name)) FROM " + schema + ".rm_file");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        QCoreApplication::processEvents();
        TermineLecturesRM();
        const uint64_t avant = AllersRetoursServeurRM();
        QString cle = QStringLiteral("00010001");
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, NoStationBase[0], {});
        ASSERT_EQ(AppelBTr.Statut, 0);
        if (AllersRetoursServeurRM() > avant) return;
        ASSERT_LT(std::chrono::steady_clock::now(), limite) << "no change notice came";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(StationSurServeur, ABankSwitchAfterAnotherStudiosWriteReadsItsCartsTogetherNotOneByOne) {
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    ASSERT_EQ(fenetre->ComboBanque().ListIndex(), 0);
    fenetre->ComboBanque().DefinitListIndex(1);
    EXPECT_TRUE(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed().isEmpty());
    EcritureAutreStudio(schema);
    if (HasFatalFailure()) return;
    const uint64_t avant = AllersRetoursServeurRM();
    fenetre->ComboBanque().DefinitListIndex(0);
    // The bank's eight carts are back, read by a round trip for the bank's entries and one for all the
    // carts' songs, sound records and cue pointers (a cart at a time took a round trip each).
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed(), "00010001");
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(8), ColCart::Morceau).trimmed(), "JIN00001");
    EXPECT_LE(AllersRetoursServeurRM() - avant, 2u);
}

TEST_F(StationSurServeur, AFullBankAfterAnotherStudiosWriteReadsItsEntriesByOneRoundTrip) {
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    // The second bank holds a cart at each of its 32 positions (the demo's two songs of each nature):
    // more entries than a search reads ahead when nothing says how many will follow.
    for (int colonne = 0; colonne < 4; ++colonne)
        for (int ligne = 0; ligne < 8; ++ligne) {
            EnregCleMorceau& e = CleMorceauBTr();
            e.Vide();
            e.Ecrit(EnregCleMorceau::TypeCle, CleStationBanque());
            e.Ecrit(EnregCleMorceau::SousCle, CleCartoucheBanque(1, ligne, colonne));
            e.Ecrit(EnregCleMorceau::CodeMorceau, StationDemo::CodeMorceau(colonne, ligne % 2 + 1));
            e.Ecrit(EnregCleMorceau::OptionsCartouche,
                    QStringLiteral("00000+00.00") + QString(19, u' ') + u'0');
            QString cle(18, u' ');
            BTRieve(0, OperationBTr::Insertion, cle, 0, 29, NoStationBase[0], {});
            ASSERT_EQ(AppelBTr.Statut, 0);
        }
    EcritureAutreStudio(schema);
    if (HasFatalFailure()) return;
    const uint64_t avant = AllersRetoursServeurRM();
    fenetre->ComboBanque().DefinitListIndex(1);
    int chargees = 0;
    for (int c = 0; c < TableurCartouches::NombreCartouches; ++c)
        if (!Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Morceau).trimmed().isEmpty())
            ++chargees;
    EXPECT_EQ(chargees, 32);
    // The entries by one round trip (a search's own read ahead took two), the carts by another.
    EXPECT_LE(AllersRetoursServeurRM() - avant, 2u);
}

// A category listed again after another studio retitled one of its songs: the listing, whose walk is
// told to the record manager before the list empties, shows the song as it now stands, by a round trip
// for the songs and one for their sound records.
TEST_F(StationSurServeur, ACategoryListedAgainAfterAnotherStudiosWriteShowsItAsItNowStands) {
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    ASSERT_EQ(Liste(QStringLiteral("Musique")), (QStringList{"00010001 Musique 1", "00010002 Musique 2"}));
    ConnexionPgEssai planning(ServeurPgEssai::Partage().ConnexionTcp());
    ASSERT_TRUE(planning.Connectee());
    ASSERT_EQ(
        planning.Execute(
            "UPDATE " + schema +
            ".\"frada22.bt6\" SET img = overlay(img placing convert_to(rpad('Retitrée', 40), 'WIN1252') "
            "from 24 for 40) WHERE k0 = convert_to('00010002', 'WIN1252')"),
        "");
    EcritureAutreStudio(schema);
    if (HasFatalFailure()) return;
    const uint64_t avant = AllersRetoursServeurRM();
    EXPECT_EQ(Liste(QStringLiteral("Musique")), (QStringList{"00010001 Musique 1", "00010002 Retitrée"}));
    EXPECT_LE(AllersRetoursServeurRM() - avant, 2u);
}

TEST_F(StationSurServeur, AServerRestartedBetweenTwoListingsOfASongListShowsNoBox) {
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    const QStringList avant = Liste(QStringLiteral("Musique"));
    ASSERT_EQ(avant, (QStringList{"00010001 Musique 1", "00010002 Musique 2"}));
    QCoreApplication::processEvents();
    // What the log takes from the restart on: an earlier test of this process that stopped the server
    // may have left its own outage's lines in the start's log.
    LignesSuivies apres;
    ASSERT_TRUE(ServeurPgEssai::Partage().RedemarreRapide());
    QCoreApplication::processEvents();
    const qsizetype boites = Dialogues_().questions.size();
    EXPECT_EQ(Liste(QStringLiteral("Musique")), avant);
    EXPECT_EQ(Dialogues_().questions.size(), boites) << "no box";
    const QStringList lignes = apres.Prend();
    EXPECT_TRUE(lignes.filter(QStringLiteral("Err:")).filter(QStringLiteral("Network Pervasive")).isEmpty());
    EXPECT_TRUE(TextesIncidents().filter(QStringLiteral("Box not waited for")).isEmpty());
    EXPECT_EQ(lignes.filter(QStringLiteral("is reachable again")).size(), 1)
        << lignes.join(u'\n').toStdString();
}

// A wrong password in the password file that the station's line names: the server's reason is in the
// station's log and incidents from the start's first look at the base, the box says access denied
// and nothing asks for a restart of the computer.
TEST_F(StationSurServeur, AWrongPasswordAtTheStartSaysTheServersReasonInTheLog) {
    const QString motDePasse = racine.Natif(QStringLiteral("C:\\pgpass-faux"));
    racine.EcritFichier(
        QStringLiteral("C:\\pgpass-faux"),
        QStringLiteral("127.0.0.1:%1:*:essai:mot-faux-4Tr\n").arg(ServeurPgEssai::Partage().Port()).toUtf8());
    ASSERT_TRUE(QFile::setPermissions(motDePasse, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString connexion = ServeurPgEssai::Partage().ConnexionTcp();
    QString lecteurs = QString::fromUtf8(racine.LitFichier(QStringLiteral("Lecteurs.ini")));
    ASSERT_TRUE(lecteurs.contains(connexion));
    racine.EcritFichier(
        QStringLiteral("Lecteurs.ini"),
        lecteurs.replace(connexion, connexion + QStringLiteral(" passfile=") + motDePasse).toUtf8());
    // As at a program's start: the record manager's messages not yet sent anywhere but standard error.
    InstalleJournalRM(nullptr);
    RechargeCarteLecteurs();
    TickDernierMouvementSouris = GetTickCount64() - 360000;
    Dialogues_().reponsesMsg.assign(20, ReponseMsg::Ignorer);
    const auto sousSystemes = InstalleSousSystemes();
    Charge();
    // The day's log: what its file holds, then what still waits in the buffer.
    AttendEcrituresLog();
    QString journal;
    const QDir dossierLog(racine.Natif(DossierLog));
    for (const QString& nom : dossierLog.entryList({QStringLiteral("*.Log")}, QDir::Files))
        journal += QString::fromLatin1(racine.LitFichier(DossierLog + nom));
    journal += TextesLog().join(u'\n');
    const QString raison = QStringLiteral("password authentication failed for user \"essai\"");
    EXPECT_TRUE(journal.contains(QStringLiteral("refused this station's login"))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(raison));
    EXPECT_FALSE(TextesIncidents().filter(raison).isEmpty());
    EXPECT_FALSE(journal.contains(QStringLiteral("mot-faux-4Tr")));
    EXPECT_FALSE(journal.contains(QStringLiteral("Reboot")));
    EXPECT_EQ(Processus_().redemarrages, 0);
    // Met by the start, where no one may be there to answer: the box is left on the screen, and said
    // in the incidents, without waiting.
    const QStringList boites = TextesIncidents().filter(QStringLiteral("Box not waited for"));
    ASSERT_FALSE(boites.isEmpty()) << TextesIncidents().join(u'\n').toStdString();
    EXPECT_TRUE(boites[0].contains(QStringLiteral("46: Access to the requested file is denied")))
        << boites[0].toStdString();
}

// The demo station with its sounds and its bank on the tests' server, A1 (a song) playing on pipe 0.
class DiffusionSurServeur : public StationA1EnJeuTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        optionsDemo << QStringLiteral("--catalogue-serveur") << ServeurPgEssai::Partage().ConnexionTcp();
        StationA1EnJeuTest::SetUp();
    }
    void TearDown() override {
        FixeDelaiOccupationRM(100);
        StationA1EnJeuTest::TearDown();
        ConnexionPgEssai(ServeurPgEssai::Instance().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }
    std::string Table(const char* nom) const { return schema + ".\"" + nom + "\""; }
    // Another program's reading of station A's broadcast records of A1's song, and of the song's
    // record's version (one more at each write of it).
    std::string Diffusions() const {
        return ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
            .Valeur("SELECT count(*) FROM " + Table("frada28.bt6") + " WHERE k1 = convert_to('" + code +
                    "', 'WIN1252')");
    }
    std::string VersionMorceau() const {
        return ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
            .Valeur("SELECT ver FROM " + Table("frada22.bt6") + " WHERE k0 = convert_to('" + code +
                    "', 'WIN1252')");
    }
    // The operator's stop of A1, which records its broadcast.
    static void ArreteA1() {
        ASSERT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Etat), QStringLiteral("3"));
        Voisin<MachineEtats>().ClickBtnPlayJaune(0);
        ASSERT_NE(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Etat), QStringLiteral("3"));
    }
    // Nothing the operator or an advertiser would miss: every broadcast said, no write reported cut.
    void SansPerte(int diffusions) {
        const QStringList lignes = LignesJournal();
        EXPECT_EQ(lignes.filter(QStringLiteral("Historization: Timing:")).size(), diffusions)
            << lignes.join(u'\n').toStdString();
        EXPECT_TRUE(lignes.filter(QStringLiteral("Err: 3110")).isEmpty()) << lignes.join(u'\n').toStdString();
        EXPECT_TRUE(lignes.filter(QStringLiteral("Network Pervasive")).isEmpty());
        EXPECT_TRUE(Dialogues_().questions.isEmpty());
    }

    const std::string schema = "\"" + SchemaServeurRM(StationDemo::DossierDonnees).toStdString() + "\"";
    const std::string code = StationDemo::CodeMorceau(0, 1).toStdString();
};

// Another program holds the broadcast file's lock, so that the station's write of the record waits;
// the write's session is ended meanwhile, three times in a row: each broadcast is there once.
TEST_F(DiffusionSurServeur, ABroadcastWriteWhoseSessionEndsWhileItWaitsIsRecordedOnce) {
    DemarreAvecA1EnJeu();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed(),
              QString::fromStdString(code));
    // The write waits for the lock rather than answer "busy": its session is ended under it.
    FixeDelaiOccupationRM(120000);
    for (int fois = 1; fois <= 3; ++fois) {
        SCOPED_TRACE(fois);
        if (fois > 1) {
            Horloge_().Avance(1000);
            Voisin<MachineEtats>().ClickBtnPlayGris(0);
            horloge.advanceMs(300);
            QApplication::processEvents();
        }
        CoupureSousVerrou coupure(Table("frada28.bt6"), TermineSessionPg, "SHARE");
        ASSERT_TRUE(coupure.Verrouille());
        ArreteA1();
        ASSERT_TRUE(coupure.Attend()) << "the record's write never waited for the lock";
    }
    EXPECT_EQ(Diffusions(), "3");
    SansPerte(3);
}

// The link cut at the record's COMMIT: after the server kept it (the answer lost), or before the COMMIT
// reached the server (rolled back). The station asks the server what became of it: the record is there
// once, never twice, and the song's record written once after it.
class DiffusionCommitPerdu : public DiffusionSurServeur,
                             public ::testing::WithParamInterface<RelaisPgEssai::Coupure> {};

TEST_P(DiffusionCommitPerdu, TheBroadcastIsRecordedOnceNeverTwice) {
    RelaisPgEssai relais;
    ASSERT_TRUE(relais.Pret());
    const QString chaine = ServeurPgEssai::Partage().ConnexionTcp();
    QString lecteurs = QString::fromUtf8(racine.LitFichier(QStringLiteral("Lecteurs.ini")));
    ASSERT_TRUE(lecteurs.contains(chaine));
    racine.EcritFichier(QStringLiteral("Lecteurs.ini"),
                        lecteurs.replace(chaine, relais.Connexion()).toUtf8());
    RechargeCarteLecteurs();
    DemarreAvecA1EnJeu();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Diffusions(), "0");
    const int version = std::stoi(VersionMorceau());
    relais.Arme(GetParam());
    ArreteA1();
    EXPECT_EQ(relais.Coupures(), 1);
    EXPECT_EQ(Diffusions(), "1");
    EXPECT_EQ(VersionMorceau(), std::to_string(version + 1)) << "the song's count written once";
    SansPerte(1);
}

INSTANTIATE_TEST_SUITE_P(Coupures, DiffusionCommitPerdu,
                         ::testing::Values(RelaisPgEssai::Coupure::ApresCommit,
                                           RelaisPgEssai::Coupure::AvantCommit),
                         [](const auto& info) {
                             return info.param == RelaisPgEssai::Coupure::ApresCommit
                                        ? "AfterTheServerKeptIt"
                                        : "BeforeItReachedTheServer";
                         });

} // namespace
