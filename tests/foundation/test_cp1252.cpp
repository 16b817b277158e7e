#include "foundation/cp1252.h"
#include "foundation/vb.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(static_cast<char>(b));
    EXPECT_EQ(VersCp1252(DepuisCp1252(tous)), tous);
}

TEST(Cp1252, HighBytesAreTheWindowsCharacters) {
    EXPECT_EQ(DepuisCp1252(QByteArray("\x80\x8c\x99\xe9", 4)), QString::fromUtf8("€Œ™é"));
    EXPECT_EQ(VersCp1252(QString::fromUtf8("€Œ™é")), QByteArray("\x80\x8c\x99\xe9", 4));
}

TEST(Cp1252, UndefinedBytesStayThemselves) {
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const QString t = DepuisCp1252(QByteArray(1, static_cast<char>(b)));
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t[0].unicode(), b);
    }
}

TEST(Cp1252, CharactersOutsideThePageBecomeQuestionMarks) {
    EXPECT_EQ(VersCp1252(QString::fromUtf8("a→b日")), QByteArray("a?b?"));
    EXPECT_EQ(CodeCp1252(QChar(0x2192)), -1);
    EXPECT_EQ(CodeCp1252(QChar(u'û')), 251);
}

TEST(Cp1252, FileTextIsUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(DepuisFichierTexte(QByteArray("Caf\xc3\xa9")), QString::fromUtf8("Café"));
    EXPECT_EQ(DepuisFichierTexte(QByteArray("Caf\xe9")), QString::fromUtf8("Café"));
    EXPECT_EQ(DepuisFichierTexte(QByteArray("plain")), QStringLiteral("plain"));
}

// The search without regard to case in a field's bytes finds what QString::contains finds in the field's
// text without its surrounding blanks, for every character of the page against letters that fold in odd
// ways (the Kelvin sign, the long s, micro and mu, dotted and dotless i, the sharp s) and a few words.
TEST(Cp1252, TheSearchWithoutCaseInBytesFindsWhatTheTextSearchFinds) {
    QStringList motifs = {QString(),
                          QStringLiteral("a"),
                          QStringLiteral("LOVE"),
                          QStringLiteral("é"),
                          QStringLiteral("Œu"),
                          QStringLiteral(" x"),
                          QStringLiteral("x "),
                          QString(QChar(0x212A)),
                          QString(QChar(0x017F)),
                          QString(QChar(0x03BC)),
                          QString(QChar(0x0130)),
                          QString(QChar(0x0131)),
                          QStringLiteral("ss"),
                          QString::fromUcs4(U"\U0001D400")};
    for (int b = 0; b < 256; ++b)
        motifs << DepuisCp1252(QByteArray(1, static_cast<char>(b)));
    QList<QByteArray> champs;
    for (int b = 0; b < 256; ++b)
        champs << QByteArray(1, static_cast<char>(b)) << QByteArray("  ") + char(b) + "x  ";
    champs << QByteArray("Glove me tender   ") << QByteArray("   ") << QByteArray()
           << QByteArray("stra\xdf"
                         "e")
           << QByteArray("\xb5m") << QByteArray("K\xe9lvin");
    for (const QString& motif : motifs) {
        const MotifSansCasseCp1252 cherche(motif);
        for (const QByteArray& champ : champs) {
            const bool attendu = TrimBlancs(DepuisCp1252(champ)).contains(motif, Qt::CaseInsensitive);
            ASSERT_EQ(cherche.DansSansBlancs(champ), attendu)
                << "motif " << motif.toStdString() << " in " << champ.toHex().toStdString();
        }
    }
}
