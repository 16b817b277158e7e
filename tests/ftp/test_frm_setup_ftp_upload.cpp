// The FTP window off screen against a real server: its controls, the browser's commands with the
// operator's answers scripted, "Transférer", the keys, and its unload.

#include "foundation/cession.h"
#include "foundation/clavier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/seams.h"
#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/telechargement_ftp.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets the FTP window, loaded but not shown, and a real server with one file and one
// folder at its root. f only borrows the window: once the window is unloaded the pointer is stale,
// so a test that unloads it must load it again or set f to null.
class FenetreFTP : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier("C:\\Recu\\Download");
        // The download engine saves here; the import test expects its file at
        // C:\Recu\Download\jingle.mp2.
        DossierDownload[0] = QStringLiteral("C:\\Recu\\Download\\");
        serveur.EcritFichier("jingle.mp2", QByteArray(700, 'j'));
        serveur.EcritFichier("Pubs/pub.mp2", QByteArray(40, 'p'));
        racine.CreeDossier("C:\\Recu");
        f = &ChargeFrmSetupFTPUpload();
    }
    void TearDown() override {
        DechargeFrmSetupFTPUpload();
        // No event loop runs between tests, so a deferred deletion would stay pending. Running it
        // here makes the window go before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestFTP::TearDown();
    }
    // Fills in a valid account and picks passive mode, but connects nothing: a test does that
    // itself with command 0. Tests that need a refusal change the user or the password afterwards.
    void Remplit() {
        f->TxtServer->setText("127.0.0.1");
        f->TexteNoPort->setText(serveur.TextePort());
        f->TxtUser->setText("station");
        f->TxtPassword->setText("secret");
        f->OptionCnx[1]->click();
    }
    // The first column in the order shown, the ".." row included; the row counts below therefore
    // are one more than the server's entries.
    QStringList Noms() const {
        QStringList noms;
        for (int i = 0; i < f->lv->topLevelItemCount(); ++i)
            noms << f->lv->topLevelItem(i)->text(0);
        return noms;
    }
    // Null when no row bears exactly this name.
    QTreeWidgetItem* Ligne(const QString& nom) const {
        const auto trouvees = f->lv->findItems(nom, Qt::MatchExactly, 0);
        return trouvees.isEmpty() ? nullptr : trouvees.first();
    }
    // Clears the selection first, so that the commands see one chosen row. A missing name fails
    // the test, but the assertion leaves only this helper: the caller goes on.
    void Choisit(const QString& nom) {
        QTreeWidgetItem* ligne = Ligne(nom);
        ASSERT_NE(ligne, nullptr) << nom.toStdString();
        f->lv->clearSelection();
        ligne->setSelected(true);
    }
    // Unloads the window as the close box does and lets the deferred deletion run.
    void Ferme() {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ServeurFTP serveur;
    FrmSetupFTPUpload* f = nullptr;
};

} // namespace

TEST_F(FenetreFTP, LoadsWithItsCaptionSizeTabsAndControlsAtRest) {
    EXPECT_EQ(f->windowTitle(), "Connexion au serveur FTP");
    EXPECT_EQ(f->size(), QSize(702, 360));
    EXPECT_EQ(f->SSTab1->count(), 2);
    EXPECT_EQ(f->SSTab1->tabText(0), "Paramétrage");
    EXPECT_EQ(f->SSTab1->tabText(1), "Download");
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);
    EXPECT_EQ(MarquePremierPlan(f), "1");
    EXPECT_TRUE(f->OptionCnx[0]->isChecked());
    // "-1" in these two labels stands for no settings row and no cart; "Transférer" writes nothing
    // while LabelOrigine holds it.
    EXPECT_EQ(f->LabelNocartouche->text(), "-1");
    EXPECT_EQ(f->LabelOrigine->text(), "-1");
    EXPECT_EQ(f->TxtPassword->echoMode(), QLineEdit::Password);
    // The mask character comes from the widget's style, so the style is asked for it; the text of
    // the box would not show it.
    EXPECT_EQ(
        f->TxtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f->TxtPassword),
        '*');
    const QStringList titres{"Connecter", "Actualiser", "Uploader", "Downloader", "Détruire", "Déconnecter"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f->CommandFTP[i]->text(), titres[i]);
    EXPECT_EQ(f->lv->headerItem()->text(0), "Nom");
    EXPECT_EQ(f->lv->headerItem()->text(3), "Attributs");
    EXPECT_EQ(f->lv->columnWidth(0), 200);
    EXPECT_EQ(f->lv->columnWidth(1), 60);
    EXPECT_TRUE(f->CommandConnect->isEnabled());
    EXPECT_FALSE(f->CommandDisconnect->isEnabled());
    EXPECT_FALSE(f->CommandDownload->isEnabled());
    EXPECT_FALSE(f->CommandStop->isEnabled());
    EXPECT_EQ(f->TexteCumul[2], nullptr);
    EXPECT_EQ(f->ShapeProgressBarIn[0]->width(), 0);
    // These widths are in units of 15 to a pixel: the first column's 3000 gives the 200 pixels
    // checked below.
    EXPECT_EQ(f->LargeurColonne[0], (std::array<int32_t, 5>{3000, 1900, 1500, 1900, 1500}));
    EXPECT_EQ(f->ListView1[0]->headerItem()->text(0), "Fichier");
    EXPECT_EQ(f->ListView1[0]->columnWidth(0), 200);
    EXPECT_TRUE(f->ColonnesCreees[0]);
    // Loading again while the window is there returns the same one, without building a second.
    EXPECT_EQ(&ChargeFrmSetupFTPUpload(), f);
}

TEST_F(FenetreFTP, ConnectListsTheFolderEntersOneAndComesBack) {
    // The file's last write, which its "Dernier accès" cell shows in the fixed form of the download list.
    {
        // setFileTime works only on an open file, hence the open without any write. The date is
        // fixed so that the cell's text can be compared exactly.
        QFile jingle(serveur.Chemin(QStringLiteral("jingle.mp2")));
        ASSERT_TRUE(jingle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(jingle.setFileTime(QDateTime(QDate(2026, 12, 26), QTime(8, 14, 10)),
                                       QFileDevice::FileModificationTime));
    }
    Remplit();
    // The download engine's connection closes first: the window never holds both.
    f->CommandConnect_Click();
    // Makes sure that the engine really is connected, or the zeros checked after the next click
    // would prove nothing.
    ASSERT_NE(f->HandleConnexion, 0u);
    f->CommandFTP[0]->click();
    EXPECT_EQ(f->HandleConnexion, 0u);
    EXPECT_EQ(f->HandleSession, 0u);
    EXPECT_EQ(f->ListView1[0]->topLevelItemCount(), 0);
    EXPECT_EQ(f->TextDossierFTP->text(), "/");
    EXPECT_EQ(Noms().first(), "..");
    const QStringList noms = Noms();
    // Compared as a set: only ".." has a place that the test insists on.
    EXPECT_EQ(QSet<QString>(noms.begin(), noms.end()), (QSet<QString>{"..", "jingle.mp2", "Pubs"}));
    const QTreeWidgetItem* parent = Ligne("..");
    EXPECT_EQ(parent->text(1), "<Dossier>");
    // A folder has its D in the third place of this text, a file its N in the fifth.
    EXPECT_EQ(parent->text(3), " - - D - - - - - -");
    const QTreeWidgetItem* fichier = Ligne("jingle.mp2");
    EXPECT_EQ(fichier->text(1), "700");
    EXPECT_EQ(fichier->text(2), QStringLiteral("26/12/2026 08:14:10"));
    EXPECT_EQ(fichier->text(3), " - - - - N - - - -");
    EXPECT_EQ(Ligne("Pubs")->text(1), "<Dossier>");
    EXPECT_TRUE(Ligne("Pubs")->text(2).isEmpty());

    Choisit("Pubs");
    // Entering a folder lists it at once, and the box takes the path from the root, "/Pubs", where
    // the row bore only "Pubs".
    f->lv_DblClick();
    EXPECT_EQ(f->TextDossierFTP->text(), "/Pubs");
    EXPECT_EQ(Noms(), (QStringList{"..", "pub.mp2"}));
    Choisit("..");
    f->lv_DblClick();
    EXPECT_EQ(f->TextDossierFTP->text(), "/");
    // At the root, ".." fails silently and the listing stays.
    Choisit("..");
    f->lv_DblClick();
    EXPECT_FALSE(ErreurFTP);
    EXPECT_EQ(f->TextDossierFTP->text(), "/");
    EXPECT_EQ(Noms().size(), 3);
}

// The style's icons are loaded once for the window, not once a row: every folder row shows the one
// folder icon and every file row the one file icon, from one listing to the next.
TEST_F(FenetreFTP, EveryRowShowsTheOneIconOfItsKindLoadedOnce) {
    for (int i = 0; i < 40; ++i)
        serveur.EcritFichier(QStringLiteral("son%1.mp2").arg(i), "s");
    serveur.CreeDossier("Archives");
    Remplit();
    f->CommandFTP[0]->click();
    // 40 new files, jingle.mp2, the folders Pubs and Archives, and "..": 44 rows.
    ASSERT_EQ(Noms().size(), 44);
    // Copies of one QIcon share a cache key, while an icon loaded again gets a new one. One key
    // for each kind of row therefore shows that the icon was loaded once; the size cell tells
    // folders from files.
    const auto cles = [this] {
        QSet<qint64> dossiers, fichiers;
        for (int i = 0; i < f->lv->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* ligne = f->lv->topLevelItem(i);
            EXPECT_FALSE(ligne->icon(0).isNull()) << ligne->text(0).toStdString();
            (ligne->text(1) == "<Dossier>" ? dossiers : fichiers) << ligne->icon(0).cacheKey();
        }
        return std::pair{dossiers, fichiers};
    };
    const auto [dossiers, fichiers] = cles();
    EXPECT_EQ(dossiers.size(), 1);
    EXPECT_EQ(fichiers.size(), 1);
    EXPECT_NE(dossiers, fichiers);
    f->CommandFTP[1]->click();
    // The refresh lists the folder anew, and equal keys show that it used the icons already
    // loaded.
    EXPECT_EQ(cles(), std::pair(dossiers, fichiers));
}

TEST_F(FenetreFTP, TheRowsFolderIsEnteredOnConnect) {
    Remplit();
    // Typed with backslashes and one at the end: the path is turned into "/Pubs" before it goes to
    // the server.
    f->TextDossierFTP->setText("\\Pubs\\");
    f->CommandFTP_Click(0);
    EXPECT_EQ(f->TextDossierFTP->text(), "/Pubs");
    EXPECT_EQ(Noms(), (QStringList{"..", "pub.mp2"}));
}

TEST_F(FenetreFTP, ADoubleClickOnAFileChoosesItAndDownloadsNothing) {
    Remplit();
    f->CommandFTP_Click(0);
    // With a row and a cart set, "Downloader" would start the import, as a later test shows. The
    // double click must not, even so.
    f->LabelOrigine->setText("1");
    f->LabelNocartouche->setText("4");
    Choisit("jingle.mp2");
    f->lv_DblClick();
    EXPECT_EQ(f->TextFichierFTP->text(), "jingle.mp2");
    EXPECT_EQ(f->SSTab1->currentIndex(), 0) << "no import";
    EXPECT_TRUE(Dialogues_().demandesFichier.isEmpty());
    // With nothing chosen a double click refreshes.
    f->lv->clearSelection();
    // Written straight to the server, so the window can learn of it only by listing again.
    serveur.EcritFichier("nouveau.mp2", "n");
    f->lv_DblClick();
    EXPECT_TRUE(Noms().contains("nouveau.mp2"));
}

TEST_F(FenetreFTP, DownloaderSavesTheChosenFileWhereTheOperatorSays) {
    Remplit();
    f->CommandFTP_Click(0);
    Choisit("jingle.mp2");
    // The dialog's answer is queued before the click, since the command asks and goes on within
    // the same call. The blanks round the path must be dropped: the file is looked for at
    // C:\Recu\copie.mp2.
    Dialogues_().reponsesTexte.push_back(QStringLiteral(" C:\\Recu\\copie.mp2 "));
    ListeLog().Vide();
    f->CommandFTP[3]->click();
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1);
    EXPECT_TRUE(Dialogues_().demandesFichier[0].enregistrer);
    EXPECT_EQ(Dialogues_().demandesFichier[0].fichierPropose, "jingle.mp2");
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\copie.mp2"), QByteArray(700, 'j'));
    ASSERT_FALSE(TextesLog().isEmpty());
    // The time taken varies, so only its form is checked: two decimals after a point or a comma,
    // whichever the locale uses.
    EXPECT_TRUE(QRegularExpression(R"(^Download: C:\\Recu\\copie\.mp2: download in: \d+[.,]\d\d s\.$)")
                    .match(TextesLog().last())
                    .hasMatch())
        << TextesLog().last().toStdString();
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);

    // Cancelled: nothing is downloaded; a folder or ".." downloads nothing either.
    Dialogues_().demandesFichier.clear();
    // No answer is queued this time, which counts as a cancel; the dialog was still asked for,
    // hence the count of 1.
    Choisit("jingle.mp2");
    f->CommandFTP_Click(3);
    EXPECT_EQ(Dialogues_().demandesFichier.size(), 1);
    // Folder rows stop before the dialog, so the count stays at 1.
    Choisit("Pubs");
    f->CommandFTP_Click(3);
    Choisit("..");
    f->CommandFTP_Click(3);
    EXPECT_EQ(Dialogues_().demandesFichier.size(), 1);
}

TEST_F(FenetreFTP, DownloaderWithARowAndACartHandsTheFileToTheImport) {
    Remplit();
    f->CommandFTP_Click(0);
    // Both labels are set now, row 0 and cart 7, and the same command goes to the import instead
    // of the save dialog.
    f->LabelOrigine->setText("0");
    f->LabelNocartouche->setText("7");
    Choisit("jingle.mp2");
    ListeLog().Vide();
    f->CommandFTP_Click(3);
    EXPECT_EQ(f->TextFichierFTP->text(), "jingle.mp2");
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    // The browser has let go of its own connection and emptied its list by the time the engine has
    // done its work.
    EXPECT_FALSE(f->PvTFTP->IsOpenConnection());
    EXPECT_EQ(f->lv->topLevelItemCount(), 0);
    EXPECT_TRUE(Dialogues_().demandesFichier.isEmpty());
    // Downloaded by the engine into the download folder, handed to the cart, the window unloaded.
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\Download\\jingle.mp2"), QByteArray(700, 'j'));
    EXPECT_TRUE(TextesLog().contains("Download file 'jingle.mp2' done"))
        << TextesLog().join('\n').toStdString();
    EXPECT_EQ(f->HandleConnexion, 0u);
    // The window goes in two steps: pending events first, then the deferred deletion, which
    // processEvents() leaves waiting here because no event loop is running.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    // The old window is gone, so f is pointed at a new one.
    f = &ChargeFrmSetupFTPUpload();
}

TEST_F(FenetreFTP, DetruireAsksAndDeletesOnlyOnYes) {
    Remplit();
    f->CommandFTP_Click(0);
    Choisit("jingle.mp2");
    // The answer must be queued before the click, because the question is asked and answered
    // inside it.
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Non);
    f->CommandFTP[4]->click();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Voulez-vous supprimer 'jingle.mp2' ?");
    // The style is one number in two parts: the low three bits hold the buttons, the bits of 0x70
    // the kind of message.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x7, BoutonsMsg::OuiNon);
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Critique);
    EXPECT_TRUE(QFile::exists(serveur.Chemin("jingle.mp2")));

    Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
    f->CommandFTP_Click(4);
    EXPECT_FALSE(QFile::exists(serveur.Chemin("jingle.mp2")));
    // The row went without a refresh from the test: a successful deletion lists the folder again.
    EXPECT_FALSE(Noms().contains("jingle.mp2"));

    // ".." counts as a folder: its removal fails and is logged.
    Choisit("..");
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
    ListeLog().Vide();
    f->CommandFTP_Click(4);
    // Two framed reports of three lines each, the client's and then the window's, with their texts
    // in the middle, at indexes 1 and 4.
    ASSERT_EQ(TextesLog().size(), 6);
    EXPECT_TRUE(TextesLog()[1].startsWith("Err: FTP: RemoveFTPDirectory: 550"));
    EXPECT_TRUE(TextesLog()[4].startsWith("Err: Delete: 550"));
}

TEST_F(FenetreFTP, RefreshesStayBlockedAfterAFailureUntilConnectAgain) {
    Remplit();
    f->CommandFTP_Click(0);
    Choisit("Pubs");
    // The folder is removed behind the window's back, so its row is still there but entering it
    // fails and sets ErreurFTP.
    QDir(serveur.Chemin("Pubs")).removeRecursively();
    f->lv_DblClick();
    EXPECT_TRUE(ErreurFTP);
    serveur.EcritFichier("apres.mp2", "a");
    // While the flag is set the refresh does nothing: the new file stays out and the vanished
    // folder stays listed. Only the connect below clears the flag and lists again.
    f->CommandFTP_Click(1);
    EXPECT_FALSE(Noms().contains("apres.mp2"));
    EXPECT_TRUE(Noms().contains("Pubs"));
    f->CommandFTP_Click(0);
    EXPECT_FALSE(ErreurFTP);
    EXPECT_TRUE(Noms().contains("apres.mp2"));
    EXPECT_FALSE(Noms().contains("Pubs"));
}

TEST_F(FenetreFTP, AFailedConnectSaysSoAndKeepsTheRows) {
    Remplit();
    f->CommandFTP_Click(0);
    // Kept from the successful connect, to show that a refused one does not touch the list.
    const int lignes = f->lv->topLevelItemCount();
    f->TxtPassword->setText("faux");
    f->CommandFTP_Click(0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Connexion impossible");
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Critique);
    EXPECT_EQ(f->lv->topLevelItemCount(), lignes);
    EXPECT_TRUE(ErreurFTP);
    // Disconnected, "Actualiser" empties the folder box and leaves the rows.
    f->CommandFTP_Click(5);
    EXPECT_EQ(f->lv->topLevelItemCount(), 0);
    f->TextDossierFTP->setText("/Pubs");
    f->CommandFTP_Click(1);
    EXPECT_EQ(f->TextDossierFTP->text(), "");
}

TEST_F(FenetreFTP, TransfererWritesTheSixFieldsOfTheRowAndMarksTheSettings) {
    Remplit();
    f->CommandFTP_Click(0);
    Choisit("Pubs");
    f->lv_DblClick();
    FrmSetup& s = ::Setup();
    // Cleared here, so that a change of the flag can come only from the button.
    s.SetupModifie = false;
    f->CommandTransferer->click();
    EXPECT_FALSE(s.SetupModifie); // LabelOrigine "-1": nothing
    EXPECT_TRUE(s.TexteFTPServeur[2].Texte().isEmpty());
    // The label's number is the settings row to fill. Only row 2 changes: row 1 is still empty at
    // the end, and the window stays open.
    f->LabelOrigine->setText("2");
    f->CommandTransferer->click();
    EXPECT_EQ(s.TexteFTPServeur[2].Texte(), "127.0.0.1");
    EXPECT_EQ(s.TexteFTPNoPort[2].Texte(), serveur.TextePort());
    EXPECT_EQ(s.TexteFTPUser[2].Texte(), "station");
    EXPECT_EQ(s.TexteFTPPW[2].Texte(), "secret");
    // Index 1 is passive mode, the option Remplit clicked.
    EXPECT_EQ(s.ComboFTPCnx[2].ListIndex(), 1);
    EXPECT_EQ(s.TexteFTPDossier[2].Texte(), "/Pubs");
    EXPECT_TRUE(s.SetupModifie);
    EXPECT_TRUE(s.TexteFTPServeur[1].Texte().isEmpty());
    EXPECT_EQ(FrmSetupFTPUploadChargee(), f);
}

TEST_F(FenetreFTP, KeysGoToTheProgramsKeyboardFirstAndAUsedKeyGoesNoFurther) {
    QList<std::array<int, 3>> recues;
    // Stands in for the program's keyboard handler: true means the key was used, and the box must
    // then not receive it. The lambda holds references to locals of this test, so it has to be
    // removed before the test ends.
    GestionClavier = [&](int touche, int shift, bool reseau) {
        recues.append({touche, shift, reseau ? 1 : 0});
        return touche == 'A'; // the cart hot key
    };
    f->show();
    // A widget takes the keyboard focus only in the active window, which has to be set by hand off
    // screen.
    QApplication::setActiveWindow(f);
    f->TxtServer->setFocus();
    f->TxtServer->clear();
    QKeyEvent chaud(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(f->TxtServer, &chaud);
    QKeyEvent libre(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(f->TxtServer, &libre);
    EXPECT_EQ(f->TxtServer->text(), "b");
    // 65 and 66 are the codes of A and B, without modifiers and with the last argument false. Both
    // keys reached the handler, yet only "b" reached the box.
    EXPECT_EQ(recues, (QList<std::array<int, 3>>{{65, 0, 0}, {66, 0, 0}}));
    // The release of a key brings the modifier flags up to date from the event: Ctrl and Alt held,
    // Shift not.
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(f->TxtServer, &relache);
    EXPECT_TRUE(ToucheCtrl);
    EXPECT_TRUE(ToucheAlt);
    EXPECT_FALSE(ToucheShift);
    GestionClavier = nullptr;
    ToucheCtrl = ToucheAlt = false;
    QApplication::setActiveWindow(nullptr);
}

TEST_F(FenetreFTP, ClosingWhileConnectedClosesTheConnectionsAndSavesThePlace) {
    Remplit();
    f->CommandFTP_Click(0);
    ASSERT_TRUE(f->PvTFTP->IsOpenConnection());
    // Shown, as the settings' rows show it (a window never shown keeps no place).
    f->show();
    f->move(123, 45);
    f->CommandFermer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    // The place is saved in units of 15 to a pixel: 123 pixels are stored as 1845.
    EXPECT_EQ(LectureIni(NomFichierSettings("_Positions"), "FrmPos", "FrmSetupFTPUpload_Left", ""),
              QString::number(123 * 15));
    // The server saw the session end.
    bool fermee = false;
    // The server writes its log in its own time, so the test looks again every 20 ms, for about 4
    // seconds at most.
    for (int i = 0; i < 200 && !fermee; ++i) {
        fermee = serveur.Journal().contains("FTP session closed");
        if (!fermee) QThread::msleep(20);
    }
    EXPECT_TRUE(fermee);
    // A new load starts afresh.
    f = &ChargeFrmSetupFTPUpload();
    EXPECT_EQ(f->LabelOrigine->text(), "-1");
    EXPECT_FALSE(f->PvTFTP->IsOpenConnection());
}

TEST_F(FenetreFTP, ClosingDuringACallCancelsItAndUnloadsOnceItReturned) {
    // Listens but never greets: the connection is made and the client then waits for a welcome,
    // which leaves time to close the window.
    QTcpServer muet;
    ASSERT_TRUE(muet.listen(QHostAddress::LocalHost));
    f->TxtServer->setText("127.0.0.1");
    f->TexteNoPort->setText(QString::number(muet.serverPort()));
    // Stays empty unless the timer fires, so the assertion after the click tells "never ran" from
    // "ran and found the button enabled".
    std::optional<bool> commandesPendant;
    // Queued before the click and run inside it, because the waiting call lets events through. The
    // close cancels the connect, which then ends with error 12017 instead of a time-out.
    QTimer::singleShot(0, f, [&] {
        commandesPendant = f->CommandFTP[1]->isEnabled();
        f->close();
        // Still there: the call has not returned yet.
        EXPECT_EQ(FrmSetupFTPUploadChargee(), f);
    });
    f->CommandFTP[0]->click();
    ASSERT_TRUE(commandesPendant.has_value());
    // The commands are disabled while a call is under way, so a second one cannot start on the
    // same client.
    EXPECT_FALSE(*commandesPendant);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Connexion impossible");
    EXPECT_TRUE(TextesLog().join(u'\n').contains("InternetConnect Err: 12017"));
    // Only now, with the call returned, can the unload go through: the pending events first, then
    // the deferred deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmSetupFTPUploadChargee(), nullptr);
    f = nullptr;
}

TEST_F(FenetreFTP, PathAndErrorTextHelpers) {
    // Backslashes become slashes and a single slash at the end is dropped: "Sons//" keeps one, and
    // "/" becomes empty.
    const struct {
        const char* dossier;
        const char* attendu;
    } dossiers[] = {
        {"\\Sons\\Pubs\\", "/Sons/Pubs"}, {"/Sons/", "/Sons"}, {"Sons//", "Sons/"}, {"/", ""}, {"", ""}};
    for (const auto& d : dossiers)
        EXPECT_EQ(FrmSetupFTPUpload::ClearDossierFTP(d.dossier), d.attendu) << d.dossier;
    // A line end becomes two blanks, one for each of its characters. A null character becomes a
    // blank too, while a tab is kept.
    EXPECT_EQ(FrmSetupFTPUpload::NettoieLibErr(QStringLiteral("a\r\nb")), "a  b");
    EXPECT_EQ(FrmSetupFTPUpload::NettoieLibErr(QString("x") + QChar(u'\0') + "\ty"), "x \ty");
}

TEST_F(FenetreFTP, AnEmptyFolderListsTheParentRowAlone) {
    serveur.CreeDossier("Vide");
    Remplit();
    // A name without a slash is taken from the folder the session starts in, the root, and the box
    // then shows the server's own path.
    f->TextDossierFTP->setText("Vide");
    f->CommandFTP_Click(0);
    EXPECT_EQ(f->TextDossierFTP->text(), "/Vide");
    EXPECT_EQ(Noms(), QStringList{".."});
    EXPECT_FALSE(ErreurFTP);
}

TEST_F(FenetreFTP, UploaderSendsTheHiddenFileIntoTheTargetFolderAndLogsTheOutcome) {
    racine.EcritFichier("C:\\Envoi\\spot.mp2", QByteArray(300, 's'));
    Remplit();
    f->CommandFTP_Click(0);
    // With no file named the command only applies the mode and refreshes.
    f->OptionCnx[0]->click();
    ListeLog().Vide();
    f->CommandFTP_Click(2);
    EXPECT_TRUE(TextesLog().isEmpty());
    EXPECT_EQ(Noms().size(), 3);

    f->TxtFichier->setText("C:\\Envoi\\spot.mp2");
    // The target is cleaned as a folder typed in the browser is: "\Pubs\" becomes "/Pubs". The
    // upload enters it and the browser stays there, so the list shows the new file.
    f->TextDossierCible->setText("\\Pubs\\");
    f->CommandFTP[2]->click();
    EXPECT_EQ(serveur.LitFichier("Pubs/spot.mp2"), QByteArray(300, 's'));
    EXPECT_EQ(f->TextDossierFTP->text(), "/Pubs");
    EXPECT_TRUE(Noms().contains("spot.mp2"));
    EXPECT_TRUE(QRegularExpression(R"(^Upload: C:\\Envoi\\spot\.mp2: upload in: \d+[.,]\d\d s\.$)")
                    .match(TextesLog().last())
                    .hasMatch())
        << TextesLog().join(u'\n').toStdString();

    // Refused by the server: the client's error, cleaned, framed.
    f->TxtUser->setText("lecteur");
    f->TxtPassword->setText("lecture");
    // Emptied, or the connect would enter /Pubs again. With the target folder emptied too, the
    // upload is tried at the root, where the last check looks for the file.
    f->TextDossierFTP->clear();
    f->CommandFTP_Click(0);
    f->TextDossierCible->clear();
    ListeLog().Vide();
    f->CommandFTP_Click(2);
    // The window's own report comes last, so the final three lines are its frame; the client's
    // lines before it are left aside.
    EXPECT_EQ(TextesLog().mid(TextesLog().size() - 3),
              Encadre(QStringLiteral("Err: Upload: 550 Not enough privileges.")));
    EXPECT_EQ(serveur.LitFichier("spot.mp2"), QByteArray());
}

// A transfer of some gigabytes: its byte counts read whole in their boxes, where a narrow box showed
// "50000000" for 150000000.
TEST_F(FenetreFTP, TheDownloadsByteCountsShowTenDigitsWhole) {
    f->show();
    // The boxes are on the second tab. It is shown and the events are run first, so that the
    // widths measured are those of the finished layout.
    f->SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    for (QLineEdit* boite :
         {f->TexteFichierEnCours[0], f->TexteFichierEnCours[1], f->TexteCumul[0], f->TexteCumul[1]}) {
        // 4294967296 is 2 to the power of 32, the first count past what 32 bits can hold, and has
        // ten digits.
        boite->setText(QStringLiteral("4294967296"));
        // Asks the style for the room inside the frame, as the box itself does when it paints; its
        // full width would count the frame as room for digits.
        QStyleOptionFrame option;
        option.initFrom(boite);
        option.lineWidth = boite->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, boite);
        const QRect texte = boite->style()
                                ->subElementRect(QStyle::SE_LineEditContents, &option, boite)
                                .marginsRemoved(boite->textMargins());
        // The box keeps 2 px of its own on each side of its text.
        EXPECT_LE(boite->fontMetrics().horizontalAdvance(boite->text()), texte.width() - 4)
            << boite->objectName().toStdString() << " is " << boite->width() << " px wide";
    }
    // The room for ten digits must not be won by making the window wider than a 1024-pixel screen.
    EXPECT_LE(f->width(), 1024);
}
