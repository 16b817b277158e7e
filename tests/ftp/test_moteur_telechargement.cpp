// The FTP window's download engine against a real server (and a scripted one for cut and stalled data):
// its connection and listing, the tick rules, the batch with its packets, writes, retries and stop, and
// the reports of failed internet calls.

#include "foundation/cession.h"
#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_scripte.h"
#include "ftp/telechargement_ftp.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString Dossier = QStringLiteral("C:\\Recu\\Download\\");

// Each test gets a running server, a download folder under racine and the loaded FTP window,
// already filled in to reach that server.
class Moteur : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu\\Download");
        DossierDownload[0] = Dossier;
        f = &ChargeFrmSetupFTPUpload();
        // The server is a member, built before SetUp runs, so its port is known here.
        Remplit(serveur.TextePort());
    }
    void TearDown() override {
        // The heartbeat goes first: its handlers hold references to locals of the test and use the
        // window that the next line unloads.
        RetireBattement();
        DechargeFrmSetupFTPUpload();
        // Objects released with deleteLater wait for an event loop, and none runs here, so their
        // deletion is forced before the base class tears down the rest.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestFTP::TearDown();
    }
    // Fills in the window's fields without connecting. Calling it again with another port points
    // the window at another server, as the tests with their own server do.
    void Remplit(const QString& port) {
        f->TxtServer->setText("127.0.0.1");
        f->TexteNoPort->setText(port);
        f->TxtUser->setText("station");
        f->TxtPassword->setText("secret");
        f->OptionCnx[1]->setChecked(true);
        f->TextDossierFTP->setText("/");
    }
    QTreeWidget* Liste() const { return f->ListView1[0]; }
    // Reads the rows in the order shown, so a comparison with a list also checks the sorting.
    QStringList Noms() const {
        QStringList noms;
        for (int i = 0; i < Liste()->topLevelItemCount(); ++i)
            noms << Liste()->topLevelItem(i)->text(0);
        return noms;
    }
    QStringList Coches() const {
        QStringList noms;
        for (int i = 0; i < Liste()->topLevelItemCount(); ++i)
            if (Liste()->topLevelItem(i)->checkState(0) == Qt::Checked)
                noms << Liste()->topLevelItem(i)->text(0);
        return noms;
    }
    // Gives null when no row bears exactly this name, so tests that expect the row use the result
    // directly.
    QTreeWidgetItem* Ligne(const QString& nom) const {
        const auto l = Liste()->findItems(nom, Qt::MatchExactly, 0);
        return l.isEmpty() ? nullptr : l.first();
    }
    // Connects as "Connecter" does (every file ticked) and keeps only the rows named.
    void ConnecteEtCoche(const QStringList& noms) {
        f->CommandConnect_Click();
        for (int i = 0; i < Liste()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* l = Liste()->topLevelItem(i);
            // Every row is set, ticked or not, so the ticks made by the connection do not linger.
            // An empty list of names unticks them all.
            l->setCheckState(0, noms.contains(l->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Runs the batch with "Stopper" pressed from the heartbeat once the file's received bytes reach
    // recus, the log emptied first; the batch's result.
    bool LanceEtStoppeApres(int64_t recus) {
        // The heartbeat may come round many times during the batch; this flag lets the button be
        // pressed once.
        bool presse = false;
        EnregistreBattement(
            [&] {
                // The received bytes are read from the window's own field, so the stop depends on
                // the progress as displayed, which may lag behind the bytes really received.
                if (!presse && f->TexteFichierEnCours[1]->text().toLongLong() >= recus) {
                    presse = true;
                    f->CommandStop_Click();
                }
            },
            1);
        // The program's clock advances 5 ms at each yield. As the progress is shown at most every
        // 50 ms, about ten yields pass between two displays.
        Horloge_().pasParCession = 5;
        ListeLog().Vide();
        int64_t taille = 0;
        const bool resultat = f->LancerTelecharger(false, taille);
        // The handler refers to locals of this function, so it has to be removed before returning.
        RetireBattement();
        // Guards against a hollow result: a batch that failed before reaching the threshold would
        // also return false without the stop being tested.
        EXPECT_TRUE(presse);
        return resultat;
    }
    // The download folder's entries, hidden ones included: no temporary file may stay.
    QStringList Telecharges() const {
        // Looks at the real folder behind the Windows-style path and includes hidden files, since
        // a temporary file might be hidden.
        return QDir(racine.Natif(Dossier)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    ServeurFTP serveur;
    // The window belongs to the functions that load and unload it; this pointer merely refers to
    // it, and the test that closes the window sets it to null.
    FrmSetupFTPUpload* f = nullptr;
};

// Repeatable content whose letters repeat every 26 bytes, starting a, h, o, v, c. A 65536-byte
// block is not a multiple of 26 (the remainder is 16), so a block lost, doubled or swapped changes
// the content and not just the length.
QByteArray Donnees(int taille) {
    QByteArray d(taille, '\0');
    for (int i = 0; i < taille; ++i)
        d[i] = static_cast<char>('a' + (i * 7) % 26);
    return d;
}

} // namespace

TEST_F(Moteur, ConnecterListsEveryFileTickedWithItsDateAndSizeAndSetsTheButtons) {
    // old_news.mp3 is created before news.mp3, so the expected order cannot come from the order of
    // creation.
    serveur.EcritFichier("old_news.mp3", Donnees(300));
    serveur.EcritFichier("news.mp3", Donnees(12));
    serveur.CreeDossier("Archives");
    ListeLog().Vide();
    f->CommandConnect_Click();
    EXPECT_FALSE(f->ConnexionManuelle);
    EXPECT_NE(f->HandleSession, 0u);
    ASSERT_NE(f->HandleConnexion, 0u) << TextesLog().join('\n').toStdString();
    ASSERT_EQ(Noms(), (QStringList{"news.mp3", "old_news.mp3"})) << "sorted by name, folders left out";
    EXPECT_EQ(Coches(), Noms());
    QTreeWidgetItem* l = Ligne("old_news.mp3");
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)").match(l->text(1)).hasMatch())
        << l->text(1).toStdString();
    // The size is right-aligned on ten characters, here seven blanks and three digits.
    EXPECT_EQ(l->text(2), "       300");
    // The local date column is empty, as nothing has been downloaded yet.
    EXPECT_TRUE(l->text(3).isEmpty());
    EXPECT_FALSE(f->CommandConnect->isEnabled());
    EXPECT_TRUE(f->CommandDisconnect->isEnabled());
    EXPECT_TRUE(f->CommandDownload->isEnabled());
    const QStringList log = TextesLog();
    EXPECT_EQ(log.first(), "Connection to the server: 127.0.0.1:" + serveur.TextePort());
    EXPECT_EQ(TextesLogAvec("Found File: news.mp3 Date: ").size(), 1);
    EXPECT_TRUE(TextesLogAvec("Found File: news.mp3").first().endsWith(" Size: 12"));
    // The password typed in by Remplit must not appear in any line of the log.
    EXPECT_TRUE(TextesLogAvec("secret").isEmpty());
    const QStringList titres{"Fichier", "Date: Web", "Taille: Web", "Date: Local", "Taille: Local"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Liste()->headerItem()->text(c), titres[c]);

    // Disconnecting undoes what the connection set: both handles back to 0, the list emptied and
    // the buttons reversed.
    f->CommandDisconnect_Click();
    EXPECT_EQ(f->HandleSession, 0u);
    EXPECT_EQ(f->HandleConnexion, 0u);
    EXPECT_EQ(Liste()->topLevelItemCount(), 0);
    EXPECT_TRUE(f->CommandConnect->isEnabled());
    EXPECT_FALSE(f->CommandDownload->isEnabled());
}

TEST_F(Moteur, OutsideConnecterOnlyTheFileAskedForIsTicked) {
    serveur.EcritFichier("news.mp3", "n");
    serveur.EcritFichier("old_news.mp3", "o");
    struct Cas {
        QString texte;
        QStringList listes;
        QStringList coches;
    };
    const Cas cas[] = {
        // The pattern lists the one file; a text in capitals ticks it.
        {"NEWS.MP3", {"news.mp3"}, {"news.mp3"}},
        // No name matches: the whole folder is listed, and no name that merely contains it is ticked.
        {"news", {"news.mp3", "old_news.mp3"}, {}},
        // An empty text ticks every row.
        {"", {"news.mp3", "old_news.mp3"}, {"news.mp3", "old_news.mp3"}},
        // Wild cards list the files but tick none.
        {"*.mp3", {"news.mp3", "old_news.mp3"}, {}},
    };
    // The connection stays open from one case to the next; each call lists the folder afresh
    // according to the text and rebuilds the rows.
    for (const Cas& c : cas) {
        f->TextFichierFTP->setText(c.texte);
        // Called directly instead of through the button, because the button ticks every file
        // whatever the text says.
        EXPECT_TRUE(f->ConnectDownload()) << c.texte.toStdString();
        EXPECT_EQ(Noms(), c.listes) << c.texte.toStdString();
        EXPECT_EQ(Coches(), c.coches) << c.texte.toStdString();
    }
    // A second ConnectDownload reuses the open connection.
    const inet::HINTERNET connexion = f->HandleConnexion;
    EXPECT_TRUE(f->ConnectDownload());
    EXPECT_EQ(f->HandleConnexion, connexion);
}

TEST_F(Moteur, TheFolderTextNamesTheRemoteFolder) {
    serveur.EcritFichier("racine.mp2", "r");
    serveur.EcritFichier("Music/titre.mp2", "t");
    struct Cas {
        QString dossier;
        QStringList noms;
    };
    // An empty text and "/" both mean the root, and the slashes around "Music" make no difference.
    for (const Cas& c : {Cas{"", {"racine.mp2"}}, Cas{"/", {"racine.mp2"}}, Cas{"/Music/", {"titre.mp2"}},
                         Cas{"Music", {"titre.mp2"}}}) {
        // Each case starts without a connection, so the folder reached cannot be left over from
        // the case before.
        f->Deconnexion();
        f->TextDossierFTP->setText(c.dossier);
        f->CommandConnect_Click();
        EXPECT_EQ(Noms(), c.noms) << c.dossier.toStdString();
    }
    // A port text followed by letters connects to its number.
    f->Deconnexion();
    f->TexteNoPort->setText(serveur.TextePort() + "abc");
    f->CommandConnect_Click();
    EXPECT_NE(f->HandleConnexion, 0u);
}

TEST_F(Moteur, AFolderRefusedByTheServerIsReportedUnframedAndKeepsTheConnection) {
    serveur.EcritFichier("racine.mp2", "r");
    f->TextDossierFTP->setText("/Absent");
    ListeLog().Vide();
    f->CommandConnect_Click();
    const QStringList lignes = TextesLogAvec("TestValiditeDuDossierFTP Err: 550 ");
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join('\n').toStdString();
    // A framed message comes with a line of = signs as long as its text; none of that length may
    // be in the log.
    EXPECT_FALSE(TextesLog().contains(QString(lignes.first().size(), u'=')));
    EXPECT_NE(f->HandleConnexion, 0u);
    EXPECT_EQ(Noms(), QStringList{"racine.mp2"}) << "the listing goes on in the current folder";
    // The server's reply, as the batch would report it.
    f->TestValiditeDuDossierFTP("/Absent");
    EXPECT_TRUE(f->FindInternetError(inet::ERROR_INTERNET_EXTENDED_ERROR).startsWith("Err: Internet: 550 ("));
}

TEST_F(Moteur, ErrorReportsByCode) {
    EXPECT_EQ(FrmSetupFTPUpload::LibInternetError(12002), "TimeOut");
    EXPECT_EQ(FrmSetupFTPUpload::LibInternetError(12031), "Internal Network Error");
    // Codes without a short label give an empty text, not a substitute. That is why the 12007
    // report further down ends in an empty pair of brackets.
    for (uint32_t code : {12001u, 12003u, 12007u, 12035u})
        EXPECT_TRUE(FrmSetupFTPUpload::LibInternetError(code).isEmpty()) << code;
    EXPECT_EQ(FrmSetupFTPUpload::GetWinInetErrDesc(12029), "The connection to the server could not be made");
    EXPECT_TRUE(FrmSetupFTPUpload::GetWinInetErrDesc(99999).isEmpty());

    // 12007: framed, whatever the context, the handles closed and cleared.
    ASSERT_TRUE(f->ConnectDownload());
    ListeLog().Vide();
    f->AffichageDesErreurs(12007, QString(), QStringLiteral("InternetConnect"));
    const QString texte = QStringLiteral("Err: Unable to open connection (Err:12007 ())");
    // Pins the length of the text, which is also the length of the frame drawn around it.
    EXPECT_EQ(texte.size(), 45);
    EXPECT_EQ(TextesLog(), Encadre(texte));
    EXPECT_EQ(f->HandleSession, 0u);
    EXPECT_EQ(f->HandleConnexion, 0u);
    EXPECT_FALSE(f->ConnexionOuverte);
}

TEST_F(Moteur, AServerThatRefusesTheConnectionIsReportedFramedAndLeavesNoHandle) {
    // Listening on a free port and closing it again gives a port number where nothing answers, so
    // the connection is refused at once instead of waiting for a time limit.
    QTcpServer ferme;
    ferme.listen(QHostAddress::LocalHost);
    const QString port = QString::number(ferme.serverPort());
    ferme.close();
    Remplit(port);
    ListeLog().Vide();
    EXPECT_FALSE(f->ConnectDownload());
    // The framed lines must stand together as one block; other lines may come before or after.
    EXPECT_TRUE(
        TextesLog().join('\n').contains(Encadre("InternetConnect Err: 12029 (Cannot Connect)").join('\n')))
        << TextesLog().join('\n').toStdString();
    // The failed attempt must release the session as well as the connection, and leave the connect
    // button usable for another try.
    EXPECT_EQ(f->HandleSession, 0u);
    EXPECT_EQ(f->HandleConnexion, 0u);
    EXPECT_TRUE(f->CommandConnect->isEnabled());
}

TEST_F(Moteur, FilesArriveInBlocksOf64KiBEachWrittenAsItComes) {
    struct Cas {
        int taille;
        QList<int64_t> ecritures;
        QStringList courts; // the reads that brought less than they asked, as logged
    };
    // Each read asks for a block, or for what is left of the listed size; a last read of nothing ends
    // the file.
    const Cas cas[] = {
        {0, {}, {"0"}},
        {2048, {2048}, {"0"}},
        {2500, {2500}, {"0"}},
        {65536, {65536}, {"0"}},
        {250000, {65536, 65536, 65536, 53392}, {"0"}},
    };
    for (const Cas& c : cas) {
        const QString nom = QStringLiteral("f%1.mp2").arg(c.taille);
        serveur.EcritFichier(nom, Donnees(c.taille));
        f->Deconnexion();
        ConnecteEtCoche({nom});
        ListeLog().Vide();
        // Starts at -1 so that the empty file shows its size of 0 was really written.
        int64_t taille = -1;
        EXPECT_TRUE(f->LancerTelecharger(false, taille)) << c.taille;
        EXPECT_EQ(taille, c.taille);
        EXPECT_EQ(racine.LitFichier(Dossier + nom), Donnees(c.taille)) << c.taille;
        EXPECT_EQ(f->EcrituresDernierFichier(), c.ecritures) << c.taille;
        QStringList courts;
        // Splitting the line at its blanks, field 2 counted from 0 is the number of bytes the read
        // returned.
        for (const QString& l : TextesLogAvec("Download: LngRetournee: "))
            courts << l.section(u' ', 2, 2);
        EXPECT_EQ(courts, c.courts) << c.taille;
        QTreeWidgetItem* l = Ligne(nom);
        // A row that succeeded is unticked, and its local date and size take the values of the
        // remote columns.
        EXPECT_EQ(l->checkState(0), Qt::Unchecked);
        EXPECT_EQ(l->text(3), l->text(1));
        EXPECT_EQ(l->text(4), l->text(2));
        const QStringList log = TextesLog();
        // Start and Done enclose the log of the batch, with the remote path and the local file
        // reported between them.
        EXPECT_EQ(log.first(), "Download: Start");
        EXPECT_EQ(log.last(), "Download: Done");
        EXPECT_TRUE(log.contains("Download: /" + nom));
        EXPECT_TRUE(log.contains("Download file: " + Dossier + nom + " Date:" + l->text(1) +
                                 " Size:" + QString::number(c.taille)));
    }
    EXPECT_EQ(f->LabelPourcentage[0]->text(), "100.0%");
    EXPECT_EQ(f->ShapeProgressBarIn[0]->width(), 0) << "the bars go back to 0 after the batch";
    EXPECT_TRUE(f->CommandDownload->isEnabled());
    EXPECT_FALSE(f->CommandStop->isEnabled());
    // One file for each of the five cases and nothing else, so no temporary file was left by any
    // of them.
    EXPECT_EQ(Telecharges().size(), 5);
}

// The progress is shown after a block only when 50 ms of the program's clock passed since it was last
// shown, and the file's last value always: with the clock standing still, the first block and the end;
// with every yield 50 ms long, each block.
TEST_F(Moteur, TheProgressFollowsTheBlocksAtMostEveryFiftyMillisecondsAndEndsOnTheLastValue) {
    // Sixteen full blocks and a rest of 1000 bytes: seventeen writes, 1049576 bytes in all.
    constexpr int taille = 16 * 65536 + 1000;
    serveur.EcritFichier("gros.mp2", Donnees(taille));
    struct Cas {
        int64_t pas;
        QStringList vus;
    };
    QStringList chaqueBloc;
    for (int i = 1; i <= 16; ++i)
        chaqueBloc << QString::number(i * 65536);
    chaqueBloc << QString::number(taille);
    // With a step of 0 the clock stands still, so just the first block and the final value appear.
    // With 50 the interval has passed at each block, so all seventeen values do.
    for (const Cas& c : {Cas{0, {"65536", QString::number(taille)}}, Cas{50, chaqueBloc}}) {
        f->Deconnexion();
        ConnecteEtCoche({"gros.mp2"});
        QStringList vus;
        // textChanged fires when the text really changes, so writing the same value twice counts
        // once.
        const auto lien = QObject::connect(f->TexteFichierEnCours[1], &QLineEdit::textChanged,
                                           [&vus](const QString& t) { vus << t; });
        Horloge_().pasParCession = c.pas;
        int64_t lue = 0;
        EXPECT_TRUE(f->LancerTelecharger(false, lue));
        QObject::disconnect(lien);
        // The zeros come from resetting the field around a file and are not progress.
        vus.removeAll(QStringLiteral("0"));
        EXPECT_EQ(vus, c.vus) << c.pas;
        EXPECT_EQ(f->LabelPourcentage[0]->text(), "100.0%");
        EXPECT_EQ(racine.LitFichier(Dossier + "gros.mp2"), Donnees(taille));
    }
}

// The file's speed box shows the number's plain text form, the system's decimal separator and no group
// separator, also above 1000 KiB/s: 64 KiB blocks 50 ms of the program's clock apart come at 1280 KiB/s.
TEST_F(Moteur, TheSpeedShowsWithoutAGroupSeparator) {
    serveur.EcritFichier("gros.mp2", Donnees(16 * 65536));
    // Holds the default locale on entry, which is program-wide and is put back after the loop so
    // that later tests do not format numbers in French.
    const QLocale avant;
    for (const auto& [regional, decimale] :
         {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), u'.'},
          std::pair{QLocale(QLocale::French, QLocale::France), u','}}) {
        QLocale::setDefault(regional);
        f->Deconnexion();
        ConnecteEtCoche({"gros.mp2"});
        QStringList vitesses;
        const auto lien = QObject::connect(f->TexteFichierEnCours[2], &QLineEdit::textChanged,
                                           [&vitesses](const QString& t) { vitesses << t; });
        Horloge_().pasParCession = 50;
        int64_t lue = 0;
        EXPECT_TRUE(f->LancerTelecharger(false, lue));
        QObject::disconnect(lien);
        // The separator is escaped because a bare dot in the pattern would match any character, a
        // group separator included.
        const QRegularExpression forme(
            QStringLiteral("^[0-9]+(%1[0-9]+)?$").arg(QRegularExpression::escape(QString(QChar(decimale)))));
        bool auDessusDeMille = false;
        for (const QString& v : vitesses) {
            // An empty text comes from clearing the field and is not a speed.
            if (v.isEmpty()) continue;
            EXPECT_TRUE(forme.match(v).hasMatch()) << v.toStdString();
            // Looks for a whole part of four digits or more. Without one value above 1000 the
            // absence of a group separator would prove nothing; the expected speed is 64 KiB /
            // 0.05 s = 1280.
            auDessusDeMille = auDessusDeMille || v.section(decimale, 0, 0).size() >= 4;
        }
        EXPECT_TRUE(auDessusDeMille) << vitesses.join(u' ').toStdString();
    }
    QLocale::setDefault(avant);
}

TEST_F(Moteur, TheFilePutInPlaceHasAnOrdinaryNewFilesModeOrKeepsTheOneItReplaces) {
    serveur.EcritFichier("a.mp2", Donnees(3000));
    ConnecteEtCoche({"a.mp2"});
    int64_t taille = 0;
    ASSERT_TRUE(f->LancerTelecharger(false, taille));
    const QString natif = racine.Natif(Dossier + "a.mp2");
    // The mode of a new file depends on the process's umask, so the expected value is asked for
    // and not written as a number.
    EXPECT_EQ(ModeFichier(natif), ModeNouveauFichier());
    // A mode chosen by hand, so that the second download has something to keep when it replaces
    // the file.
    ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), 0640), 0);
    // The row was unticked by the first success, so it has to be ticked again for the second batch
    // to take it.
    ConnecteEtCoche({"a.mp2"});
    ASSERT_TRUE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(ModeFichier(natif), 0640);
    EXPECT_EQ(racine.LitFichier(Dossier + "a.mp2"), Donnees(3000));
}

TEST_F(Moteur, AFileThatCannotBeOpenedIsSkippedAndTheNextOneArrives) {
    serveur.EcritFichier("a.mp2", Donnees(100));
    serveur.EcritFichier("b.mp2", Donnees(3000));
    // 9000 bytes against the 3000 that arrive: written over without being cut, the old copy would
    // leave 6000 bytes at the end.
    racine.EcritFichier(Dossier + "b.mp2", Donnees(9000)); // an older, longer copy
    ConnecteEtCoche({"a.mp2", "b.mp2"});
    // Removed after the listing, so the row exists and is ticked but the server refuses the file
    // when it is asked for.
    QFile::remove(serveur.Chemin("a.mp2"));
    ListeLog().Vide();
    int64_t taille = -1;
    // One file that arrived is enough for the batch to succeed, and taille holds the size of that
    // file.
    EXPECT_TRUE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(taille, 3000);
    const QStringList erreur =
        TextesLogAvec("Err: Unable to download: '/a.mp2' |Err:12003 |Err: Internet: 550 (");
    EXPECT_EQ(erreur.size(), 1) << TextesLog().join('\n').toStdString();
    // The failed row keeps its tick and its empty local columns, so it can be tried again.
    EXPECT_EQ(Ligne("a.mp2")->checkState(0), Qt::Checked);
    EXPECT_TRUE(Ligne("a.mp2")->text(3).isEmpty());
    EXPECT_EQ(racine.LitFichier(Dossier + "b.mp2"), Donnees(3000));
    EXPECT_EQ(Telecharges(), QStringList{"b.mp2"});
}

TEST_F(Moteur, NoRowTickedOrNoConnectionMakesNoSuccess) {
    serveur.EcritFichier("a.mp2", Donnees(100));
    ConnecteEtCoche({});
    // An arbitrary value that must survive: with no row ticked, the batch does not touch taille.
    int64_t taille = 77;
    ListeLog().Vide();
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(taille, 77);
    EXPECT_EQ(TextesLog(), (QStringList{"Download: Start", "Download: Done"}));
    Ligne("a.mp2")->setCheckState(0, Qt::Checked);
    // Ends the connection but leaves the row in the list, so the batch finds work to do and
    // nothing to fetch it from.
    f->FTPStopper();
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(TextesLogAvec("Err: Unable to download: '/a.mp2' |Err:").size(), 1);
    EXPECT_EQ(Ligne("a.mp2")->checkState(0), Qt::Checked);
    EXPECT_TRUE(Telecharges().isEmpty());
}

TEST_F(Moteur, ALocalFileThatCannotBeWrittenIsAFailureAndTheEarlierCopyStays) {
    serveur.EcritFichier("a.mp2", Donnees(5000));
    racine.EcritFichier(Dossier + "a.mp2", "avant");
    ConnecteEtCoche({"a.mp2"});
    // Makes the creation of the local file fail while the server stays healthy, so the failure is
    // purely on the local side.
    Fautes_().Ajoute(racine.Natif(Dossier + "a.mp2"), OperationFichier::Creation, 75);
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(Ligne("a.mp2")->checkState(0), Qt::Checked);
    EXPECT_TRUE(Ligne("a.mp2")->text(3).isEmpty());
    // The earlier copy is intact because the failed attempt never put anything in its place.
    EXPECT_EQ(racine.LitFichier(Dossier + "a.mp2"), "avant");
    EXPECT_EQ(Telecharges(), QStringList{"a.mp2"});
    Fautes_().Vide();
}

TEST_F(Moteur, ANameThatIsNotAPlainFileNameIsNeverListedNorWritten) {
    // On the server's disk a backslash is an ordinary character in a name, but in the program's
    // Windows-style paths it separates folders, so this name would lead out of the intended
    // folder.
    serveur.EcritFichier("a\\..\\b.mp2", "x");
    serveur.EcritFichier("bon.mp2", "b");
    ListeLog().Vide();
    f->CommandConnect_Click();
    EXPECT_EQ(Noms(), QStringList{"bon.mp2"});
    EXPECT_EQ(TextesLogAvec("Err: Download: not a plain file name, not listed: 'a\\..\\b.mp2'").size(), 1);
    // Both separators, the two dot names, an empty name and control characters are refused. The
    // last case is a string holding one NUL character, which is not the same as an empty string.
    for (const QString& nom : {QStringLiteral("../evil.mp2"), QStringLiteral("..\\evil.mp2"),
                               QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""),
                               QStringLiteral("a/b"), QStringLiteral("a\x01"), QString(QChar(0))})
        EXPECT_FALSE(CheminTelechargement(nom)) << nom.toStdString();
    // A blank before the extension is allowed: the rule concerns what would break the path, not
    // unusual names.
    EXPECT_TRUE(CheminTelechargement("news .mp3"));
    // A row put in by hand is refused before anything is asked of the server.
    auto* l = new QTreeWidgetItem({QStringLiteral("../evil.mp2"), QString(), QStringLiteral("1")});
    l->setCheckState(0, Qt::Checked);
    Liste()->addTopLevelItem(l);
    Ligne("bon.mp2")->setCheckState(0, Qt::Unchecked);
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    // One level above Download, where "../" would have led the file.
    EXPECT_FALSE(QFile::exists(racine.Natif("C:\\Recu\\evil.mp2")));
    EXPECT_TRUE(Telecharges().isEmpty());
}

// A folder of many files: every one is listed, the log holds the first rows' lines and one line for
// the rest, and each listing counts afresh.
TEST_F(Moteur, AFolderOfManyFilesLogsItsFirstRowsThenOneLine) {
    // The numbers are padded to three digits, f000 to f499, so that name order and number order
    // agree.
    for (int i = 0; i < 500; ++i)
        serveur.EcritFichier(QStringLiteral("f%1.mp2").arg(i, 3, 10, QLatin1Char('0')), "x");
    ListeLog().Vide();
    f->CommandConnect_Click();
    ASSERT_EQ(Noms().size(), 500);
    EXPECT_EQ(Coches().size(), 500);
    // The letter f after the prefix keeps the summary line, which goes on with a number, out of
    // the count.
    const QStringList trouves = TextesLogAvec("Found File: f");
    // 20 lines in full and 480 files in the summary make up the 500.
    EXPECT_EQ(trouves.size(), 20);
    EXPECT_EQ(TextesLogAvec("Found File: 480 more files not logged").size(), 1);
    EXPECT_EQ(TextesLogAvec("not logged").size(), 1);
    ListeLog().Vide();
    // Lists again on the open connection. A count carried over from the first listing would log
    // fewer than 20 rows or a different remainder.
    f->LectureDesFichiersSurServeurFTP(QString());
    EXPECT_EQ(Noms().size(), 500);
    EXPECT_EQ(TextesLogAvec("Found File: f").size(), 20);
    EXPECT_EQ(TextesLogAvec("not logged"), QStringList{"Found File: 480 more files not logged"});
}

TEST_F(Moteur, StopperDuringABatchStopsItWithNoPartialFileAndNoRowMarked) {
    serveur.EcritFichier("long.mp2", Donnees(250000));
    racine.EcritFichier(Dossier + "long.mp2", "avant");
    // The window lists again after the stop using this text, which is what brings the row back
    // ticked.
    f->TextFichierFTP->setText("long.mp2");
    ConnecteEtCoche({"long.mp2"});
    // Pressed once a few packets have arrived.
    EXPECT_FALSE(LanceEtStoppeApres(3072));
    const QStringList log = TextesLog();
    // The spelling is the one the program writes to its log; a change there has to be made here
    // too.
    const auto arret = log.indexOf("Downkoad aborted");
    const auto stoppe = log.indexOf("Err: Download: Transfert stopped");
    ASSERT_GE(arret, 0) << log.join('\n').toStdString();
    EXPECT_GT(stoppe, arret) << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), "Download: Done");
    EXPECT_EQ(racine.LitFichier(Dossier + "long.mp2"), "avant");
    EXPECT_EQ(Telecharges(), QStringList{"long.mp2"});
    // Connected again and listed anew with the file text; no row marked.
    EXPECT_NE(f->HandleConnexion, 0u);
    ASSERT_NE(Ligne("long.mp2"), nullptr);
    EXPECT_TRUE(Ligne("long.mp2")->text(3).isEmpty());
    EXPECT_EQ(Ligne("long.mp2")->checkState(0), Qt::Checked);
    // The stop flag must be down again, or the next batch would begin as already stopped.
    EXPECT_FALSE(f->TelechargementStoppe);
    EXPECT_FALSE(f->CommandStop->isEnabled());
    EXPECT_TRUE(f->CommandDownload->isEnabled());
}

// A file larger than what the transfer reads ahead of the batch: the reading waits for the batch's
// writes, and the file still arrives whole, in blocks of 64 KiB, with its progress shown to the end.
TEST_F(Moteur, AFileLargerThanWhatIsReadAheadArrivesWholeWithItsProgress) {
    // 12583689 bytes: 192 blocks of 65536 and a rest of 777, hence 193 writes and 193 progress
    // values below.
    constexpr int taille = 12 * (1 << 20) + 777;
    const QByteArray donnees = Donnees(taille);
    serveur.EcritFichier("gros.mp2", donnees);
    ConnecteEtCoche({"gros.mp2"});
    QStringList vus;
    const auto lien = QObject::connect(f->TexteFichierEnCours[1], &QLineEdit::textChanged,
                                       [&vus](const QString& t) { vus << t; });
    // Each yield counts 50 ms, so no block is skipped by the limit on how often the progress is
    // shown.
    Horloge_().pasParCession = 50;
    ListeLog().Vide();
    int64_t lue = 0;
    EXPECT_TRUE(f->LancerTelecharger(false, lue));
    QObject::disconnect(lien);
    EXPECT_EQ(lue, taille);
    // Compared inside EXPECT_TRUE so that a difference does not print two texts of 12 MiB.
    EXPECT_TRUE(racine.LitFichier(Dossier + "gros.mp2") == donnees);
    const QList<int64_t>& ecritures = f->EcrituresDernierFichier();
    ASSERT_EQ(ecritures.size(), taille / 65536 + 1);
    EXPECT_EQ(ecritures.count(65536), taille / 65536);
    EXPECT_EQ(ecritures.last(), taille % 65536);
    // The single short read is the final one of 0 bytes. Waiting for the writes must not show up
    // as a short read or start a retry.
    EXPECT_EQ(TextesLogAvec("Download: LngRetournee: "),
              QStringList{"Download: LngRetournee: 0 TAILLE_PAQUET: 65536"});
    EXPECT_TRUE(TextesLogAvec("Try again").isEmpty());
    // Every block reached the window, in order, up to the whole file.
    vus.removeAll(QStringLiteral("0"));
    ASSERT_EQ(vus.size(), taille / 65536 + 1);
    EXPECT_EQ(vus.last(), QString::number(taille));
    EXPECT_EQ(f->LabelPourcentage[0]->text(), "100.0%");
    EXPECT_EQ(Ligne("gros.mp2")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Telecharges(), QStringList{"gros.mp2"});
}

// "Stopper" while the transfer reads ahead of the batch and waits for room: the stop reaches it, the
// batch ends as for a small file, and no cut file is left.
TEST_F(Moteur, StopperDuringALargeFileStopsTheTransferAndLeavesTheEarlierCopy) {
    serveur.EcritFichier("gros.mp2", Donnees(12 << 20));
    racine.EcritFichier(Dossier + "gros.mp2", "avant");
    f->TextFichierFTP->setText("gros.mp2");
    ConnecteEtCoche({"gros.mp2"});
    // The threshold of 1 MiB is 16 blocks out of 192, so most of the file is still to come when
    // the button is pressed.
    EXPECT_FALSE(LanceEtStoppeApres(1 << 20));
    const QStringList log = TextesLog();
    const auto arret = log.indexOf("Downkoad aborted");
    ASSERT_GE(arret, 0) << log.join('\n').toStdString();
    EXPECT_GT(log.indexOf("Err: Download: Transfert stopped"), arret);
    EXPECT_EQ(log.last(), "Download: Done");
    EXPECT_EQ(racine.LitFichier(Dossier + "gros.mp2"), "avant");
    EXPECT_EQ(Telecharges(), QStringList{"gros.mp2"});
    // Connected again; the new connection serves a whole download.
    ASSERT_NE(f->HandleConnexion, 0u);
    ASSERT_NE(Ligne("gros.mp2"), nullptr);
    int64_t taille = 0;
    // No row is ticked by hand here: the listing made after the stop ticked the file named in the
    // text field.
    EXPECT_TRUE(f->LancerTelecharger(false, taille));
    EXPECT_TRUE(racine.LitFichier(Dossier + "gros.mp2") == Donnees(12 << 20));
}

TEST_F(Moteur, ClosingTheWindowDuringABatchStopsItAndUnloadsItAfterwards) {
    serveur.EcritFichier("long.mp2", Donnees(250000));
    ConnecteEtCoche({"long.mp2"});
    bool ferme = false;
    // The same trigger as in LanceEtStoppeApres, but the window is closed instead of the button
    // being pressed.
    EnregistreBattement(
        [&] {
            if (!ferme && f->TexteFichierEnCours[1]->text().toLongLong() >= 3072) {
                ferme = true;
                // The batch is still running inside this window, so closing may ask it to stop but
                // must not destroy it yet; the call below still has to return through f.
                f->close();
            }
        },
        1);
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    RetireBattement();
    EXPECT_TRUE(TextesLog().contains("Downkoad aborted"));
    EXPECT_TRUE(Telecharges().isEmpty());
    // The unloading was put off until the batch had ended; running the pending events and then the
    // deferred deletions carries it out.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    // The window is gone, so the pointer would dangle.
    f = nullptr;
}

TEST_F(Moteur, ADownloadTheServerCutsIsTriedAgainThenGivenUpAndTheEarlierCopyStays) {
    OptionsServeur options;
    // The server cuts each transfer after 2048 bytes, so the 5000-byte file can never be
    // completed, however often it is tried.
    options.coupe = 2048;
    ServeurFTP coupant(options);
    coupant.EcritFichier("spot.mp2", Donnees(5000));
    racine.EcritFichier(Dossier + "spot.mp2", "version precedente");
    // Points the window at this server instead of the fixture's own.
    Remplit(coupant.TextePort());
    ConnecteEtCoche({"spot.mp2"});
    ListeLog().Vide();
    const uint32_t debut = Horloge_().tick;
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    const QStringList essais = TextesLogAvec("|Try again: ");
    // Three retries are logged, then a single line that gives the file up.
    ASSERT_EQ(essais.size(), 3) << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(essais[2].endsWith("|Try again: 3 |TailleRecue <> TailleFichier: 2048 <> 5000"));
    EXPECT_EQ(TextesLogAvec("% <> 100% |Nb max Tried left").size(), 1);
    // The waits are measured on the program's clock. The subtraction is unsigned, so it stays
    // right even if the tick counter wraps around.
    EXPECT_GT(Horloge_().tick - debut, 1500u);
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
    EXPECT_EQ(Ligne("spot.mp2")->checkState(0), Qt::Checked);
}

namespace {

// A scripted server whose data for "spot.mp2" ends as the test says; its LIST names the file.
class MoteurScripte : public Moteur {
protected:
    void SetUp() override {
        // The base prepares the folder and the window and fills in the port of its real server;
        // Remplit below replaces that port with the scripted one.
        Moteur::SetUp();
        script.reponses.insert("CWD", "250 OK.");
        // The second name is a path leading out of the folder. The listing leaves it out, which is
        // why a single row is expected.
        script.liste = "-rw-r--r--   1 radio    radio        5000 Mar  1 10:00 spot.mp2\r\n"
                       "-rw-r--r--   1 radio    radio           5 Mar  1 10:00 ../evil.mp2\r\n";
        racine.EcritFichier(Dossier + "spot.mp2", "version precedente");
        Remplit(script.TextePort());
        // The fixture connects and lists before the test body runs, so a test that changes
        // script.liste has to disconnect and connect again to see it.
        f->CommandConnect_Click();
        ASSERT_EQ(Noms(), QStringList{"spot.mp2"}) << TextesLog().join('\n').toStdString();
        ListeLog().Vide();
    }
    ServeurScripte script;
};

} // namespace

TEST_F(MoteurScripte, ACutDataConnectionIsTriedAgainThenGivenUpAndTheEarlierCopyStays) {
    // 5000 bytes are announced, and the data connection breaks after 2048 of them.
    script.fichiers.insert("spot.mp2", {QByteArray(5000, 's'), ServeurScripte::Fin::Coupee, 2048});
    const uint32_t debut = Horloge_().tick;
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    const QStringList essais = TextesLogAvec("|Try again: ");
    ASSERT_EQ(essais.size(), 3) << TextesLog().join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(essais[i].endsWith(
            QStringLiteral("|Try again: %1 |TailleRecue <> TailleFichier: 2048 <> 5000").arg(i + 1)))
            << essais[i].toStdString();
    // 2048 / 5000 is 40.96 %, shown as 41.0. The two blanks before it are the separator and the
    // padding of the number to five characters, the width of 100.0.
    EXPECT_TRUE(essais[0].startsWith("Err: Download: LngRetournee = 0 but  41.0% <> 100%"));
    EXPECT_EQ(TextesLogAvec("% <> 100% |Nb max Tried left").size(), 1);
    EXPECT_GT(Horloge_().tick - debut, 1500u) << "three waits of more than 500 ms";
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
    EXPECT_EQ(Ligne("spot.mp2")->checkState(0), Qt::Checked);
}

// Cut after megabytes of a larger file: what came before the cut is read whole, then the same retries
// and the same lines as for a cut at the start.
TEST_F(MoteurScripte, ADataConnectionCutMidwayThroughALargeFileIsTriedAgainThenGivenUp) {
    constexpr int taille = 3 << 20;
    constexpr int coupe = 2 << 20;
    // The listed size has to follow the new file, since the percentage and the expected size in
    // the retry lines are taken from it.
    script.liste = QByteArray("-rw-r--r--   1 radio    radio     ") + QByteArray::number(taille) +
                   " Mar  1 10:00 spot.mp2\r\n";
    script.fichiers.insert("spot.mp2", {Donnees(taille), ServeurScripte::Fin::Coupee, coupe});
    // Connecting again makes the window read the changed listing; the rows made in SetUp still
    // carry 5000 bytes.
    f->Deconnexion();
    ConnecteEtCoche({"spot.mp2"});
    ListeLog().Vide();
    int64_t lue = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, lue));
    const QStringList essais = TextesLogAvec("|Try again: ");
    ASSERT_EQ(essais.size(), 3) << TextesLog().join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            essais[i].endsWith(QStringLiteral("|Try again: %1 |TailleRecue <> TailleFichier: %2 <> %3")
                                   .arg(i + 1)
                                   .arg(coupe)
                                   .arg(taille)))
            << essais[i].toStdString();
    // 2 MiB out of 3 MiB is 66.7 %.
    EXPECT_TRUE(essais[0].startsWith("Err: Download: LngRetournee = 0 but  66.7% <> 100%"))
        << essais[0].toStdString();
    EXPECT_EQ(TextesLogAvec("% <> 100% |Nb max Tried left").size(), 1);
    // The field keeps the 2097152 bytes received before the cut, so the part read ahead was
    // counted in full.
    EXPECT_EQ(f->TexteFichierEnCours[1]->text(), QString::number(coupe));
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
    EXPECT_EQ(Ligne("spot.mp2")->checkState(0), Qt::Checked);
}

TEST_F(MoteurScripte, AStallThatOutlastsTheRetriesGivesTheFileUp) {
    // The server sends 3072 bytes and then neither goes on nor closes, so nothing but the passing
    // of time can end the attempt.
    script.fichiers.insert("spot.mp2", {QByteArray(5000, 's'), ServeurScripte::Fin::Bloquee, 3072});
    // Each yield counts as a full second on the program's clock, so the waits run out quickly in
    // real time.
    Horloge_().pasParCession = 1000;
    int64_t taille = 0;
    EXPECT_FALSE(f->LancerTelecharger(false, taille));
    EXPECT_EQ(TextesLogAvec("|Try again: ").size(), 3);
    EXPECT_EQ(TextesLogAvec("|Nb max Tried left").size(), 1);
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
}

TEST_F(MoteurScripte, DataEndingBeforeTheListedSizeEndsTheFileWithoutRetry) {
    // The listing says 5000 bytes, but the server ends the transfer properly after 3072. Unlike a
    // cut connection, this counts as the whole file, and the batch succeeds.
    script.fichiers.insert("spot.mp2", {QByteArray(3072, 's'), ServeurScripte::Fin::Entiere, -1});
    int64_t taille = 0;
    EXPECT_TRUE(f->LancerTelecharger(false, taille));
    EXPECT_TRUE(TextesLogAvec("Try again").isEmpty());
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), QByteArray(3072, 's'));
    EXPECT_EQ(TextesLogAvec("Err: Download: not a plain file name, not listed: '../evil.mp2'").size(), 0)
        << "logged at the listing, before this batch";
}

TEST_F(MoteurScripte, DataGoingOnPastTheListedSizeIsGivenUpAndTheEarlierCopyStays) {
    // Two ways of going past 5000 bytes: by a single byte, which checks the exact limit, and
    // without end.
    for (const ServeurScripte::Donnees& d :
         {ServeurScripte::Donnees{QByteArray(5001, 's'), ServeurScripte::Fin::Entiere, -1},
          ServeurScripte::Donnees{QByteArray(4096, 's'), ServeurScripte::Fin::SansFin, -1}}) {
        script.fichiers.insert("spot.mp2", d);
        // SIZE, asked at the transfer, gives the data's size then (the file grew since the listing),
        // or 10^12 for data without end: the internet layer reads no further than that.
        script.reponses.remove("SIZE");
        if (d.fin == ServeurScripte::Fin::SansFin) script.reponses.insert("SIZE", "213 1000000000000");
        // The first pass leaves the connection open, so both passes start from a fresh connection
        // and listing.
        f->Deconnexion();
        ConnecteEtCoche({"spot.mp2"});
        ListeLog().Vide();
        int64_t taille = 0;
        EXPECT_FALSE(f->LancerTelecharger(false, taille));
        const QString ligne = QStringLiteral(
            "Err: Download: '/spot.mp2' goes on past its listed size of 5000 bytes: not downloaded");
        EXPECT_TRUE(TextesLog().join('\n').contains(Encadre(ligne).join('\n')))
            << TextesLog().join('\n').toStdString();
        // Too much data is not a passing fault like a cut: the file is given up at the first
        // attempt.
        EXPECT_TRUE(TextesLogAvec("Try again").isEmpty());
        EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
        EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
        EXPECT_EQ(Ligne("spot.mp2")->checkState(0), Qt::Checked);
        // Staying under the scripted server's own ceiling shows that the client ended the
        // transfer, and not the server running into its limit.
        EXPECT_LT(script.envoyesSansFin, ServeurScripte::PlafondSansFin);
    }
}

// A listing without the size: the download takes no more than the bound, whatever the server sends.
TEST_F(MoteurScripte, WithoutAListedSizeTheDownloadStopsAtTheBound) {
    // The bound is global, so the guard puts it back however the test ends, including through a
    // failed ASSERT.
    const int64_t borne = TailleMaxTelechargement;
    TailleMaxTelechargement = 100000;
    const auto remet = qScopeGuard([borne] { TailleMaxTelechargement = borne; });
    // A size of 0 in the listing is treated as no size known, so the general bound applies instead
    // of the listed size.
    script.liste = "-rw-r--r--   1 radio    radio           0 Mar  1 10:00 spot.mp2\r\n";
    struct Cas {
        ServeurScripte::Donnees donnees;
        bool attendu;
    };
    // The bound itself is allowed: 100000 bytes pass, 100001 do not.
    const Cas cas[] = {
        {{QByteArray(100000, 'b'), ServeurScripte::Fin::Entiere, -1}, true},
        {{QByteArray(100001, 'b'), ServeurScripte::Fin::Entiere, -1}, false},
        {{QByteArray(4096, 'b'), ServeurScripte::Fin::SansFin, -1}, false},
    };
    for (const Cas& c : cas) {
        // Written anew for each case, because the first one succeeds and replaces it.
        racine.EcritFichier(Dossier + "spot.mp2", "version precedente");
        script.fichiers.insert("spot.mp2", c.donnees);
        script.reponses.remove("SIZE");
        if (c.donnees.fin == ServeurScripte::Fin::SansFin)
            script.reponses.insert("SIZE", "213 1000000000000");
        f->Deconnexion();
        ConnecteEtCoche({"spot.mp2"});
        ListeLog().Vide();
        int64_t taille = -1;
        EXPECT_EQ(f->LancerTelecharger(false, taille), c.attendu) << c.donnees.octets.size();
        // taille is 0 in all three cases, even where 100000 bytes arrived: it follows the listed
        // size, not the bytes received.
        EXPECT_EQ(taille, 0);
        EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
        if (c.attendu) {
            EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), c.donnees.octets);
            continue;
        }
        EXPECT_EQ(TextesLogAvec("Err: Download: '/spot.mp2' goes on past the most taken without a listed "
                                "size, 100000 bytes: not downloaded")
                      .size(),
                  1)
            << TextesLog().join('\n').toStdString();
        EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    }
}

// A server listing 10^12 bytes that never ends the data: the disk refuses the bytes first, and the
// file ends there, reported, with the earlier copy kept and no cut file.
TEST_F(MoteurScripte, ADiskThatFillsEndsTheFileAtOnceAndKeepsTheEarlierCopy) {
    // Listing and SIZE both announce 10^12 bytes, so the limit on the listed size does not come
    // into play before the disk is full.
    script.liste = "-rw-r--r--   1 radio    radio 1000000000000 Mar  1 10:00 spot.mp2\r\n";
    script.reponses.insert("SIZE", "213 1000000000000");
    script.fichiers.insert("spot.mp2", {QByteArray(4096, 'd'), ServeurScripte::Fin::SansFin, -1});
    f->Deconnexion();
    ConnecteEtCoche({"spot.mp2"});
    ListeLog().Vide();
    // Emptied so that the count of one below covers this batch alone.
    ListeIncidents().Vide();
    bool arrive = true;
    {
        // The 4 MiB limit lasts as long as this block, so it is lifted before the checks read the
        // files; arrive is declared outside to carry the result out.
        DisqueLimite disque(4 << 20);
        int64_t taille = 0;
        arrive = f->LancerTelecharger(false, taille);
    }
    EXPECT_FALSE(arrive);
    // The write's failure, reported once: the file ended there.
    EXPECT_EQ(TextesIncidents().filter("Source:FrmSetupFTPUpload:FTPTelecharger:110").size(), 1)
        << TextesIncidents().join('\n').toStdString();
    EXPECT_EQ(racine.LitFichier(Dossier + "spot.mp2"), "version precedente");
    EXPECT_EQ(Telecharges(), QStringList{"spot.mp2"});
    EXPECT_EQ(Ligne("spot.mp2")->checkState(0), Qt::Checked);
    // 64 MiB is far below the 10^12 bytes announced: the server was cut off soon after the disk
    // refused the data.
    EXPECT_LT(script.envoyesSansFin, 64 << 20);
}
