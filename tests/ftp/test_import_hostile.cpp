// The import of a remote file, and the client's own download, against a hostile real server: a file
// listed at 10^12 bytes whose data never ends stops at the bound of one file and at the room its disk
// has left, a server that refuses SIZE is read to the bound all the same, and every failure keeps the
// earlier copy and leaves no temporary file.

#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/telechargement_ftp.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const QString DossierHostile = QStringLiteral("C:\\Recu\\Download\\");
constexpr int64_t UnMo = 1 << 20;

class ImportHostile : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu\\Download");
        DossierDownload[0] = DossierHostile;
        racine.EcritFichier(DossierHostile + "spot.mp2", "version precedente");
    }
    void TearDown() override {
        TailleMaxTelechargement = borne_;
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestFTP::TearDown();
    }
    // The import of the file, as "Downloader" runs it for a cart.
    bool Importe(const ServeurFTP& serveur, const QString& nom) {
        FrmSetupFTPUpload& f = ChargeFrmSetupFTPUpload();
        f.TxtServer->setText("127.0.0.1");
        f.TexteNoPort->setText(serveur.TextePort());
        f.TxtUser->setText("station");
        f.TxtPassword->setText("secret");
        f.OptionCnx[1]->setChecked(true);
        f.OptionCnx_Click(1);
        f.TextDossierFTP->setText("/");
        f.TextFichierFTP->setText(nom);
        ListeLog().Vide();
        const bool fait = f.TransfertVersCartouche(-1, nom);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fait;
    }
    QStringList Telecharges() const {
        return QDir(racine.Natif(DossierHostile)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString NatifDossier() const { return racine.Natif("C:\\Recu\\Download"); }
    // The endless import's failure: its line, the earlier copy kept, no temporary file left.
    void AttendEchec(const QString& raison) {
        const QString ligne = "Err: Download: '/spot.mp2' goes on past " + raison + ": not downloaded";
        EXPECT_TRUE(TextesLog().join('\n').contains(Encadre(ligne).join('\n')))
            << TextesLog().join('\n').toStdString();
        EXPECT_TRUE(
            TextesLog().join('\n').contains(Encadre("Err: Download file 'spot.mp2' aborted").join('\n')));
        EXPECT_EQ(racine.LitFichier(DossierHostile + "spot.mp2"), "version precedente");
        EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
    }

    int64_t borne_ = TailleMaxTelechargement;
};

OptionsServeur SansFin(bool sansSize = false) {
    OptionsServeur o;
    o.sansFin = QStringLiteral("spot.mp2");
    o.sansSize = sansSize;
    return o;
}

} // namespace

// Listed at 10^12 bytes, the data never ending: the import stops at the bound of one file, lowered here
// to 2 MiB, where it used to take what the listing said.
TEST_F(ImportHostile, AFileListedHugeThatNeverEndsStopsAtTheBoundOfOneFile) {
    TailleMaxTelechargement = 2 * UnMo;
    for (const bool sansSize : {false, true}) {
        ServeurFTP serveur(SansFin(sansSize));
        serveur.EcritFichier("spot.mp2", "endless");
        EXPECT_FALSE(Importe(serveur, "spot.mp2")) << sansSize;
        // The window's list holds a size of ten digits at most: 10^12 shows as 2^31 - 1.
        AttendEchec("the most taken of one file, 2097152 bytes (listed: 2147483647 bytes)");
    }
}

// A server that answers SIZE with 550 still serves its files: the import reads the data up to its bound
// instead of refusing it.
TEST_F(ImportHostile, AServerThatRefusesSizeIsReadToTheBound) {
    OptionsServeur o;
    o.sansSize = true;
    ServeurFTP serveur(o);
    serveur.EcritFichier("spot.mp2", QByteArray(300000, 'n'));
    EXPECT_TRUE(Importe(serveur, "spot.mp2")) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(racine.LitFichier(DossierHostile + "spot.mp2"), QByteArray(300000, 'n'));
    EXPECT_TRUE(TextesLog().contains("Download file 'spot.mp2' done"));
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
}

// The disk of the download folder has only 1 MiB above the margin: the endless file stops there, a file
// that fits still comes whole.
TEST_F(ImportHostile, ASmallFreeSpaceStopsTheImportAndKeepsTheEarlierCopy) {
    const int64_t libre = MargeDisqueTelechargement + UnMo;
    Fautes_().LimiteEspace(NatifDossier(), libre);
    ServeurFTP serveur(SansFin());
    serveur.EcritFichier("spot.mp2", "endless");
    serveur.EcritFichier("jingle.mp2", QByteArray(700000, 'j'));
    EXPECT_FALSE(Importe(serveur, "spot.mp2"));
    AttendEchec(QStringLiteral("the room left on its disk, 1048576 bytes (%1 bytes free, %2 kept free)")
                    .arg(libre)
                    .arg(MargeDisqueTelechargement));
    EXPECT_TRUE(Importe(serveur, "jingle.mp2"));
    EXPECT_EQ(racine.LitFichier(DossierHostile + "jingle.mp2"), QByteArray(700000, 'j'));
    // A disk already at its margin takes nothing, not even a small file.
    Fautes_().LimiteEspace(NatifDossier(), MargeDisqueTelechargement - 1);
    EXPECT_FALSE(Importe(serveur, "jingle.mp2"));
    EXPECT_EQ(racine.LitFichier(DossierHostile + "jingle.mp2"), QByteArray(700000, 'j'));
}

// The client's own download (the FTP window's browser) keeps the same bounds.
TEST_F(ImportHostile, TheClientsDownloadStopsAtTheSameBounds) {
    const QString local = DossierHostile + "spot.mp2";
    struct Cas {
        const char* nom;
        bool sansSize;
        int64_t borne;  // the bound of one file
        int64_t libre;  // the disk's free bytes; -1: the real disk's
        QString raison; // of the failure
    };
    const int64_t libre = MargeDisqueTelechargement + UnMo / 2;
    const Cas cas[] = {
        {"bound of one file", false, UnMo, -1,
         "the most taken of one file, 1048576 bytes (listed: 1000000000000 bytes)"},
        {"SIZE refused", true, UnMo, -1,
         "the most taken of one file, 1048576 bytes (listed: 1000000000000 bytes)"},
        {"free space", false, borne_, libre,
         QStringLiteral("the room left on its disk, 524288 bytes (%1 bytes free, %2 kept free)")
             .arg(libre)
             .arg(MargeDisqueTelechargement)},
    };
    for (const Cas& c : cas) {
        TailleMaxTelechargement = c.borne;
        Fautes_().Vide();
        if (c.libre >= 0) Fautes_().LimiteEspace(NatifDossier(), c.libre);
        ServeurFTP serveur(SansFin(c.sansSize));
        serveur.EcritFichier("spot.mp2", "endless");
        cFTP client;
        ASSERT_TRUE(Connecte(client, serveur)) << c.nom;
        ListeLog().Vide();
        ErreurFTP = false;
        EXPECT_FALSE(client.FTPDownloadFile(local, "spot.mp2")) << c.nom;
        EXPECT_TRUE(ErreurFTP) << c.nom;
        EXPECT_EQ(client.GetLastErrorMessage(), "The remote file goes on past " + c.raison) << c.nom;
        EXPECT_EQ(racine.LitFichier(local), "version precedente") << c.nom;
        EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"}) << c.nom;
    }
    // With SIZE refused, a file of its listed size comes whole.
    Fautes_().Vide();
    OptionsServeur o;
    o.sansSize = true;
    ServeurFTP serveur(o);
    serveur.EcritFichier("pub.mp2", QByteArray(200000, 'p'));
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    EXPECT_TRUE(client.FTPDownloadFile(DossierHostile + "pub.mp2", "pub.mp2"));
    EXPECT_EQ(racine.LitFichier(DossierHostile + "pub.mp2"), QByteArray(200000, 'p'));
}
