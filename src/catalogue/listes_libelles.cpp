#include "catalogue/listes_libelles.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/controles.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/vb.h"

#include <algorithm>

namespace {

constexpr int16_t FichierTables = 21;
constexpr int16_t CleLibelle = 1;
// A record manager that keeps failing would keep the reading going: a table never holds this many.
constexpr int MaxEntrees = 100000;

// The labels (30 characters) followed by their codes (5 characters), in key order.
QStringList LitEntrees(const QString& entete, const QString& appelant) {
    QStringList entrees;
    const int32_t station = NoStationBase[static_cast<size_t>(BaseCourante)];
    QString cle = entete + QString(10, QChar(0));
    const QByteArray haute = VersCp1252(entete + QString(10, QChar(0xFF)));
    BTRieve(BaseCourante, OperationBTr::LectureSuperieureOuEgale, cle, CleLibelle, FichierTables, station,
            appelant);
    for (int n = 0; n < MaxEntrees; ++n) {
        if (AppelBTr.Statut == StatutBTr::FinDeFichier) break;
        if (AppelBTr.Statut != StatutBTr::Succes) {
            // The buffer holds no entry of this read: nothing to list, and the reading stops.
            BTrErreur(BaseCourante, FichierTables, cle);
            break;
        }
        if (VersCp1252(cle) > haute) break;
        const EnregTable& t = TableBTr();
        entrees << t.Lit(EnregTable::LibelleTable) + t.Lit(EnregTable::CodeTable);
        BTRieve(BaseCourante, OperationBTr::LectureSuivante, cle, CleLibelle, FichierTables, station,
                appelant);
    }
    return entrees;
}

} // namespace

void LireAELDFLD(const QString& entete, ControleCombo& comboLib, ControleCombo& comboKey) {
    Procedure p(QStringLiteral("FrmMain:LireAELDFLD"));
    QStringList triee;
    p.Etape(10, [&] { triee = LitEntrees(entete, p.Nom()); });
    // A sorted list box: alphabetical without regard to case, label first then code.
    std::stable_sort(triee.begin(), triee.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    p.Etape(20, [&] {
        comboLib.Vide();
        comboKey.Vide();
        comboLib.AjouteItem(QStringLiteral("_"));
        comboKey.AjouteItem(QString(5, u' '));
        for (const QString& entree : triee) {
            comboLib.AjouteItem(TrimBlancs(entree.left(30)));
            comboKey.AjouteItem(entree.mid(30, 5));
        }
    });
}
