#pragma once
// Number and text rules that the station's files and settings were written with, kept in one place:
// the leading-number parse, rounding half to even, case-insensitive search and twips.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// Leading number of a text: blanks, tabs and line feeds are skipped anywhere, a sign, digits, one
// decimal point and an exponent are read, "&H" and "&O" read hexadecimal and octal; reading stops at
// the first other character. "1 234 Ko" gives 1234; a text with no number gives 0.
double Val(const QString& texte);

// Nearest whole number, an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
double ArrondiPair(double valeur);
// The same as a whole number; a value beyond the 64-bit range is held at its nearest end, NaN gives 0.
int64_t ArrondiEntier(double valeur);

// Position (from 1) of the first occurrence of cherche in texte at or after debut, without regard to
// case; 0 when absent. An empty cherche is found at debut, as long as debut lies within the text + 1.
int InStrTexte(const QString& texte, const QString& cherche, int debut = 1);

// Same search, exact case.
int InStrBinaire(const QString& texte, const QString& cherche, int debut = 1);

// The text without its leading and trailing blanks (blanks only: tabs and NULs stay).
QString TrimBlancs(const QString& texte);

// Twips: the windows' old unit of length, 15 to a pixel at 96 dots per inch.
constexpr int TwipsParPixel = 15;
constexpr int PixelsVersTwips(int pixels) {
    return pixels * TwipsParPixel;
}
int TwipsVersPixels(double twips);

// A calendar date from year, month and day with carry, as the old runtime built it: month 13 is
// January of the next year, month or day 0 the last one before; years 0 to 29 mean 2000 to 2029 and
// 30 to 99 mean 1930 to 1999. Nothing when the date falls outside the years 100 to 9999.
std::optional<QDate> DateSerial(int64_t annee, int64_t mois, int64_t jour);
