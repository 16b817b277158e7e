/*
 * Checks how a lock password is stored and compared. A stored value is either a salted PBKDF2
 * verifier, matched by deriving again from the typed text, or plain text matched exactly;
 * EstVerificateur decides which by the form alone.
 */
#include "foundation/mot_de_passe.h"
#include "support/racine_temporaire.h"

#include <QRegularExpression>

namespace {

TEST(MotDePasse, AVerifierNamesItsSchemeAndMatchesOnlyThePasswordAsTyped) {
    const QString v = VerificateurMotDePasse(QStringLiteral(" Antenne 2 "));
    // The fields are scheme, rounds, salt and hash. In unpadded base64, 22 characters hold 16
    // bytes and 43 hold 32, the size of a SHA-256 result.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^pbkdf2-sha256\\$100000\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"))
            .match(v)
            .hasMatch())
        << v.toStdString();
    EXPECT_TRUE(EstVerificateur(v));
    EXPECT_FALSE(v.contains(QStringLiteral("Antenne")));
    EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral(" Antenne 2 "), v));
    for (const char* faux : {"Antenne 2", " antenne 2 ", " Antenne 2", "", " Antenne 3 "})
        EXPECT_FALSE(MotDePasseCorrespond(QString::fromUtf8(faux), v)) << faux;
    EXPECT_FALSE(MotDePasseCorrespond(v, v)) << "a verifier is never taken for a password as typed";
}

TEST(MotDePasse, EachVerifierHasItsOwnSalt) {
    const QString a = VerificateurMotDePasse(QStringLiteral("régie"));
    const QString b = VerificateurMotDePasse(QStringLiteral("régie"));
    // The same password gives two different texts, so a match has to use the salt kept in the
    // stored value; comparing with a newly made verifier would fail.
    EXPECT_NE(a, b);
    EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral("régie"), a));
    EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral("régie"), b));
}

TEST(MotDePasse, APasswordStoredAsTypedIsMatchedExactly) {
    EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_TRUE(MotDePasseCorrespond(QStringLiteral(" a b "), QStringLiteral(" a b ")));
    EXPECT_FALSE(MotDePasseCorrespond(QStringLiteral("ABC"), QStringLiteral("abc")));
    EXPECT_FALSE(MotDePasseCorrespond(QStringLiteral("abc "), QStringLiteral("abc")));
    EXPECT_FALSE(MotDePasseCorrespond(QStringLiteral("ab"), QStringLiteral("abc")));
}

TEST(MotDePasse, ADamagedVerifierIsOnlyAText) {
    const QString v = VerificateurMotDePasse(QStringLiteral("secret"));
    QString altere = v;
    // The last but one character carries six full bits of the hash. The last of the 43 has two
    // spare bits (258 for 256), so changing it might not change the hash.
    altere[altere.size() - 2] = altere[altere.size() - 2] == u'A' ? u'B' : u'A';
    EXPECT_TRUE(EstVerificateur(altere));
    EXPECT_FALSE(MotDePasseCorrespond(QStringLiteral("secret"), altere));
    // Each text breaks the form in one place or more: fields that do not decode, a missing hash,
    // another scheme, or 10 rounds. The search from 14 skips the first $, at index 13, and finds
    // the one after the rounds.
    for (const QString& texte :
         {QStringLiteral("pbkdf2-sha256$x$y$z"), QStringLiteral("pbkdf2-sha256$100000$@@@$AAAA"),
          v.section(u'$', 0, 2), QStringLiteral("md5$100000") + v.mid(v.indexOf(u'$', 14)),
          QStringLiteral("pbkdf2-sha256$10$") + v.section(u'$', 2)}) {
        EXPECT_FALSE(EstVerificateur(texte)) << texte.toStdString();
        EXPECT_TRUE(MotDePasseCorrespond(texte, texte))
            << "kept as a password typed: " << texte.toStdString();
    }
}

TEST(MotDePasse, OnlyAValueOtherThanBlankOrStarSetsTheLock) {
    for (const char* libre : {"", "   ", "*", " * "})
        EXPECT_FALSE(VerrouStockeActif(QString::fromUtf8(libre))) << libre;
    for (const char* pose : {"abc", "**", " x "})
        EXPECT_TRUE(VerrouStockeActif(QString::fromUtf8(pose))) << pose;
    EXPECT_TRUE(VerrouStockeActif(VerificateurMotDePasse(QStringLiteral("*x"))));
}

} // namespace
