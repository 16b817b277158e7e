/*
 * Converts text between UTF-16 and single Windows-1252 bytes, and searches such bytes without
 * converting them first. Both directions and the search's folding table rest on kHaut, since only
 * bytes 0x80 to 0x9F differ from the Unicode value of the same number. One byte always stands for
 * one UTF-16 unit, which lets buffers be sized in advance and lets the search compare position by
 * position.
 */
#include "platform/base/cp1252.h"

#include <QStringDecoder>
#include <array>

namespace {

// Unicode values of bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHaut = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The table's index is the byte's distance from 0x80: U+20AC stands at index 0 and gives 0x80.
// U+0080 itself is not in the table and gives -1.
int CodeCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHaut[i] == u) return 0x80 + i;
    return -1;
}

QStringList HorsCp1252(const QString& texte) {
    QStringList hors;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (CodeCp1252(c) >= 0) continue;
        // Surrogates are never in the table, so both halves of a pair arrive here; the second is
        // skipped once the pair is taken. A lone half is reported by itself.
        const bool paire = c.isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate();
        const QString caractere = texte.mid(i, paire ? 2 : 1);
        if (paire) ++i;
        if (!hors.contains(caractere)) hors << caractere;
    }
    return hors;
}

QString CaracteresLisibles(const QStringList& caracteres) {
    QStringList textes;
    for (const QString& c : caracteres) {
        const char32_t point = c.toUcs4().value(0);
        const QChar::Category genre = QChar::category(point);
        const bool muet = genre == QChar::Mark_NonSpacing || genre == QChar::Mark_SpacingCombining ||
                          genre == QChar::Mark_Enclosing || genre == QChar::Other_Format ||
                          genre == QChar::Other_Control || genre == QChar::Other_Surrogate ||
                          genre == QChar::Separator_Space || genre == QChar::Separator_Line ||
                          genre == QChar::Separator_Paragraph;
        // Padded to at least four digits, with longer codes kept whole: U+00AD, U+1F600.
        const QString code =
            QStringLiteral("U+") +
            QStringLiteral("%1").arg(static_cast<uint>(point), 4, 16, QLatin1Char('0')).toUpper();
        textes << (muet ? code : QStringLiteral("« ") + c + QStringLiteral(" » ") + code);
    }
    return textes.join(QStringLiteral(", "));
}

// Works one UTF-16 unit at a time, so a surrogate pair comes out as two question marks and the
// result has exactly the text's size.
QByteArray VersCp1252(const QString& texte) {
    QByteArray octets(texte.size(), Qt::Uninitialized);
    char* d = octets.data();
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        // Most characters are ASCII or Latin-1: only the rest looks into the table.
        const int code = u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? u : CodeCp1252(c);
        *d++ = code < 0 ? '?' : static_cast<char>(code);
    }
    return octets;
}

QString DepuisCp1252(const QByteArray& octets) {
    return DepuisCp1252(QByteArrayView(octets));
}

QString DepuisCp1252(QByteArrayView octets) {
    QString texte(octets.size(), Qt::Uninitialized);
    QChar* d = texte.data();
    for (char o : octets) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would miss
        // the table's range.
        const auto b = static_cast<unsigned char>(o);
        *d++ = b >= 0x80 && b < 0xA0 ? QChar(kHaut[b - 0x80]) : QChar(b);
    }
    return texte;
}

namespace {

// Each byte's character folded as Qt folds case, one UTF-16 unit at a time.
const std::array<char16_t, 256>& PliesCp1252() {
    // Built once, at the first call, and only read afterwards. Byte 0x8A (U+0160) folds to U+0161,
    // the same value as byte 0x9A, so the two match each other.
    static const std::array<char16_t, 256> plies = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = b >= 0x80 && b < 0xA0 ? kHaut[static_cast<size_t>(b - 0x80)] : char16_t(b);
            t[static_cast<size_t>(b)] = static_cast<char16_t>(QChar::toCaseFolded(char32_t(u)));
        }
        return t;
    }();
    return plies;
}

} // namespace

MotifSansCasseCp1252::MotifSansCasseCp1252(const QString& motif) : motif_(motif) {
    for (QChar c : motif) {
        // A character outside the basic plane is left to Qt's own search, which folds it whole.
        if (c.isSurrogate()) parQt_ = true;
        plie_.push_back(static_cast<char16_t>(QChar::toCaseFolded(char32_t(c.unicode()))));
    }
}

// Only spaces are stripped, and only from the field, not from the text looked for. An empty
// pattern is found in any field, even a blank one; a pattern longer than the field never enters
// the loop.
bool MotifSansCasseCp1252::DansSansBlancs(QByteArrayView octets) const {
    qsizetype debut = 0, fin = octets.size();
    while (debut < fin && octets[debut] == ' ')
        ++debut;
    while (fin > debut && octets[fin - 1] == ' ')
        --fin;
    const QByteArrayView champ = octets.sliced(debut, fin - debut);
    if (parQt_) return DepuisCp1252(champ).contains(motif_, Qt::CaseInsensitive);
    const auto m = static_cast<qsizetype>(plie_.size());
    if (m == 0) return true;
    const std::array<char16_t, 256>& plies = PliesCp1252();
    for (qsizetype i = 0; i + m <= champ.size(); ++i) {
        qsizetype j = 0;
        while (j < m && plies[static_cast<uint8_t>(champ[i + j])] == plie_[static_cast<size_t>(j)])
            ++j;
        if (j == m) return true;
    }
    return false;
}

QString DepuisFichierTexte(const QByteArray& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString runs the decoder, so the error flag means something only
    // after this line. Being stateless, the decoder also counts a sequence cut off at the end as
    // an error. One bad sequence sends the whole file to Windows-1252.
    QString texte = utf8.decode(octets);
    if (!utf8.hasError()) return texte;
    return DepuisCp1252(octets);
}
