// Sends from the mail window to a real SMTP server on 127.0.0.1 (python3-aiosmtpd); the message the
// server took is read by Python's email package, its archive by Python's zipfile.

#include "fixture_mail.h"
#include "fixtures/serveur_smtp.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/version.h"
#include "platform/smtp/mail_control.h"
#include "settings/setup.h"
#include "support/lignes_log.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

using Mode = OptionsServeurSmtp::Mode;
// Both the server and the window use this password, and the failure test searches the traces for
// it. The search respects case, so "Zq3-" can't be confused with the "ZQ3_" that starts each
// subject and the settings file's name.
const QString kMotDePasse = QStringLiteral("Zq3-secret");

// Works on its own copy, so the caller's text keeps its line ends. Bodies are compared through it
// because a mail's lines may come back ending in CR LF where the expected text has LF alone.
QString SansCr(QString texte) {
    return texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Each test starts a server, fills the window with Ouvre, sends, then reads what the server
// recorded. The send call returns only when the send is over, so whatever must happen during it is
// arranged beforehand with QuandRetenu.
class EnvoiMail : public TestMail {
protected:
    void SetUp() override {
        TestMail::SetUp();
        LogActif = true;
        // A fatal failure here makes the framework skip the test body, so no server starts without
        // its certificates.
        ASSERT_FALSE(Certificats().autorite.isEmpty());
        // The number in the key is the entry's position in the recipient list: index 0 gives tech,
        // index 2 gives com, and a send with nothing chosen goes to Mail_1, dev. They are written
        // before Ouvre shows the window.
        Ecrit("To", "Mail_0", "tech@maker.example");
        Ecrit("To", "Mail_1", "dev@maker.example");
        Ecrit("To", "Mail_2", "com@maker.example");
    }
    // The certificate and key are given in every mode, the clear one included. Login and password
    // stay unset unless asked for, and then they match what Ouvre types.
    static OptionsServeurSmtp Serveur(Mode mode, bool login = false) {
        OptionsServeurSmtp o;
        o.mode = mode;
        o.certificat = Certificats().certificat;
        o.cle = Certificats().cle;
        if (login) {
            o.login = QStringLiteral("studio");
            o.motDePasse = kMotDePasse;
        }
        return o;
    }
    // The window filled for a send to the server; with a login, the page asks for authentication.
    FrmMail* Ouvre(const ServeurSmtp& serveur, bool login = false) {
        FrmMail* f = FrmMail::Affiche();
        // The test certificates come from their own authority, so the control must be told of it
        // before the send or it could not verify the server.
        f->kmail().setExtraCaFile(Certificats().autorite);
        OptionsMail& o = f->Options();
        o.smtp_txt.DefinitTexte("127.0.0.1");
        o.FromName_txt.DefinitTexte("Studio 2");
        o.FromMail_txt.DefinitTexte("studio2@radio.example");
        // The port is known only once the server runs, which is why the tests check that it isn't
        // 0 before they open the window.
        o.TexteNoPort.DefinitTexte(QString::number(serveur.Port()));
        if (login) {
            o.reqauth_chk.DefinitValeur(1);
            o.login_txt.DefinitTexte("studio");
            o.pass_txt.DefinitTexte(kMotDePasse);
        }
        f->Subject_txt->setText("Panne");
        f->RTFMessage->setPlainText("Le mur ne répond plus");
        return f;
    }
    // The answer to the file dialog is queued first, because the click takes it at once.
    void Joint(FrmMail* f, const QStringList& fichiers) {
        Dialogues_().reponsesFichiers.push_back(fichiers);
        f->add_btn_Click();
    }
    // Looks in the log folder, where the archive is made, for any left after the send; an empty
    // list means that it was deleted.
    QStringList ArchivesLaissees() const {
        return QDir(racine.Natif("C:\\Logs")).entryList({QStringLiteral("*.Zip")}, QDir::Files);
    }
    // The subject as the server should see it: "Panne" goes out after the fixed prefix, the
    // program's version and a colon.
    static QString Sujet(const QString& objet) {
        return QStringLiteral("ZQ3_Rotalier ") + VersionApplication() + QStringLiteral(": ") + objet;
    }
    // The parts are listed in message order, containers included. With an attachment, entry 0 is
    // "multipart/mixed" and the text is entry 1; a text sent alone is itself entry 0.
    static QStringList Types(const QJsonObject& recu) {
        QStringList types;
        for (const auto& p : recu["parts"].toArray())
            types << p.toObject()["type"].toString();
        return types;
    }
    // Clicks a button of the window from a posted event once the server holds the message's data.
    static void QuandRetenu(ServeurSmtp& serveur, QObject* cible, const char* methode) {
        // The HOLD line stays in the server's list, so each later output would trigger the click
        // again. The flag is shared because the handler outlives this function.
        auto fait = std::make_shared<bool>(false);
        // The target is also the connection's context, so the handler goes with it if the window
        // is destroyed.
        QObject::connect(&serveur.Processus(), &QProcess::readyReadStandardOutput, cible,
                         [&serveur, cible, methode, fait] {
                             if (*fait || serveur.Lignes().filter("HOLD").isEmpty()) return;
                             *fait = true;
                             // Queued, so that the click or the close runs from the event loop and
                             // not inside the reading of the server's output.
                             QMetaObject::invokeMethod(cible, methode, Qt::QueuedConnection);
                         });
    }
};

TEST_F(EnvoiMail, StartTlsWithLoginCarriesTheMessageItsCopyAndItsArchive) {
    ServeurSmtp serveur(Serveur(Mode::StartTls, true));
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur, true);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end; the first eight bytes are taken.
    const QByteArray binaire("\x00\x01\xfe\xff\r\n.\r\n", 8);
    racine.EcritFichier("C:\\Docs\\Studio\\a.txt", "aaa");
    racine.EcritFichier("C:\\Docs\\b.Log", binaire);
    Joint(f, {"C:\\Docs\\Studio\\a.txt", "C:\\Docs\\b.Log"});
    // The reply address also receives the message: it is expected below as the Cc header and as
    // the second envelope recipient.
    f->Options().ReplytoName_txt.DefinitTexte("Régie");
    f->Options().ReplytoMail_txt.DefinitTexte("regie@radio.example");
    f->Options().ackno_chk.DefinitValeur(1);
    f->Options().Priority_cmb.DefinitListIndex(2);
    f->ComboDestinataire->setCurrentIndex(2);
    // Emptied after the window is filled, so the exact comparison of the log below covers the send
    // alone.
    ListeLog().Vide();
    EXPECT_TRUE(f->ShapeProgressBarOut->isVisible()) << "the progress frame at rest";
    EXPECT_FALSE(f->ShapeProgressBarIn->isVisible()) << "no progress at rest";
    // The progress shows in its frame while the send runs.
    int cadresVus = 0;
    // Counts the transfer signals that arrive while both the frame and the bar are visible. One is
    // enough, since their number depends on how the data is cut up.
    QObject::connect(&f->kmail(), &smtp::MailControl::Xfert, f, [&] {
        cadresVus += f->ShapeProgressBarOut->isVisible() && f->ShapeProgressBarIn->isVisible() ? 1 : 0;
    });

    f->Send_btn->click();

    EXPECT_GT(cadresVus, 0);
    EXPECT_EQ(Boites(), QStringList({"Mail envoyé"}));
    EXPECT_EQ(Dialogues_().questions.constLast().style & 0x70, BoutonsMsg::Information);
    EXPECT_EQ(Dialogues_().questions.constLast().titre, kTitrePrincipal);
    const QString envoi = "Mail: Send to: Commercial (com@maker.example) Subject: " + Sujet("Panne");
    // The announcement is framed by two rules of its own length, so their size is computed from
    // the text, which contains the version.
    EXPECT_EQ(TextesLog(),
              QStringList({QString(envoi.size(), u'='), envoi, QString(envoi.size(), u'='), "Mail: Sended"}));
    const QJsonObject recu = serveur.Message(1);
    EXPECT_TRUE(recu["tls"].toBool());
    EXPECT_TRUE(recu["authenticated"].toBool());
    EXPECT_EQ(recu["mail_from"].toString(), "studio2@radio.example");
    EXPECT_EQ(recu["rcpt_tos"].toArray(), QJsonArray({"com@maker.example", "regie@radio.example"}));
    const QJsonObject entetes = recu["headers"].toObject();
    EXPECT_EQ(entetes["From"].toString(), "Studio 2 <studio2@radio.example>");
    EXPECT_EQ(entetes["To"].toString(), "Commercial <com@maker.example>");
    EXPECT_EQ(entetes["Cc"].toString(), "Régie <regie@radio.example>");
    EXPECT_EQ(entetes["Subject"].toString(), Sujet("Panne"));
    EXPECT_EQ(entetes["X-Priority"].toString(), "1");
    EXPECT_EQ(entetes["Disposition-Notification-To"].toString(), "<studio2@radio.example>");
    EXPECT_EQ(entetes["X-Mailer"].toString(), "Velmora: " + kTitrePrincipal);
    EXPECT_EQ(Types(recu), QStringList({"multipart/mixed", "text/plain", "application/zip"}));
    const QJsonArray parties = recu["parts"].toArray();
    // The typed text has no final line end; the one expected here is added on the way.
    EXPECT_EQ(SansCr(parties[1].toObject()["text"].toString()), "Le mur ne répond plus\n");
    const QJsonObject archive = parties[2].toObject();
    EXPECT_EQ(archive["filename"].toString(), "20161226_140509.Zip");
    const QJsonArray membres = archive["members"].toArray();
    ASSERT_EQ(membres.size(), 2);
    // The archive keeps file names without their folders: "C:\Docs\Studio\a.txt" becomes "a.txt".
    EXPECT_EQ(membres[0].toObject()["name"].toString(), "a.txt");
    // The server's report is JSON, which can't hold raw bytes, so member contents come in base64.
    EXPECT_EQ(QByteArray::fromBase64(membres[0].toObject()["data"].toString().toLatin1()), "aaa");
    EXPECT_EQ(membres[1].toObject()["name"].toString(), "b.Log");
    EXPECT_EQ(QByteArray::fromBase64(membres[1].toObject()["data"].toString().toLatin1()), binaire);
    EXPECT_TRUE(ArchivesLaissees().isEmpty());
    EXPECT_TRUE(racine.Existe("C:\\Docs\\b.Log")) << "only the archive is deleted";
    EXPECT_FALSE(f->ShapeProgressBarIn->isVisible());
    EXPECT_TRUE(f->ShapeProgressBarOut->isVisible());
    EXPECT_EQ(f->LargeurProgressionTwips(), 6255);
    EXPECT_TRUE(f->Send_btn->isEnabled());
}

TEST_F(EnvoiMail, ImplicitTlsWithoutAttachmentsSendsTheTextAlone) {
    ServeurSmtp serveur(Serveur(Mode::TlsImplicite, true));
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur, true);
    // The server listens on a port of its own choosing, so the control must be told that this one
    // speaks TLS from the first byte, before any SMTP command.
    f->kmail().setImplicitTlsPorts({serveur.Port()});
    f->ComboDestinataire->setCurrentIndex(0);
    f->Send_btn_Click();
    EXPECT_EQ(Boites(), QStringList({"Mail envoyé"}));
    const QJsonObject recu = serveur.Message(1);
    EXPECT_TRUE(recu["tls"].toBool());
    EXPECT_EQ(recu["rcpt_tos"].toArray(), QJsonArray({"tech@maker.example"}));
    EXPECT_EQ(Types(recu), QStringList({"text/plain"}));
    // With nothing attached, no archive may be left, and the folder must hold no file of any kind.
    EXPECT_TRUE(QDir(racine.Natif("C:\\Logs")).entryList(QDir::Files).isEmpty());
}

TEST_F(EnvoiMail, WithoutAuthenticationAndNoDepartmentTheSecondEntryReceivesIt) {
    ServeurSmtp serveur(Serveur(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur);
    f->Send_btn_Click();
    EXPECT_EQ(Boites(), QStringList({"Mail envoyé"}));
    const QJsonObject recu = serveur.Message(1);
    EXPECT_FALSE(recu["authenticated"].toBool());
    EXPECT_EQ(recu["rcpt_tos"].toArray(), QJsonArray({"dev@maker.example"}));
    // An entry used without being chosen brings no department name, so the header holds the bare
    // address and the log line below has two spaces after "to:".
    EXPECT_EQ(recu["headers"].toObject()["To"].toString(), "dev@maker.example");
    EXPECT_TRUE(f->LabelObligatoire[1]->isVisible());
    EXPECT_TRUE(TextesLog().contains("Mail: Send to:  (dev@maker.example) Subject: " + Sujet("Panne")));
}

TEST_F(EnvoiMail, EachPriorityHasItsHeaderAndHtmlGoesBesideTheFixedText) {
    ServeurSmtp serveur(Serveur(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur);
    // The list runs opposite to the header: positions 0, 1 and 2 give 5, 3 and 1. No selection
    // (-1) counts as the middle one.
    const struct {
        int choix;
        const char* entete;
    } priorites[] = {{0, "5"}, {1, "3"}, {2, "1"}, {-1, "3"}};
    // The server numbers its messages from 1 and serves the whole test, so n must grow exactly
    // once per send.
    int n = 0;
    for (const auto& p : priorites) {
        f->Options().Priority_cmb.DefinitListIndex(p.choix);
        f->Send_btn_Click();
        EXPECT_EQ(serveur.Message(++n)["headers"].toObject()["X-Priority"].toString(), p.entete) << p.choix;
        EXPECT_FALSE(serveur.Message(n)["headers"].toObject().contains("Disposition-Notification-To"));
    }
    f->Options().html_chk.DefinitValeur(1);
    f->RTFMessage->setPlainText("<p>Le <b>mur</b></p>");
    f->Send_btn_Click();
    const QJsonObject recu = serveur.Message(++n);
    EXPECT_EQ(Types(recu), QStringList({"multipart/alternative", "text/plain", "text/html"}));
    // The fixed text comes first because MIME orders alternatives from the plainest to the
    // preferred one.
    EXPECT_EQ(SansCr(recu["parts"].toArray()[1].toObject()["text"].toString()), "non HTML text\n");
    EXPECT_EQ(SansCr(recu["parts"].toArray()[2].toObject()["text"].toString()), "<p>Le <b>mur</b></p>\n");
}

TEST_F(EnvoiMail, AccentedTextComesBackUnderThreeCharacterSets) {
    ServeurSmtp serveur(Serveur(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur);
    // Each text suits its character set: French for Latin-1, Cyrillic for KOI8-R, and a mix of
    // scripts that only UTF-8 can hold.
    const struct {
        int jeu;
        const char16_t* texte;
        const char* mime;
    } cas[] = {{0, u"Régie : l'été à Noël", "iso-8859-1"},
               {9, u"Студия: эфир остановлен", "koi8-r"},
               {8, u"Été 日本 Ωμέγα", "utf-8"}};
    int n = 0;
    for (const auto& c : cas) {
        const QString texte = QString::fromUtf16(c.texte);
        f->Options().charset_cmb.DefinitListIndex(c.jeu);
        f->Options().FromName_txt.DefinitTexte(texte);
        f->Subject_txt->setText(texte);
        f->RTFMessage->setPlainText(texte + "\n" + texte);
        f->Send_btn_Click();
        const QJsonObject recu = serveur.Message(++n);
        EXPECT_EQ(recu["headers"].toObject()["Subject"].toString(), Sujet(texte)) << c.jeu;
        EXPECT_TRUE(recu["headers"].toObject()["From"].toString().contains(texte)) << c.jeu;
        // Without attachments the message has no container, so the text is part 0.
        const QJsonObject corps = recu["parts"].toArray()[0].toObject();
        EXPECT_EQ(corps["charset"].toString(), c.mime) << c.jeu;
        EXPECT_EQ(SansCr(corps["text"].toString()), texte + "\n" + texte + "\n") << c.jeu;
    }
}

TEST_F(EnvoiMail, AFailedSendIsLoggedAndShownAndThePasswordAppearsNowhere) {
    // Both traces are switched on so that the search for the password covers as much output as the
    // program can write.
    TraceProcLog = true;
    TraceProcEcran = true;
    // This folder and the computer name below make up the path of the settings backup, which is
    // read further down as "Bkp_STUDIO2_".
    DossiersConfigStation[0] = QStringLiteral("C:\\Config\\Base1\\");
    ::Setup().TexteComputerNameAdresse[0].DefinitTexte("STUDIO2");
    const struct {
        const char* cas;
        OptionsServeurSmtp serveur;
        QString motDePasse;
        int numero;
    } cas[] = {
        {"login without TLS", Serveur(Mode::Clair, true), kMotDePasse, 64},
        {"wrong password", Serveur(Mode::StartTls, true), QStringLiteral("Zq3-faux"), 67},
        {"certificate for another name",
         [] {
             // Starts from the server that would accept the login and changes only the certificate
             // and its key, so the name is the sole cause of the failure.
             OptionsServeurSmtp o = Serveur(Mode::StartTls, true);
             o.certificat = Certificats().certificatAutreNom;
             o.cle = Certificats().cleAutreNom;
             return o;
         }(),
         kMotDePasse, 60},
    };
    for (const auto& c : cas) {
        // Boxes accumulate over the test, so they are cleared for each case to be counted on its
        // own.
        Dialogues_().questions.clear();
        ListeLog().Vide();
        ServeurSmtp serveur(c.serveur);
        ASSERT_NE(serveur.Port(), 0);
        FrmMail* f = Ouvre(serveur, true);
        // Ouvre has typed the right password; this replaces it with the case's own, which differs
        // only for "wrong password".
        f->Options().pass_txt.DefinitTexte(c.motDePasse);
        f->Send_btn_Click();
        const QStringList log = TextesLog();
        const QString erreur = QStringLiteral("Mail: Err: %1 (").arg(c.numero);
        ASSERT_FALSE(log.filter(erreur).isEmpty()) << c.cas;
        EXPECT_EQ(log.constLast(), "Mail: Err: Send") << c.cas;
        // Two boxes in turn: the control's numbered error, then the general one that ends a failed
        // send.
        ASSERT_EQ(Boites().size(), 2) << c.cas;
        EXPECT_TRUE(Boites()[0].startsWith(QStringLiteral("Mail Erreur: %1\r\n\r\n").arg(c.numero))) << c.cas;
        EXPECT_EQ(Boites()[1], "Erreur lors de l'envoi du mail") << c.cas;
        EXPECT_EQ(serveur.NombreMessages(), 0) << c.cas;
        // Without TLS the client must give up before any AUTH command, so the password never
        // travels in clear.
        if (c.numero == 64) {
            EXPECT_TRUE(serveur.Lignes().filter(QRegularExpression("^AUTH")).isEmpty());
        }
        if (c.numero == 67) {
            // 535 is the SMTP reply for refused credentials, so the server's own answer must reach
            // the log line.
            EXPECT_TRUE(log.filter(erreur).value(0).contains("535"))
                << log.filter(erreur).value(0).toStdString();
        }
        EXPECT_TRUE(f->Send_btn->isEnabled());

        f->Options().FromMail_txt.DefinitTexte("studio2@radio.example");
        f->CommandSave_Click();
        ::Setup().SaveSettingsBkp();
        QString jour;
        // Called before the folder is read, so that the pending log lines are in its files.
        TraceLogForce(jour);
        QByteArray traces;
        for (const QFileInfo& fichier : QDir(racine.Natif("C:\\Logs")).entryInfoList(QDir::Files)) {
            QFile lu(fichier.absoluteFilePath());
            if (lu.open(QIODevice::ReadOnly)) traces += lu.readAll();
        }
        // Shows that the log really was collected; an empty collection would pass the password
        // check for nothing. The sender's address, looked for below, does the same for the
        // settings file.
        EXPECT_TRUE(traces.contains("Mail: Err: Send")) << c.cas;
        traces += racine.LitFichier(FichierMail());
        traces += racine.LitFichier("C:\\Config\\Base1\\Bkp_STUDIO2_\\ZQ3_Rotalier_Mail.Ini");
        // The debug and incident lists are kept in memory, so they are added to the files'
        // contents, as are the texts of the boxes.
        traces += ListeDebug().Items().join(u'\n').toUtf8() + ListeIncidents().Items().join(u'\n').toUtf8();
        for (const auto& q : Dialogues_().questions)
            traces += q.texte.toUtf8();
        EXPECT_TRUE(racine.LitFichier(FichierMail()).contains("studio2@radio.example")) << c.cas;
        EXPECT_FALSE(traces.contains(c.motDePasse.toUtf8())) << c.cas;
        f->close();
        // No event loop runs between two cases, so the window's deletion is carried out here and
        // the next case opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EnvoiMail, AbandonDuringASlowSendEndsItAndLeavesNoArchive) {
    OptionsServeurSmtp options = Serveur(Mode::Clair);
    // The server keeps the message's data without answering, which holds the send open until the
    // abort.
    options.retientData = true;
    ServeurSmtp serveur(options);
    ASSERT_NE(serveur.Port(), 0);
    FrmMail* f = Ouvre(serveur);
    racine.EcritFichier("C:\\Docs\\a.txt", "aaa");
    Joint(f, {"C:\\Docs\\a.txt"});
    // Must be set up before the send, because Send_btn_Click returns only once the send has ended.
    QuandRetenu(serveur, f->abort_btn, "click");
    ListeLog().Vide();
    f->Send_btn_Click();
    const QStringList log = TextesLog();
    EXPECT_TRUE(log.contains("Mail: Send aborded"));
    EXPECT_EQ(log.constLast(), "Mail: Err: Send");
    EXPECT_EQ(Boites(), QStringList({"Erreur lors de l'envoi du mail"}));
    EXPECT_TRUE(f->Send_btn->isEnabled());
    EXPECT_FALSE(f->EnvoiEnCours());
    // The server prints this when the connection drops, which shows that the abort really cut the
    // link and not just the window's wait.
    EXPECT_EQ(serveur.AttendLigne("LOST"), "LOST");
    EXPECT_TRUE(ArchivesLaissees().isEmpty());
    EXPECT_EQ(serveur.NombreMessages(), 0);
}

TEST_F(EnvoiMail, ClosingTheWindowDuringASendAbortsItAndTheLastStepsRunWithoutTheWindow) {
    OptionsServeurSmtp options = Serveur(Mode::Clair);
    options.retientData = true;
    ServeurSmtp serveur(options);
    ASSERT_NE(serveur.Port(), 0);
    // A guarded pointer, which turns null when the window is deleted; a plain one could not be
    // checked at the end.
    QPointer<FrmMail> f = Ouvre(serveur);
    racine.EcritFichier("C:\\Docs\\a.txt", "aaa");
    Joint(f, {"C:\\Docs\\a.txt"});
    QuandRetenu(serveur, f, "close");
    ListeLog().Vide();
    f->Send_btn_Click();
    // The closed window no longer counts as loaded, though its object remains until the deferred
    // deletion below.
    EXPECT_EQ(FrmMail::Chargee(), nullptr);
    EXPECT_EQ(TextesLog().constLast(), "Mail: Err: Send");
    EXPECT_EQ(Boites(), QStringList({"Erreur lors de l'envoi du mail"}));
    // The title comes from the main window's caption, so the last box has it even with the mail
    // window closed.
    EXPECT_EQ(Dialogues_().questions.constLast().titre, kTitrePrincipal);
    EXPECT_TRUE(ArchivesLaissees().isEmpty());
    EXPECT_EQ(serveur.AttendLigne("LOST"), "LOST");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull()) << "the window goes once its send is over";
}

} // namespace
