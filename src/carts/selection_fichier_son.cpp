#include "carts/selection_fichier_son.h"

#include "carts/tableur_cartouches.h"
#include "foundation/existence_fichier.h"
#include "foundation/informations_fichier.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t EcartToleresSecondes = 5;

const QDateTime& DateZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

int64_t EcartSecondes(const QDateTime& a, const QDateTime& b) {
    return std::llabs(a.secsTo(b));
}

QDateTime DateDuServeur(const QString& fichier) {
    CacheDateFichierSon& cache = CacheFichierSon;
    const QDateTime maintenant = HorlogeCourante().Maintenant();
    if (fichier == cache.DernierFichierVerifie && cache.HeureDerniereVerification.isValid() &&
        EcartSecondes(cache.HeureDerniereVerification, maintenant) < EcartToleresSecondes)
        return cache.DateDernierFichierVerifie;
    const QDateTime date = DateModificationFichier(fichier, false);
    cache = {fichier, date, maintenant};
    return date;
}

} // namespace

QString TexteDateCartouche(const QDateTime& date) {
    // Written for each file of each cart loaded: by hand for the four-digit years a file can carry.
    const QDate jour = date.date();
    if (!date.isValid() || jour.year() < 1000 || jour.year() > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QTime heure = date.time();
    char texte[24];
    std::snprintf(texte, sizeof texte, "%02d/%02d/%04d %02d:%02d:%02d", jour.day(), jour.month(), jour.year(),
                  heure.hour(), heure.minute(), heure.second());
    return QString::fromLatin1(texte);
}

namespace {

// The form the table writes, "dd/MM/yyyy HH:mm:ss", read by hand: a date parse by format costs more
// than the rest of a cart's file check. Nothing when the text is in another form, holds no such date
// or names a local time that does not exist as written (the general parse decides those).
std::optional<QDateTime> DateFormeTableur(const QString& t) {
    if (t.size() != 19 || t[2] != u'/' || t[5] != u'/' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    int champs[6] = {};
    const int debuts[6] = {0, 3, 6, 11, 14, 17}, longueurs[6] = {2, 2, 4, 2, 2, 2};
    for (int c = 0; c < 6; ++c)
        for (int i = debuts[c]; i < debuts[c] + longueurs[c]; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < u'0' || ch > u'9') return std::nullopt;
            champs[c] = champs[c] * 10 + (ch - u'0');
        }
    const QDate jour(champs[2], champs[1], champs[0]);
    const QTime heure(champs[3], champs[4], champs[5]);
    if (!jour.isValid() || !heure.isValid()) return std::nullopt;
    QDateTime date(jour, heure);
    if (!date.isValid() || date.date() != jour || date.time() != heure) return std::nullopt;
    return date;
}

} // namespace

std::optional<QDateTime> LitDateCartouche(const QString& texte) {
    const QString t = TrimBlancs(texte);
    // An empty column (a cart whose file has no date yet) is no date in any form.
    if (t.isEmpty()) return std::nullopt;
    if (const auto date = DateFormeTableur(t)) return date;
    for (const QString& forme : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy H:mm:ss"),
                                 QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime date = QDateTime::fromString(t, forme);
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

QString SelectionFichierSon(int16_t noLig, bool forcerLaVerificationSonDuServeur, bool& relireDuree) {
    const TableurCartouches& t = Tableur();
    if (noLig < t.FixedRows() || noLig > t.Rows() - 1) return {};
    const QString serveur = t.TextMatrix(noLig, ColCart::Fichier);
    const QDateTime dateLigne =
        LitDateCartouche(t.TextMatrix(noLig, ColCart::DateFichier)).value_or(DateZero());
    QDateTime dateFichier = dateLigne;
    if (forcerLaVerificationSonDuServeur && !TrimBlancs(serveur).isEmpty())
        dateFichier = DateDuServeur(serveur);
    // A server file that is gone has not changed: the cart keeps the sound it has, its local copy
    // where there is one, instead of being sent to a file that cannot be read.
    if (EcartSecondes(dateLigne, dateFichier) > EcartToleresSecondes &&
        (!forcerLaVerificationSonDuServeur ||
         File_Exist(serveur, QStringLiteral("FrmMain:SelectionFichierSon")))) {
        relireDuree = true;
        return serveur;
    }
    relireDuree = false;
    const QString local = t.TextMatrix(noLig, ColCart::FichierLocal);
    if (!TrimBlancs(local).isEmpty() && File_Exist(local, QStringLiteral("FrmMain:SelectionFichierSon")))
        return local;
    return serveur;
}
