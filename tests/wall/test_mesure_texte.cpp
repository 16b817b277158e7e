// Measuring a text in its real font: a text measured again, in the same or another font, size or
// weight, gives what a fresh measure of that font gives. The faces' fonts asked for by a layout wait for
// the wall's first paint, then load one size a turn of the event loop.

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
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

// The fit measured with a measurer of the test's: 100 twips wide a character and 20 high a point.
class AjustementTexte : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        MesureurTexte = [](const QString&, float taille, bool, const QString& texte) {
            return TailleTexte{taille * 100 * static_cast<float>(texte.size()), taille * 20};
        };
        label.Width = 9 * 100 * 10; // the ten characters below fit at 9 points
        label.Height = 100000;
    }
    void TearDown() override {
        MesureurTexte = nullptr;
        TestAvecRacine::TearDown();
    }
    const QString texte = QStringLiteral("Dix lettre");
    ControleTuile label;
};

TEST_F(AjustementTexte, TheLargestSizeThatFitsIsFoundByWholePoints) {
    // The sizes measured, in order: the fit measures down to the size that fits, or to the last size
    // above the minimum; the size it gives at or below the minimum is not measured.
    QList<float> mesurees;
    MesureurTexte = [&](const QString&, float taille, bool, const QString& t) {
        mesurees << taille;
        return TailleTexte{taille * 100 * static_cast<float>(t.size()), taille * 20};
    };
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.0f, 0), 9.0f);
    EXPECT_EQ(mesurees, (QList<float>{12, 11, 10, 9}));
    EXPECT_EQ(LabelTestLngTexte().FontSize, 9.0f) << "the measuring label keeps the size found";
    EXPECT_EQ(LabelTestLngTexte().Caption, texte);
    label.Width = 1;
    mesurees.clear();
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.0f, 0), 8.0f) << "never fits: the minimum";
    EXPECT_EQ(mesurees, (QList<float>{12, 11, 10, 9})) << "the minimum is given unmeasured";
    EXPECT_EQ(LabelTestLngTexte().FontSize, 8.0f) << "the measuring label at the size given";
    mesurees.clear();
    EXPECT_EQ(DetermineFontSize(8, 10, texte, label, 1.0f, 0), 7.0f) << "max at or below min";
    EXPECT_EQ(mesurees, QList<float>{8});
    mesurees.clear();
    EXPECT_EQ(DetermineFontSize(12, 8, QStringLiteral("   "), label, 1.0f, 0), 12.0f);
    EXPECT_EQ(DetermineFontSize(0, 8, texte, label, 1.0f, 0), 0.0f);
    EXPECT_TRUE(mesurees.isEmpty()) << "a blank text and a size of 0 are not measured";
    // A ratio of 1.5: the text may be half as wide again as the label.
    label.Width = 12 * 100 * 10 / 1.5f;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.5f, 0), 12.0f);
    // The height limit: the label's own when 0, else the one given.
    label.Width = 100000;
    label.Height = 10;
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.0f, 0), 8.0f);
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.0f, 240), 12.0f);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

// A measure that fails is reported with the size asked for, and the wall's fit goes on with the size
// reached.
TEST_F(AjustementTexte, AFailedMeasureIsReportedWithTheSizeAskedFor) {
    MesureurTexte = [](const QString&, float taille, bool, const QString& texte) {
        if (taille < 11) throw ErreurVB(NumErreur::Debordement);
        return TailleTexte{taille * 100 * static_cast<float>(texte.size()), taille * 20};
    };
    EXPECT_EQ(DetermineFontSize(12, 8, texte, label, 1.0f, 0), 10.0f);
    const QStringList incidents = TextesIncidents();
    ASSERT_EQ(incidents.size(), 1) << incidents.join('\n').toStdString();
    EXPECT_TRUE(incidents[0].contains(QStringLiteral("FrmMain:DetermineFontSize")))
        << incidents[0].toStdString();
    EXPECT_TRUE(incidents[0].contains(QStringLiteral(" |MaxFontSize: 12"))) << incidents[0].toStdString();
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
