// The client's download bounded by the size the server announced, against a scripted server: data
// that goes on past it fails clearly, a disk that fills is a clean failure, each keeping the earlier
// copy, and the file put in place has the mode an ordinary new file would have, or keeps the one of the
// file it replaces.

#include "ftp/fixture_ftp.h"
#include "ftp/serveur_scripte.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString Local = QStringLiteral("C:\\Recu\\spot.mp2");

class TelechargementBorne : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.EcritFichier(Local, "version precedente");
    }
    // The listing announces spot.mp2 at this size; SIZE, asked at the transfer, gives the size of the
    // data then (the file grew meanwhile), or 10^12 for data without end. The client connects afresh.
    void Annonce(qint64 taille) {
        script.liste =
            "-rw-r--r--   1 radio    radio " + QByteArray::number(taille) + " Mar  1 10:00 spot.mp2\r\n";
        script.reponses.remove("SIZE");
        if (script.fichiers.value("spot.mp2").fin == ServeurScripte::Fin::SansFin)
            script.reponses.insert("SIZE", "213 1000000000000");
        client.SetModePassive();
        client.SetTransferBinary();
        ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
        ErreurFTP = false;
        ListeLog().Vide();
        ListeIncidents().Vide();
    }
    QStringList Fichiers() const {
        return QDir(Natif("C:\\Recu")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    ServeurScripte script;
    cFTP client;
};

} // namespace

TEST_F(TelechargementBorne, TheAnnouncedSizeBoundsTheDownload) {
    using Fin = ServeurScripte::Fin;
    struct Cas {
        qsizetype donnees;
        Fin fin;
        bool attendu;
    };
    const Cas cas[] = {
        {5000, Fin::Entiere, true},    // exactly the size
        {3000, Fin::Entiere, true},    // data that ends sooner is the whole file
        {5001, Fin::Entiere, false},   // one byte more than announced
        {200000, Fin::Entiere, false}, // blocks past the size
        {4096, Fin::SansFin, false},   // a server that never ends the data
    };
    const QString refus = QStringLiteral("The remote file goes on past its listed size of 5000 bytes");
    for (const Cas& c : cas) {
        racine.EcritFichier(Local, "version precedente");
        script.fichiers.insert("spot.mp2", {QByteArray(c.donnees, 's'), c.fin, -1});
        Annonce(5000);
        EXPECT_EQ(client.FTPDownloadFile(Local, "spot.mp2"), c.attendu) << c.donnees;
        EXPECT_EQ(Fichiers(), QStringList{"spot.mp2"}) << c.donnees;
        if (c.attendu) {
            EXPECT_EQ(racine.LitFichier(Local), QByteArray(c.donnees, 's'));
            EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(racine.LitFichier(Local), "version precedente") << c.donnees;
        EXPECT_TRUE(ErreurFTP);
        EXPECT_EQ(client.GetLastErrorMessage(), refus);
        EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: FTPDownloadFile: spot.mp2: ") + refus))
            << TextesLog().join('\n').toStdString();
        EXPECT_LT(script.envoyesSansFin, ServeurScripte::PlafondSansFin);
    }
}

// A server announcing 10^12 bytes that never ends the data: the disk refuses the bytes first, and the
// download ends there, reported, with the earlier copy kept and no cut file.
TEST_F(TelechargementBorne, ADiskThatFillsIsACleanFailureAndKeepsTheEarlierCopy) {
    script.fichiers.insert("spot.mp2", {QByteArray(4096, 's'), ServeurScripte::Fin::SansFin, -1});
    Annonce(1000000000000);
    bool recu = true;
    {
        DisqueLimite disque(4 << 20);
        recu = client.FTPDownloadFile(Local, "spot.mp2");
    }
    EXPECT_FALSE(recu);
    EXPECT_TRUE(TextesIncidents().join('\n').contains("Cls_FTP:FTPDownloadFile"))
        << TextesIncidents().join('\n').toStdString();
    EXPECT_EQ(racine.LitFichier(Local), "version precedente");
    EXPECT_EQ(Fichiers(), QStringList{"spot.mp2"});
    // It stopped reading once the disk refused: far from all the server would have sent.
    EXPECT_LT(script.envoyesSansFin, 64 << 20);
}

TEST_F(TelechargementBorne, TheFilePutInPlaceHasAnOrdinaryNewFilesModeOrKeepsTheOneItReplaces) {
    script.fichiers.insert("spot.mp2", {QByteArray(5000, 's'), ServeurScripte::Fin::Entiere, -1});
    Annonce(5000);
    ASSERT_TRUE(QFile::remove(Natif(Local)));
    ASSERT_TRUE(client.FTPDownloadFile(Local, "spot.mp2"));
    EXPECT_EQ(ModeFichier(Natif(Local)), ModeNouveauFichier());
    for (const int mode : {0640, 0604}) {
        ASSERT_EQ(::chmod(QFile::encodeName(Natif(Local)).constData(), static_cast<mode_t>(mode)), 0);
        Annonce(5000);
        ASSERT_TRUE(client.FTPDownloadFile(Local, "spot.mp2"));
        EXPECT_EQ(ModeFichier(Natif(Local)), mode);
        EXPECT_EQ(racine.LitFichier(Local), QByteArray(5000, 's'));
    }
}
