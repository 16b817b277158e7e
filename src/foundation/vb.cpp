#include "foundation/vb.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool EstBlanc(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Reads digits of the given base after a "&H" or "&O" prefix.
double ValBase(const QString& texte, int i, int base) {
    int64_t valeur = 0;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (EstBlanc(c)) continue;
        const int chiffre = c.isDigit() ? c.digitValue()
                            : (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
                                ? c.toUpper().unicode() - u'A' + 10
                                : -1;
        if (chiffre < 0 || chiffre >= base) break;
        valeur = valeur * base + chiffre;
        if (valeur > 0xFFFFFFFFLL) break;
    }
    // The old runtime gives "&HFFFF" as -1: four digits or fewer are a 16-bit value, more a 32-bit one.
    if (valeur <= 0xFFFF) return static_cast<int16_t>(valeur);
    return static_cast<int32_t>(static_cast<uint32_t>(valeur));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Days from 1 January 1970 to the given date of the proleptic Gregorian calendar (year 0 exists).
int64_t JoursDepuisEpoque(int64_t an, int64_t mois, int64_t jour) {
    an -= mois <= 2;
    const int64_t ere = FloorDiv(an, 400);
    const int64_t anDansEre = an - ere * 400;
    const int64_t jourDansAn = (153 * (mois + (mois > 2 ? -3 : 9)) + 2) / 5 + jour - 1;
    const int64_t jourDansEre = anDansEre * 365 + anDansEre / 4 - anDansEre / 100 + jourDansAn;
    return ere * 146097 + jourDansEre - 719468;
}

} // namespace

double Val(const QString& texte) {
    int i = 0;
    while (i < texte.size() && EstBlanc(texte[i]))
        ++i;
    if (i + 1 < texte.size() && texte[i] == u'&') {
        const QChar prefixe = texte[i + 1].toUpper();
        if (prefixe == u'H') return ValBase(texte, i + 2, 16);
        if (prefixe == u'O') return ValBase(texte, i + 2, 8);
    }
    // Only ASCII characters are kept: a plain byte string, no allocation for the usual short numbers.
    std::string nombre;
    bool point = false;
    bool chiffres = false;
    bool exposant = false;
    int nbChiffres = 0;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (EstBlanc(c)) continue;
        if (c.isDigit() && c.unicode() < 128) {
            nombre += static_cast<char>(c.unicode());
            chiffres = true;
            ++nbChiffres;
        } else if ((c == u'-' || c == u'+') && (nombre.empty() || nombre.back() == 'E')) {
            nombre += static_cast<char>(c.unicode());
        } else if (c == u'.' && !point && !exposant) {
            nombre += '.';
            point = true;
        } else if ((c.toUpper() == u'E' || c.toUpper() == u'D') && chiffres && !exposant) {
            nombre += 'E';
            exposant = true;
        } else {
            break;
        }
    }
    if (!chiffres) return 0.0;
    while (!nombre.empty() && (nombre.back() == 'E' || nombre.back() == '-' || nombre.back() == '+'))
        nombre.pop_back();
    // Whole numbers of up to 15 digits (most cells and fields) are exact in a double: read directly.
    if (nombre.find_first_of(".E") == std::string::npos && nbChiffres <= 15) {
        const bool negatif = nombre.front() == '-';
        int64_t valeur = 0;
        for (char c : nombre)
            if (c >= '0' && c <= '9') valeur = valeur * 10 + (c - '0');
        const auto v = static_cast<double>(valeur);
        return negatif ? -v : v;
    }
    bool ok = false;
    const double valeur = QString::fromLatin1(nombre.data(), static_cast<qsizetype>(nombre.size())).toDouble(&ok);
    return ok ? valeur : 0.0;
}

double ArrondiPair(double valeur) {
    // Nearly always already so: changing the mode costs more than the rounding itself.
    if (std::fegetround() == FE_TONEAREST) return std::nearbyint(valeur);
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(valeur);
    std::fesetround(mode);
    return r;
}

int64_t ArrondiEntier(double valeur) {
    // A number read from a file may be anything: converting one outside the 64-bit range (or NaN) is
    // undefined, so it is held at the nearest end of the range (NaN gives 0).
    constexpr double kBorne = 9223372036854775808.0; // 2^63
    const double r = ArrondiPair(valeur);
    if (std::isnan(r)) return 0;
    if (r >= kBorne) return std::numeric_limits<int64_t>::max();
    if (r < -kBorne) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int InStrTexte(const QString& texte, const QString& cherche, int debut) {
    if (debut < 1 || debut > texte.size() + 1) return 0;
    const auto pos = texte.indexOf(cherche, debut - 1, Qt::CaseInsensitive);
    return pos < 0 ? 0 : static_cast<int>(pos) + 1;
}

int InStrBinaire(const QString& texte, const QString& cherche, int debut) {
    if (debut < 1 || debut > texte.size() + 1) return 0;
    const auto pos = texte.indexOf(cherche, debut - 1, Qt::CaseSensitive);
    return pos < 0 ? 0 : static_cast<int>(pos) + 1;
}

QString TrimBlancs(const QString& texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut] == u' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == u' ')
        --fin;
    return texte.mid(debut, fin - debut);
}

int TwipsVersPixels(double twips) {
    return static_cast<int>(ArrondiEntier(twips / TwipsParPixel));
}

std::optional<QDate> DateSerial(int64_t annee, int64_t mois, int64_t jour) {
    if (annee >= 0 && annee <= 29)
        annee += 2000;
    else if (annee >= 30 && annee <= 99)
        annee += 1900;
    // Far outside the years 100 to 9999 no carry can bring the date back: stop before any overflow.
    constexpr int64_t kLimite = 100000000;
    if (std::llabs(annee) > kLimite || std::llabs(mois) > kLimite || std::llabs(jour) > kLimite)
        return std::nullopt;
    const int64_t moisDepuisAnZero = annee * 12 + (mois - 1);
    const int64_t an = FloorDiv(moisDepuisAnZero, 12);
    const int64_t m = moisDepuisAnZero - an * 12 + 1;
    const int64_t jours = JoursDepuisEpoque(an, m, 1) + (jour - 1);
    const QDate date = QDate(1970, 1, 1).addDays(jours);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) return std::nullopt;
    return date;
}
