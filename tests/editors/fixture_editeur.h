#pragma once
// The cue editor on the demo station's wall: the editors' and the conversion's answers installed as at
// start-up, the wall's button dispatcher, the pipes' local folders under the site root. Carts are laid
// straight into the cart table with a sound file made by the test.

#include "fixtures/sons_test.h"
#include "wall/mur_demo.h"

#include <QImage>

class FrmStart;

class EditeurTest : public MurDemo {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sound file under the site root ("C:\Sons\" + nom), its path text.
    QString Son(const QString& nom, const sons_test::Signal& signal);
    // A card file (".s48") of the signal, its path text.
    QString SonCarte(const QString& nom, const sons_test::Signal& signal);
    // Lays a loaded cart (state 1) on the pipe, its sound file and length, its cue cells left empty.
    void Cartouche(int index, const QString& fichier, int32_t longueur, int pipe = 0,
                   const QString& code = QStringLiteral("12345678"));
    // The wall's "Edit" dispatch for the cart: the editor opens (or follows) and loads it.
    FrmStart& Ouvre(int index);
    // Lets the unloaded window go.
    static void Libere();

    static constexpr int32_t LongueurDefaut = 10000;
};

// The image of the editor's waveform as the operator sees it: the picture with its marker lines.
QImage VueEditeur(FrmStart& fenetre);
