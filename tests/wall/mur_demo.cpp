/*
 * Builds the wall's test state and gives tests a way to read and fill its bank. MurSansBase::SetUp
 * prepares the cart table and colours, then sets hooks that write to appels instead of acting;
 * MurDemo::SetUp runs it first and creates the demo station on top. Banque and AjouteEntree both
 * work through the one record buffer of CleMorceauBTr(), so each call overwrites what the previous
 * one left there.
 */
#include "mur_demo.h"

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"

using namespace Mur;

void MurSansBase::SetUp() {
    TestAvecRacine::SetUp();
    machine.Installe();
    InitGeneralTableurCartouches();
    // Eight carts to a pipe: index 13 gets Id 13 and pipe 13 / 8 = 1, and index 31 gets pipe 3.
    for (int i = 0; i < 32; ++i) {
        Cellule(i, ColCart::Id, QString::number(i));
        Cellule(i, ColCart::Pipe, QString::number(i / 8));
    }
    for (int i = 0; i < 14; ++i)
        ::Setup().ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
    ::Setup().TexteCouleur[19].DefinitCouleur(Id);
    ::Setup().TexteCouleur[20].DefinitCouleur(Off);
    ::Setup().TexteCouleur[21].DefinitCouleur(On);
    // The line holds action, cart and bank: UnLoad on cart 3 with bank 0 gives "UnLoad 3 0".
    CrochetsCartouches().GestionMaitreEsclave = [this](int i, const QString& action, int16_t banque) {
        appels << QStringLiteral("%1 %2 %3").arg(action).arg(i).arg(banque);
    };
    CrochetsMur().CartoucheFocusCourante = [this] { return focus; };
    // The focus toggles: from -1, cart 5 gives 5, cart 5 again gives -1, cart 7 then gives 7.
    CrochetsMur().MettreFocusSurCartouche = [this](int i) {
        appels << QStringLiteral("focus %1").arg(i);
        focus = focus == i ? -1 : static_cast<int16_t>(i);
    };
    // The hook replaces the real loading, so it must raise FrmStartOuvert itself; the unloading
    // hook lowers it.
    CrochetsMur().ChargeFrmStart = [this] {
        appels << QStringLiteral("charge");
        FrmStartOuvert = true;
    };
    CrochetsMur().DechargeFrmStart = [this] {
        appels << QStringLiteral("decharge");
        FrmStartOuvert = false;
    };
    CrochetsMur().LabelFrmStartModifie = [this](const QString& label, const QString& texte) {
        appels << label + u'=' + texte;
    };
    CrochetsCartouches().AfficherSpectreSpecifique = [this](int i, bool sens) {
        appels << QStringLiteral("face %1 %2").arg(i).arg(sens);
    };
}

QString MurSansBase::Cellule(int index, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
}

void MurSansBase::Cellule(int index, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), colonne, texte);
}

void MurDemo::SetUp() {
    MurSansBase::SetUp();
    OptionsStationDemo options;
    options.morceauxParNature = 3;
    options.secondesSon = 1;
    options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
    QStringList journal, erreurs;
    // A failure leaves SetUp here, with the creation's errors in the message.
    ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
    Dialogues_().questions.clear();
    for (int n = 0; n < 5; ++n)
        DossiersSonsStation[0][static_cast<size_t>(n)][0] = StationDemo::DossierNature(n);
}

QStringList MurDemo::Banque() {
    QStringList sortie;
    QString cle;
    BTRieve(0, OperationBTr::LecturePremier, cle, 0, 29, 1, {});
    // Any non-zero status ends the walk, so an empty file gives an empty list.
    while (AppelBTr.Statut == 0) {
        const EnregCleMorceau& e = CleMorceauBTr();
        if (e.Lit(EnregCleMorceau::TypeCle) == "MURAB")
            sortie << e.Lit(EnregCleMorceau::SousCle) + e.Lit(EnregCleMorceau::CodeMorceau) + u'|' +
                          e.Lit(EnregCleMorceau::OptionsCartouche).trimmed();
        // Outside the if, so that records of other types are passed over too.
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 29, 1, {});
    }
    return sortie;
}

void MurDemo::AjouteEntree(const QString& sousCle, const QString& code, const QString& options) {
    EnregCleMorceau& e = CleMorceauBTr();
    // Clears what an earlier read or insertion left in the shared buffer.
    e.Vide();
    e.Ecrit(EnregCleMorceau::TypeCle, QStringLiteral("MURAB"));
    e.Ecrit(EnregCleMorceau::SousCle, sousCle);
    e.Ecrit(EnregCleMorceau::CodeMorceau, code);
    e.Ecrit(EnregCleMorceau::OptionsCartouche, options);
    QString cle(18, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, 29, 1, {});
    // On failure this leaves only the helper: the test is marked failed but its body goes on.
    ASSERT_EQ(AppelBTr.Statut, 0);
}
