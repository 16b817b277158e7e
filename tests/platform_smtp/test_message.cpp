// The message the control builds, as Python's email package reads it from a real server.

#include "fixtures/serveur_smtp.h"
#include "platform/smtp/charsets.h"
#include "platform/smtp/mail_control.h"
#include "platform/smtp/mime_message.h"
#include "support/impression_qt.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Mail lines travel with CR LF while the expected texts use LF. The parameter is a copy because
// replace edits it in place; a lone CR stays.
QString SansCr(QString texte) {
    return texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The bytes are compared exactly. Index 0 is iso-8859-1, which has no Ж, so that row expects utf-8
// and D0 96. In hz-gb-2312 the Chinese text sits between ~{ and ~}, and a typed ~ is doubled;
// iso-2022-jp switches sets with escape sequences. Index 42 gets the same set as index 0.
TEST(JeuxCaracteres, EachIndexNamesItsSetAndATextItCannotCarryGoesAsUtf8) {
    const struct {
        int index;
        const char16_t* texte;
        const char* jeu;
        QByteArray octets;
    } cas[] = {
        {0, u"été", "iso-8859-1", "\xe9t\xe9"},
        {1, u"€", "windows-1252", "\x80"},
        {9, u"Ж", "koi8-r", "\xf6"},
        {10, u"Ж", "windows-1251", "\xc6"},
        {15, u"中文~", "hz-gb-2312", "~{VPND~}~~"},
        {17, u"日本", "iso-2022-jp", "\x1b$BF|K\\\x1b(B"},
        {0, u"Ж", "utf-8", "\xd0\x96"},
        {42, u"é", "iso-8859-1", "\xe9"},
    };
    for (const auto& c : cas) {
        const smtp::EncodedText e = smtp::EncodeText(QString::fromUtf16(c.texte), c.index);
        EXPECT_EQ(e.charset, c.jeu) << c.index;
        EXPECT_EQ(e.bytes, c.octets) << c.index;
    }
}

TEST(EnTetes, ALongTextIsCutIntoWordsOfWholeCharactersWithin75) {
    // 240 bytes in UTF-8: 60 characters of 2 bytes and 40 of 3. A word of 75 loses 12 to its
    // frame, and the 63 left hold 60 base64 characters, or 45 bytes, so at least 6 words are
    // needed. 45 is odd, so a cut made by bytes alone would split an é.
    const QString sujet = QString(60, QChar(0x00e9)) + QString(40, QChar(0x4e2d));
    const QByteArray entete = smtp::EncodeHeaderText(sujet, 8);
    const QList<QByteArray> mots = entete.split('\n');
    ASSERT_GT(mots.size(), 2);
    for (QByteArray mot : mots) {
        // Continuation lines of a folded header begin with white space, which is not part of the
        // encoded word.
        mot = mot.trimmed();
        EXPECT_LE(mot.size(), 75);
        EXPECT_TRUE(mot.startsWith("=?utf-8?B?") && mot.endsWith("?=")) << mot.toStdString();
        // 10 is the length of the opening =?utf-8?B? and 12 adds the closing ?= to it.
        const QByteArray contenu = QByteArray::fromBase64(mot.mid(10, mot.size() - 12));
        // fromUtf8 puts a replacement character in place of a broken sequence, so half a character
        // would not come back as the same bytes.
        EXPECT_EQ(QString::fromUtf8(contenu).toUtf8(), contenu); // no character cut in two
    }
    EXPECT_EQ(smtp::EncodeHeaderText(QStringLiteral("Plain subject"), 0), "Plain subject");
    // Text that looks like an encoded word is encoded, so that no reader decodes what was typed.
    EXPECT_TRUE(smtp::EncodeHeaderText(QStringLiteral("=?x?B?eA==?="), 0).startsWith("=?iso-8859-1?B?"));
}

TEST(EnTetes, ALineBreakOrNulAnywhereInAHeaderValueIsNamed) {
    smtp::MessageContent c;
    c.subject = QStringLiteral("ok");
    EXPECT_EQ(smtp::UnsafeValue(c), QString());
    c.mailer = QStringLiteral("a\nb");
    EXPECT_EQ(smtp::UnsafeValue(c), QStringLiteral("sending program"));
}

// One server and one control per test. Character set, priority and mailer are set on the control
// rather than in the mail, so a test that sends several times sets them between sends where they
// must differ.
class MessageRecu : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(serveur.Port(), 0); }
    QJsonObject Envoie(const smtp::Mail& m) {
        // Messages are numbered from 1, so the new one is the count before plus one: with 1
        // already there, Message(2) is read. The checks are EXPECT because ASSERT needs a function
        // that returns void.
        const int avant = serveur.NombreMessages();
        EXPECT_TRUE(controle.Send(m));
        EXPECT_EQ(serveur.NombreMessages(), avant + 1);
        return serveur.Message(avant + 1);
    }
    smtp::Mail Courrier() const {
        smtp::Mail m;
        m.server = QStringLiteral("127.0.0.1");
        m.port = serveur.Port();
        m.fromAddress = QStringLiteral("studio@radio.example");
        m.toAddress = QStringLiteral("support@maker.example");
        return m;
    }
    ServeurSmtp serveur{OptionsServeurSmtp{}};
    smtp::MailControl controle;
};

TEST_F(MessageRecu, NamesSubjectAndBodyComeBackInEachCharacterSet) {
    const struct {
        int index;
        const char16_t* texte;
        const char* jeu;
    } cas[] = {
        {0, u"Régie été", "iso-8859-1"}, {1, u"Coût 5 €", "windows-1252"},
        {2, u"Привіт", "koi8-u"},        {7, u"Unicode été", "utf-7"},
        {9, u"Привет студия", "koi8-r"}, {13, u"中文訊息", "big5"},
        {14, u"中文消息", "gb2312"},     {15, u"中文 ~ 消息", "hz-gb-2312"},
        {16, u"สวัสดี", "tis-620"},        {17, u"日本語のメッセージ", "iso-2022-jp"},
        {0, u"Привет", "utf-8"},
    };
    for (const auto& c : cas) {
        const QString texte = QString::fromUtf16(c.texte);
        smtp::Mail m = Courrier();
        m.fromName = texte;
        // The quotes inside the name have to be escaped or encoded, and é is missing from some
        // sets of the table, such as koi8-r. The check on To therefore just looks for the text
        // within the decoded header.
        m.toName = QStringLiteral("Dépt \"") + texte + u'"';
        m.subject = texte;
        // Three traps for the transport: = at a line end is a soft break in quoted-printable, a
        // lone dot ends DATA unless it is doubled, and 100 characters exceed that encoding's 76
        // per line.
        m.body = texte + QStringLiteral("\nligne 2 =\n.\n") + QString(100, u'x');
        controle.setCharSet(c.index);
        const QJsonObject recu = Envoie(m);
        const QJsonObject entetes = recu["headers"].toObject();
        EXPECT_EQ(entetes["Subject"].toString(), texte) << c.index;
        EXPECT_EQ(entetes["From"].toString(), texte + " <studio@radio.example>") << c.index;
        EXPECT_TRUE(entetes["To"].toString().contains(texte)) << c.index;
        const QJsonObject corps = recu["parts"].toArray()[0].toObject();
        EXPECT_EQ(corps["type"].toString(), "text/plain") << c.index;
        EXPECT_EQ(corps["charset"].toString(), c.jeu) << c.index;
        // m.body has no final line break but the received text does, hence the added line feed.
        EXPECT_EQ(SansCr(corps["text"].toString()), m.body + u'\n') << c.index;
        // Python's email parser records the faults it meets as defects, so decoding to the right
        // text is not enough if the structure is malformed.
        EXPECT_TRUE(recu["defects"].toArray().isEmpty()) << c.index;
    }
}

TEST_F(MessageRecu, PriorityConfirmationCopyAndMailerAreWritten) {
    smtp::Mail m = Courrier();
    m.copyName = QStringLiteral("Régie");
    m.copyAddress = QStringLiteral("regie@radio.example");
    m.readConfirmation = true;
    controle.setPriority(5);
    controle.setMailer(QStringLiteral("Velmora: Velmora: Rotalier - 2016.1226.1405"));
    QJsonObject recu = Envoie(m);
    QJsonObject entetes = recu["headers"].toObject();
    EXPECT_EQ(entetes["X-Priority"].toString(), "5");
    EXPECT_EQ(entetes["Cc"].toString(), "Régie <regie@radio.example>");
    EXPECT_EQ(entetes["Disposition-Notification-To"].toString(), "<studio@radio.example>");
    EXPECT_EQ(entetes["X-Mailer"].toString(), "Velmora: Velmora: Rotalier - 2016.1226.1405");
    EXPECT_FALSE(entetes["Message-ID"].toString().isEmpty());
    // These are the envelope's recipients. A Cc header alone delivers nothing, so the copy's
    // address must also be handed to the server.
    EXPECT_EQ(recu["rcpt_tos"].toArray(), QJsonArray({"support@maker.example", "regie@radio.example"}));

    // copyName is still set, so this shows that a blank address is enough to drop both the header
    // and the recipient.
    m.copyAddress = QStringLiteral("  ");
    m.readConfirmation = false;
    recu = Envoie(m);
    entetes = recu["headers"].toObject();
    EXPECT_FALSE(entetes.contains("Cc"));
    EXPECT_FALSE(entetes.contains("Disposition-Notification-To"));
    EXPECT_EQ(recu["rcpt_tos"].toArray(), QJsonArray({"support@maker.example"}));
}

TEST_F(MessageRecu, HtmlGoesBesideItsPlainTextAndAttachmentsAfter) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("journal été.Log"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is explicit because the first byte is NUL and would end a plain C string; 17
    // counts the 16 written characters and the literal's closing NUL. The lone dot and the byte
    // above 127 would suffer if the file were sent as text.
    const QByteArray octets("\x00\x01\xff binaire\r\n.\r\n", 17);
    f.write(octets);
    // Closing flushes the buffered bytes, which must be on disk before Send reads the file by its
    // path.
    f.close();
    smtp::Mail m = Courrier();
    m.html = true;
    m.body = QStringLiteral("<p>Bonjour</p>");
    m.nonHtmlText = QStringLiteral("non HTML text");
    m.attachments = chemin;
    const QJsonArray parties = Envoie(m)["parts"].toArray();
    QStringList types;
    for (const auto& p : parties)
        types << p.toObject()["type"].toString();
    // Containers are listed before their contents, so the texts are at 2 and 3 and the file at 4.
    // Plain text precedes HTML because multipart/alternative puts the preferred form last.
    EXPECT_EQ(types, QStringList({"multipart/mixed", "multipart/alternative", "text/plain", "text/html",
                                  "application/octet-stream"}));
    EXPECT_EQ(SansCr(parties[2].toObject()["text"].toString()), "non HTML text\n");
    EXPECT_EQ(SansCr(parties[3].toObject()["text"].toString()), "<p>Bonjour</p>\n");
    EXPECT_EQ(parties[4].toObject()["filename"].toString(), "journal été.Log");
    EXPECT_EQ(QByteArray::fromBase64(parties[4].toObject()["data"].toString().toLatin1()), octets);
}

} // namespace
