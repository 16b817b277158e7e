// The FTP import from the cart menu on the demo station: "Import FTP" on an empty cart opens the FTP
// window on the settings row and connects it; "Downloader" on a file downloads it into the station's
// download folder, loads it into the cart and closes the window. Against a real FTP server.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/seams_reels.h"
#include "foundation/verrous.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "main_window/menus_barre.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "station/dossiers_station.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/souris_mur.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>

namespace {

// One second of 16-bit stereo silence at 44100 Hz.
QByteArray Wav() {
    // One second is 44100 frames of 4 bytes (two channels of two bytes each), so 176400 bytes of
    // samples.
    const quint32 donnees = 44100 * 4;
    QByteArray w;
    // RIFF fields are little-endian, so each number is converted before its raw bytes are
    // appended, whatever the host's byte order.
    const auto u32 = [&w](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        w.append(reinterpret_cast<const char*>(&le), 4);
    };
    const auto u16 = [&w](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        w.append(reinterpret_cast<const char*>(&le), 2);
    };
    w.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, then the samples, 176436 in all.
    u32(36 + donnees);
    w.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    w.append("data");
    u32(donnees);
    w.append(QByteArray(static_cast<qsizetype>(donnees), '\0'));
    return w;
}

// Each test runs the loaded program against an FTP server of its own, both sides in this process.
// The helpers fill the settings row, open the window by the menu command, select a remote file and
// read back what the cart holds.
class ImportFTPStation : public ChargementStationTest {
protected:
    // The two remote files have the same bytes and differ only by name, so a test tells which one
    // arrived by looking for the names in the download folder.
    void SetUp() override {
        ChargementStationTest::SetUp();
        serveur = std::make_unique<ServeurFTP>();
        serveur->EcritFichier("Jingles/jingle.wav", Wav());
        serveur->EcritFichier("Jingles/jingle_old.wav", Wav());
    }
    void TearDown() override {
        // The window goes first, with any deletion still posted for it, so that nothing of it is
        // left using the server when that is destroyed.
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        serveur.reset();
        ChargementStationTest::TearDown();
    }
    // Row 0 of the settings pointed at the server; the program's FTP answers installed as at start.
    void Rangee(const QString& port) {
        // The port is a parameter so that a test can also point the row at a port other than the
        // server's. The row is filled before InstalleFTP and before a window is opened on it.
        FrmSetup& s = ::Setup();
        s.TexteFTPServeur[0].DefinitTexte("127.0.0.1");
        s.TexteFTPNoPort[0].DefinitTexte(port);
        s.TexteFTPUser[0].DefinitTexte("station");
        s.TexteFTPPW[0].DefinitTexte("secret");
        s.ComboFTPCnx[0].DefinitListIndex(1);
        s.TexteFTPDossier[0].DefinitTexte("/Jingles");
        InstalleFTP();
    }
    // "Import FTP" row 0 on the cart, through the main window's menu command.
    FrmSetupFTPUpload* ImportFTP(int16_t cartouche) {
        // The menu command's name carries the settings row but not the cart, which goes through
        // this global and must be set before the command runs.
        Mur::CartoucheMenu04 = cartouche;
        FrmMain::CommandeMenu(QStringLiteral("Mnu04_ImportFTP_0"));
        return FrmSetupFTPUploadChargee();
    }
    // The old selection is cleared first, so that the download acts on this one file.
    static void Choisit(FrmSetupFTPUpload* f, const QString& nom) {
        const auto l = f->lv->findItems(nom, Qt::MatchExactly, 0);
        ASSERT_FALSE(l.isEmpty()) << nom.toStdString();
        f->lv->clearSelection();
        l.first()->setSelected(true);
    }
    static QString Fichier(int cartouche) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), ColCart::Fichier);
    }
    // processEvents alone does not run deletions posted by deleteLater outside an event loop;
    // sending them explicitly lets a test check at once that the window is gone.
    static void Decharge() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<ServeurFTP> serveur;
};

} // namespace

TEST_F(ImportFTPStation, ImportFTPOnAnEmptyCartDownloadsTheFileLoadsTheCartAndClosesTheWindow) {
    ASSERT_TRUE(Charge());
    ASSERT_FALSE(DossierDownload[0].isEmpty());
    EXPECT_EQ(DossierDownload[0], DossiersDownload[0]);
    Rangee(serveur->TextePort());
    ASSERT_TRUE(Fichier(3).isEmpty());
    FrmSetupFTPUpload* f = ImportFTP(3);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->LabelNocartouche->text(), "3");
    EXPECT_EQ(f->LabelOrigine->text(), "0");
    EXPECT_TRUE(f->OptionCnx[1]->isChecked());
    EXPECT_TRUE(f->PvTFTP->IsOpenConnection()) << "connected at once";
    // Emptied after the connection, so that the count below covers only the download.
    ListeLog().Vide();
    Choisit(f, "jingle.wav");
    f->CommandFTP_Click(3);
    Decharge();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr) << "the window closes after the import";
    EXPECT_EQ(racine.LitFichier(DossierDownload[0] + "jingle.wav"), Wav());
    EXPECT_FALSE(racine.Existe(DossierDownload[0] + "jingle_old.wav")) << "only the file chosen";
    EXPECT_EQ(Fichier(3), DossierDownload[0] + "jingle.wav");
    EXPECT_TRUE(TextesLogAvec("Download file 'jingle.wav' done").size() == 1)
        << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(TextesLogAvec("secret").isEmpty());
}

TEST_F(ImportFTPStation, ALockedBankTakesNothingYetTheFileArrives) {
    ASSERT_TRUE(Charge());
    Rangee(serveur->TextePort());
    // The lock is a global flag of the current bank, put back below so that it does not reach the
    // next test.
    VerrousBanques[static_cast<size_t>(BanqueCourante)] = true;
    FrmSetupFTPUpload* f = ImportFTP(4);
    ASSERT_NE(f, nullptr);
    Choisit(f, "jingle.wav");
    // Emptied here so that the one question counted below comes from the download.
    Dialogues_().questions.clear();
    f->CommandFTP_Click(3);
    Decharge();
    VerrousBanques[static_cast<size_t>(BanqueCourante)] = false;
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    EXPECT_EQ(racine.LitFichier(DossierDownload[0] + "jingle.wav"), Wav());
    EXPECT_TRUE(Fichier(4).isEmpty());
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8("Banque verrouillée"));
}

TEST_F(ImportFTPStation, AServerThatRefusesTheConnectionLeavesTheWindowOpenAndTheCartEmpty) {
    ASSERT_TRUE(Charge());
    // With the server gone, the row gets port 1 in place of its port; TearDown's own reset then
    // finds a null pointer, which is harmless.
    serveur.reset();
    Rangee(QStringLiteral("1"));
    // Cleared before the window opens, because opening it already tries to connect and asks the
    // question counted below.
    Dialogues_().questions.clear();
    FrmSetupFTPUpload* f = ImportFTP(5);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PvTFTP->IsOpenConnection());
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Connexion impossible");
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(Fichier(5).isEmpty());
}

// A row's "..." opens the window without a cart: "Downloader" on a file asks where to save it, in the
// real chooser, which opens on the station's download folder; the file goes where it is saved.
TEST_F(ImportFTPStation, DownloaderWithoutACartSavesWhereTheChooserOpenedOnTheDownloadFolder) {
    ASSERT_TRUE(Charge());
    Rangee(serveur->TextePort());
    ::Setup().CommandFTPUpload_Click(0);
    FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LabelNocartouche->text(), "-1");
    // Opened without a cart, the window is connected here by its button before a file can be
    // chosen.
    f->CommandFTP_Click(0);
    ASSERT_TRUE(f->PvTFTP->IsOpenConnection());
    Choisit(f, "jingle.wav");
    DialoguesQt reels;
    InstalleDialogues(&reels);
    // Puts the test's dialogues back even when an assertion returns early. Declared after reels,
    // it runs before reels is destroyed, so the installed pointer never dangles.
    const auto remet = qScopeGuard([] { InstalleDialogues(&Dialogues_()); });
    const QString dossier = racine.Natif(DossierDownload[0]);
    QString ouvert, propose;
    // Queued before the click, since the click blocks in the chooser's modal loop, and it is that
    // loop which fires the timer. The captured locals outlive the call.
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        ouvert = boite->directory().absolutePath();
        // Read before selectFile below replaces the proposed name.
        propose = boite->selectedFiles().value(0);
        boite->selectFile(QDir(dossier).filePath("jingle.wav"));
        static_cast<QDialog*>(boite)->accept(); // QFileDialog keeps its own accept protected
    });
    ListeLog().Vide();
    f->CommandFTP_Click(3);
    EXPECT_EQ(ouvert, QDir(dossier).absolutePath());
    EXPECT_EQ(propose, QDir(dossier).filePath("jingle.wav")) << "the remote name proposed there";
    EXPECT_EQ(racine.LitFichier(DossierDownload[0] + "jingle.wav"), Wav());
    EXPECT_EQ(TextesLogAvec("jingle.wav: download in: ").size(), 1) << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(TextesLogAvec("cannot be placed").isEmpty()) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(FrmSetupFTPUploadChargee(), f) << "the window stays open";
}
