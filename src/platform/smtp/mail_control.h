#pragma once
// In place of the mail control of the support mail: one call sends one message over SMTP with libcurl,
// and returns only when the exchange is over, while the caller's window stays alive.
//
// The exchange runs on a thread of this control; the calling thread waits in a loop that runs the
// caller's yield and hands on the thread's news as the control's events: Xfert with the percentage sent,
// ErrorOccured with libcurl's code, its text and the detail libcurl gave. Abort() ends a running send at
// libcurl's next progress call (within a second).
//
// Security: STARTTLS is used whenever the server offers it, and required when the send authenticates,
// so that a login and password never cross an unencrypted connection (no AUTH command is sent then);
// a port of the implicit-TLS list (465) speaks TLS from the start. The server's certificate and name are
// checked against the system's CA store. libcurl's verbose trace is never switched on: it would show
// the authentication exchange.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace smtp {

// The values of a send, in the control's order.
struct Mail {
    QString server;
    QString fromName;
    QString fromAddress;
    QString copyName;
    QString copyAddress; // a copy recipient (Cc) when not blank
    QString toName;
    QString toAddress;
    QString subject;
    QString body;
    QString attachments; // native paths joined by CR LF, or empty
    bool html = false;
    QString nonHtmlText;
    bool readConfirmation = false;
    double port = 0; // 0 stands for 25
    bool authenticate = false;
    QString login;
    QString password;
};

class MailControl : public QObject {
    Q_OBJECT
public:
    explicit MailControl(QObject* parent = nullptr);
    ~MailControl() override;

    // Set before each send: X-Priority (1, 3 or 5), the character set's index (0 to 17), X-Mailer.
    void setPriority(int priority) { priority_ = priority; }
    int priority() const { return priority_; }
    void setCharSet(int index) { charSet_ = index; }
    int charSet() const { return charSet_; }
    void setMailer(const QString& text) { mailer_ = text; }
    const QString& mailer() const { return mailer_; }

    // True when the server took the message. A send asked for while another runs is refused at once.
    bool Send(const Mail& mail);
    // Ends a running send; nothing happens when none runs.
    void Abort();
    bool sending() const { return sending_; }

    // The ports that speak TLS from the start (by default 465).
    void setImplicitTlsPorts(const QList<int>& ports) { implicitTlsPorts_ = ports; }
    // A PEM file of certificate authorities trusted besides the system's.
    void setExtraCaFile(const QString& path) { extraCaFile_ = path; }
    // What the wait runs between its looks at the exchange (by default the pending events).
    void setYield(std::function<void()> yield) { yield_ = std::move(yield); }

signals:
    void Xfert(const QString& percent);
    void ErrorOccured(int number, const QString& text, const QString& detail);

private:
    struct Transfer;
    bool Refuse(int code, const QString& detail);
    void Wait(Transfer& transfer);

    int priority_ = 3;
    int charSet_ = 0;
    QString mailer_;
    QList<int> implicitTlsPorts_{465};
    QString extraCaFile_;
    std::function<void()> yield_;
    bool sending_ = false;
    std::shared_ptr<Transfer> running_;
};

} // namespace smtp
