// The FTP client against a real server, in active and in passive mode: each operation's result, log
// line, error flag and error text.

#include "foundation/erreurs.h"
#include "ftp/fixture_ftp.h"
#include "support/lignes_log.h"

#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// One row of the table: what is done, and what the client then shows.
struct Operation {
    const char* nom;
    // Runs on a client that is already connected. Calls that return a number or a text are
    // compared inside the lambda, so that every row comes down to a bool.
    std::function<bool(cFTP&)> faire;
    bool resultat;
    QStringList lignes; // the log lines the operation writes
    bool erreurFTP;
    QString texteErreur; // the last error text afterwards; empty: not looked at
};

// The rows count on the files ClientFTP::SetUp lays out: a.mp2 of 300 bytes, Pubs holding one
// file, an empty Vide, and C:\Envoi\local.mp2 on the local side. A row that changes the server's
// files needs its undoing at the end of the test's loop, or the rows after it start from something
// else.
QList<Operation> Operations() {
    const QString absent = QStringLiteral("550 No such file or directory.");
    return {
        {"delete",
         [](cFTP& c) { return c.DeleteFTPFile("a.mp2"); },
         true,
         {QStringLiteral("FTP >>>>>DeleteFTPFile Ok: 'a.mp2'")},
         false,
         {}},
        {"delete missing", [](cFTP& c) { return c.DeleteFTPFile("absent.mp2"); }, false,
         Encadre(QStringLiteral("Err: FTP: DeleteFTPFile: absent.mp2: ") + absent), true, absent},
        {"rename", [](cFTP& c) { return c.RenameFTPFile("a.mp2", "b.mp2"); }, true, {}, false, {}},
        {"rename missing", [](cFTP& c) { return c.RenameFTPFile("absent.mp2", "b.mp2"); }, false,
         Encadre(QStringLiteral("Err: FTP: RenameFTPFile: ") + absent), true, absent},
        {"create folder", [](cFTP& c) { return c.CreateFTPDirectory("Neuf"); }, true, {}, false, {}},
        {"create existing folder", [](cFTP& c) { return c.CreateFTPDirectory("Pubs"); }, false,
         Encadre(QStringLiteral("Err: FTP: CreateFTPDirectory: 550 File exists.")), true,
         QStringLiteral("550 File exists.")},
        {"remove folder", [](cFTP& c) { return c.RemoveFTPDirectory("Vide"); }, true, {}, false, {}},
        {"remove folder with files", [](cFTP& c) { return c.RemoveFTPDirectory("Pubs"); }, false,
         Encadre(QStringLiteral("Err: FTP: RemoveFTPDirectory: 550 Directory not empty.")), true,
         QStringLiteral("550 Directory not empty.")},
        {"enter folder",
         [](cFTP& c) { return c.SetFTPDirectory("Pubs"); },
         true,
         Encadre(QStringLiteral("FTP: FtpSetCurrentDirectory Ok: 'Pubs'")),
         false,
         {}},
        {"enter missing folder", [](cFTP& c) { return c.SetFTPDirectory("Absent"); }, false,
         Encadre(QStringLiteral("Err: FTP: FtpSetCurrentDirectory: Absent: ") + absent), true, absent},
        // Above the root the failure is silent: only the result and the text tell of it.
        {"parent of the root",
         [](cFTP& c) { return c.SetFTPDirectory(".."); },
         false,
         {},
         false,
         QStringLiteral("550 No parent directory above the root.")},
        {"parent of the root after a blank",
         [](cFTP& c) { return c.SetFTPDirectory(" .."); },
         false,
         Encadre(QStringLiteral("Err: FTP: FtpSetCurrentDirectory:  ..: 550 No such file or directory.")),
         true,
         {}},
        {"blank folder", [](cFTP& c) { return c.SetFTPDirectory("   "); }, false, {}, false, {}},
        {"get file",
         [](cFTP& c) { return c.SimpleFTPGetFile("C:\\Recu\\a.mp2", "a.mp2"); },
         true,
         {QStringLiteral("FTP >>>>>SimpleFtpGetFile Ok: 'C:\\Recu\\a.mp2' / 'a.mp2'")},
         false,
         {}},
        {"get missing file", [](cFTP& c) { return c.SimpleFTPGetFile("C:\\Recu\\x.mp2", "absent.mp2"); },
         false,
         Encadre(QStringLiteral(
             "Err: FTP: SimpleFtpGetFile: C:\\Recu\\x.mp2 / absent.mp2: 550 /absent.mp2 is not "
             "retrievable.")),
         true, QStringLiteral("550 /absent.mp2 is not retrievable.")},
        {"put file",
         [](cFTP& c) { return c.SimpleFTPPutFile("C:\\Envoi\\local.mp2", "envoye.mp2"); },
         true,
         {},
         false,
         {}},
        {"put missing local file",
         [](cFTP& c) { return c.SimpleFTPPutFile("C:\\Envoi\\absent.mp2", "x.mp2"); }, false,
         Encadre(QStringLiteral("Err: FTP: FTPPutFile: SimpleFtpPutFile Err: 2 Message: ")), true,
         QStringLiteral("SimpleFtpPutFile Err: 2 Message: ")},
        {"size", [](cFTP& c) { return c.GetFTPFileSize("a.mp2") == 300; }, true, {}, false, {}},
        {"size of a missing file",
         [](cFTP& c) { return c.GetFTPFileSize("absent.mp2") == -1; },
         true,
         {},
         false,
         {}},
        {"current folder", [](cFTP& c) { return c.GetFTPDirectory() == "/"; }, true, {}, false, {}},
    };
}

// The parameter is the transfer mode handed to Connecte: false for active, true for passive. Each
// TEST_P below therefore runs twice, each time on a server and local files set up afresh.
class ClientFTP : public TestFTP, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        serveur.EcritFichier("a.mp2", QByteArray(300, 'a'));
        serveur.EcritFichier("Pubs/pub.mp2", "pub");
        serveur.CreeDossier("Vide");
        racine.EcritFichier("C:\\Envoi\\local.mp2", "contenu local");
        // The downloads below write into this folder, so it is there before any of them runs.
        racine.CreeDossier("C:\\Recu");
    }
    ServeurFTP serveur;
};

} // namespace

TEST_P(ClientFTP, EachOperationGivesItsResultLogLineFlagAndText) {
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.nom);
        // A new client for each row: the folder entered or the error text left by one operation
        // cannot show up in the next.
        cFTP client;
        ASSERT_TRUE(Connecte(client, serveur, GetParam()));
        // Emptied after the connect, so that the lines and the flag compared below come from the
        // operation alone.
        ListeLog().Vide();
        ErreurFTP = false;
        EXPECT_EQ(op.faire(client), op.resultat);
        EXPECT_EQ(TextesLog(), op.lignes);
        EXPECT_EQ(ErreurFTP, op.erreurFTP);
        if (!op.texteErreur.isEmpty()) {
            EXPECT_EQ(client.GetLastErrorMessage(), op.texteErreur);
        }
        // Put the server back for the next row.
        serveur.EcritFichier("a.mp2", QByteArray(300, 'a'));
        // "rename" leaves b.mp2 behind, "create folder" leaves Neuf, and "remove folder" takes
        // Vide away; "delete" and "rename" both use up a.mp2, hence its rewriting. QFile::remove
        // and removeRecursively do no harm in the rows where there is nothing to remove.
        QFile::remove(serveur.Chemin("b.mp2"));
        QDir(serveur.Chemin("Neuf")).removeRecursively();
        serveur.CreeDossier("Vide");
    }
    // The loop leaves these files in place, so the contents moved by "put file" and "get file" can
    // be checked once at the end. The refused download must not have left even an empty x.mp2.
    EXPECT_EQ(serveur.LitFichier("envoye.mp2"), "contenu local");
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\a.mp2"), QByteArray(300, 'a'));
    EXPECT_FALSE(racine.Existe("C:\\Recu\\x.mp2"));
}

TEST_P(ClientFTP, TheCurrentFolderFollowsTheServersAnswers) {
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur, GetParam()));
    EXPECT_TRUE(client.SetFTPDirectory("Pubs"));
    EXPECT_EQ(client.GetFTPDirectory(), "/Pubs");
    // The bare name is found only from inside /Pubs: the answer 3, the length of "pub", shows that
    // the server's own current folder moved and not just the client's idea of it.
    EXPECT_EQ(client.GetFTPFileSize("pub.mp2"), 3);
    EXPECT_TRUE(client.SetFTPDirectory(".."));
    EXPECT_EQ(client.GetFTPDirectory(), "/");
    // An absolute path this time, where the first move into the folder was relative; both must end
    // in "/Pubs".
    EXPECT_TRUE(client.SetFTPDirectory("/Pubs"));
    EXPECT_EQ(client.GetFTPDirectory(), "/Pubs");
    EXPECT_TRUE(client.SimpleFTPGetFile("C:\\Recu\\pub.mp2", "pub.mp2"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\pub.mp2"), "pub");
}

TEST_P(ClientFTP, AWrongPasswordIsRefusedAtConnectWithTheServersReply) {
    cFTP client;
    EXPECT_FALSE(Connecte(client, serveur, GetParam(), "station", "faux"));
    EXPECT_FALSE(client.IsOpenConnection());
    EXPECT_TRUE(ErreurFTP);
    EXPECT_EQ(client.GetLastErrorMessage(), "530 Authentication failed.");
    // Only the last three lines are compared, the length of one framed report, so whatever the
    // connect logged before them does not matter.
    EXPECT_EQ(TextesLog().mid(TextesLog().size() - 3),
              Encadre(QStringLiteral("Err: FTP: InternetConnect: 530 Authentication failed.")));
}

TEST_P(ClientFTP, TheReadOnlyUserIsRefusedAnUploadBeforeAnyByteGoes) {
    cFTP client;
    // This account may read but not write, so the connect succeeds and the refusal comes only when
    // the remote file is opened for the upload.
    ASSERT_TRUE(Connecte(client, serveur, GetParam(), "lecteur", "lecture"));
    ListeLog().Vide();
    EXPECT_FALSE(client.FTPUploadFile("C:\\Envoi\\local.mp2", "interdit.mp2"));
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: FtpOpenFile:PutFile: interdit.mp2: 550 Not enough "
                                     "privileges.")));
    // The refusal must leave no empty file on the server, and the same connection must still serve
    // a download afterwards.
    EXPECT_FALSE(QFile::exists(serveur.Chemin("interdit.mp2")));
    EXPECT_TRUE(client.SimpleFTPGetFile("C:\\Recu\\a.mp2", "a.mp2"));
}

// The names end in "/Actif" or "/Passif", which tells at once in which mode a test failed.
INSTANTIATE_TEST_SUITE_P(ActifEtPassif, ClientFTP, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Passif" : "Actif"; });

TEST_F(TestFTP, AClosedPortIsACannotConnect) {
    // Listening without a port number makes the system pick a free one; closing the listener then
    // leaves a port where nothing answers. The number is read before close(), because serverPort()
    // gives 0 once the server no longer listens.
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    const QString port = QString::number(libre.serverPort());
    libre.close();
    cFTP client;
    EXPECT_FALSE(client.OpenConnection("127.0.0.1", port, "station", "secret"));
    EXPECT_TRUE(ErreurFTP);
    const QString texte =
        QStringLiteral("InternetConnect Err: 12029 Message: The connection to the server could not be made");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: InternetConnect: ") + texte));
}

TEST_F(TestFTP, WithoutAConnectionEveryCallFailsThroughTheLayer) {
    cFTP client;
    EXPECT_FALSE(client.IsOpenConnection());
    EXPECT_EQ(client.GetFTPDirectory(), "");
    EXPECT_TRUE(ErreurFTP);
    EXPECT_EQ(client.GetLastErrorMessage(), "FtpGetCurrentDirectory Err: 6 Message: ");
    // -2 means that the question could not be asked at all, against the -1 of a connected client
    // whose server does not have the file. The failed listing returns null, yet Directory() still
    // gives a collection that can be read, with no entries.
    EXPECT_EQ(client.GetFTPFileSize("a.mp2"), -2);
    EXPECT_EQ(client.GetDirectoryListing("*.*"), nullptr);
    EXPECT_EQ(client.Directory()->Count(), 0);
}

TEST_F(TestFTP, PortTextsReadAsALeadingNumber) {
    // Reading skips blanks, even between digits (" 21 21" gives 2121), and stops at the first
    // character that does not belong to a number ("2121abc" gives 2121). A text with no leading
    // number gives 0, and a fraction is rounded: "2121.6" gives 2122.
    const struct {
        const char* texte;
        int port;
    } cas[] = {{"", 0},          {"0", 0},         {"abc", 0},       {"2121", 2121},  {"2121abc", 2121},
               {" 21 21", 2121}, {"65535", 65535}, {"40000", 40000}, {"2121.6", 2122}};
    for (const auto& c : cas)
        EXPECT_EQ(PortFTP(c.texte), c.port) << c.texte;
    // Outside 0 to 65535 the conversion throws instead of wrapping round. "1e9" belongs here
    // because its exponent is read: it counts as a thousand million, not as 1.
    for (const char* hors : {"65536", "-1", "1e9"})
        EXPECT_THROW(PortFTP(hors), ErreurVB) << hors;
}

TEST_F(TestFTP, APortTextWithBlanksOrTrailingLettersReachesTheServer) {
    ServeurFTP serveur;
    for (const QString& texte : {QStringLiteral("  ") + serveur.TextePort(), serveur.TextePort() + "abc"}) {
        cFTP client;
        EXPECT_TRUE(client.OpenConnection("127.0.0.1", texte, "station", "secret")) << texte.toStdString();
    }
    cFTP client;
    // 99999 is above 65535, so the port conversion throws. OpenConnection does not let the
    // exception out: the caller gets false with the error flag set, and the incident is recorded
    // under the method's name.
    EXPECT_FALSE(client.OpenConnection("127.0.0.1", "99999", "station", "secret"));
    EXPECT_TRUE(ErreurFTP);
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("Cls_FTP:OpenConnection"));
}

TEST_F(TestFTP, OpeningAgainClosesTheOldConnectionAndCloseLeavesNone) {
    ServeurFTP serveur;
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    ASSERT_TRUE(client.SetFTPDirectory("/"));
    // Connects again with no CloseConnection in between, on a client whose first connection was in
    // use.
    ASSERT_TRUE(Connecte(client, serveur));
    EXPECT_TRUE(client.IsOpenConnection());
    client.CloseConnection();
    EXPECT_FALSE(client.IsOpenConnection());
    // A refused login after a close must not leave the client looking connected.
    EXPECT_FALSE(Connecte(client, serveur, true, "station", "faux"));
    EXPECT_FALSE(client.IsOpenConnection());
}
