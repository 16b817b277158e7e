// The FTP window opened on a settings row, the import of one remote file, and the unattended download
// with its attempts on the program's clock and its size check, against a real server.

#include "foundation/cession.h"
#include "foundation/fenetres.h"
#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/telechargement_ftp.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The trailing backslash lets a test append a file name directly, while racine.Natif turns the
// result into the real path wherever Qt's own file classes are used.
const QString DossierImport = QStringLiteral("C:\\Recu\\Download\\");

// Fixture for imports that write into a download folder under the test root. DossierDownload[0] is
// pointed there before each test, so a test only needs a ServeurFTP and a call to the window or to
// DownloadFTP. The import window is shared through FrmSetupFTPUploadChargee, so a test that checks
// unloading calls Decharge first and then expects null.
class ImportFTP : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu\\Download");
        DossierDownload[0] = DossierImport;
    }
    // The order matters: the heartbeat goes first so its callback cannot run during the teardown,
    // then the window is unloaded and its deferred deletion carried out, and the base fixture is
    // taken down last.
    void TearDown() override {
        RetireBattement();
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One test registers a main window that is local to its body and already destroyed at this
        // point, so the registration must not outlive it.
        DefinitFenetrePrincipale(nullptr);
        TestFTP::TearDown();
    }
    // Deferred deletions are sent explicitly because, with no event loop running, processEvents
    // alone does not carry out what deleteLater has queued.
    static void Decharge() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Listening without naming a port makes the system pick a free one. The number is read while
    // the socket is open, and the socket closes when ferme is destroyed on return, so a later
    // connection finds no listener.
    static QString PortFerme() {
        QTcpServer ferme;
        ferme.listen(QHostAddress::LocalHost);
        return QString::number(ferme.serverPort());
    }
    // Hidden files are included so that a stray dot file would show up too, and sorting by name
    // lets tests compare against a literal list.
    QStringList Telecharges() const {
        return QDir(racine.Natif(DossierImport)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Everything is fixed except the file and the retry flag. The password is the literal
    // "secret", the word the log checks search for.
    bool Download(const ServeurFTP& s, const QString& fichier, const QString& retry = "N") {
        return DownloadFTP("127.0.0.1", s.TextePort(), "station", "secret", "O", "/", fichier, retry);
    }
};

} // namespace

TEST_F(ImportFTP, TheRowsButtonOpensTheWindowOnTheRowWithoutConnecting) {
    FrmSetup& s = ::Setup();
    s.TexteFTPServeur[2].DefinitTexte("127.0.0.1");
    s.TexteFTPNoPort[2].DefinitTexte("2121");
    s.TexteFTPUser[2].DefinitTexte("station");
    s.TexteFTPPW[2].DefinitTexte("secret");
    s.ComboFTPCnx[2].DefinitListIndex(1);
    s.TexteFTPDossier[2].DefinitTexte("/Pubs");
    // Not installed: the settings window only logs.
    s.CommandFTPUpload_Click(2);
    // The click made before InstalleFTP must leave no window; after that call, the same row's
    // button opens one.
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    InstalleFTP();
    // The page's "..." button of row 2, beside the frame whose columns end with "Connexion", "Dossier".
    std::unique_ptr<QWidget> page(PageAction(s));
    // The button is looked up by object name, whose suffix is the row index, so renaming the
    // widget breaks this lookup.
    auto* bouton = page->findChild<QPushButton*>("CommandFTPUpload_2");
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->text(), "...");
    QStringList etiquettes;
    for (const QLabel* l : page->findChildren<QLabel*>())
        etiquettes << l->text();
    EXPECT_TRUE(etiquettes.contains("Connexion"));
    bouton->click();
    FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->TxtServer->text(), "127.0.0.1");
    EXPECT_EQ(f->TexteNoPort->text(), "2121");
    EXPECT_EQ(f->TxtUser->text(), "station");
    EXPECT_EQ(f->TxtPassword->text(), "secret");
    EXPECT_TRUE(f->OptionCnx[1]->isChecked());
    EXPECT_EQ(f->TextDossierFTP->text(), "/Pubs");
    EXPECT_EQ(f->TextFichierFTP->text(), "");
    // Opened from the settings button, the window carries -1 here, and LabelOrigine carries the
    // row. FTPConnect(0, false, 5) further down shows the mapping: its first argument lands in
    // LabelOrigine and its last in LabelNocartouche.
    EXPECT_EQ(f->LabelNocartouche->text(), "-1");
    EXPECT_EQ(f->LabelOrigine->text(), "2");
    EXPECT_FALSE(f->PvTFTP->IsOpenConnection());
    // Opened again on another row while open: its fields, mode and labels are overwritten.
    s.ComboFTPCnx[0].DefinitListIndex(-1);
    FTPConnect(0, false, 5);
    EXPECT_EQ(FrmSetupFTPUploadChargee(), f);
    EXPECT_TRUE(f->TxtServer->text().isEmpty());
    EXPECT_TRUE(f->OptionCnx[0]->isChecked());
    EXPECT_EQ(f->LabelNocartouche->text(), "5");
    EXPECT_EQ(f->LabelOrigine->text(), "0");
}

TEST_F(ImportFTP, TransfertVersCartoucheDownloadsTheFileAndUnloadsTheWindow) {
    ServeurFTP serveur;
    serveur.EcritFichier("news.mp3", QByteArray(3000, 'n'));
    // This name ends with the requested one, so a loose match would fetch it as well; the local
    // copy with different content would then be overwritten and reveal it.
    serveur.EcritFichier("old_news.mp3", QByteArray(10, 'o'));
    racine.EcritFichier(DossierImport + "old_news.mp3", "local");
    FrmSetupFTPUpload& f = ChargeFrmSetupFTPUpload();
    f.TxtServer->setText("127.0.0.1");
    f.TexteNoPort->setText(serveur.TextePort());
    f.TxtUser->setText("station");
    f.TxtPassword->setText("secret");
    f.TextFichierFTP->setText("news.mp3");
    ListeLog().Vide();
    EXPECT_TRUE(f.TransfertVersCartouche(-1, "news.mp3"));
    const QString connexion = "127.0.0.1 |Port: " + serveur.TextePort() + " |User: station";
    EXPECT_TRUE(TextesLog().contains("Open FTP connection for Server: " + connexion));
    EXPECT_TRUE(TextesLog().contains("Download file 'news.mp3' done"));
    EXPECT_TRUE(TextesLogAvec("secret").isEmpty());
    EXPECT_EQ(racine.LitFichier(DossierImport + "news.mp3"), QByteArray(3000, 'n'));
    EXPECT_EQ(racine.LitFichier(DossierImport + "old_news.mp3"), "local") << "only the file asked for";
    Decharge();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);

    // A server that refuses the connection: nothing downloaded, the window unloaded all the same.
    FrmSetupFTPUpload& g = ChargeFrmSetupFTPUpload();
    g.TxtServer->setText("127.0.0.1");
    g.TexteNoPort->setText(PortFerme());
    g.TxtUser->setText("station");
    g.TextFichierFTP->setText("news.mp3");
    ListeLog().Vide();
    EXPECT_FALSE(g.TransfertVersCartouche(-1, "news.mp3"));
    // Encadre yields several lines, so both sides are joined: the match then requires the framed
    // lines to be consecutive and in order.
    EXPECT_TRUE(TextesLog().join('\n').contains(
        Encadre("Err: Unable to Open FTP for Server: 127.0.0.1 |Port: " + g.TexteNoPort->text() +
                " |User: station")
            .join('\n')));
    Decharge();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);

    // A file the server does not hold: the batch fails.
    FrmSetupFTPUpload& h = ChargeFrmSetupFTPUpload();
    h.TxtServer->setText("127.0.0.1");
    h.TexteNoPort->setText(serveur.TextePort());
    h.TxtUser->setText("station");
    h.TxtPassword->setText("secret");
    h.TextFichierFTP->setText("absent.mp3");
    ListeLog().Vide();
    EXPECT_FALSE(h.TransfertVersCartouche(-1, "absent.mp3"));
    EXPECT_TRUE(
        TextesLog().join('\n').contains(Encadre("Err: Download file 'absent.mp3' aborted").join('\n')));
    // The folder is unchanged after the two failures, so neither left an empty or partial file,
    // not even absent.mp3.
    EXPECT_EQ(Telecharges(), (QStringList{"news.mp3", "old_news.mp3"}));
}

TEST_F(ImportFTP, DownloadFTPSucceedsInOneCycleWithoutWaiting) {
    ServeurFTP serveur;
    serveur.EcritFichier("news.mp3", QByteArray(3000, 'n'));
    serveur.EcritFichier("old_news.mp3", QByteArray(10, 'o'));
    ListeLog().Vide();
    const uint32_t debut = Horloge_().tick;
    EXPECT_TRUE(Download(serveur, "news.mp3", "O"));
    // Less than one ten-second wait has passed on the program's clock. The unsigned subtraction
    // stays correct even if the tick counter wraps between the two readings.
    EXPECT_LT(Horloge_().tick - debut, 10000u);
    EXPECT_TRUE(TextesLogAvec("Try #").isEmpty());
    EXPECT_TRUE(TextesLog().contains("Open FTP connection for Server: 127.0.0.1 |User: station |Retry: O"));
    EXPECT_TRUE(TextesLog().contains("Download file: " + DossierImport + "news.mp3 done |Size: 3000"));
    EXPECT_TRUE(TextesLogAvec("secret").isEmpty());
    EXPECT_EQ(Telecharges(), QStringList{"news.mp3"});
    Decharge();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
}

TEST_F(ImportFTP, DownloadFTPTriesFourTimesTenSecondsApartAgainstAClosedPort) {
    const QString port = PortFerme();
    ListeLog().Vide();
    const uint32_t debut = Horloge_().tick;
    EXPECT_FALSE(DownloadFTP("127.0.0.1", port, "station", "secret", "O", "/", "news.mp3", "O"));
    EXPECT_EQ(
        TextesLogAvec("Err: Unable to Open FTP connection for Server: 127.0.0.1 |User: station |Retry: O")
            .size(),
        4);
    // Only the first three failures announce another try; the fourth gives the "Nb max tries" line
    // instead.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(TextesLog().join('\n').contains(
            Encadre(QStringLiteral("Open FTP connection for Server: Try #%1").arg(i)).join('\n')));
    EXPECT_TRUE(TextesLog().contains("Open FTP connection for Server: Nb max tries: 4, reached"));
    // Four attempts are separated by three waits of 10000 ticks, hence more than 30000 in total.
    EXPECT_GT(Horloge_().tick - debut, 30000u);
    Decharge();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);

    // Without "O": one attempt and no wait.
    ListeLog().Vide();
    const uint32_t second = Horloge_().tick;
    EXPECT_FALSE(DownloadFTP("127.0.0.1", port, "station", "secret", "N", "/", "news.mp3", "N"));
    EXPECT_EQ(TextesLogAvec("Err: Unable to Open FTP connection for Server: ").size(), 1);
    EXPECT_TRUE(TextesLogAvec("Try #").isEmpty());
    EXPECT_LT(Horloge_().tick - second, 10000u);
}

TEST_F(ImportFTP, DownloadFTPChecksTheSizeWithinItsTolerance) {
    // One size case: enPlus is added to the size the server reports for a file of donnees bytes,
    // and attendu is the result DownloadFTP must return.
    struct Cas {
        int enPlus;
        int donnees;
        bool attendu;
        QString ligne; // the framed line of the last cycle, if any
    };
    // The first two rows sit on either side of the limit: 3000 + 2048 = 5048 against 3000 received
    // passes, while 5049 is one byte too far. In the third, a reported size of 0 passes with a
    // line that has no "Err:".
    const Cas cas[] = {
        {2048, 3000, true, {}},
        {2049, 3000, false, "Err: FTP File Size: 5049 <> Downloaded File Size: 3000"},
        {-3000, 3000, true, "FTP File Size: 0 |Downloaded File Size: 3000"},
        // An empty file for data the server listed never passes, however small the difference.
        {100, 0, false, "Err: FTP File Size: 100 <> Downloaded File Size: 0"},
    };
    for (const Cas& c : cas) {
        OptionsServeur options;
        options.tailleEnPlus = c.enPlus;
        ServeurFTP serveur(options);
        serveur.EcritFichier("news.mp3", QByteArray(c.donnees, 'n'));
        // Both lists are emptied for each case, because the counts of 4 below must cover this case
        // alone.
        ListeLog().Vide();
        ListeIncidents().Vide();
        EXPECT_EQ(Download(serveur, "news.mp3"), c.attendu) << c.enPlus;
        Decharge();
        if (!c.ligne.isEmpty()) {
            EXPECT_TRUE(TextesLog().join('\n').contains(Encadre(c.ligne).join('\n')))
                << c.enPlus << TextesLog().join('\n').toStdString();
        }
        if (!c.attendu) {
            // A size error repeats the cycle even without "O", up to the limit.
            EXPECT_EQ(
                TextesLogAvec("Open FTP connection for Server: 127.0.0.1 |User: station |Retry: N").size(),
                4);
            // The size error is also recorded as an incident, once per cycle and not just at the
            // end.
            EXPECT_EQ(TextesIncidents().filter(c.ligne).size(), 4);
        }
        // The file is removed so that the next case cannot measure the copy left by this one.
        QFile::remove(racine.Natif(DossierImport + "news.mp3"));
    }
}

TEST_F(ImportFTP, DownloadFTPNeverPassesAMissingLocalFile) {
    ServeurFTP serveur;
    // At 100 bytes the gap is well inside the 2048 tolerance, so the refusal can only come from
    // the rule about an empty or missing local file.
    serveur.EcritFichier("petit.mp3", QByteArray(100, 'p'));
    ListeLog().Vide();
    // No name: every file is fetched, and the local path is the folder itself.
    EXPECT_FALSE(Download(serveur, ""));
    EXPECT_EQ(TextesLogAvec("Err: FTP File Size: 100 <> Downloaded File Size: 0").size(), 4);
}

TEST_F(ImportFTP, DownloadFTPOfANameLeavingTheFolderFetchesNothing) {
    ServeurFTP serveur;
    serveur.EcritFichier("evil.mp3", QByteArray(100, 'e'));
    // Both separators are tried, since local paths here use the backslash and remote ones the
    // slash.
    for (const QString& nom : {QStringLiteral("../evil.mp3"), QStringLiteral("..\\evil.mp3")}) {
        EXPECT_FALSE(Download(serveur, nom)) << nom.toStdString();
        Decharge();
    }
    EXPECT_TRUE(Telecharges().isEmpty());
    // This is the parent of the download folder, where either name would land if it were followed.
    EXPECT_FALSE(racine.Existe("C:\\Recu\\evil.mp3"));
}

TEST_F(ImportFTP, DownloadFTPShowsItsWindowOnlyWhenTheMainWindowIsNotMinimised) {
    ServeurFTP serveur;
    serveur.EcritFichier("news.mp3", QByteArray(3000, 'n'));
    QWidget principale;
    DefinitFenetrePrincipale(&principale);
    for (bool reduite : {true, false}) {
        principale.setWindowState(reduite ? Qt::WindowMinimized : Qt::WindowNoState);
        principale.show();
        bool vue = false, minimisee = false;
        // DownloadFTP returns only when finished, so the window is observed from a heartbeat while
        // the download runs. The callback holds references to this iteration's locals, so
        // RetireBattement must come before they go out of scope.
        EnregistreBattement(
            [&] {
                if (FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee()) {
                    // Visibility accumulates, so one sighting is enough, while minimisee keeps the
                    // last state seen.
                    vue = vue || f->isVisible();
                    minimisee = f->isMinimized();
                }
            },
            1);
        EXPECT_TRUE(Download(serveur, "news.mp3"));
        RetireBattement();
        Decharge();
        EXPECT_EQ(vue, !reduite) << reduite;
        // The window is minimised in both cases; only its visibility depends on the main window.
        // This also proves that the heartbeat saw the window at least once, without which the
        // minimised case would pass for nothing.
        EXPECT_TRUE(minimisee) << reduite;
    }
}
