#include "carts/selection_fichier_son.h"

#include "carts/tableur_cartouches.h"
#include "foundation/existence_fichier.h"
#include "foundation/informations_fichier.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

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
    return date.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<QDateTime> LitDateCartouche(const QString& texte) {
    const QString t = TrimBlancs(texte);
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
    if (EcartSecondes(dateLigne, dateFichier) > EcartToleresSecondes) {
        relireDuree = true;
        return serveur;
    }
    relireDuree = false;
    const QString local = t.TextMatrix(noLig, ColCart::FichierLocal);
    if (!TrimBlancs(local).isEmpty() && File_Exist(local, QStringLiteral("FrmMain:SelectionFichierSon")))
        return local;
    return serveur;
}
