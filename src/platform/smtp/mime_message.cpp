/*
 * Turns a MessageContent into the bytes of one mail message. BuildMessage makes the body first, as
 * text parts wrapped in multiparts where HTML or attachments call for them, and then writes the
 * headers in front of it. Header texts go through PlainAscii and, when that fails, become encoded
 * words; body lines become quoted-printable and files base64. Both kinds of text settle on one
 * character set for the whole text before they are cut into pieces. UnsafeValue is a separate
 * check that BuildMessage does not make itself, so a caller has to run it first.
 */
#include "platform/smtp/mime_message.h"

#include "platform/smtp/charsets.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace smtp {

namespace {

constexpr int kUtf8Index = 8;
constexpr int kMaxWord = 75;
constexpr int kMaxLine = 76;
const QByteArray kCrlf = QByteArrayLiteral("\r\n");

// A text holding "=?" counts as not plain, since a reader could take it for an encoded word and
// decode it.
bool PlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return !text.contains(QStringLiteral("=?"));
}

// The index to encode with once the whole text has told which set carries it.
int IndexFor(const QString& text, int charset) {
    // EncodeText names the set it really used, so a different name means that it fell back to
    // UTF-8. Fixing the index on the whole text keeps its pieces from ending up in different sets.
    return EncodeText(text, charset).charset == MimeCharsetName(charset) ? charset : kUtf8Index;
}

// With set 0, the single letter é is the byte E9 and gives "=?iso-8859-1?B?6Q==?=".
QByteArray Word(const QString& text, int index) {
    const EncodedText encoded = EncodeText(text, index);
    return "=?" + encoded.charset + "?B?" + encoded.bytes.toBase64() + "?=";
}

// Each word holds whole characters, so that a decoder can turn each back on its own.
QByteArray Words(const QString& text, int charset) {
    const int index = IndexFor(text, charset);
    QList<QByteArray> words;
    QString chunk;
    const QList<uint> characters = text.toUcs4();
    for (const uint c : characters) {
        const char32_t ch = c;
        const QString next = chunk + QString::fromUcs4(&ch, 1);
        // The finished word is measured, as base64 grows in steps of four: in UTF-8 the frame
        // takes 12 characters, so 45 bytes give a word of 72 and 46 bytes one of 76, which is too
        // long. A chunk is never left empty, so one character is accepted whatever its size.
        if (!chunk.isEmpty() && Word(next, index).size() > kMaxWord) {
            words << Word(chunk, index);
            chunk = QString::fromUcs4(&ch, 1);
        } else {
            chunk = next;
        }
    }
    // An empty text still gives one word, with nothing encoded in it.
    if (!chunk.isEmpty() || words.isEmpty()) words << Word(chunk, index);
    // The space after the line break marks a continued header line; decoders drop such a gap
    // between two encoded words.
    return words.join("\r\n ");
}

bool IsAtom(const QString& text) {
    // The characters that a phrase may not hold unquoted. A space is not among them, so "John
    // Smith" goes without quotes.
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (const QChar c : text)
        if (specials.contains(c)) return false;
    return true;
}

// A display name: an atom phrase as it is, other ASCII quoted, anything else as encoded words.
QByteArray Phrase(const QString& name, int charset) {
    if (!PlainAscii(name)) return Words(name, charset);
    if (IsAtom(name)) return name.toLatin1();
    QByteArray quoted = name.toLatin1();
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

QByteArray Mailbox(const QString& name, const QString& address, int charset) {
    const QByteArray angle = '<' + address.trimmed().toUtf8() + '>';
    if (name.trimmed().isEmpty()) return angle;
    return Phrase(name, charset) + ' ' + angle;
}

QByteArray Header(const char* name, const QByteArray& value) {
    return QByteArray(name) + ": " + value + kCrlf;
}

// One line's bytes as quoted-printable, with soft breaks to keep lines within 76 characters.
QByteArray QuotedPrintableLine(const QByteArray& line) {
    QByteArray out;
    int length = 0;
    for (int i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        const bool last = i == line.size() - 1;
        // A space or tab ending the line is encoded, because mail systems may strip trailing
        // blanks; '=' is encoded because it starts an escape, and becomes "=3D".
        const bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
        const QByteArray token = literal ? QByteArray(1, static_cast<char>(b))
                                         : "=" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        // One column is kept for the '=' of a soft break. At length 73 a three-character token
        // would reach 76, so the break comes before it and no escape is split.
        if (length + token.size() > kMaxLine - 1) {
            out += "=\r\n";
            length = 0;
        }
        out += token;
        length += static_cast<int>(token.size());
    }
    return out;
}

// A text part in the chosen set (UTF-8 when that set cannot carry the text), line by line so that a
// set with shift states comes back to ASCII at the end of each line.
QByteArray TextPart(const QString& text, const char* subtype, int charset) {
    QString normalised = text;
    // CR LF pairs go first; otherwise each would turn into two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const int index = IndexFor(normalised, charset);
    QList<QByteArray> lines;
    for (const QString& line : normalised.split(u'\n'))
        lines << QuotedPrintableLine(EncodeText(line, index).bytes);
    // The blank line after the two headers starts the part's text. The header names the set at the
    // index that the lines were encoded with, not the one asked for.
    return Header("Content-Type",
                  QByteArray("text/") + subtype + "; charset=\"" + MimeCharsetName(index) + '"') +
           Header("Content-Transfer-Encoding", "quoted-printable") + kCrlf + lines.join(kCrlf) + kCrlf;
}

QByteArray Boundary() {
    // In quoted-printable an '=' is followed by two hex digits or a line break, and in base64 it
    // only pads the end, so "=_" cannot occur in an encoded part. The fresh UUID keeps nested
    // multiparts apart.
    return "=_ZQ3_" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

QByteArray Multipart(const char* subtype, const QList<QByteArray>& parts) {
    const QByteArray boundary = Boundary();
    QByteArray out =
        Header("Content-Type", QByteArray("multipart/") + subtype + "; boundary=\"" + boundary + '"') + kCrlf;
    // The line break before each delimiter belongs to the delimiter, not to the part before it.
    for (const QByteArray& part : parts)
        out += "--" + boundary + kCrlf + part + kCrlf;
    // The closing delimiter has two more dashes, which tell the reader that no part follows.
    return out + "--" + boundary + "--" + kCrlf;
}

// A file name parameter: a quoted string when plain, else RFC 2231's UTF-8 form.
QByteArray NameParameter(const char* name, const QString& fileName) {
    // Quotes and backslashes would need escaping inside the quoted form, so such names take the
    // percent-encoded one instead.
    if (PlainAscii(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\'))
        return QByteArray(name) + "=\"" + fileName.toLatin1() + '"';
    return QByteArray(name) + "*=utf-8''" + fileName.toUtf8().toPercentEncoding();
}

bool AttachmentPart(const QString& path, QByteArray& part, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("Cannot read the attachment ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // The whole file is held in memory, and its base64 form takes a third more.
    const QByteArray base64 = file.readAll().toBase64();
    const QString fileName = QFileInfo(path).fileName();
    const QByteArray type = fileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)
                                ? QByteArrayLiteral("application/zip")
                                : QByteArrayLiteral("application/octet-stream");
    part = Header("Content-Type", type + "; " + NameParameter("name", fileName)) +
           Header("Content-Transfer-Encoding", "base64") +
           Header("Content-Disposition", "attachment; " + NameParameter("filename", fileName)) + kCrlf;
    // 76 is a multiple of four, so each full line holds whole base64 groups, 57 bytes of the file.
    for (int i = 0; i < base64.size(); i += kMaxLine)
        part += base64.mid(i, kMaxLine) + kCrlf;
    return true;
}

} // namespace

QByteArray EncodeHeaderText(const QString& text, int charset) {
    return PlainAscii(text) ? text.toLatin1() : Words(text, charset);
}

// Bodies and attachment paths are not looked at, since line breaks are normal in a body and paths
// are not written as headers. The returned label ends up in the detail that Send reports.
QString UnsafeValue(const MessageContent& c) {
    const std::pair<const char*, const QString*> values[] = {
        {"sender's name", &c.fromName},  {"sender's address", &c.fromAddress},
        {"copy name", &c.copyName},      {"copy address", &c.copyAddress},
        {"recipient's name", &c.toName}, {"recipient's address", &c.toAddress},
        {"subject", &c.subject},         {"sending program", &c.mailer},
    };
    for (const auto& [name, value] : values)
        if (value->contains(u'\r') || value->contains(u'\n') || value->contains(QChar(0)))
            return QString::fromLatin1(name);
    return {};
}

BuiltMessage BuildMessage(const MessageContent& c) {
    BuiltMessage built;
    // The plain text comes first because the parts of an alternative go from the simplest to the
    // preferred one.
    QByteArray content = c.html ? Multipart("alternative", {TextPart(c.nonHtmlText, "plain", c.charset),
                                                            TextPart(c.body, "html", c.charset)})
                                : TextPart(c.body, "plain", c.charset);
    if (!c.attachments.isEmpty()) {
        QList<QByteArray> parts{content};
        for (const QString& path : c.attachments) {
            QByteArray part;
            // One unreadable file gives up the whole message: error is set, and data is still
            // empty because the headers are written only afterwards.
            if (!AttachmentPart(path, part, built.error)) return built;
            parts << part;
        }
        // The text or alternative built above becomes the first part, with the files after it in
        // their given order.
        content = Multipart("mixed", parts);
    }
    QByteArray& m = built.data;
    m += Header("Date", c.date.toString(Qt::RFC2822Date).toLatin1());
    m += Header("From", Mailbox(c.fromName, c.fromAddress, c.charset));
    m += Header("To", Mailbox(c.toName, c.toAddress, c.charset));
    if (!c.copyAddress.trimmed().isEmpty()) m += Header("Cc", Mailbox(c.copyName, c.copyAddress, c.charset));
    m += Header("Subject", EncodeHeaderText(c.subject, c.charset));
    m += Header("Message-ID", '<' + c.messageId.toUtf8() + '>');
    m += Header("X-Priority", QByteArray::number(c.priority));
    if (c.readConfirmation) m += Header("Disposition-Notification-To", Mailbox({}, c.fromAddress, c.charset));
    if (!c.mailer.isEmpty()) m += Header("X-Mailer", EncodeHeaderText(c.mailer, c.charset));
    m += Header("MIME-Version", "1.0");
    // No blank line is added here: content starts with its own Content-Type header, which joins
    // the message's headers, and brings the blank line that ends them.
    m += content;
    return built;
}

} // namespace smtp
