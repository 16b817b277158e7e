/*
 * Drives the search-list window through its controls and click handlers, and reads stored lists
 * back through the database layer. SetUp installs the song lists' answers before it loads the
 * window, and TearDown undoes this in reverse order.
 */
#include "liste_recherche_essai.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/voisins.h"

#include <QDir>
#include <QLineEdit>

void ListeRechercheEssai::SetUp() {
    CatalogueListes::SetUp();
    installation = InstalleListesMorceaux();
    ListesRecherche::Charge();
    f = ListesRecherche::Fenetre();
    ASSERT_TRUE(f);
}

void ListeRechercheEssai::TearDown() {
    ListesRecherche::Decharge();
    installation.reset();
    CatalogueListes::TearDown();
}

// The criterion is handled first, since the operation is looked up after ComboCritere_Click has
// run. Both handlers are called directly after the index is set. Captions must match exactly, case
// included.
void ListeRechercheEssai::Regle(int ligne, const QString& critere, const QString& operation,
                                const QString& valeur, const QString& valeurSup) {
    const auto i = static_cast<size_t>(ligne);
    const int c = f->ComboCritere[i]->findText(critere);
    ASSERT_GE(c, 0) << critere.toStdString();
    f->ComboCritere[i]->setCurrentIndex(c);
    f->ComboCritere_Click(ligne);
    const int o = f->ComboOperation[i]->findText(operation);
    ASSERT_GE(o, 0) << operation.toStdString();
    f->ComboOperation[i]->setCurrentIndex(o);
    f->ComboOperation_Click(ligne);
    f->TexteValeur[i]->setText(valeur);
    f->TexteValeurSup[i]->setText(valeurSup);
}

// Any failing status gives the empty text, not just a missing key.
QString ListeRechercheEssai::Enregistrement(const QString& code) {
    QString cle = QStringLiteral("LISTE") + code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 21, 1, QStringLiteral("Essai:Lit"));
    if (AppelBTr.Statut != 0) return {};
    return TableBTr().Caracteres(1, 980);
}

QString ListeRechercheEssai::CheminTables() const {
    return QDir(racine.Natif(Donnees)).filePath(QStringLiteral("FRADA21.bt6"));
}
