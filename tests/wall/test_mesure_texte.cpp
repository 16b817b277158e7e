// Measuring a text in its real font: a text measured again, in the same or another font, size or
// weight, gives what a fresh measure of that font gives.

#include "foundation/vb.h"
#include "wall/mesure_texte.h"

#include <QFontMetricsF>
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

} // namespace
