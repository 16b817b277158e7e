// Measuring a text in its real font: a text measured again, in the same or another font, size or
// weight, gives what a fresh measure of that font gives. The faces' fonts asked for by a layout wait for
// the wall's first paint, then load one size a turn of the event loop.

#include "foundation/vb.h"
#include "wall/etat_mur.h"
#include "wall/mesure_texte.h"
#include "wall/vue_mur.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TailleTexte Fraiche(const QString& police, float taille, bool gras, const QString& texte) {
    const QFontMetricsF fm(PoliceQt(police, taille, gras));
    return {static_cast<float>(fm.horizontalAdvance(texte) * TwipsParPixel),
            static_cast<float>(fm.height() * TwipsParPixel)};
}

TEST(MesureTexte, ARepeatedMeasureIsTheFreshMeasureOfItsOwnFont) {
    const QString titre = QStringLiteral("Le titre du morceau, assez long");
    struct Cas {
        QString police;
        float taille;
        bool gras;
        QString texte;
    };
    const Cas cas[] = {{QStringLiteral("Arial Narrow"), 18, false, titre},
                       {QStringLiteral("Arial Narrow"), 18, true, titre},
                       {QStringLiteral("Arial Narrow"), 12, false, titre},
                       {QStringLiteral("Arial"), 18, false, titre},
                       {QStringLiteral("Arial Narrow"), 18, false, titre + QStringLiteral(" bis")},
                       {QStringLiteral("Arial Narrow"), 18, false, QStringLiteral("W")}};
    for (int tour = 0; tour < 2; ++tour)
        for (const Cas& c : cas) {
            const TailleTexte t = MesureTexteReelle(c.police, c.taille, c.gras, c.texte);
            const TailleTexte f = Fraiche(c.police, c.taille, c.gras, c.texte);
            EXPECT_EQ(t.Width, f.Width) << c.police.toStdString() << c.taille << c.gras << tour;
            EXPECT_EQ(t.Height, f.Height) << c.police.toStdString() << c.taille << c.gras << tour;
        }
    // The cases differ from one another, so a measure handed back for the wrong font would show.
    EXPECT_NE(MesureTexteReelle(cas[0].police, 18, false, titre).Width,
              MesureTexteReelle(cas[0].police, 18, true, titre).Width);
    EXPECT_NE(MesureTexteReelle(cas[0].police, 18, false, titre).Width,
              MesureTexteReelle(cas[0].police, 12, false, titre).Width);
}

TEST(PrechargePolices, TheFontsWaitForTheWallsFirstPaintThenLoadOneSizeATurnOfTheEventLoop) {
    ReinitialiseEtatMur();
    ControleTuile titre;
    titre.FontName = QStringLiteral("Arial Narrow");
    titre.FontBold = true;
    PrechargePolices(titre, 30, 27);
    PrechargePolices(titre, 30, 27);
    EXPECT_EQ(PolicesEnAttente(), 4) << "30 to 27, asked for once";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PolicesEnAttente(), 4) << "nothing loads before the wall is drawn";

    VueMur vue;
    vue.resize(200, 100);
    vue.grab();
    // An event that comes once the loads have begun runs after the first size, before the others.
    int vuesEntreDeux = -1;
    QTimer::singleShot(0, [&] { vuesEntreDeux = PolicesEnAttente(); });
    for (int i = 0; i < 50 && PolicesEnAttente() > 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PolicesEnAttente(), 0);
    EXPECT_EQ(vuesEntreDeux, 3);
    // Once drawn, a new layout's sizes load without waiting for another paint.
    PrechargePolices(titre, 12, 12);
    EXPECT_EQ(PolicesEnAttente(), 1);
    for (int i = 0; i < 50 && PolicesEnAttente() > 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PolicesEnAttente(), 0);
    ReinitialiseEtatMur();
}

} // namespace
