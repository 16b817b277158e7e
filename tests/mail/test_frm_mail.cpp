// The mail window without a send: its controls, marks, attachment list, checks, progress and keys.

#include "fixture_mail.h"
#include "foundation/clavier.h"
#include "foundation/seams_reels.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "support/libelles_chevauchants.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

// Drives the mail window through its widgets and handlers without a message going out, and reads
// the effects in the controls, the log lines and the recorded dialogs. A test writes the settings
// it needs first, because FrmMail::Affiche reads them while opening, and then acts on the window
// returned. SetUp turns logging on so that TextesLog has lines to compare. The key handler
// GestionClavier is a global that outlives a test, so TearDown clears it before the base class
// tears down the rest.
class FenetreMail : public TestMail {
protected:
    void SetUp() override {
        TestMail::SetUp();
        LogActif = true;
    }
    void TearDown() override {
        // The key test installs a lambda that captures its locals by reference; left in place, the
        // handler would refer to variables that no longer exist.
        GestionClavier = nullptr;
        TestMail::TearDown();
    }
    // Collects the attachment texts in row order, so one comparison checks content, order and
    // count together.
    static QStringList Lignes(const FrmMail& f) {
        QStringList lignes;
        for (int i = 0; i < f.attach_lst->count(); ++i)
            lignes << f.attach_lst->item(i)->text();
        return lignes;
    }
};

TEST_F(FenetreMail, OpensWithItsPagesControlsAndTheSettingsRead) {
    // Both rows must be in the file before Affiche. Name_3 replaces the fourth recipient's default
    // name, while the other three keep theirs.
    Ecrit("SMTP", "Serveur", "smtp.radio.fr");
    Ecrit("To", "Name_3", "Direction");
    FrmMail* f = FrmMail::Affiche();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FrmMail::Chargee(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), "Envoi de mails");
    EXPECT_EQ(f->parentWidget(), &principale);
    EXPECT_EQ(f->SftTabsMail->tabText(0), "Envoi");
    EXPECT_EQ(f->SftTabsMail->tabText(1), "Options");
    EXPECT_EQ(f->SftTabsMail->currentIndex(), 0);
    EXPECT_EQ(f->CommandAddScreenCopy->text(), "Capturer");
    EXPECT_EQ(f->CommandAddScreenCopy->toolTip(), "Faire une copie d'écran");
    EXPECT_EQ(f->reset_btn->text(), "Vider");
    EXPECT_EQ(f->add_btn->text(), "Ajouter...");
    EXPECT_EQ(f->abort_btn->text(), "Abandonner");
    EXPECT_EQ(f->Send_btn->text(), "Envoyer");
    EXPECT_EQ(f->CommandSave->text(), "Enregistrer");
    EXPECT_EQ(f->CommandFermer->text(), "Fermer");
    EXPECT_TRUE(f->CommandFermer->isDefault());
    EXPECT_TRUE(f->abort_btn->isEnabled());
    EXPECT_FALSE(f->ShapeProgressBarIn->isVisible());
    // Subject, recipient and message are still empty at opening, so the marks start visible.
    for (QLabel* marque : f->LabelObligatoire)
        EXPECT_TRUE(marque->isVisible());
    QStringList destinataires;
    for (int i = 0; i < f->ComboDestinataire->count(); ++i)
        destinataires << f->ComboDestinataire->itemText(i);
    EXPECT_EQ(destinataires, QStringList({"Technique", "Développement", "Commercial", "Direction"}));
    // The list is filled but nothing is selected: the operator has to choose a recipient, and the
    // mark stays until then.
    EXPECT_EQ(f->ComboDestinataire->currentIndex(), -1);
    EXPECT_EQ(f->Options().Priority_cmb.Items(), QStringList({"Low", "Normal", "High"}));
    EXPECT_EQ(f->Options().Priority_cmb.Texte(), "Normal");
    EXPECT_EQ(f->Options().charset_cmb.Texte(), "ISO");
    EXPECT_EQ(f->Options().smtp_txt.Texte(), "smtp.radio.fr");
    auto* pass = f->findChild<QLineEdit*>("pass_txt");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(MarquePremierPlan(f), "1");
}

TEST_F(FenetreMail, TheMarksFollowTheSubjectTheMessageAndTheRecipient) {
    FrmMail* f = FrmMail::Affiche();
    // Spaces alone count as an empty subject. The marks are indexed 0 for the subject, 1 for the
    // recipient and 2 for the message.
    f->Subject_txt->setText("   ");
    EXPECT_TRUE(f->LabelObligatoire[0]->isVisible());
    f->Subject_txt->setText("  Panne");
    EXPECT_FALSE(f->LabelObligatoire[0]->isVisible());
    f->RTFMessage->setPlainText(" ");
    EXPECT_TRUE(f->LabelObligatoire[2]->isVisible());
    f->RTFMessage->setHtml("<b>Bonjour</b>");
    EXPECT_FALSE(f->LabelObligatoire[2]->isVisible());
    f->ComboDestinataire->setCurrentIndex(2);
    EXPECT_FALSE(f->LabelObligatoire[1]->isVisible());
    // Index -1 deselects the recipient, so a mark that was hidden has to come back.
    f->ComboDestinataire->setCurrentIndex(-1);
    EXPECT_TRUE(f->LabelObligatoire[1]->isVisible());
}

TEST_F(FenetreMail, AddedFilesComeOnceEachWithoutRegardToCase) {
    FrmMail* f = FrmMail::Affiche();
    // One answer is used up per click, and nullopt stands for a cancelled chooser. The second
    // answer repeats a.txt in another case and adds c.txt, so four chosen names give three rows.
    Dialogues_().reponsesFichiers = {QStringList{"C:\\Docs\\a.txt", "C:\\Docs\\b.txt"},
                                     QStringList{"c:\\docs\\A.TXT", "C:\\Docs\\c.txt"}, std::nullopt};
    f->add_btn_Click();
    f->add_btn_Click();
    f->add_btn_Click(); // cancelled
    EXPECT_EQ(Lignes(*f), QStringList({"C:\\Docs\\a.txt", "C:\\Docs\\b.txt", "C:\\Docs\\c.txt"}));
    // A skipped duplicate leaves no line in the log: the lines match the rows one for one.
    EXPECT_EQ(TextesLog(), QStringList({"Mail: Add list: C:\\Docs\\a.txt", "Mail: Add list: C:\\Docs\\b.txt",
                                        "Mail: Add list: C:\\Docs\\c.txt"}));
    // The cancelled request is recorded too, hence three. The assertion also guards the access to
    // element 0 below.
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 3);
    const DemandeFichier& d = Dialogues_().demandesFichier[0];
    EXPECT_EQ(d.titre, NomProduitApplication());
    EXPECT_EQ(d.dossierInitial, "C:\\Logs\\");
    EXPECT_EQ(d.filtre, "Tous les fichiers (*.*)|*.*");

    f->reset_btn_Click();
    EXPECT_EQ(f->attach_lst->count(), 0);
    EXPECT_EQ(TextesLog().constLast(), "Mail: Clear list");
}

// The real chooser the button opens: its one filter reads as the window names it, its pattern once.
TEST_F(FenetreMail, TheAttachChoosersFilterShowsItsPatternOnce) {
    FrmMail* f = FrmMail::Affiche();
    DialoguesQt reels;
    InstalleDialogues(&reels);
    // Declared after reels, so it runs first on leaving the scope: the recorded dialogs are back
    // in place before the object they replace is destroyed.
    const auto remet = qScopeGuard([] { InstalleDialogues(&Dialogues_()); });
    QStringList filtres;
    QString choisi;
    // The chooser is modal and add_btn_Click does not return until it closes. The timer is
    // therefore armed beforehand and fires inside the chooser's own event loop, where the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        filtres = boite->nameFilters();
        choisi = boite->selectedNameFilter();
        // Rejecting ends the modal loop, which lets add_btn_Click return with no file to add.
        boite->reject();
    });
    f->add_btn_Click();
    EXPECT_EQ(filtres, QStringList{"Tous les fichiers (*.*)"});
    EXPECT_EQ(choisi, "Tous les fichiers (*.*)");
    EXPECT_EQ(f->attach_lst->count(), 0) << "cancelled";
}

TEST_F(FenetreMail, ADoubleClickedAttachmentIsOpenedAsADocument) {
    // The file is created in the test's own tree; racine translates the Windows spelling into a
    // native path.
    racine.EcritFichier("C:\\Docs\\a.txt", "a");
    FrmMail* f = FrmMail::Affiche();
    f->attach_lst_DblClick(); // no row chosen
    EXPECT_TRUE(Processus_().documents.isEmpty());
    f->attach_lst->addItem("C:\\Docs\\a.txt");
    f->attach_lst->setCurrentRow(0);
    f->attach_lst_DblClick();
    // The row keeps the Windows spelling, but the document is opened by its native path.
    EXPECT_EQ(Processus_().documents, QStringList({racine.Natif("C:\\Docs\\a.txt")}));
    EXPECT_TRUE(Processus_().lances.isEmpty());
}

// The order is server, sender name, sender address, subject, message, and the first field that
// fails ends the check. The second row shows it: all five fields are blank, yet the single box
// names the server. Fields holding just spaces are refused like empty ones.
TEST_F(FenetreMail, TheFieldsAreCheckedInOrderBeforeAnythingElse) {
    const struct {
        const char* serveur;
        const char* nom;
        const char* adresse;
        const char* objet;
        const char* message;
        const char* attendu;
    } cas[] = {
        {"", "Studio", "s@r.fr", "Objet", "Texte", "Vous devez saisir le nom d'un serveur SMTP"},
        {"  ", "", "", "", "", "Vous devez saisir le nom d'un serveur SMTP"},
        {"smtp", " ", "", "", "", "Vous devez saisir le nom de l'expéditeur"},
        {"smtp", "Studio", "", "", "", "Vous devez saisir l'adresse mail de l'expéditeur"},
        {"smtp", "Studio", "s@r.fr", "   ", "", "Vous devez saisir un objet"},
        {"smtp", "Studio", "s@r.fr", "Objet", "  ", "Vous devez saisir un message"},
    };
    FrmMail* f = FrmMail::Affiche();
    f->attach_lst->addItem("C:\\Docs\\a.txt");
    for (const auto& c : cas) {
        // Boxes and log lines pile up from one case to the next, so both are emptied for the
        // comparisons to cover this case alone.
        Dialogues_().questions.clear();
        ListeLog().Vide();
        f->Options().smtp_txt.DefinitTexte(QString::fromUtf8(c.serveur));
        f->Options().FromName_txt.DefinitTexte(QString::fromUtf8(c.nom));
        f->Options().FromMail_txt.DefinitTexte(QString::fromUtf8(c.adresse));
        f->Subject_txt->setText(QString::fromUtf8(c.objet));
        f->RTFMessage->setPlainText(QString::fromUtf8(c.message));
        f->Send_btn_Click();
        EXPECT_EQ(Boites(), QStringList({QString::fromUtf8(c.attendu)})) << c.attendu;
        // The mask isolates the part of the style compared with Critique, so bits outside it
        // cannot fail the test. value(0) gives a default entry if no box was shown, where an index
        // would be out of range.
        EXPECT_EQ(Dialogues_().questions.value(0).style & 0x70, BoutonsMsg::Critique);
        EXPECT_EQ(Dialogues_().questions.value(0).titre, kTitrePrincipal);
        EXPECT_TRUE(TextesLog().isEmpty()) << "nothing else happens";
        // A refusal must leave the button usable, so the operator can correct the field and try
        // again.
        EXPECT_TRUE(f->Send_btn->isEnabled());
        EXPECT_TRUE(QDir(racine.Natif("C:\\Logs")).entryList(QDir::Files).isEmpty());
    }
}

// Both pages as the operator reads them: no caption runs into a box, and the progress frame stands on the
// send page between "Capturer" and "Abandonner", empty while no send runs.
TEST_F(FenetreMail, ItsCaptionsStayOffTheBoxesAndTheProgressFrameStandsEmptyAtRest) {
    FrmMail* f = FrmMail::Affiche();
    ASSERT_NE(f, nullptr);
    for (int page = 0; page < f->SftTabsMail->count(); ++page) {
        f->SftTabsMail->setCurrentIndex(page);
        // Lets the page just selected be shown and laid out before its captions are measured.
        QCoreApplication::processEvents();
        const QStringList fautes = LibellesChevauchants(f);
        EXPECT_TRUE(fautes.isEmpty())
            << f->SftTabsMail->tabText(page).toStdString() << ": " << fautes.join(u'\n').toStdString();
    }
    // The progress frame stands on its page, empty, at rest.
    QWidget* envoi = f->ShapeProgressBarOut->parentWidget();
    // The loop ends on the last page, so isVisible would be false for anything on the send page.
    // isVisibleTo tells whether the widget would show if its page did.
    EXPECT_TRUE(f->ShapeProgressBarOut->isVisibleTo(envoi));
    EXPECT_FALSE(f->ShapeProgressBarIn->isVisibleTo(envoi));
}

TEST_F(FenetreMail, TheProgressBarFollowsThePercentageWithinItsFrame) {
    FrmMail* f = FrmMail::Affiche();
    const struct {
        const char* texte;
        // The full width is 6255 twips. 50 gives 3127.5, rounded to 3128, and 1 gives 62.55,
        // rounded to 63. 120 is held at the full width, while -5 and text that is not a number
        // give 0.
        int twips;
    } cas[] = {{"50", 3128}, {"120", 6255}, {"-5", 0}, {"abc", 0}, {"100", 6255}, {"1", 63}};
    for (const auto& c : cas) {
        f->kmail_Xfert(QString::fromLatin1(c.texte));
        EXPECT_EQ(f->LargeurProgressionTwips(), c.twips) << c.texte;
        EXPECT_EQ(f->ShapeProgressBarIn->width(), TwipsVersPixels(c.twips)) << c.texte;
    }
}

TEST_F(FenetreMail, AbandonWithNoSendRunningOnlyLogsAndEnablesTheSend) {
    FrmMail* f = FrmMail::Affiche();
    // Disabled by hand, since no send runs here to do it; the click has to enable it again.
    f->Send_btn->setEnabled(false);
    f->abort_btn->click();
    EXPECT_TRUE(f->Send_btn->isEnabled());
    EXPECT_EQ(TextesLog(), QStringList({"Mail: Send aborded"}));
    EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(FenetreMail, AnErrorOfTheControlIsLoggedAndShown) {
    FrmMail* f = FrmMail::Affiche();
    f->Kmail_ErrorOccured(67, "Login denied", "Authentication failed: 535");
    // The log receives the number, the short text and the detail, whereas the box below leaves the
    // detail out.
    EXPECT_EQ(TextesLog(), QStringList({"Mail: Err: 67 (Login denied)(Authentication failed: 535)"}));
    EXPECT_EQ(Boites(), QStringList({"Mail Erreur: 67\r\n\r\nLogin denied"}));
}

TEST_F(FenetreMail, KeysGoToTheMainWindowsDispatcherFirst) {
    QList<int> touches;
    bool utilise = true;
    // The handler's return value decides whether a key stops there: true means used, false lets it
    // continue to the field.
    GestionClavier = [&](int touche, int shift, bool envoiReseau) {
        EXPECT_FALSE(envoiReseau);
        // Packs key and shift state into one number: X is 88 with no modifier, which gives 880,
        // and Y gives 890.
        touches << touche * 10 + shift;
        return utilise;
    };
    FrmMail* f = FrmMail::Affiche();
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(f->Subject_txt, &x);
    EXPECT_EQ(f->Subject_txt->text(), "") << "a key the main window used goes no further";
    // The release updates ToucheCtrl from its modifiers without reaching the handler, which is why
    // the list at the end holds the two presses and nothing else.
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_X, Qt::ControlModifier, "x");
    QCoreApplication::sendEvent(f->Subject_txt, &relache);
    EXPECT_TRUE(ToucheCtrl);
    utilise = false;
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
    QCoreApplication::sendEvent(f->Subject_txt, &y);
    EXPECT_EQ(f->Subject_txt->text(), "y");
    EXPECT_EQ(touches, QList<int>({880, 890}));
}

TEST_F(FenetreMail, ClosingUnloadsTheWindowAndKeepsItsPlaceWithoutSaving) {
    FrmMail* f = FrmMail::Affiche();
    f->move(120, 45);
    f->Options().smtp_txt.DefinitTexte("change.example");
    f->CommandFermer->click();
    // The window's deletion is pending as a DeferredDelete event, and this call carries it out.
    // From here on f must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmMail::Chargee(), nullptr);
    // The position is stored in twips, at 15 to the pixel: 120 pixels are written as 1800.
    EXPECT_EQ(LectureIni(NomFichierSettings("_Positions"), "FrmPos", "FrmMail_Left", "?"),
              QString::number(120 * 15));
    EXPECT_FALSE(racine.Existe(FichierMail())) << "the settings are saved only by Enregistrer";
    FrmMail* nouvelle = FrmMail::Affiche();
    EXPECT_EQ(nouvelle->x(), 120);
    // The edited server was never written to the file, so the new window shows the empty default,
    // though it does recover its position.
    EXPECT_EQ(nouvelle->Options().smtp_txt.Texte(), "");
}

} // namespace
