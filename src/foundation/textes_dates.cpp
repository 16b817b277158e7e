// Date texts: the database's "YYYYMMDD" dates and the pictures that dates and times are written with.

#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QHash>
#include <QLocale>
#include <cstring>
#include <optional>

namespace {

// A piece of the date text read as its leading number, rounded to a 16-bit integer.
std::optional<int16_t> Piece(const QString& texte, qsizetype debut, qsizetype longueur) {
    const double v = ArrondiPair(Val(texte.mid(debut, longueur)));
    if (!(v >= -32768.0 && v <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(v);
}

// The first character of a locale's format that is not part of a field: its separator.
QChar Separateur(const QString& format, QChar defaut) {
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
    return defaut;
}

struct Separateurs {
    QChar date;
    QChar heure;
};

Separateurs SeparateursLocaux(const QLocale& locale) {
    return {Separateur(locale.dateFormat(QLocale::ShortFormat), u'/'),
            Separateur(locale.timeFormat(QLocale::ShortFormat), u':')};
}

// A field of one or two letters: the value, padded to two digits when the letter was doubled.
QString Champ(int valeur, bool double_) {
    return double_ ? QStringLiteral("%1").arg(valeur, 2, 10, QChar(u'0')) : QString::number(valeur);
}

// Length of the run of the same letter (either case) from position i.
qsizetype Serie(const QString& f, qsizetype i) {
    qsizetype n = 1;
    while (i + n < f.size() && f[i + n].toLower() == f[i].toLower())
        ++n;
    return n;
}

struct ChampEcrit {
    QString texte;
    qsizetype lettres; // letters of the picture it took
};

// The field that a run of one letter starts, or nothing when the letter is no field.
std::optional<ChampEcrit> ChampImage(const QDateTime& d, QChar lettre, qsizetype serie, bool apresHeure) {
    const bool double_ = serie >= 2;
    const qsizetype pris = double_ ? 2 : 1;
    switch (lettre.toLower().unicode()) {
    case u'd':
        // Three letters: the weekday's short name, four its full name, in the operator's language.
        if (serie >= 3)
            return ChampEcrit{QLocale().dayName(d.date().dayOfWeek(),
                                                serie == 3 ? QLocale::ShortFormat : QLocale::LongFormat),
                              serie == 3 ? 3 : 4};
        return ChampEcrit{Champ(d.date().day(), double_), pris};
    case u'm':
        return ChampEcrit{Champ(apresHeure ? d.time().minute() : d.date().month(), double_), pris};
    case u'n':
        return ChampEcrit{Champ(d.time().minute(), double_), pris};
    case u'h':
        return ChampEcrit{Champ(d.time().hour(), double_), pris};
    case u's':
        return ChampEcrit{Champ(d.time().second(), double_), pris};
    case u'y':
        if (serie >= 4) return ChampEcrit{QStringLiteral("%1").arg(d.date().year(), 4, 10, QChar(u'0')), 4};
        if (serie >= 2) return ChampEcrit{Champ(d.date().year() % 100, true), 2};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString Image(const QDateTime& d, const QString& f, const Separateurs& sep) {
    QString resultat;
    bool apresHeure = false;
    for (qsizetype i = 0; i < f.size();) {
        if (const auto champ = ChampImage(d, f[i], Serie(f, i), apresHeure)) {
            apresHeure = f[i].toLower() == u'h';
            resultat += champ->texte;
            i += champ->lettres;
            continue;
        }
        resultat += f[i] == u':' ? sep.heure : f[i] == u'/' ? sep.date : f[i];
        ++i;
    }
    return resultat;
}

} // namespace

QDate TexteEnDate(const QString& texte) {
    const QDate impossible(3001, 1, 1);
    const auto annee = Piece(texte, 0, 4);
    const auto mois = Piece(texte, 4, 2);
    const auto jour = Piece(texte, 6, 2);
    if (!annee || !mois || !jour) return impossible;
    return DateSerial(*annee, *mois, *jour).value_or(impossible);
}

namespace {

// Four-digit years only; any other is left to QDate's own writer.
bool AnneeSurQuatreChiffres(const QDate& date) {
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

void AjouteNombre(QString& texte, int valeur, int chiffres) {
    const qsizetype fin = texte.size() + chiffres;
    texte.resize(fin);
    for (qsizetype i = fin - 1; i >= fin - chiffres; --i, valeur /= 10)
        texte[i] = QChar(u'0' + static_cast<char16_t>(valeur % 10));
}

} // namespace

QString DateEnAAAAMMJJ(const QDate& date) {
    if (!AnneeSurQuatreChiffres(date)) return date.toString(QStringLiteral("yyyyMMdd"));
    QString texte;
    texte.reserve(8);
    AjouteNombre(texte, date.year(), 4);
    AjouteNombre(texte, date.month(), 2);
    AjouteNombre(texte, date.day(), 2);
    return texte;
}

QString DateEnJJMMAAAA(const QDate& date) {
    if (!AnneeSurQuatreChiffres(date)) return date.toString(QStringLiteral("dd/MM/yyyy"));
    QString texte;
    texte.reserve(10);
    AjouteNombre(texte, date.day(), 2);
    texte += u'/';
    AjouteNombre(texte, date.month(), 2);
    texte += u'/';
    AjouteNombre(texte, date.year(), 4);
    return texte;
}

namespace {

void EcritDateStockee(QByteArrayView octets, QString& affichee, QString& tri) {
    const auto chiffre = [&](qsizetype i) { return octets[i] >= '0' && octets[i] <= '9'; };
    bool chiffres = octets.size() == 8;
    for (qsizetype i = 0; chiffres && i < 8; ++i)
        chiffres = chiffre(i);
    if (chiffres) {
        const auto nombre = [&](qsizetype debut, qsizetype n) {
            int v = 0;
            for (qsizetype i = debut; i < debut + n; ++i)
                v = v * 10 + (octets[i] - '0');
            return v;
        };
        const int annee = nombre(0, 4), mois = nombre(4, 2), jour = nombre(6, 2);
        // A year below 100 is one of this century or the last (TexteEnDate): not the digits' own.
        if (annee >= 100 && QDate::isValid(annee, mois, jour)) {
            tri = QString::fromLatin1(octets.data(), 8);
            QString texte(10, u'/');
            static constexpr int places[] = {6, 7, -1, 4, 5, -1, 0, 1, 2, 3};
            for (qsizetype i = 0; i < 10; ++i)
                if (places[i] >= 0) texte[i] = QChar(static_cast<char16_t>(octets[places[i]]));
            affichee = std::move(texte);
            return;
        }
    }
    const QDate date = TexteEnDate(DepuisCp1252(octets));
    affichee = DateEnJJMMAAAA(date);
    tri = DateEnAAAAMMJJ(date);
}

} // namespace

void DateStockee(QByteArrayView octets, QString& affichee, QString& tri) {
    // The rows of a list share few dates: each stored form is written once and its texts shared.
    // Main thread, as every list is.
    struct Textes {
        QString affichee, tri;
    };
    static QHash<quint64, Textes> ecrites;
    constexpr qsizetype EcritesMax = 4096;
    if (octets.size() != 8) return EcritDateStockee(octets, affichee, tri);
    quint64 cle = 0;
    std::memcpy(&cle, octets.data(), 8);
    const auto it = ecrites.constFind(cle);
    if (it != ecrites.constEnd()) {
        affichee = it->affichee;
        tri = it->tri;
        return;
    }
    EcritDateStockee(octets, affichee, tri);
    if (ecrites.size() >= EcritesMax) ecrites.clear();
    ecrites.insert(cle, {affichee, tri});
}

QString FormatDateHeure(const QDateTime& date, const QString& format) {
    if (!date.isValid()) return {};
    const QLocale locale;
    const Separateurs sep = SeparateursLocaux(locale);
    if (format.compare(QStringLiteral("Short Date"), Qt::CaseInsensitive) == 0)
        return locale.toString(date.date(), QLocale::ShortFormat);
    if (format.compare(QStringLiteral("Short Time"), Qt::CaseInsensitive) == 0)
        return Image(date, QStringLiteral("hh:nn"), sep);
    return Image(date, format.isEmpty() ? QStringLiteral("hh:mm:ss") : format, sep);
}

QString FormatDateHeureFixe(const QDateTime& date, const QString& format) {
    if (!date.isValid()) return {};
    return Image(date, format.isEmpty() ? QStringLiteral("hh:mm:ss") : format, Separateurs{u'/', u':'});
}

QString DateHeureCellule(const QDateTime& date) {
    return FormatDateHeureFixe(date, FormatDate + u' ' + FormatHeure);
}
