#include "foundation/textes.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <cmath>

namespace {

QChar CaractereRemplissage(const QString& remplissage) {
    return remplissage.isEmpty() ? QChar(u' ') : remplissage[0];
}

// A number as the old runtime writes a double into a text: up to 15 significant digits.
QString TexteDouble(double valeur) {
    return QString::number(valeur, 'g', 15).toUpper();
}

// The number that a text of digits, fill characters and a point spells; fill characters that are
// not digits are not part of it.
double NombreEcrit(const QString& texte, QChar remplissage) {
    if (remplissage.isDigit() || remplissage == u'.') return Val(texte);
    return Val(QString(texte).replace(remplissage, u' '));
}

// The integer that N2S writes: (value + 0.005) scaled by the decimals, capped, rounded half to even.
int64_t Echelle(double absolue, int16_t decimales) {
    double v = (absolue + 0.005) * std::pow(10.0, decimales);
    if (std::isnan(v)) throw ErreurVB(NumErreur::Debordement);
    if (v > 2147483647.0) v = 2147483647.0;
    return ArrondiEntier(v);
}

// One character of the text overwritten in place, at a position from 1.
void Ecrase(QString& texte, qsizetype position, const QString& caractere) {
    texte = RemplaceChaine(texte, caractere, static_cast<int32_t>(position), 1);
}

// Makes the text of a negative number: the last blank takes the sign, else a first character that is
// not a leading digit, else the sign goes in front.
void PoseSigne(QString& texte) {
    const qsizetype blanc = texte.lastIndexOf(u' ');
    if (blanc >= 0) {
        Ecrase(texte, blanc + 1, QStringLiteral("-"));
        return;
    }
    if (texte.isEmpty()) throw ErreurVB(NumErreur::AppelInvalide);
    if (texte[0] < u'1' || texte[0] > u'9')
        Ecrase(texte, 1, QStringLiteral("-"));
    else
        texte = u'-' + TrimBlancs(texte);
}

// Two digits, a "0" in front of a value below 10.
QString DeuxChiffres(int64_t valeur) {
    return (valeur < 10 ? QStringLiteral("0") : QString()) + QString::number(valeur);
}

} // namespace

QString N2S(double valeur, int16_t largeur, int16_t decimales, const QString& remplissage) {
    const bool negatif = !(valeur >= 0);
    const double absolue = std::fabs(valeur);
    const QChar c = CaractereRemplissage(remplissage);
    QString texte;
    // Reported under a name that carries the value; built only when something fails.
    auto etape = [&](int32_t ligne, auto&& travail) {
        if (auto e = Essaie(travail))
            Procedure(QStringLiteral("Lib_Public:N2S |Value: ") + TexteDouble(absolue),
                      Procedure::Trace::Aucune)
                .Signale(ligne, *e);
    };
    int64_t entier = 0;
    etape(10, [&] { entier = Echelle(absolue, decimales); });
    etape(20, [&] {
        if (largeur < 0) throw ErreurVB(NumErreur::AppelInvalide);
        texte = (QString(largeur, c) + QString::number(entier)).right(largeur);
    });
    if (decimales > 0)
        etape(30, [&] {
            const int32_t avantPoint = largeur - decimales - 1;
            if (avantPoint < 0) throw ErreurVB(NumErreur::AppelInvalide);
            texte = texte.mid(1, avantPoint) + u'.' + texte.right(decimales);
        });
    const qsizetype point = texte.indexOf(u'.');
    if (point >= 0) {
        for (qsizetype i = point + 1; i < texte.size(); ++i)
            if (texte[i] == u' ') Ecrase(texte, i + 1, QStringLiteral("0"));
        if (point > 0 && NombreEcrit(texte, c) < 1) Ecrase(texte, point, QStringLiteral("0"));
    }
    if (negatif) etape(40, [&] { PoseSigne(texte); });
    return texte;
}

QString RemplaceChaine(const QString& texte, const QString& remplacement, int32_t position,
                       int32_t longueur) {
    if (position < 1) return {};
    if (position > texte.size()) return texte;
    if (longueur < 0) {
        Procedure(QStringLiteral("Lib_Public:RemplaceChaine"), Procedure::Trace::Aucune)
            .Signale(10, NumErreur::AppelInvalide);
        return texte;
    }
    const qsizetype n = std::min({qsizetype(longueur), remplacement.size(), texte.size() - position + 1});
    QString resultat = texte;
    resultat.replace(position - 1, n, remplacement.left(n));
    return resultat;
}

QString Cadrer(const QString& texte, const QString& remplissage, int32_t largeur) {
    if (largeur < 0) return {};
    return (texte + QString(largeur, CaractereRemplissage(remplissage))).left(largeur);
}

QString DureeMsHeureTexte(int32_t millisecondes, bool interrogationSiZero) {
    int64_t secondes = ArrondiEntier(millisecondes / 1000.0);
    if (interrogationSiZero && secondes == 0) return QStringLiteral("??:??");
    int64_t minutes = secondes / 60;
    const int64_t heures = minutes / 60;
    secondes %= 60;
    minutes %= 60;
    const QString mmss = DeuxChiffres(minutes) + u':' + DeuxChiffres(secondes);
    return heures == 0 ? mmss : QString::number(heures) + u':' + mmss;
}

QString DureeMsTexte(double millisecondes, int16_t largeurMinutes, const QString& remplissage) {
    if (!(millisecondes < 500000000.0)) millisecondes = 0;
    const double entieres = std::floor(millisecondes / 1000.0);
    if (entieres < -2147483648.0) return {};
    const auto secondes = static_cast<int64_t>(entieres);
    const auto minutes = static_cast<int64_t>(std::floor(entieres / 60.0));
    const int64_t dansMinute = secondes % 60;
    const double centiemes = std::floor(std::floor(millisecondes - entieres * 1000.0) / 10.0);
    const QString fin = N2S(centiemes, 2, 0, QStringLiteral("0"));
    if (largeurMinutes == 0) return N2S(double(dansMinute), 2, 0, remplissage) + u':' + fin;
    int16_t largeur = (largeurMinutes == 3 || largeurMinutes == 4) ? largeurMinutes : 2;
    if (minutes > 99) largeur = 3;
    if (minutes > 999) largeur = 4;
    return N2S(double(minutes), largeur, 0, remplissage) + u':' +
           N2S(double(dansMinute), 2, 0, QStringLiteral("0")) + u':' + fin;
}

QString DureeSecTexte(int32_t secondes, int16_t largeurMinutes, const QString& remplissage) {
    if (secondes < 0) return QString::number(secondes);
    const int32_t minutes = secondes / 60;
    int16_t largeur = (largeurMinutes == 3 || largeurMinutes == 4) ? largeurMinutes : 2;
    if (minutes >= 100000)
        largeur = 6;
    else if (minutes >= 10000)
        largeur = 5;
    else if (minutes >= 1000)
        largeur = 4;
    else if (minutes >= 100)
        largeur = 3;
    const QChar c = CaractereRemplissage(remplissage);
    if ((c == u' ' || c == u'0') && minutes < 1000000) {
        // What N2S writes for a whole number that fits its width, written straight: every row of a song
        // list shows a duration.
        QString texte(largeur + 3, c);
        QChar* d = texte.data();
        int32_t m = minutes;
        for (qsizetype i = largeur - 1; i >= 0 && (m > 0 || i == largeur - 1); --i, m /= 10)
            d[i] = QChar(u'0' + static_cast<char16_t>(m % 10));
        d[largeur] = u':';
        d[largeur + 1] = QChar(u'0' + static_cast<char16_t>(secondes % 60 / 10));
        d[largeur + 2] = QChar(u'0' + static_cast<char16_t>(secondes % 10));
        return texte;
    }
    return N2S(minutes, largeur, 0, remplissage) + u':' + N2S(secondes % 60, 2, 0, QStringLiteral("0"));
}
