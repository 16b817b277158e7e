// The send of the mail window: checks, archive, the mail control's call, progress, errors and abort.

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "mail/frm_mail.h"
#include "mail/zip_mail.h"
#include "platform/smtp/mail_control.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

namespace {

// Must stay equal to the width given to the frame in ConstruitEnvoi, since it is the width of 100
// percent.
constexpr int kLargeurCadre = 6255; // ShapeProgressBarOut, in twips
const QString kNonHtml = QStringLiteral("non HTML text");

void Trace(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void Message(const QString& texte, int icone) {
    MessageBoite(texte, icone, TitreFenetrePrincipale());
}

void SupprimeSiPresent(const QString& chemin) {
    if (File_Exist(chemin, QStringLiteral("FrmMail:Send_btn_Click"))) File_Delete(chemin, 0);
}

// The control reads files from the disk: path texts become native paths here.
QString Natif(const QString& texte) {
    // A path that cannot be converted is passed on unchanged.
    return CheminNatif(texte).value_or(texte);
}

} // namespace

// Returns the message for the first empty field, or an empty text when the send may go on. The
// order of the table decides: with a blank sender name and no subject, only the sender name is
// reported. The recipient is not in the table because Send_btn_Click falls back to a fixed entry
// when none is chosen.
QString FrmMail::ChampManquant() const {
    const std::pair<QString, QString> champs[] = {
        {options_.smtp_txt.Texte(), QStringLiteral("Vous devez saisir le nom d'un serveur SMTP")},
        {options_.FromName_txt.Texte(), QStringLiteral("Vous devez saisir le nom de l'expéditeur")},
        {options_.FromMail_txt.Texte(), QStringLiteral("Vous devez saisir l'adresse mail de l'expéditeur")},
        {Subject_txt->text(), QStringLiteral("Vous devez saisir un objet")},
        {RTFMessage->toPlainText(), QStringLiteral("Vous devez saisir un message")},
    };
    for (const auto& [valeur, message] : champs)
        if (TrimBlancs(valeur).isEmpty()) return message;
    return {};
}

QStringList FrmMail::Lignes() const {
    QStringList lignes;
    for (int i = 0; i < attach_lst->count(); ++i)
        lignes << attach_lst->item(i)->text();
    return lignes;
}

void FrmMail::DefinitLargeurProgression(int twips) {
    // The twips are kept apart because the widget holds only the converted pixels, from which the
    // exact value could not be read back.
    largeurProgression_ = twips;
    ShapeProgressBarIn->resize(TwipsVersPixels(twips), ShapeProgressBarIn->height());
}

// Runs the whole send in one call: checks, archive, mail data, the control's Send, result,
// clean-up. Events are handled while it waits, so the operator can abort or close the window in
// the middle. From the call to Send onward it therefore relies on the local reference to the
// control and on the count of running sends.
void FrmMail::Send_btn_Click() {
    Procedure p(QStringLiteral("FrmMail:Send_btn_Click"), Procedure::Trace::EcranSeul);
    // The control outlives the window when the window is closed during the call.
    const std::shared_ptr<smtp::MailControl> controle = kmail_;
    p.Etape(10, [&] { controle->setMailer(QStringLiteral("Velmora: ") + TitreFenetrePrincipale()); });
    p.Etape(20, [&] { controle->setCharSet(options_.charset_cmb.ListIndex()); });
    p.Etape(30, [&] { controle->setPriority(PrioriteEnvoi(options_.Priority_cmb.Texte())); });
    QString manque;
    p.Etape(40, [&] { manque = ChampManquant(); });
    // Stops before a file is built or a control disabled, so there is nothing to undo.
    if (!manque.isEmpty()) return Message(manque, BoutonsMsg::Critique);

    smtp::Mail mail;
    p.Etape(50, [&] {
        mail.subject = QStringLiteral("ZQ3_Rotalier ") + VersionApplication() + QStringLiteral(": ") +
                       Subject_txt->text();
    });
    QString archive;
    p.Etape(70, [&] {
        const QStringList lignes = Lignes();
        // archive stays empty when nothing is attached, which later tells the clean-up that there
        // is no file to delete.
        if (lignes.isEmpty()) return;
        // The build lets the window live: a second "Envoyer" must not start meanwhile.
        Send_btn->setEnabled(false);
        archive = DossierLog +
                  FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("YYYYMMDD_HHmmSS")) +
                  QStringLiteral(".Zip");
        // The name is only precise to the second, so a file of that name may already exist; it is
        // removed so that the archive starts afresh.
        SupprimeSiPresent(archive);
        Zip(archive, lignes, false);
        if (File_Exist(archive, p.Nom())) {
            // The archive counts only if it is really on the disk. Otherwise the step goes on and
            // attaches the listed files one by one, their paths separated by CR LF.
            mail.attachments = Natif(archive);
            return;
        }
        QStringList natifs;
        for (const QString& ligne : lignes)
            natifs << Natif(ligne);
        mail.attachments = natifs.join(QStringLiteral("\r\n"));
    });
    p.Etape(80, [&] { mail.toName = ComboDestinataire->currentText(); });
    p.Etape(90, [&] {
        const int choix = ComboDestinataire->currentIndex();
        // The index is -1 when nothing is chosen, and is checked before it is used on the array.
        mail.toAddress =
            choix >= 0 && choix < NombreDestinatairesMail ? destinataires_[choix].adresse : QString();
        // This covers both no choice and a chosen entry without an address. With row 3 chosen and
        // its address blank, the mail goes to the address of entry 1.
        if (TrimBlancs(mail.toAddress).isEmpty()) mail.toAddress = destinataires_[1].adresse;
    });
    p.Etape(100, [&] {
        // The values come from the controls' objects, not from the settings file, so what the
        // Options page holds counts even if it was not saved.
        mail.server = options_.smtp_txt.Texte();
        mail.fromName = options_.FromName_txt.Texte();
        mail.fromAddress = options_.FromMail_txt.Texte();
        mail.copyName = options_.ReplytoName_txt.Texte();
        mail.copyAddress = options_.ReplytoMail_txt.Texte();
        mail.body = RTFMessage->toPlainText();
        mail.html = options_.html_chk.Cochee();
        mail.nonHtmlText = kNonHtml;
        mail.readConfirmation = options_.ackno_chk.Cochee();
        mail.port = Val(options_.TexteNoPort.Texte());
        mail.authenticate = options_.reqauth_chk.Cochee();
        mail.login = options_.login_txt.Texte();
        mail.password = options_.pass_txt.Texte();
    });
    p.Etape(110, [&] {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Mail: Send to: ") + mail.toName + QStringLiteral(" (") +
                            mail.toAddress + QStringLiteral(") Subject: ") + mail.subject,
                        QStringLiteral("="), false);
    });
    p.Etape(120, [&] {
        // Needed here too, because the archive step disables the button only when there are
        // attachments. The bar is set to 0 before it is shown, so the last send's width does not
        // appear.
        Send_btn->setEnabled(false);
        DefinitLargeurProgression(0);
        ShapeProgressBarIn->show();
    });

    bool envoye = false;
    // closeEvent reads this to decide whether the window may be deleted. It is a count, not a
    // flag, because abort_btn_Click enables "Envoyer" again while this call may still be running,
    // and a second send can then start inside the first.
    ++envoisEnCours_;
    p.Etape(130, [&] { envoye = controle->Send(mail); });
    --envoisEnCours_;

    if (envoye) {
        Trace(QStringLiteral("Mail: Sended"));
        Message(QStringLiteral("Mail envoyé"), BoutonsMsg::Information);
    } else {
        Trace(QStringLiteral("Mail: Err: Send"));
        Message(QStringLiteral("Erreur lors de l'envoi du mail"), BoutonsMsg::Critique);
    }
    p.Etape(150, [&] {
        ShapeProgressBarIn->hide();
        Send_btn->setEnabled(true);
    });
    p.Etape(160, [&] {
        if (!archive.isEmpty()) SupprimeSiPresent(archive);
    });
    // Completes the deletion that closeEvent put off. With two nested sends, the inner one still
    // sees a count of 1 and leaves the window alone; the outer one sees 0. deleteLater lets this
    // method return before the object goes.
    if (fermeePendantEnvoi_ && envoisEnCours_ == 0) deleteLater();
}

// Only asks the control to stop. The result message and the deletion of the archive stay with
// Send_btn_Click, which resumes when the control's Send returns.
void FrmMail::abort_btn_Click() {
    Procedure p(QStringLiteral("FrmMail:abort_btn_Click"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] { kmail_->Abort(); });
    p.Etape(20, [&] { Send_btn->setEnabled(true); });
    p.Etape(30, [] { Trace(QStringLiteral("Mail: Send aborded")); });
}

void FrmMail::kmail_Xfert(const QString& pourcentage) {
    Procedure p(QStringLiteral("FrmMail:kmail_Xfert"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] {
        // A text of "40" gives 2502 twips out of 6255. A text of "150" gives more than the frame
        // and is cut to 6255. The limits are applied before the conversion to int, which is
        // undefined for a value out of range.
        const double largeur = ArrondiPair(Val(pourcentage) * kLargeurCadre / 100.0);
        DefinitLargeurProgression(
            static_cast<int>(std::clamp(largeur, 0.0, static_cast<double>(kLargeurCadre))));
    });
    p.Etape(20, [] { Cede(); });
}

// The log line is written before the box opens. The second text goes to the log only; the operator
// sees the number and the first text.
void FrmMail::Kmail_ErrorOccured(int numero, const QString& texte1, const QString& texte2) {
    Procedure p(QStringLiteral("FrmMail:Kmail_ErrorOccured"), Procedure::Trace::EcranSeul);
    const QString n = QString::number(numero);
    p.Etape(10, [&] {
        Trace(QStringLiteral("Mail: Err: ") + n + QStringLiteral(" (") + texte1 + QStringLiteral(")(") +
              texte2 + u')');
    });
    p.Etape(20, [&] {
        Message(QStringLiteral("Mail Erreur: ") + n + QStringLiteral("\r\n\r\n") + texte1,
                BoutonsMsg::Critique);
    });
}
