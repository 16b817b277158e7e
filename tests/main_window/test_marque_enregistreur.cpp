// The recorder panel's own mark on the demo station started with the card's record pipe as its
// recorder: lit beside "Eject" while a cart of the wall holds the recorder's song, and seen there in the
// window; out when the song placed is no cart's, and when the recorder is ejected.

#include "carts/tableur_cartouches.h"
#include "main_window/enregistrement_carte_station.h"
#include "recorder/panneau_enregistreur.h"
#include "recorder/widgets_enregistreur.h"
#include "station_demo.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace {

class MarqueEnregistreur : public EnregistrementCarteStationTest {
protected:
    MarqueEnregistreur() {
        // The bank on the wall, its carts loaded with their songs' sounds.
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
    }
    static QWidget* Marque() {
        WidgetsEnregistreur* w = WidgetsPanneauEnregistreur();
        return w ? w->ShapeRecordCartoucheIn : nullptr;
    }
    // The mark as the window draws it: its middle in the window's picture.
    QColor Pixel() {
        QWidget* m = Marque();
        const QPoint milieu = m->mapTo(fenetre.get(), m->rect().center());
        return fenetre->grab().toImage().pixelColor(milieu);
    }
};

TEST_F(MarqueEnregistreur, TheMarkIsLitWhileACartOfTheWallHoldsTheRecordersSong) {
    ASSERT_NO_FATAL_FAILURE(ChargeAvecCarte());
    fenetre->show();
    QApplication::processEvents();
    ASSERT_NE(Marque(), nullptr);
    const QString codeA1 = Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed();
    ASSERT_FALSE(codeA1.isEmpty()) << "the demo bank loads A1";
    ASSERT_TRUE(WidgetsPanneauEnregistreur()->ShapeRecorder->isVisible()) << "the recorder panel is shown";
    EXPECT_FALSE(Marque()->isVisible()) << "no song in the recorder";

    EcritLabelRecordCode(codeA1);
    QApplication::processEvents();
    ASSERT_TRUE(Tuile(0).ShapeRecordCartouche.Visible) << "A1's own marker";
    EXPECT_TRUE(PanneauEnregistreur().ShapeRecordCartoucheIn.Visible);
    EXPECT_TRUE(Marque()->isVisible());
    EXPECT_FALSE(Marque()->geometry().isEmpty());
    EXPECT_EQ(Pixel(), QColor(255, 0, 0)) << "seen in the window, beside Eject";
    const QLabel* eject = WidgetsPanneauEnregistreur()->LabelRecordEject;
    EXPECT_FALSE(Marque()->geometry().intersects(eject->geometry()));

    // A song that no cart holds: the mark goes out.
    QString autre;
    for (int n = 0; n < 2 && autre.isEmpty(); ++n)
        for (int nature = 0; nature < 5 && autre.isEmpty(); ++nature) {
            const QString code = StationDemo::CodeMorceau(nature, n);
            bool surLeMur = false;
            for (int c = 0; c < 32; ++c)
                surLeMur =
                    surLeMur ||
                    Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Morceau).trimmed() == code;
            if (!surLeMur) autre = code;
        }
    ASSERT_FALSE(autre.isEmpty()) << "a demo song off the wall";
    EcritLabelRecordCode(autre);
    QApplication::processEvents();
    EXPECT_FALSE(Marque()->isVisible());

    // Back to A1's song, then ejected.
    EcritLabelRecordCode(codeA1);
    QApplication::processEvents();
    EXPECT_TRUE(Marque()->isVisible());
    LabelRecordEject_Click();
    QApplication::processEvents();
    EXPECT_FALSE(Marque()->isVisible());
}

} // namespace
