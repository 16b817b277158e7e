// Texts and glyphs the operator must read at a glance, as the program draws them on the demo station: a
// contrast of 4.5 : 1 at least against what lies behind them, measured on the drawn widgets. The
// duration search's rows (each nature in its fixed colour), the recorder panel's record, pause and stop
// glyphs at rest, the cue editor's "Loop" and "Hook" check boxes (in their markers' colours), the cart
// tiles' texts at the window sizes an operator's desk has, a caption that is off among them down to the
// smallest, and the left column's data buttons and tabs.

#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "recorder/widgets_enregistreur.h"
#include "song_lists/frm_recherche_duree.h"
#include "song_lists/nature_morceau.h"
#include "state_machine/machine_etats.h"
#include "support/contraste.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/mur.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeView>
#include <QTreeWidget>
#include <iostream>
#include <limits>
#include <map>
#include <set>

namespace {

constexpr double Lisible = 4.5;

std::string Texte(const Lecture& l) {
    return QStringLiteral("%1 on %2: %3 : 1")
        .arg(l.trait.name(), l.fond.name())
        .arg(l.contraste, 0, 'f', 2)
        .toStdString();
}

class ContrastesTest : public ChargementStationTest {
protected:
    ContrastesTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
    }
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
    // The demo station shown with tiles loaded, on air (A1), armed (B1) and played (C1).
    void TuilesDesQuatreEtats() {
        ASSERT_TRUE(Charge());
        fenetre->show();
        Voisin<MachineEtats>().ClickBtnPlayGris(0);
        ASSERT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Etat), QStringLiteral("3"));
        Voisin<MachineEtats>().GestionEtatCartouche(8, 2, true);
        Voisin<MachineEtats>().GestionEtatCartouche(16, 4, true);
    }
};

// The duration search opened by its data-menu button, every category ticked and a range that holds
// every song: each row, of each nature, reads on the list.
TEST_F(ContrastesTest, TheDurationSearchsRowsReadOnTheirList) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    FrmMain::ImageBtnMenuDonnees_Click(1);
    FrmRechercheDuree* recherche = RecherchesDuree::Fenetre();
    ASSERT_NE(recherche, nullptr);
    ASSERT_TRUE(recherche->isVisible());
    QTreeWidget* arbre = recherche->TreeViewRechercheParDuree;
    for (int n = 0; n < arbre->topLevelItemCount(); ++n)
        for (int k = 0; k < arbre->topLevelItem(n)->childCount(); ++k)
            arbre->topLevelItem(n)->child(k)->setCheckState(0, Qt::Checked);
    recherche->TexteDuree[0]->setText(QStringLiteral("0"));
    recherche->TexteDuree[1]->setText(QStringLiteral("9999"));
    recherche->CommandChercherDuree->click();
    QApplication::processEvents();
    QTreeView* vue = recherche->VueMorceaux;
    const QAbstractItemModel* modele = vue->model();
    ASSERT_GT(modele->rowCount(), 0);
    std::set<NatureMorceau> natures;
    for (int ligne = 0; ligne < modele->rowCount(); ++ligne) {
        const QModelIndex titre = modele->index(ligne, FrmRechercheDuree::Titre);
        vue->scrollTo(titre);
        const QRect zone = vue->visualRect(titre);
        ASSERT_FALSE(zone.isEmpty());
        const QString code = modele->index(ligne, FrmRechercheDuree::Id).data().toString();
        natures.insert(NatureDuCode(code));
        const Lecture l = LectureDe(*vue->viewport(), zone);
        EXPECT_GE(l.contraste, Lisible) << code.toStdString() << " " << Texte(l);
    }
    EXPECT_EQ(natures.size(), 5u) << "rows of the five natures";
}

// A station recording from the card's input: the panel's record, pause and stop glyphs at rest read on
// what is behind them.
TEST_F(ContrastesTest, TheRecorderPanelsGlyphsReadAtRest) {
    ASSERT_TRUE(EnregistreurSurCarte());
    ASSERT_TRUE(Charge());
    fenetre->show();
    QApplication::processEvents();
    WidgetsEnregistreur* panneau = WidgetsPanneauEnregistreur();
    ASSERT_NE(panneau, nullptr);
    ASSERT_TRUE(panneau->ShapeRecorder->isVisible());
    for (const size_t k : {0u, 2u, 4u}) {
        QLabel* glyphe = panneau->ImagesRecorder[k];
        ASSERT_TRUE(glyphe->isVisible()) << glyphe->objectName().toStdString();
        const Lecture l = LectureDe(*glyphe);
        EXPECT_GE(l.contraste, Lisible) << glyphe->objectName().toStdString() << " " << Texte(l);
    }
}

// The cue editor opened on A1 by the wall's "Edit": its "Loop" and "Hook" captions read on their ground.
TEST_F(ContrastesTest, TheCueEditorsLoopAndHookCaptionsRead) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    Voisin<MurCartouches>().GestionBtn(0, 1);
    FrmStart* editeur = FenetreEditeur();
    ASSERT_NE(editeur, nullptr);
    QApplication::processEvents();
    for (QCheckBox* caseACocher : {editeur->CheckLoop(), editeur->CheckHook()}) {
        ASSERT_TRUE(caseACocher->isVisible());
        // The caption, without the box.
        QStyleOptionButton option;
        option.initFrom(caseACocher);
        option.text = caseACocher->text();
        const QRect legende =
            caseACocher->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, caseACocher);
        const Lecture l = LectureDe(*caseACocher, legende);
        EXPECT_GE(l.contraste, Lisible) << caseACocher->text().toStdString() << " " << Texte(l);
    }
}

// The tiles' texts at each size a desk's screen gives the window: 1600 x 1000, 1280 x 800 and 1024 x 768
// (also what a window of 1024 x 768 is to the program on a screen scaled by 1.5), with the level faders
// shown and the incidents list open or not. Each text reads on what is drawn behind it, no text of a tile is
// drawn over another, none runs out of its tile, into the fader or the waveform, or under the incidents list,
// and a text cut short ends with "…" after a whole word.
TEST_F(ContrastesTest, EveryTextOfATileReadsAndNoneIsDrawnOverAnother) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "AfficherNiveaux", "True"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "Pipe_0_Nature", "1"));
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(NiveauxVisibles);
    fenetre->show();
    // A1 on air, and A2's Loop switched on: its caption in the option-on colour.
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    ASSERT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Etat), QStringLiteral("3"));
    Voisin<MurCartouches>().GestionBtn(1, 4);
    ASSERT_EQ(Tuile(1).LabelLoopCartouche.ForeColor, CouleurOptionActive());
    horloge.advanceMs(300);
    VueMur* vue = fenetre->findChild<VueMur*>();
    ASSERT_NE(vue, nullptr);
    std::map<QString, double> pires;
    int textes = 0, coupes = 0;
    for (const bool incidents : {false, true}) {
        if (incidents) {
            FrmMain::GestionOngletData(2);
            ASSERT_EQ(FenetreMur().TagOngletData[2], QStringLiteral("ON"));
        }
        for (const QSize taille : {QSize(1600, 1000), QSize(1280, 800), QSize(1024, 768)}) {
            fenetre->resize(taille);
            QApplication::processEvents();
            const std::string ici = QStringLiteral("%1 x %2%3")
                                        .arg(taille.width())
                                        .arg(taille.height())
                                        .arg(incidents ? QStringLiteral(", incidents open") : QString())
                                        .toStdString();
            // The incidents list's top in the view (whose top is the window's), in pixels.
            const ControleTuile& liste = FenetreMur().ListeIncidents;
            const double basMur = incidents ? liste.Top / 15.0 : std::numeric_limits<double>::max();
            int tuilesChargees = 0;
            for (int i = 0; i < NbTuiles; ++i) {
                const TuileCartouche& t = Tuile(i);
                if (!t.PictureCartouche.Visible) continue;
                const QRect tuile = vue->RectTuile(t);
                const std::vector<TexteTuile> dessines = TextesTuile(t);
                if (!t.LabelCartoucheTitre.Caption.isEmpty()) ++tuilesChargees;
                for (size_t a = 0; a < dessines.size(); ++a) {
                    const TexteTuile& x = dessines[a];
                    const std::string nom = ici + ", " + t.LabelIdCartouche.Caption.toStdString() + " " +
                                            x.nom.toStdString() + " \"" + x.texte.toStdString() + "\"";
                    ++textes;
                    EXPECT_TRUE(QRectF(0, 0, tuile.width(), tuile.height()).contains(x.place)) << nom;
                    for (size_t b = a + 1; b < dessines.size(); ++b)
                        EXPECT_FALSE(x.place.intersects(dessines[b].place))
                            << nom << " over " << dessines[b].nom.toStdString();
                    if (x.nom == u"Titre" || x.nom == u"Artiste") {
                        const double fader = t.PictureLevelBtn.Top / 15.0;
                        if (t.PictureLevelFond.Visible) {
                            EXPECT_LE(x.place.bottom(), fader) << nom;
                        }
                        EXPECT_LE(x.place.bottom(), t.PictureBMPCartouche.Top / 15.0) << nom;
                    }
                    EXPECT_LE(x.place.translated(tuile.topLeft()).bottom(), basMur) << nom;
                    const QString caption = x.nom == u"Titre"     ? t.LabelCartoucheTitre.Caption
                                            : x.nom == u"Artiste" ? t.LabelCartoucheArtiste.Caption
                                                                  : x.texte;
                    if (x.texte != caption) {
                        ++coupes;
                        ASSERT_TRUE(x.texte.endsWith(QChar(0x2026))) << nom;
                        const QString debut = x.texte.chopped(1);
                        // After a whole word, unless even the first word does not fit with "…".
                        EXPECT_TRUE(caption.startsWith(debut) &&
                                    (caption.at(debut.size()) == u' ' || !debut.contains(u' ')))
                            << nom;
                    }
                    const QRect zone = x.place.translated(tuile.topLeft()).toRect().intersected(tuile);
                    const Lecture l = LectureDe(*vue, zone);
                    EXPECT_GE(l.contraste, Lisible) << nom << " " << Texte(l);
                    auto [it, nouveau] = pires.emplace(x.nom, l.contraste);
                    if (!nouveau) it->second = std::min(it->second, l.contraste);
                }
            }
            EXPECT_GE(tuilesChargees, 4) << ici;
        }
    }
    EXPECT_GT(textes, 0);
    EXPECT_GT(coupes, 0) << "the smaller windows cut the longer artists";
    for (const auto& [nom, contraste] : pires)
        std::cout << "  " << nom.toStdString() << ": " << contraste << " : 1 at worst\n";
}

// A caption that is off ("Auto" while carts are not always armed) at the small sizes a window down to
// 800 x 600 gives the options, on tiles loaded, armed, on air and played, as drawn at scale 1: its strokes,
// one pixel wide, still reach 4.5 : 1 against the tile, as every other text of the tile does.
TEST_F(ContrastesTest, AnOffCaptionReadsAsDrawnAtScaleOneOnEveryTile) {
    ASSERT_NO_FATAL_FAILURE(TuilesDesQuatreEtats());
    horloge.advanceMs(300);
    VueMur* vue = fenetre->findChild<VueMur*>();
    ASSERT_NE(vue, nullptr);
    std::set<int> etats;
    int eteintes = 0;
    for (const QSize taille : {QSize(1024, 768), QSize(800, 600)}) {
        fenetre->resize(taille);
        QApplication::processEvents();
        ASSERT_EQ(vue->devicePixelRatioF(), 1.0);
        for (int i = 0; i < NbTuiles; ++i) {
            const TuileCartouche& t = Tuile(i);
            if (!t.PictureCartouche.Visible || t.LabelCartoucheTitre.Caption.isEmpty()) continue;
            etats.insert(t.ImageCartouche.Picture);
            const QRect tuile = vue->RectTuile(t);
            for (const TexteTuile& x : TextesTuile(t)) {
                const bool eteinte = x.nom == u"Auto" && !t.LabelAutoArmerCartouche.Enabled;
                eteintes += eteinte;
                const QRect zone = x.place.translated(tuile.topLeft()).toRect().intersected(tuile);
                const Lecture l = LectureDe(*vue, zone);
                EXPECT_GE(l.contraste, Lisible)
                    << taille.width() << " x " << taille.height() << ", "
                    << t.LabelIdCartouche.Caption.toStdString() << " " << x.nom.toStdString() << " \""
                    << x.texte.toStdString() << "\" " << Texte(l);
            }
        }
    }
    EXPECT_GE(eteintes, 8) << "the demo bank's carts, Auto off";
    EXPECT_GE(etats.size(), 4u) << "loaded, armed, on air and played tiles";
}

// The wall as a screen scaled by the factor shows it: drawn into pixels that many times finer than the
// window's own (the window's size being the screen's divided by the factor).
QImage MurDessine(VueMur& vue, double echelle) {
    QImage image((QSizeF(vue.size()) * echelle).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::black);
    vue.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Every option caption, on and off, on tiles loaded, armed, on air and played, as drawn on the wall of a
// window of 1024 x 768 and 800 x 600 at scale 1, and of the windows a 1366 x 768 screen gives at scale
// 1.25 and a 1920 x 1200 one at 1.5, with their frames or without: each reads at 4.5 : 1 from the pixels
// drawn, measured on its strokes (a fifth of its pixels), not on its one best pixel: a stroke split over
// two pixel columns does not.
TEST_F(ContrastesTest, EveryOptionCaptionOnOrOffReadsAsDrawnAtEverySizeAndScale) {
    ASSERT_NO_FATAL_FAILURE(TuilesDesQuatreEtats());
    // Each option switched on somewhere: on the tiles of every state.
    const int16_t options[] = {CodeBtn::Intro, CodeBtn::Link, CodeBtn::Eject,
                               CodeBtn::Hook,  CodeBtn::Solo, CodeBtn::Loop};
    for (const int16_t tuile : {0, 1, 8, 9, 16, 17})
        for (const int16_t o : options)
            if ((tuile + o) % 2 == 0) Voisin<MurCartouches>().GestionBtn(tuile, o);
    horloge.advanceMs(300);
    VueMur* vue = fenetre->findChild<VueMur*>();
    ASSERT_NE(vue, nullptr);
    const QString noms[] = {"Edit", "Eject", "Auto", "Intro", "Loop", "Hook", "Solo", "Link"};
    struct Ecran {
        QSize fenetre;
        double echelle;
    };
    // With the window's frame and title bar, or without them.
    const Ecran ecrans[] = {{{1024, 768}, 1},    {{800, 600}, 1},     {{798, 573}, 1},
                            {{1093, 614}, 1.25}, {{1091, 590}, 1.25}, {{1280, 800}, 1.5}};
    std::map<std::string, double> pires;
    int allumees = 0, eteintes = 0;
    for (const Ecran& e : ecrans) {
        fenetre->resize(e.fenetre);
        QApplication::processEvents();
        const QImage image = MurDessine(*vue, e.echelle);
        const std::string ici = QStringLiteral("%1 x %2 at %3")
                                    .arg(e.fenetre.width())
                                    .arg(e.fenetre.height())
                                    .arg(e.echelle)
                                    .toStdString();
        for (int i = 0; i < NbTuiles; ++i) {
            const TuileCartouche& t = Tuile(i);
            if (!t.PictureCartouche.Visible || t.LabelCartoucheTitre.Caption.isEmpty()) continue;
            const QRect tuile = vue->RectTuile(t);
            for (const TexteTuile& x : TextesTuile(t)) {
                if (std::find(std::begin(noms), std::end(noms), x.nom) == std::end(noms)) continue;
                const bool allumee = x.couleur == QColor(CouleurQt(CouleurOptionActive()));
                (allumee ? allumees : eteintes) += 1;
                const QRectF place = x.place.translated(tuile.topLeft());
                const QRect zone =
                    QRectF(place.topLeft() * e.echelle, place.size() * e.echelle)
                        .toRect()
                        .intersected(QRect(tuile.topLeft() * e.echelle, tuile.size() * e.echelle));
                const Lecture l = LectureTraits(image, zone);
                const std::string nom = ici + ", " + t.LabelIdCartouche.Caption.toStdString() + " " +
                                        x.nom.toStdString() + " \"" + x.texte.toStdString() + "\" " +
                                        (allumee ? "on" : "off");
                EXPECT_GE(l.contraste, Lisible)
                    << nom << " " << Texte(l) << ", drawn " << x.couleur.name().toStdString() << " on "
                    << (x.plaque ? x.plaque->name().toStdString() : std::string("the tile"));
                auto [it, nouveau] = pires.emplace(ici + (allumee ? " on" : " off"), l.contraste);
                if (!nouveau) it->second = std::min(it->second, l.contraste);
            }
        }
    }
    EXPECT_GE(allumees, 20);
    EXPECT_GE(eteintes, 20);
    for (const auto& [ou, contraste] : pires)
        std::cout << "  " << ou << ": " << contraste << " : 1 at worst\n";
}

// The left column's data buttons and tabs read on the strip's grey gradient, closed and open.
TEST_F(ContrastesTest, TheLeftColumnsDataButtonsAndTabsRead) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    QApplication::processEvents();
    auto verifie = [&](const char* quand) {
        QApplication::processEvents();
        for (QLabel* l : {fenetre->ImageBtnMenuDonnees[0], fenetre->ImageBtnMenuDonnees[1],
                          fenetre->LabelOngletData[2], fenetre->LabelOngletData[3]}) {
            ASSERT_TRUE(l->isVisible()) << l->objectName().toStdString();
            const Lecture lecture = LectureDe(*l);
            EXPECT_GE(lecture.contraste, Lisible)
                << quand << " " << l->text().toStdString() << " " << Texte(lecture);
        }
    };
    verifie("closed");
    FrmMain::GestionOngletData(2);
    FrmMain::GestionOngletData(3);
    verifie("open");
}

} // namespace
