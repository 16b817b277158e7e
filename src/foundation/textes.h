#pragma once
// The fixed-width texts of displays, log lines, INI values and database keys, and the small cleaning
// helpers of names and keys. Their exact output is part of stored keys and files: change nothing here
// without checking every reader.

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// A number in exactly largeur characters (a negative number that fills them all gets one more): 0.005
// is added whatever the decimals, the digits are rounded half to even, a number too wide loses its
// left digits, the fill (its first character, a blank when empty) pads on the left.
QString N2S(double valeur, int16_t largeur, int16_t decimales, const QString& remplissage);

// Overwrites at most longueur characters from position (from 1) on with the start of remplacement;
// the length never changes. A position below 1 gives an empty text, one beyond the end the text.
QString RemplaceChaine(const QString& texte, const QString& remplacement, int32_t position, int32_t longueur);

// The text padded on the right with the fill's first character (a blank when empty), or cut, to
// exactly largeur characters.
QString Cadrer(const QString& texte, const QString& remplissage, int32_t largeur);

// "mm:ss", or "h:mm:ss" from one hour on, to the nearest second; "??:??" for 0 when asked.
QString DureeMsHeureTexte(int32_t millisecondes, bool interrogationSiZero);

// Minutes, seconds and hundredths ("m:ss:cc", the minutes in 2 to 4 characters), or "ss:cc" for a
// minutes width of 0. 500000000 ms or more shows as 0.
QString DureeMsTexte(double millisecondes, int16_t largeurMinutes, const QString& remplissage);

// "m:ss", the minutes in 2 to 6 characters; a negative duration gives its plain number.
QString DureeSecTexte(int32_t secondes, int16_t largeurMinutes, const QString& remplissage = {});

// A "YYYYMMDD" text of the database to a date, with calendar carry (month 13 is January of the next
// year, day 0 the last day of the month before; years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to
// 1999). A text that gives no date gives 1 January 3001.
QDate TexteEnDate(const QString& texte);
// A date written "yyyyMMdd" or "dd/MM/yyyy" as QDate::toString writes it with that format (an invalid
// date: empty), without its format reader: the song lists write two dates a row.
QString DateEnAAAAMMJJ(const QDate& date);
QString DateEnJJMMAAAA(const QDate& date);
// A stored "YYYYMMDD" date field (the code page's bytes) as a list shows it, "dd/MM/yyyy", and as it
// sorts, "yyyyMMdd": those of TexteEnDate's date, the eight digits of a true date read once as they are.
void DateStockee(QByteArrayView octets, QString& affichee, QString& tri);

// A date and time written with a picture ("hh:mm:ss" when empty): d dd, m mm (the minutes right after
// an hour field), n nn, yy yyyy, h hh (0 to 23), s ss, in either case; ":" and "/" are the locale's
// separators; "Short Date" and "Short Time" are the locale's. Other characters are copied.
QString FormatDateHeure(const QDateTime& date, const QString& format = {});
// The same picture with "/" and ":" written as they are, whatever the locale: the form of what the
// program writes and reads back itself (cells of the cart table and the running order).
QString FormatDateHeureFixe(const QDateTime& date, const QString& format = {});
// A moment as the cart table's and the running order's cells hold it: FormatDate, a blank and
// FormatHeure, in the fixed form ("dd/MM/yyyy HH:mm:ss").
QString DateHeureCellule(const QDateTime& date);

// A file or folder name cleaned of the characters no file name may hold.
QString NomFichierValide(const QString& nom);

// True when the text holds none of "*", "?", the double quote and "|".
bool SansJoker(const QString& texte);

// The folder path ending with "\"; an empty text stays empty.
QString AjouteBackslash(const QString& chemin);

// Control characters and the code page's codes 251 to 255 (but "û") become blanks, in the caller's
// text itself; the changed text is also returned.
QString& TexteImprimable(QString& texte);

// The display text of a record key: the trimmed text and "[the trimmed key]" when the key is asked
// for and not blank (NUL characters count as blanks), else the text; every "\" shown as "/".
QString TexteCleAffichage(const QString& texte, const QString& cle, bool afficheCle = true,
                          bool texteSeul = false);

// The sound kinds of songs: index 0 is music (any other code), then the three-letter codes.
struct EntreeTypeSon {
    const char16_t* code;
    const char16_t* libelle; // empty where the kind is never listed
};
inline constexpr std::array<EntreeTypeSon, 9> TypeSon{{{u"", u"Musique"},
                                                       {u"JIN", u"Jingle"},
                                                       {u"LIN", u"Liner"},
                                                       {u"RUB", u"Rubrique"},
                                                       {u"INF", u"Information"},
                                                       {u"PRE", u""},
                                                       {u"PUB", u""},
                                                       {u"TMP", u""},
                                                       {u"NUM", u""}}};

// Index (0 to 8) of the sound kind that a song code starts with; exact case.
int16_t IndexTypeSon(const QString& code);
