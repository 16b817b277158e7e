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

// What the page cannot hold, each character once in its first order, an emoji whole, and as a message
// names them: the character and its code, the code alone for one that shows nothing.
TEST(Cp1252, CharactersOutsideThePageAreNamedOnceEach) {
    struct Cas {
        QString texte;
        QStringList hors;
        QString lisibles;
    };
    const Cas cas[] = {
        {QStringLiteral("Café «Noël» œuvre €5"), {}, QString()},
        {QStringLiteral("Καλά κάλαντα"),
         {"Κ", "α", "λ", "ά", "κ", "ν", "τ"},
         QStringLiteral("« Κ » U+039A, « α » U+03B1, « λ » U+03BB, « ά » U+03AC, « κ » U+03BA, "
                        "« ν » U+03BD, « τ » U+03C4")},
        {QStringLiteral("Hit 🎵🎵!"), {"🎵"}, QStringLiteral("« 🎵 » U+1F3B5")},
        {QStringLiteral("e\u0301t\u200De"), {"\u0301", "\u200D"}, QStringLiteral("U+0301, U+200D")},
        {QStringLiteral("東京 Łódź"),
         {"東", "京", "Ł", "ź"},
         QStringLiteral("« 東 » U+6771, « 京 » U+4EAC, « Ł » U+0141, « ź » U+017A")},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(HorsCp1252(c.texte), c.hors) << c.texte.toStdString();
        EXPECT_EQ(CaracteresLisibles(HorsCp1252(c.texte)), c.lisibles) << c.texte.toStdString();
    }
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
