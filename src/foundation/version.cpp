/*
 * Turns the three numbers of the build stamp into a date, and that date into the version text.
 * DateApplication passes the build's constants to DateDepuisTampon, which splits the packed
 * numbers, carries excess time into days and lets DateSerial settle the calendar; TexteVersionDate
 * then formats the result. The remaining functions give names, folders and the text of a product
 * version held in two 32-bit halves.
 */
#include "foundation/version.h"

#include "foundation/erreurs.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version_construction.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Used when a description holds no date, and as the starting value in DateApplication.
const QDateTime kDateParDefaut(QDate(2000, 1, 1), QTime(0, 0));

// Two numbers packed in a stamp component as "MMDD" or "HHMM".
struct Paire {
    int32_t haut;
    int32_t bas;
};
// Padding brings back the leading zero a number loses: 105 becomes "0105", so 1 and 5. Beyond four
// digits only the last four count.
Paire Decoupe(int32_t composant) {
    const QString texte = (QStringLiteral("0000") + QString::number(composant)).right(4);
    return {static_cast<int32_t>(Val(texte.left(2))), static_cast<int32_t>(Val(texte.right(2)))};
}

// fromString must match the whole text, so "26/12/2016 14:39" fails the first format and is read
// by the second; ISO is tried last.
QDateTime DateDeDescription(const QString& description) {
    const QString texte = description.trimmed();
    for (const QString& format : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"),
                                  QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime d = QDateTime::fromString(texte, format);
        if (d.isValid()) return d;
    }
    const QDateTime iso = QDateTime::fromString(texte, Qt::ISODate);
    return iso.isValid() ? iso : kDateParDefaut;
}

} // namespace

QDateTime DateDepuisTampon(int32_t majeure, int32_t mineure, int32_t revision, const QString& description) {
    if (majeure < 2000) return DateDeDescription(description);
    const Paire moisJour = Decoupe(mineure);
    const Paire heureMinute = Decoupe(revision);
    // Hours and minutes beyond their range carry into the next day, as the calendar does.
    int32_t minutes = heureMinute.haut * 60 + heureMinute.bas;
    // With a revision of 2575, 25 * 60 + 75 = 1575 minutes: one day carried, 135 minutes left,
    // 02:15 the next day.
    int32_t jours = minutes / 1440;
    minutes %= 1440;
    // Division truncates toward zero, so a negative remainder borrows a day: -530 splits into -5
    // and 30, or -270 minutes, which becomes 19:30 the day before.
    if (minutes < 0) {
        minutes += 1440;
        --jours;
    }
    // The carried day may overrun the month; DateSerial resolves it, 32 December becoming 1
    // January of the next year.
    const auto jour = DateSerial(majeure, moisJour.haut, moisJour.bas + jours);
    if (!jour) throw ErreurVB(NumErreur::AppelInvalide);
    return QDateTime(*jour, QTime(minutes / 60, minutes % 60));
}

QDateTime DateApplication() {
    Procedure p(QStringLiteral("Lib_Systeme:DateApplication"), Procedure::Trace::Aucune);
    QDateTime date = kDateParDefaut;
    p.Etape(10, [&] {
        date = DateDepuisTampon(ZQ3_VERSION_MAJEURE, ZQ3_VERSION_MINEURE, ZQ3_VERSION_REVISION,
                                QStringLiteral(ZQ3_NOM_PRODUIT));
    });
    return date;
}

QString TexteVersionDate(const QDateTime& date) {
    const QDate j = date.date();
    const QTime t = date.time();
    const QString zero = QStringLiteral("0");
    return N2S(j.year(), 4, 0, zero) + u'.' + N2S(j.month(), 2, 0, zero) + N2S(j.day(), 2, 0, zero) + u'.' +
           N2S(t.hour(), 2, 0, zero) + N2S(t.minute(), 2, 0, zero);
}

QString VersionApplication() {
    return TexteVersionDate(DateApplication());
}

QString NomProduitApplication() {
    return QStringLiteral("Velmora");
}

// Qt needs an application object to know the path; without one the fixed name serves.
// completeBaseName drops only the last extension: "a.b.exe" gives "a.b".
QString NomExecutable() {
    const QString chemin = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString nom = QFileInfo(chemin).completeBaseName();
    return nom.isEmpty() ? QStringLiteral("ZQ3_Rotalier") : nom;
}

void VersionFichier(const QString& chemin) {
    Q_UNUSED(chemin);
    VersionProduitFichier.clear();
}

QString TexteVersionProduit(int32_t poidsFort, int32_t poidsFaible) {
    const QString zero = QStringLiteral("0");
    return N2S(HIWORD(poidsFort), 2, 0, zero) + u'.' + N2S(LOWORD(poidsFort), 2, 0, zero) + u'.' +
           N2S(LOWORD(poidsFaible), 3, 0, zero);
}

int32_t LOWORD(int32_t valeur) {
    return static_cast<int32_t>(static_cast<uint32_t>(valeur) & 0xFFFFu);
}

int32_t HIWORD(int32_t valeur) {
    // Shifting as unsigned keeps the sign bit from spreading: -1 gives 65535, not -1.
    return static_cast<int32_t>(static_cast<uint32_t>(valeur) >> 16);
}

QString GetWinDir() {
    return QStringLiteral("C:\\Windows");
}

QString GetWinSysDir() {
    return QStringLiteral("C:\\Windows\\System32");
}
