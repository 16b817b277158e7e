/*
 * Makes two kinds of pass over the cart table, both using Qualifie to choose the rows and Recharge
 * to load them again. The automatic pass also requires a followed nature and a file date that has
 * moved away from the one stored in the row. The pass on request reloads each qualifying row
 * without looking at dates. Nothing is remembered between passes: the table and the settings
 * decide each time.
 */
#include "carts/rafraichissement_cartouches.h"

#include "carts/boite_code_cartouche.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <cstdlib>

namespace {

const QString CodeExterieurRafraichi = QStringLiteral("xxxxxxxx");
constexpr int64_t EcartMaxSecondes = 5;
constexpr int16_t ActionEject = 8;

void LogRafraichissement(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// Only states 1 and 4 qualify. An outside sound is refused because its code names no catalogue
// song to load again.
bool Qualifie(int ligne) {
    const TableurCartouches& t = Tableur();
    const auto etat = static_cast<int>(Val(t.TextMatrix(ligne, ColCart::Etat)));
    return (etat == 1 || etat == 4) && t.TextMatrix(ligne, ColCart::Morceau) != CodeExterieurRafraichi;
}

// With both natures ticked, rubrics and news are both compared.
bool NatureSuivie(const QString& code) {
    const FrmSetup& s = Setup();
    const QString genre = code.left(3);
    return (s.CheckRefreshAuto[0].Cochee() && genre == u"RUB") ||
           (s.CheckRefreshAuto[1].Cochee() && genre == u"INF");
}

// The caller reads the code before this call, because the eject empties the row it comes from.
void Recharge(int ligne, const QString& code) {
    const int index = ligne - 1;
    ActionBoutonCartouche(index, ActionEject);
    EcritLabelCartoucheCode(index, code);
}

QString TexteDate(const QDateTime& date) {
    return FormatDateHeure(date, FormatDate + u' ' + FormatHeure);
}

} // namespace

void RefreshCartouchesAuto() {
    Procedure p(QStringLiteral("FrmMain:RefreshCartouchesAuto"));
    if (ApplicationEnFermeture) return;
    TableurCartouches& t = Tableur();
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
        p.Etape(10, [&] {
            // Leaves only this row's step; the loop goes on with the next one.
            if (!Qualifie(ligne)) return;
            const QString code = t.TextMatrix(ligne, ColCart::Morceau);
            if (!NatureSuivie(code)) return;
            // A cart without a date of its own is compared with nothing but its own file: it is reloaded.
            const auto precedente = LitDateCartouche(t.TextMatrix(ligne, ColCart::DateFichier));
            QDateTime nouvelle = DateModificationFichier(t.TextMatrix(ligne, ColCart::Fichier));
            // Milliseconds are dropped so that the comparison is made on whole seconds.
            nouvelle.setTime(
                QTime(nouvelle.time().hour(), nouvelle.time().minute(), nouvelle.time().second()));
            // The gap counts in both directions: with 10:00:00 stored, 10:00:05 is left alone,
            // while 10:00:06 and 09:59:54 both reload. A missing date yields 6, just over the
            // limit.
            const int64_t ecart =
                precedente ? std::llabs(precedente->secsTo(nouvelle)) : EcartMaxSecondes + 1;
            if (ecart <= EcartMaxSecondes) return;
            LogRafraichissement(
                QStringLiteral("Refresh cart: %1 (Prev: %2 <> New: %3)")
                    .arg(code, precedente ? TexteDate(*precedente) : QString(), TexteDate(nouvelle)));
            Recharge(ligne, code);
        });
    }
}

void RefreshCartouches() {
    Procedure p(QStringLiteral("FrmMain:RefreshCartouches"));
    LogRafraichissement(QStringLiteral("Refresh carts"));
    TableurCartouches& t = Tableur();
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne)
        p.Etape(10, [&] {
            // Rows that do not qualify are passed over without a log line.
            if (Qualifie(ligne)) Recharge(ligne, t.TextMatrix(ligne, ColCart::Morceau));
        });
}
