#pragma once
// The window "Envoi de mails": the operator writes to the support team, chooses the department, attaches
// files and screen copies, and sends. The page "Envoi" holds the message, the page "Options" the mail
// settings (reglages_mail.h). The attachments go packed in one zip archive in the log folder, built for
// the send and deleted after it; the mail control (platform/smtp) does the SMTP exchange while the window
// shows its progress and errors.
//
// The window is loaded when shown and unloaded when closed. Closed during a send, it aborts the send and
// leaves the screen at once; the send's last steps (result logged and shown, archive deleted) then run
// without it, and the window object goes only after them.

#include "mail/reglages_mail.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace smtp {
class MailControl;
}

class FrmMail : public QDialog {
    Q_OBJECT
public:
    explicit FrmMail(QWidget* proprietaire = nullptr);
    ~FrmMail() override;

    // The window of the run while it is loaded, nullptr otherwise.
    static FrmMail* Chargee();
    // Loads the window when it is not loaded (owned by the main window) and shows it without blocking.
    static FrmMail* Affiche();

    OptionsMail& Options() { return options_; }
    smtp::MailControl& kmail() { return *kmail_; }
    // The progress rectangle's width in twips.
    int LargeurProgressionTwips() const { return largeurProgression_; }
    bool EnvoiEnCours() const { return envoisEnCours_ > 0; }

    // The window's events.
    void Form_Load();
    void Subject_txt_Change();
    void RTFMessage_Change();
    void ComboDestinataire_Click();
    void add_btn_Click();
    void reset_btn_Click();
    void attach_lst_DblClick();
    void CommandAddScreenCopy_Click();
    void Send_btn_Click();
    void abort_btn_Click();
    void CommandFermer_Click();
    void CommandSave_Click();
    void kmail_Xfert(const QString& pourcentage);
    void Kmail_ErrorOccured(int numero, const QString& texte1, const QString& texte2);

    QTabWidget* SftTabsMail = nullptr;
    QLineEdit* Subject_txt = nullptr;
    QComboBox* ComboDestinataire = nullptr;
    QTextEdit* RTFMessage = nullptr;
    QListWidget* attach_lst = nullptr;
    std::array<QLabel*, 3> LabelObligatoire{};
    QPushButton* CommandAddScreenCopy = nullptr;
    QPushButton* reset_btn = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* abort_btn = nullptr;
    QPushButton* Send_btn = nullptr;
    QPushButton* CommandFermer = nullptr;
    QPushButton* CommandSave = nullptr;
    QFrame* ShapeProgressBarOut = nullptr;
    QFrame* ShapeProgressBarIn = nullptr;
    QLabel* PicturePrint = nullptr;

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void keyReleaseEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ConstruitEnvoi(QWidget* page);
    void ConstruitOptions(QWidget* page);
    void Form_Unload();
    QString ChampManquant() const;
    QStringList Lignes() const;
    void DefinitLargeurProgression(int twips);
    bool ToucheVersDispatcher(QKeyEvent* touche);

    OptionsMail options_;
    DestinatairesMail destinataires_;
    std::shared_ptr<smtp::MailControl> kmail_;
    int largeurProgression_ = 0;
    int envoisEnCours_ = 0;
    bool fermeePendantEnvoi_ = false;
    const QKeyEvent* derniereTouche_ = nullptr;
};
