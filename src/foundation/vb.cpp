#include "foundation/vb.h"

#include <cfenv>
#include <cmath>

namespace {

bool EstBlanc(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Reads digits of the given base after a "&H" or "&O" prefix.
double ValBase(const QString& texte, int i, int base) {
    int64_t valeur = 0;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (EstBlanc(c))
            continue;
        const int chiffre = c.isDigit() ? c.digitValue() : (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
                                                              ? c.toUpper().unicode() - u'A' + 10
                                                              : -1;
        if (chiffre < 0 || chiffre >= base)
            break;
        valeur = valeur * base + chiffre;
        if (valeur > 0xFFFFFFFFLL)
            break;
    }
    // The old runtime gives "&HFFFF" as -1: four digits or fewer are a 16-bit value, more a 32-bit one.
    if (valeur <= 0xFFFF)
        return static_cast<int16_t>(valeur);
    return static_cast<int32_t>(static_cast<uint32_t>(valeur));
}

} // namespace

double Val(const QString& texte) {
    int i = 0;
    while (i < texte.size() && EstBlanc(texte[i]))
        ++i;
    if (i + 1 < texte.size() && texte[i] == u'&') {
        const QChar prefixe = texte[i + 1].toUpper();
        if (prefixe == u'H')
            return ValBase(texte, i + 2, 16);
        if (prefixe == u'O')
            return ValBase(texte, i + 2, 8);
    }
    QString nombre;
    bool point = false;
    bool chiffres = false;
    bool exposant = false;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (EstBlanc(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            nombre += c;
            chiffres = true;
        } else if ((c == u'-' || c == u'+') && (nombre.isEmpty() || nombre.endsWith(u'E'))) {
            nombre += c;
        } else if (c == u'.' && !point && !exposant) {
            nombre += c;
            point = true;
        } else if ((c.toUpper() == u'E' || c.toUpper() == u'D') && chiffres && !exposant) {
            nombre += u'E';
            exposant = true;
        } else {
            break;
        }
    }
    if (!chiffres)
        return 0.0;
    while (nombre.endsWith(u'E') || nombre.endsWith(u'-') || nombre.endsWith(u'+'))
        nombre.chop(1);
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    return ok ? valeur : 0.0;
}

double ArrondiPair(double valeur) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(valeur);
    std::fesetround(mode);
    return r;
}

int64_t ArrondiEntier(double valeur) { return static_cast<int64_t>(ArrondiPair(valeur)); }

int InStrTexte(const QString& texte, const QString& cherche, int debut) {
    if (debut < 1 || debut > texte.size() + 1)
        return 0;
    const auto pos = texte.indexOf(cherche, debut - 1, Qt::CaseInsensitive);
    return pos < 0 ? 0 : static_cast<int>(pos) + 1;
}

int InStrBinaire(const QString& texte, const QString& cherche, int debut) {
    if (debut < 1 || debut > texte.size() + 1)
        return 0;
    const auto pos = texte.indexOf(cherche, debut - 1, Qt::CaseSensitive);
    return pos < 0 ? 0 : static_cast<int>(pos) + 1;
}

int TwipsVersPixels(double twips) { return static_cast<int>(ArrondiEntier(twips / TwipsParPixel)); }
