/*
 * Sends one message over SMTP with libcurl while the calling thread goes on serving its window.
 * Send checks the values, copies them into a shared Transfer and starts a thread on its Run, which
 * builds the message, performs the exchange and ends in Finish. Meanwhile Wait loops on the
 * calling thread, running the yield and turning the percentage into Xfert events until done is
 * set. Abort only raises a flag, which the progress callback reads. Send joins the thread before
 * it looks at the result.
 */
#include "platform/smtp/mail_control.h"

#include "platform/smtp/mime_message.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace smtp {

namespace {

constexpr long kConnectTimeoutS = 30;
constexpr long kResponseTimeoutS = 120;
constexpr auto kLookEvery = std::chrono::milliseconds(5);

// Called from the constructor, so that libcurl's global setup is over before a send can start a
// thread; curl_easy_init would otherwise do it on that thread.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlText(int code) {
    return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
}

// A host name (international letters allowed) or a bracketed IPv6 address: nothing that could change
// what the URL names.
bool ValidHost(const QString& host) {
    // The colon is barred because Send puts its own ":port" after the host; a bare IPv6 address
    // therefore fails and has to come in brackets.
    static const QRegularExpression name(QStringLiteral("^[^\\s/\\\\?#@%:\\[\\]\\x00-\\x1f\\x7f]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

// The name this machine gives in its EHLO, when it is a plain host name.
QByteArray EhloName() {
    // An empty result leaves the URL's path empty, and libcurl then picks the EHLO name itself.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString host = QSysInfo::machineHostName();
    return plain.match(host).hasMatch() ? host.toLatin1() : QByteArray();
}

QString MessageIdDomain(const QString& address) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString domain = address.section(u'@', -1).trimmed();
    return address.contains(u'@') && plain.match(domain).hasMatch() ? domain : QStringLiteral("localhost");
}

void Wipe(std::string& secret) {
    // The volatile pointer keeps the compiler from dropping writes that nothing reads afterwards.
    // clear() comes last because it sets the size that the loop runs on to 0.
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

} // namespace

// What the control's thread and the waiting caller share while a send runs.
struct MailControl::Transfer {
    // Set by the caller before the thread starts, read by the thread only.
    QByteArray url;
    QByteArray from;
    QList<QByteArray> recipients;
    bool authenticate = false;
    std::string login;
    std::string password;
    QString extraCaFile;
    MessageContent content;

    // Written by the thread, read by the caller.
    std::atomic<bool> abort{false};
    // Stays -1 until libcurl reports a total, so that Wait can tell "not known yet" from 0
    // percent.
    std::atomic<int> percent{-1};
    std::atomic<bool> done{false};
    // Not atomic, nor is detail: Finish writes both under the mutex before it sets done, and Send
    // reads them after joining the thread.
    int result = CURLE_OK;
    QString detail;
    std::mutex mutex;
    std::condition_variable wake;

    // The message being read by libcurl.
    QByteArray data;
    qsizetype offset = 0;
    // Starts empty because Run takes its text as the detail even when libcurl was never started.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    void Run();
    void Finish(int code, const QString& why);
    CURLcode Perform(CURL* curl);
    static size_t Read(char* buffer, size_t size, size_t count, void* self);
    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now);
};

// Hands libcurl the next piece of data and moves offset past it. With 20,000 bytes and room for
// 16,384, the calls return 16,384, then 3,616, then 0, which tells libcurl that the message is
// over.
size_t MailControl::Transfer::Read(char* buffer, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size * count), t->data.size() - t->offset);
    memcpy(buffer, t->data.constData() + t->offset, static_cast<size_t>(n));
    t->offset += n;
    return static_cast<size_t>(n);
}

int MailControl::Transfer::Progress(void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now) {
    auto* t = static_cast<Transfer*>(self);
    // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (t->abort) return 1;
    // The total is 0 while no upload size is known, and the division below must not run then. With
    // 50,000 of 200,000 bytes sent p is 25; exchange returns the former value, so the waiter is
    // woken only when the whole percentage changes. The mutex is not held here, so a wake can be
    // missed, and the waiter's timeout makes up for it.
    if (total > 0) {
        const int p = static_cast<int>(now * 100 / total);
        if (t->percent.exchange(p) != p) t->wake.notify_all();
    }
    return 0;
}

// Wait returns only once done is set, so every way out of Run has to pass through here.
void MailControl::Transfer::Finish(int code, const QString& why) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        result = code;
        detail = why;
        done = true;
    }
    wake.notify_all();
}

// The system's authorities with the extra file after them, so that the extra one is added, not put in
// their place.
static bool SetAuthorities(CURL* curl, const QString& extraCaFile, QByteArray& bundle) {
    char* system = nullptr;
    // Gives libcurl's default CA file; the string belongs to libcurl and is not freed here.
    curl_easy_getinfo(curl, CURLINFO_CAINFO, &system);
    if (system) {
        QFile file(QString::fromLocal8Bit(system));
        // The added line break keeps a last line without one from running into the first line of
        // the extra file.
        if (file.open(QIODevice::ReadOnly)) bundle = file.readAll() + '\n';
    }
    QFile extra(extraCaFile);
    if (!extra.open(QIODevice::ReadOnly)) return false;
    bundle += extra.readAll();
    // With NOCOPY libcurl keeps only the pointer, so the bundle belongs to Perform and has to stay
    // unchanged until the transfer is over.
    curl_blob blob{bundle.data(), static_cast<size_t>(bundle.size()), CURL_BLOB_NOCOPY};
    return curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
}

CURLcode MailControl::Transfer::Perform(CURL* curl) {
    // libcurl does not copy this list, so it is freed only after curl_easy_perform has returned.
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : recipients)
        rcpt = curl_slist_append(rcpt, r.constData());
    QByteArray bundle;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::Read);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    // CURLUSESSL_ALL makes the transfer fail when TLS cannot be had, while CURLUSESSL_TRY goes on
    // without it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(authenticate ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The connection ends with its transfer, under this handle's progress call: after an abort the
    // closing exchange is cut short too, instead of waiting for a server that holds the message.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
    CURLcode code = CURLE_OK;
    // When the extra file cannot be used, nothing is sent; the message goes into errorBuffer
    // because Run takes the detail from there.
    if (!extraCaFile.isEmpty() && !SetAuthorities(curl, extraCaFile, bundle)) {
        code = CURLE_SSL_CACERT_BADFILE;
        snprintf(errorBuffer, sizeof errorBuffer, "Cannot read the CA file %s", qPrintable(extraCaFile));
    } else {
        code = curl_easy_perform(curl);
    }
    curl_slist_free_all(rcpt);
    return code;
}

void MailControl::Transfer::Run() {
    // Built on this thread, so that reading and encoding large attachments does not hold up the
    // caller. A failure here ends the send before any connection is made.
    const BuiltMessage built = BuildMessage(content);
    if (!built.error.isEmpty()) {
        Wipe(password);
        return Finish(CURLE_READ_ERROR, built.error);
    }
    data = built.data;
    CURL* curl = curl_easy_init();
    const CURLcode code = curl ? Perform(curl) : CURLE_FAILED_INIT;
    QString why = QString::fromUtf8(errorBuffer);
    long reply = 0;
    // The reply code has to be read before the handle is cleaned up. A refusal with 550 adds "
    // (server reply 550)" to libcurl's text, or stands alone as "Server reply 550" when there is
    // none.
    if (curl && code != CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply) == CURLE_OK &&
        reply > 0)
        why += (why.isEmpty() ? QStringLiteral("Server reply %1") : QStringLiteral(" (server reply %1)"))
                   .arg(reply);
    if (curl) curl_easy_cleanup(curl);
    Wipe(password);
    Finish(code, why);
}

MailControl::MailControl(QObject* parent) : QObject(parent) {
    InitCurlOnce();
}

MailControl::~MailControl() {
    if (running_) running_->abort = true;
}

// Reports a send that never started, using libcurl's codes so that listeners meet one numbering
// for both kinds of failure. It returns false so that Send can end with the call.
bool MailControl::Refuse(int code, const QString& detail) {
    emit ErrorOccured(code, CurlText(code), detail);
    return false;
}

// Send blocks its caller, so this is reached from the yield or from an event handler. running_ has
// no lock and belongs to the thread that calls Send.
void MailControl::Abort() {
    if (running_) running_->abort = true;
}

void MailControl::Wait(Transfer& t) {
    // Equal to the starting value of percent, so the wait below is not cut short before the first
    // real figure.
    int shown = -1;
    while (true) {
        if (yield_)
            yield_();
        else
            QCoreApplication::processEvents();
        // done is read before percent, so that the last figure is still emitted in the round that
        // returns.
        bool finished = false;
        {
            std::unique_lock<std::mutex> lock(t.mutex);
            // Sleeps until there is news, but no longer than kLookEvery, so that the yield runs
            // again even when the server is silent.
            t.wake.wait_for(lock, kLookEvery, [&] { return t.done.load() || t.percent.load() != shown; });
            finished = t.done;
        }
        const int percent = t.percent;
        if (percent >= 0 && percent != shown) {
            shown = percent;
            emit Xfert(QString::number(percent));
        }
        if (finished) return;
    }
}

bool MailControl::Send(const Mail& mail) {
    // Wait runs events inside Send, so a handler can get back here while a message is still going
    // out.
    if (sending_) return false;
    MessageContent content{
        .fromName = mail.fromName,
        .fromAddress = mail.fromAddress,
        .copyName = mail.copyName,
        .copyAddress = mail.copyAddress,
        .toName = mail.toName,
        .toAddress = mail.toAddress,
        .subject = mail.subject,
        .body = mail.body,
        .attachments = mail.attachments.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
        .html = mail.html,
        .nonHtmlText = mail.nonHtmlText,
        .readConfirmation = mail.readConfirmation,
        .priority = priority_,
        .charset = charSet_,
        .mailer = mailer_,
        .date = QDateTime::currentDateTime(),
        .messageId =
            QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + MessageIdDomain(mail.fromAddress),
    };
    const QString unsafe = UnsafeValue(content);
    if (!unsafe.isEmpty())
        return Refuse(CURLE_BAD_FUNCTION_ARGUMENT, QStringLiteral("Line break in the ") + unsafe);
    if (mail.toAddress.trimmed().isEmpty())
        return Refuse(CURLE_BAD_FUNCTION_ARGUMENT, QStringLiteral("No recipient address"));
    // The range is tested before the cast, which keeps the cast within int; the last comparison
    // refuses fractions, so 587.5 is a bad port.
    const double port = mail.port == 0 ? 25 : mail.port;
    if (port < 1 || port > 65535 || port != static_cast<int>(port))
        return Refuse(CURLE_URL_MALFORMAT, QStringLiteral("Bad port: ") + QString::number(mail.port));
    if (!ValidHost(mail.server))
        return Refuse(CURLE_URL_MALFORMAT, QStringLiteral("Bad server name: ") + mail.server);

    auto transfer = std::make_shared<Transfer>();
    Transfer& t = *transfer;
    const bool implicitTls = implicitTlsPorts_.contains(static_cast<int>(port));
    t.url = (implicitTls ? "smtps://" : "smtp://") + mail.server.toUtf8() + ':' +
            QByteArray::number(static_cast<int>(port)) + '/' + EhloName();
    t.from = '<' + mail.fromAddress.trimmed().toUtf8() + '>';
    t.recipients << '<' + mail.toAddress.trimmed().toUtf8() + '>';
    if (!mail.copyAddress.trimmed().isEmpty())
        t.recipients << '<' + mail.copyAddress.trimmed().toUtf8() + '>';
    t.authenticate = mail.authenticate;
    if (mail.authenticate) {
        t.login = mail.login.toStdString();
        t.password = mail.password.toStdString();
    }
    t.extraCaFile = extraCaFile_;
    t.content = std::move(content);

    sending_ = true;
    running_ = transfer;
    // The thread's own copy of the pointer keeps the Transfer alive for as long as Run needs it.
    std::thread worker([transfer] { transfer->Run(); });
    Wait(t);
    worker.join();
    running_.reset();
    sending_ = false;
    // An aborted send emits no error. It still returns true if the exchange had succeeded before
    // the flag took effect.
    if (t.abort || t.result == CURLE_OK) return t.result == CURLE_OK;
    // Emitted after sending_ is cleared, so that a handler may start another send.
    emit ErrorOccured(t.result, CurlText(t.result), t.detail);
    return false;
}

} // namespace smtp
