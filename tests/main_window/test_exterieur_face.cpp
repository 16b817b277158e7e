// An outside sound loaded into a cart on the demo station: its title and artist shown on the face as
// they are, whatever they hold, from the load and from the bank change that brings it back.

#include "carts/import_exterieur.h"
#include "carts/tableur_cartouches.h"
#include "fixtures/sons_test.h"
#include "main_window/station_chargement.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QWidget>

namespace {

class ExterieurFace : public ChargementStationTest {
protected:
    QString Face(int cartouche) const {
        return Tuile(cartouche).LabelCartoucheArtiste.Caption + u'|' +
               Tuile(cartouche).LabelCartoucheTitre.Caption;
    }
};

} // namespace

TEST_F(ExterieurFace, AnAmpersandOfAnOutsideSoundsNameShowsOnceOnTheFace) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QString fichier = QStringLiteral("C:\\Imports\\Zoë & Co - Rock & Roll.wav");
    racine.EcritFichier(fichier, {});
    ASSERT_TRUE(sons_test::EcritWav16(racine.Natif(fichier), sons_test::Sinus(440, 1.0, 0.5, 44100)));
    QString titre, artiste;
    ImportFichierExterieur(5, fichier, true, titre, artiste, QStringLiteral("test"), true);
    const int ligne = TableurCartouches::Ligne(5);
    ASSERT_EQ(Tableur().TextMatrix(ligne, ColCart::Fichier), fichier);
    EXPECT_EQ(Face(5), "Zoë & Co|Rock & Roll");
    // The row keeps what it always kept: the title's lone " & " doubled in column 18.
    EXPECT_EQ(Tableur().TextMatrix(ligne, ColCart::Titre), "Rock && Roll");

    // Another bank, then this one again: the cart comes back from its outside-sound entry, whose title
    // and artist are the plain texts.
    fenetre->ComboBanque().DefinitListIndex(1);
    ASSERT_TRUE(Tableur().TextMatrix(ligne, ColCart::Fichier).isEmpty());
    fenetre->ComboBanque().DefinitListIndex(0);
    ASSERT_EQ(Tableur().TextMatrix(ligne, ColCart::Fichier), fichier);
    EXPECT_EQ(Face(5), "Zoë & Co|Rock & Roll");
    EXPECT_EQ(Tableur().TextMatrix(ligne, ColCart::Titre), "Rock && Roll");
}

TEST_F(ExterieurFace, AnImportLeavesAMinimisedMainWindowAsItIs) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    fenetre->showMinimized();
    QWidget autre;
    autre.show();
    autre.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &autre);
    const QString fichier = QStringLiteral("C:\\Imports\\Jingle.wav");
    racine.EcritFichier(fichier, {});
    ASSERT_TRUE(sons_test::EcritWav16(racine.Natif(fichier), sons_test::Sinus(440, 1.0, 0.5, 44100)));
    QString titre, artiste;
    ImportFichierExterieur(2, fichier, true, titre, artiste, QStringLiteral("test"), true);
    QApplication::processEvents();
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(2), ColCart::Fichier), fichier);
    EXPECT_TRUE(fenetre->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &autre);
}
