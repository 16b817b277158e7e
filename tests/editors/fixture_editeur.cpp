/*
 * Puts the cue editor in place on the demo wall and gives tests their sounds and carts. SetUp
 * installs the wall before the real editors and conversion, then clears three wall hooks. A test
 * makes a sound, writes the cart's cells with Cartouche, and calls Ouvre, which goes through the
 * wall's dispatcher. TearDown unloads the window and flushes its deletion before the wall is taken
 * down.
 */
#include "fixture_editeur.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "conversion/installation_conversion.h"
#include "editors/controles_editeur.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "editors/installation_editeurs.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/card_file.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"

#include <QCoreApplication>
#include <QEvent>

void EditeurTest::SetUp() {
    MurDemo::SetUp();
    LogActif = true;
    InstalleMur();
    // The editors and the one conversion answer the wall as at the program's start: the wall's
    // recording doubles of the editor step aside.
    InstalleEditeurs();
    InstalleConversion();
    CrochetsMur().ChargeFrmStart = nullptr;
    CrochetsMur().DechargeFrmStart = nullptr;
    CrochetsMur().LabelFrmStartModifie = nullptr;
    for (int p = 0; p < 4; ++p) {
        DossierSonLocal[size_t(p)] = QStringLiteral("C:\\Local\\P%1\\").arg(p);
        racine.CreeDossier(DossierSonLocal[size_t(p)]);
    }
    racine.CreeDossier(QStringLiteral("C:\\Sons"));
}

void EditeurTest::TearDown() {
    DechargeEditeur();
    Libere();
    MurDemo::TearDown();
}

QString EditeurTest::Son(const QString& nom, const sons_test::Signal& signal) {
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    EXPECT_TRUE(sons_test::EcritWavFlottant(racine.Natif(texte), signal));
    return texte;
}

QString EditeurTest::SonCarte(const QString& nom, const sons_test::Signal& signal) {
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    audioengine::CardFileWriter ecrivain;
    QString erreur;
    EXPECT_TRUE(ecrivain.open(racine.Natif(texte), signal.rate, &erreur)) << erreur.toStdString();
    EXPECT_TRUE(ecrivain.write(signal.samples.data(), int(signal.frames())));
    EXPECT_TRUE(ecrivain.close(&erreur)) << erreur.toStdString();
    return texte;
}

void EditeurTest::Cartouche(int index, const QString& fichier, int32_t longueur, int pipe,
                            const QString& code) {
    // Other cells are left as they are, so cues written for this index by an earlier call remain
    // in the table.
    Cellule(index, ColCart::Pipe, QString::number(pipe));
    Cellule(index, ColCart::Etat, QStringLiteral("1"));
    Cellule(index, ColCart::Morceau, code);
    Cellule(index, ColCart::Fichier, fichier);
    Cellule(index, ColCart::Duree, QString::number(longueur));
}

FrmStart& EditeurTest::Ouvre(int index) {
    GestionBtnMur(int16_t(index), 1);
    FrmStart* f = FenetreEditeur();
    EXPECT_NE(f, nullptr);
    return *f;
}

void EditeurTest::Libere() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage VueEditeur(FrmStart& fenetre) {
    // The grab renders the widget with what it paints over its picture, even if the window has not
    // been shown.
    return fenetre.Vue()->grab().toImage();
}
