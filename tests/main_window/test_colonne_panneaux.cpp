// The left column's blocks as the operator sees them on the demo station: the source list, the song
// list, the recorder panel (a station recording from the card's input) and the history frame share the
// column's height and never lie over one another, with the history tab clicked open and closed again, at
// every window size and through a resize, the data tabs clear of the data menu's buttons; the recorder's
// controls stay inside its panel and the history grid shows its seven days whole.

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "recorder/widgets_enregistreur.h"
#include "running_order/grille_historique.h"
#include "song_lists/panneau_listes.h"
#include "wall/colonne_gauche.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <climits>

namespace {

struct Cas {
    const char* nom;
    bool recorder;
    QSize taille;
};
void PrintTo(const Cas& c, std::ostream* os) {
    *os << c.nom;
}

class ColonnePanneauxTest : public ChargementStationTest, public ::testing::WithParamInterface<Cas> {
protected:
    void TearDown() override {
        RecorderVisible = HistoriqueVisible = false;
        ChargementStationTest::TearDown();
    }
    // The operator's click on the widget.
    static void Clique(QWidget* w) {
        const QPointF centre(w->width() / 2.0, w->height() / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, centre, w->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
        // What the click leaves to do once the event loop runs again.
        QApplication::processEvents();
    }
    // The widget's rectangle in the window, when the operator sees it.
    std::optional<QRect> Vu(const QWidget* w) const {
        if (!w || !w->isVisibleTo(fenetre.get())) return std::nullopt;
        return QRect(w->mapTo(fenetre.get(), QPoint(0, 0)), w->size());
    }
    // The column's blocks the operator sees, by name.
    QList<std::pair<QString, QRect>> Blocs() const {
        QList<std::pair<QString, QRect>> blocs;
        const auto ajoute = [&](const QString& nom, const QWidget* w) {
            if (const auto r = Vu(w)) blocs.append({nom, *r});
        };
        const PanneauListes* listes = PanneauDesListes();
        ajoute(QStringLiteral("source list"), listes->ListViewNature);
        ajoute(QStringLiteral("folder list"), listes->DirListe);
        ajoute(QStringLiteral("song list"), listes->ListViewMorceaux[0]);
        ajoute(QStringLiteral("file list"), listes->ListViewMorceaux[1]);
        ajoute(QStringLiteral("recorder"), WidgetsPanneauEnregistreur()->ShapeRecorder);
        ajoute(QStringLiteral("history"), Conducteur::WidgetsHisto()->FrameHistorique);
        return blocs;
    }
    // The data tabs the operator sees stand clear of the data menu's buttons and of one another.
    void VerifieBande() const {
        for (const QWidget* onglet : fenetre->PictureOngletData)
            for (const QLabel* bouton : fenetre->ImageBtnMenuDonnees) {
                const auto o = Vu(onglet), b = Vu(bouton);
                if (o && b) {
                    EXPECT_FALSE(o->intersects(*b)) << onglet->objectName().toStdString();
                }
            }
        // No tab over another, and so each caption where no other tab lies.
        for (size_t i = 0; i < fenetre->PictureOngletData.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const auto o = Vu(fenetre->PictureOngletData[i]), autre = Vu(fenetre->PictureOngletData[j]);
                if (o && autre) {
                    EXPECT_FALSE(o->intersects(*autre)) << "tabs " << j << " and " << i;
                }
            }
        for (size_t i = 0; i < fenetre->LabelOngletData.size(); ++i)
            for (size_t j = 0; j < fenetre->PictureOngletData.size(); ++j) {
                const auto legende = Vu(fenetre->LabelOngletData[i]),
                           autre = Vu(fenetre->PictureOngletData[j]);
                if (i != j && legende && autre) {
                    EXPECT_FALSE(legende->intersects(*autre)) << i << " under " << j;
                }
            }
    }
    // No two blocks of the column over one another, the recorder's controls inside its panel, the
    // history grid's day rows all within its view.
    void VerifieColonne(const char* etat) const {
        SCOPED_TRACE(etat);
        VerifieBande();
        const auto blocs = Blocs();
        for (qsizetype i = 0; i < blocs.size(); ++i)
            for (qsizetype j = i + 1; j < blocs.size(); ++j)
                EXPECT_FALSE(blocs[i].second.intersects(blocs[j].second))
                    << blocs[i].first.toStdString() << " and " << blocs[j].first.toStdString();
        const WidgetsEnregistreur& r = *WidgetsPanneauEnregistreur();
        if (const auto panneau = Vu(r.ShapeRecorder)) {
            QList<const QWidget*> controles{r.LabelRecordArtiste, r.LabelRecordTitre, r.LabelRecordChrono,
                                            r.LabelRecordEject,   r.LabelRecord2ZQ3,  r.ImageVuMetre[0],
                                            r.ImageVuMetre[1]};
            for (const QLabel* image : r.ImagesRecorder)
                controles << image;
            for (const QWidget* c : controles) {
                if (const auto rc = Vu(c)) {
                    EXPECT_TRUE(panneau->contains(*rc))
                        << c->objectName().toStdString() << " outside the recorder panel";
                }
            }
        }
        const QTableWidget* grille = Conducteur::WidgetsHisto()->MSFlexGridHisto;
        if (Vu(Conducteur::WidgetsHisto()->FrameHistorique)) {
            const int derniere = grille->rowCount() - 1;
            EXPECT_LE(grille->rowViewportPosition(derniere) + grille->rowHeight(derniere),
                      grille->viewport()->height())
                << "the history grid's last day row shown whole, in a view " << grille->viewport()->height()
                << " pixels high";
        }
    }
};

TEST_P(ColonnePanneauxTest, TheBlocksOfTheColumnNeverOverlap) {
    const Cas& c = GetParam();
    if (c.recorder) {
        ASSERT_TRUE(EnregistreurSurCarte());
    }
    ASSERT_TRUE(Charge());
    ASSERT_EQ(RecorderVisible, c.recorder);
    fenetre->resize(c.taille);
    fenetre->show();
    QApplication::processEvents();
    ASSERT_EQ(Vu(WidgetsPanneauEnregistreur()->ShapeRecorder).has_value(), c.recorder);
    VerifieColonne("history closed");

    Clique(fenetre->LabelOngletData[3]);
    ASSERT_TRUE(HistoriqueVisible);
    ASSERT_TRUE(Vu(Conducteur::WidgetsHisto()->FrameHistorique)) << "the history shown";
    VerifieColonne("history open");
    // The operator resizes the window: the tab stays open and the column is laid out anew.
    fenetre->resize(c.taille - QSize(60, 80));
    QApplication::processEvents();
    ASSERT_TRUE(Vu(Conducteur::WidgetsHisto()->FrameHistorique)) << "the history shown after a resize";
    VerifieColonne("history open, the window resized");

    Clique(fenetre->LabelOngletData[3]);
    ASSERT_FALSE(HistoriqueVisible);
    ASSERT_FALSE(Vu(Conducteur::WidgetsHisto()->FrameHistorique));
    VerifieColonne("history closed again");
}

// The history grid's day labels read whole in its narrow first column, clipped at the cell's edges as
// the grid draws them, never shortened to "L…": each cell shows the label drawn whole, centred, rather
// than the label cut to the room between the cell's margins.
TEST_F(ChargementStationTest, TheHistoryGridsDayLabelsReadWhole) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1260, 720);
    fenetre->show();
    QApplication::processEvents();
    FrmMain::GestionOngletData(3);
    QApplication::processEvents();
    QTableWidget* grille = Conducteur::WidgetsHisto()->MSFlexGridHisto;
    ASSERT_TRUE(grille->isVisible());
    const QFontMetrics fm(grille->font());
    const int marge = grille->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grille) + 1;
    int coupables = 0;
    for (int r = 1; r < grille->rowCount(); ++r) {
        const QTableWidgetItem* jour = grille->item(r, 0);
        ASSERT_NE(jour, nullptr);
        const QRect cellule(grille->columnViewportPosition(0), grille->rowViewportPosition(r),
                            grille->columnWidth(0), grille->rowHeight(r));
        const QImage vue = grille->viewport()->grab(cellule).toImage().convertToFormat(QImage::Format_RGB32);
        // The cell as it would read with a text, centred in the cell and clipped at its edges.
        const auto dessine = [&](const QString& texte) {
            QImage image(cellule.size(), QImage::Format_RGB32);
            image.fill(jour->background().color());
            QPainter p(&image);
            p.setFont(grille->font());
            p.setPen(jour->foreground().color());
            p.drawText(QRect(QPoint(0, 0), cellule.size()), Qt::AlignCenter, texte);
            return image;
        };
        // The pixels that differ, at the best of a few pixels' shift (the grid's own rounding).
        const auto ecart = [&](const QImage& attendu) {
            int meilleur = INT_MAX;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int n = 0;
                    for (int y = 0; y + 1 < vue.height(); ++y)
                        for (int x = 0; x < vue.width(); ++x) {
                            const QPoint q(x + dx, y + dy);
                            const int g = attendu.rect().contains(q) ? qGray(attendu.pixel(q)) : 0;
                            n += std::abs(qGray(vue.pixel(x, y)) - g) > 48;
                        }
                    meilleur = std::min(meilleur, n);
                }
            return meilleur;
        };
        const QString coupe = fm.elidedText(jour->text(), Qt::ElideRight, cellule.width() - 2 * marge);
        if (coupe == jour->text()) continue;
        ++coupables;
        EXPECT_LT(ecart(dessine(jour->text())), ecart(dessine(coupe)))
            << jour->text().toStdString() << " reads as \"" << coupe.toStdString() << "\" in a cell "
            << cellule.width() << " pixels wide";
    }
    EXPECT_GT(coupables, 0) << "labels wider than the room between the cell's margins";
}

INSTANTIATE_TEST_SUITE_P(
    Tailles, ColonnePanneauxTest,
    ::testing::Values(Cas{"Recorder1600", true, {1580, 940}}, Cas{"Recorder1260", true, {1260, 720}},
                      Cas{"Recorder1024", true, {1020, 700}}, Cas{"RecorderSmall", true, {800, 520}},
                      Cas{"NoRecorder1260", false, {1260, 720}}, Cas{"NoRecorderSmall", false, {800, 520}}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
