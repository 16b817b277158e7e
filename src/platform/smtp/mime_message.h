#pragma once
// The message the mail control sends, built as Internet mail (RFC 5322 with MIME): names and subject
// encoded as RFC 2047 words when they are not plain ASCII, texts in the chosen character set as
// quoted-printable, the HTML body beside its plain text in a multipart/alternative, attachments in
// base64 after it in a multipart/mixed.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace smtp {

struct MessageContent {
    QString fromName;
    QString fromAddress;
    QString copyName;
    QString copyAddress; // no Cc when blank
    QString toName;
    QString toAddress;
    QString subject;
    QString body;
    QStringList attachments; // native paths
    bool html = false;
    QString nonHtmlText; // the plain part beside an HTML body
    bool readConfirmation = false;
    int priority = 3; // X-Priority: 1, 3 or 5
    int charset = 0;  // index of the character set
    QString mailer;   // X-Mailer
    QDateTime date;
    QString messageId; // without its angle brackets
};

// The first value that would change the message's lines (a CR, LF or NUL in a header value or an
// address), named for the error detail; empty when there is none.
QString UnsafeValue(const MessageContent& content);

// A header value as RFC 2047 words in the character set (or UTF-8 when that set cannot carry it),
// folded between words; plain printable ASCII stays as it is.
QByteArray EncodeHeaderText(const QString& text, int charset);

struct BuiltMessage {
    QByteArray data; // CR LF lines, as it goes after DATA
    QString error;   // why it could not be built (an attachment that cannot be read)
};

BuiltMessage BuildMessage(const MessageContent& content);

} // namespace smtp
