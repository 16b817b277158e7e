// The client's block transfers against a real server: block sizes and progress, reading up to the size
// the server announced, the local file replaced only by a complete download, and what a yield lets in
// meanwhile.

#include "ftp/fixture_ftp.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Evenements = QList<QPair<qint64, qint64>>;

// Every test starts with a client already connected to a plain server and with an empty log, so
// the log comparisons see only what the test itself caused. The server is declared before the
// client and so is destroyed after it.
class Transferts : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unconnected client.
        ASSERT_TRUE(Connecte(client, serveur));
        ListeLog().Vide();
    }
    // The names left in a local folder (a failed download leaves no temporary file behind).
    QStringList Fichiers(const QString& dossier) const {
        // Hidden files are listed too: a temporary file whose name starts with a dot would
        // otherwise be left behind unnoticed.
        return QDir(Natif(dossier)).entryList(QDir::Files | QDir::Hidden);
    }
    ServeurFTP serveur;
    cFTP client;
};

} // namespace

TEST_F(Transferts, AnUploadGoesInWholeBlocksWithAPauseAfterEach) {
    QByteArray contenu(512, '\0');
    // As 7 is odd, i * 7 takes each of the 256 byte values once in every 256 bytes, so zeros, CR
    // and LF all go through the upload and must arrive unchanged.
    for (int i = 0; i < contenu.size(); ++i)
        contenu[i] = static_cast<char>(i * 7);
    racine.EcritFichier("C:\\Envoi\\bloc.bin", contenu);
    Evenements* progression = Progression(client);
    const uint32_t avant = Horloge_().tick;
    // The blanks around both names are there on purpose: the file must be found, and must arrive
    // as "bloc.bin" without them.
    EXPECT_TRUE(client.FTPUploadFile("  C:\\Envoi\\bloc.bin ", " bloc.bin"));
    // 512 bytes are two blocks of 256, each with its event, and the end of the transfer then
    // reports the full size once more.
    EXPECT_EQ(*progression, (Evenements{{256, 512}, {512, 512}, {512, 512}}));
    EXPECT_EQ(serveur.LitFichier("bloc.bin"), contenu);
    // Two pauses of 100 ms on the program's clock, waited while yielding, never slept.
    EXPECT_GE(Horloge_().tick - avant, 200u);
    EXPECT_TRUE(Horloge_().sommeils.isEmpty());
    EXPECT_FALSE(ErreurFTP);
}

TEST_F(Transferts, AnUploadWithARemainderSendsItLast) {
    racine.EcritFichier("C:\\Envoi\\reste.bin", QByteArray(300, 'r'));
    Evenements* progression = Progression(client);
    EXPECT_TRUE(client.FTPUploadFile("C:\\Envoi\\reste.bin", "reste.bin"));
    // 300 bytes are one block of 256 and a remainder of 44. The full size comes only once here,
    // unlike an upload of whole blocks, where the end adds an event of its own.
    EXPECT_EQ(*progression, (Evenements{{256, 300}, {300, 300}}));
    EXPECT_EQ(serveur.LitFichier("reste.bin"), QByteArray(300, 'r'));
}

TEST_F(Transferts, ALocalFileThatCannotBeReadLeavesTheServerUntouched) {
    // An earlier remote copy shows the order of the steps: if the transfer were opened before the
    // local file was read, this copy would be lost.
    serveur.EcritFichier("garde.bin", "ancien");
    EXPECT_FALSE(client.FTPUploadFile("C:\\Envoi\\absent.bin", "garde.bin"));
    EXPECT_EQ(serveur.LitFichier("garde.bin"), "ancien");
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("Cls_FTP:FTPUploadFile"));

    racine.EcritFichier("C:\\Envoi\\verrou.bin", "neuf");
    // This time the file exists and it is the reading that fails, by an injected fault.
    Fautes_().Ajoute(Natif("C:\\Envoi\\verrou.bin"), OperationFichier::Lecture, 70);
    EXPECT_FALSE(client.FTPUploadFile("C:\\Envoi\\verrou.bin", "garde.bin"));
    EXPECT_EQ(serveur.LitFichier("garde.bin"), "ancien");
    // Blank names do nothing at all.
    EXPECT_FALSE(client.FTPUploadFile("  ", "garde.bin"));
    EXPECT_FALSE(client.FTPUploadFile("C:\\Envoi\\verrou.bin", "  "));
}

TEST_F(Transferts, ADownloadGoesInBlocksOf64KiBWithTheProgressAfterEachWholeOne) {
    struct Cas {
        int taille;
        Evenements progression;
    };
    // The list always ends with the full size twice, once for the last block, whole or short, and
    // once for the end. So 65636 bytes give 65536, then 65636 after the last 100 bytes, then 65636
    // again, and three whole blocks give four events.
    const Cas cas[] = {
        {300, {{300, 300}, {300, 300}}},
        {65536 + 100, {{65536, 65636}, {65636, 65636}, {65636, 65636}}},
        {3 * 65536, {{65536, 196608}, {131072, 196608}, {196608, 196608}, {196608, 196608}}},
    };
    for (const Cas& c : cas) {
        QByteArray contenu(c.taille, '\0');
        for (int i = 0; i < contenu.size(); ++i)
            contenu[i] = static_cast<char>(i * 13);
        serveur.EcritFichier("bloc.bin", contenu);
        // Each case has its own client and connection, so its events can't mix with those of the
        // case before.
        cFTP lecteur;
        ASSERT_TRUE(Connecte(lecteur, serveur));
        // Emptied after connecting, because a login to this plain server logs that it went in
        // clear, and the log must be empty at the end of the case.
        ListeLog().Vide();
        Evenements* progression = Progression(lecteur);
        EXPECT_TRUE(lecteur.FTPDownloadFile("C:\\Recu\\bloc.bin", "bloc.bin"));
        EXPECT_EQ(*progression, c.progression) << c.taille;
        EXPECT_EQ(racine.LitFichier("C:\\Recu\\bloc.bin"), contenu);
        EXPECT_EQ(Fichiers("C:\\Recu"), QStringList{"bloc.bin"});
        EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
    }
}

// Larger than what the transfer reads ahead of the client: every block, its progress, the whole file.
TEST_F(Transferts, ALargeDownloadArrivesWholeWithTheProgressOfEveryBlock) {
    // 160 whole blocks of 65536 bytes and 5 bytes more, so 162 events are expected: 160 from the
    // loop below, one for the short block and one for the end.
    constexpr int taille = 10 * (1 << 20) + 5;
    QByteArray contenu(taille, '\0');
    // i * 13 alone repeats every 256 bytes and would make all the blocks alike. Adding the block's
    // number makes neighbouring blocks differ, so one that is lost, doubled or out of place shows.
    for (int i = 0; i < contenu.size(); ++i)
        contenu[i] = static_cast<char>(i * 13 + i / 65536);
    serveur.EcritFichier("gros.bin", contenu);
    Evenements* progression = Progression(client);
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\gros.bin", "gros.bin"));
    // Compared inside EXPECT_TRUE so that a failure doesn't print ten megabytes of bytes.
    EXPECT_TRUE(racine.LitFichier("C:\\Recu\\gros.bin") == contenu);
    Evenements attendus;
    for (qint64 recus = 65536; recus <= taille; recus += 65536)
        attendus.append({recus, taille});
    // The last, short block, then the end.
    attendus.append({taille, taille});
    attendus.append({taille, taille});
    EXPECT_EQ(*progression, attendus);
    EXPECT_EQ(Fichiers("C:\\Recu"), QStringList{"gros.bin"});
    EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
}

TEST_F(Transferts, ADownloadOverALongerLocalFileLeavesExactlyTheNewBytes) {
    // The old file is longer on purpose: writing 512 bytes over it in place would leave 4488 old
    // ones at the end.
    racine.EcritFichier("C:\\Recu\\ancien.bin", QByteArray(5000, 'x'));
    serveur.EcritFichier("ancien.bin", QByteArray(512, 'n'));
    Evenements* progression = Progression(client);
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\ancien.bin", "ancien.bin"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\ancien.bin"), QByteArray(512, 'n'));
    EXPECT_EQ(*progression, (Evenements{{512, 512}, {512, 512}}));
}

TEST_F(Transferts, AMissingOrEmptyRemoteFileDownloadsNothing) {
    // An empty remote file is treated like a missing one: the call returns false, creates no local
    // file, logs nothing and leaves ErreurFTP unset, so the return value is the only sign.
    serveur.EcritFichier("vide.bin", {});
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\absent.bin", "absent.bin"));
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\vide.bin", "vide.bin"));
    EXPECT_TRUE(Fichiers("C:\\Recu").isEmpty());
    EXPECT_TRUE(TextesLog().isEmpty());
    EXPECT_FALSE(ErreurFTP);
}

TEST_F(Transferts, ClosingTheConnectionDuringADownloadEndsItAsAFailedReadAndKeepsTheEarlierFile) {
    racine.EcritFichier("C:\\Recu\\garde.bin", "version precedente");
    serveur.EcritFichier("garde.bin", QByteArray(3 * 65536, 'z'));
    int evenements = 0;
    QObject::connect(&client, &cFTP::FileTransferProgress, &client, [&](qint64, qint64) {
        // Closes the connection from inside the download, after the second of three blocks, with
        // 131072 of 196608 bytes received. The next read then fails, and what had arrived must not
        // replace the earlier file.
        if (++evenements == 2) client.CloseConnection();
    });
    EXPECT_FALSE(client.FTPDownloadFile("C:\\Recu\\garde.bin", "garde.bin"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\garde.bin"), "version precedente");
    EXPECT_EQ(Fichiers("C:\\Recu"), QStringList{"garde.bin"});
    EXPECT_TRUE(ErreurFTP);
    const QString texte = QStringLiteral("InternetReadFile Err: 12017 Message: The operation was cancelled");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    // The whole log is compared: one framed error and nothing more from the close itself.
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: InternetReadFile: ") + texte));
}

TEST_F(Transferts, ASecondCallDuringATransferFailsAtOnceAndTheTransferGoesOn) {
    serveur.EcritFichier("long.bin", QByteArray(2048, 'l'));
    serveur.EcritFichier("autre.bin", "autre");
    // Empty until the handler has run, which tells "never called" from "refused". It also limits
    // the handler to one attempt: these 2048 bytes give two events, and a second refusal would add
    // lines to the log compared below.
    std::optional<bool> supprime;
    QObject::connect(&client, &cFTP::FileTransferProgress, &client, [&](qint64, qint64) {
        if (!supprime) supprime = client.DeleteFTPFile("autre.bin");
    });
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\long.bin", "long.bin"));
    ASSERT_TRUE(supprime.has_value());
    EXPECT_FALSE(*supprime);
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\long.bin"), QByteArray(2048, 'l'));
    // The refused call did not reach the file on the server, and it can still be deleted at the
    // end.
    EXPECT_EQ(serveur.LitFichier("autre.bin"), "autre");
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: DeleteFTPFile: autre.bin: DeleteFTPFile Err: 12110 "
                                     "Message: Another operation is under way on this FTP connection")));
    // The connection serves again once the transfer ended.
    EXPECT_TRUE(client.DeleteFTPFile("autre.bin"));
}

TEST_F(Transferts, TheAsciiTypeStillCarriesTheBytes) {
    serveur.EcritFichier("texte.txt", "ligne 1\r\nligne 2\r\n");
    client.SetTransferASCII();
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\texte.txt", "texte.txt"));
    // Only the start of the text is compared, so the check doesn't depend on how the line ends are
    // carried.
    EXPECT_TRUE(racine.LitFichier("C:\\Recu\\texte.txt").startsWith("ligne 1"));
}
