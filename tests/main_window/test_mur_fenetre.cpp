// The wall in the main window: hosted in its place, laid out from the window's size at load and on
// every resize, the left column's widgets at the column's places, the saved bank on the wall.

#include "audio/flux_web.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/banque_base.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "editors/installation_editeurs.h"
#include "editors/nouveau_morceau_fichier.h"
#include "fixtures/radio_test.h"
#include "foundation/boites_messages.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/lignes_demarrage.h"
#include "main_window/station_chargement.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "recorder/widgets_enregistreur.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/voisins_setup.h"
#include "song_lists/panneau_listes.h"
#include "state_machine/armement.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/machine_etats.h"
#include "state_machine/voisins_machine.h"
#include "station/donnees_station.h"
#include "station_demo.h"
#include "support/controles_coupes.h"
#include "support/doublures.h"
#include "support/impression_qt.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/crochets_mur.h"
#include "wall/etat_mur.h"
#include "wall/evenements_test.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/niveaux_cartouches.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QTreeWidget>
#include <cmath>

namespace {

QRect Pixels(const ControleTuile& c) {
    return {TwipsVersPixels(c.Left), TwipsVersPixels(c.Top), TwipsVersPixels(c.Width),
            TwipsVersPixels(c.Height)};
}

TEST_F(ChargementStationTest, TheWallIsHostedAndLaidOutFromTheWindowAtLoadAndOnResize) {
    ASSERT_TRUE(Charge());
    auto* vue = fenetre->PlaceMur()->findChild<VueMur*>();
    ASSERT_NE(vue, nullptr);
    EXPECT_GT(LargeurCartouche, 0) << "laid out during the load, before the bank";

    fenetre->resize(1200, 800);
    fenetre->show();
    QApplication::processEvents();
    const FenetrePrincipaleMur& f = FenetreMur();
    EXPECT_EQ(f.Width, 1200 * 15 + 120);
    EXPECT_EQ(f.Height, float(800 * 15 + MargeTitreFenetre));
    EXPECT_EQ(f.MargeCadreFenetre, MargeTitreFenetre);
    EXPECT_EQ(f.LargeurMenu, PvLLargeurMenu);
    EXPECT_FALSE(f.Minimisee);
    ASSERT_GT(NbTranches, 0);
    EXPECT_EQ(LargeurCartouche,
              ArrondiEntier((ArrondiEntier(f.Width - (30 + PvLLargeurMenu) - 120)) / double(NbTranches)));
    const TuileCartouche& premiere = Tuile(0);
    EXPECT_TRUE(premiere.PictureCartouche.Visible);
    EXPECT_EQ(premiere.PictureCartouche.Left, float(PvLLargeurMenu + 30));
    EXPECT_EQ(vue->geometry(), fenetre->PlaceMur()->rect());
    EXPECT_EQ(fenetre->PlaceMur()->x(), TwipsVersPixels(PvLLargeurMenu + 30));

    // A narrower window: narrower tiles, and the left column's widgets follow the column's places.
    const int32_t avant = LargeurCartouche;
    fenetre->resize(900, 700);
    QApplication::processEvents();
    EXPECT_LT(LargeurCartouche, avant);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_EQ(fenetre->WidgetComboBanque->geometry(), Pixels(g.ComboBanque));
    EXPECT_EQ(PanneauDesListes()->WidgetComboNature->geometry(), Pixels(g.ComboNature));
    EXPECT_EQ(PanneauDesListes()->ListViewNature->geometry(), Pixels(g.ListViewNature));
    EXPECT_EQ(PanneauDesListes()->ListViewMorceaux[0]->geometry(), Pixels(g.ListViewMorceaux[0]));
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PictureMenuHaut->geometry(), Pixels(g.PictureMenuHaut));
    EXPECT_EQ(c->LabelHorloge->geometry(), Pixels(g.LabelHorloge));
    EXPECT_EQ(c->LabelHorloge->parentWidget(), c->PictureMenuHaut);
    EXPECT_EQ(fenetre->PictureOngletData[0]->parentWidget(), c->PictureMenu);
    EXPECT_EQ(PanneauDesListes()->TextRechercheDansLaBase->geometry(), Pixels(g.TextRechercheDansLaBase));
    EXPECT_FALSE(c->PictureMenuHaut->pixmap().isNull()) << "the bar's gradient";
}

// The combo row shows what it holds at the window's sizes: "Musique 2" typed in the title search box
// whole in its text area, the bank list's "Banque 01" and the selector's "Musique" whole beside their
// arrows.
TEST_F(ChargementStationTest, TheComboRowShowsWhatItHolds) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    QLineEdit* recherche = PanneauDesListes()->TextRechercheDansLaBase;
    QComboBox* banques = fenetre->WidgetComboBanque;
    ASSERT_TRUE(recherche && banques);
    recherche->setText(QStringLiteral("Musique 2"));
    for (const QSize taille : {QSize(1600, 1000), QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(taille.width());
        fenetre->resize(taille);
        QApplication::processEvents();
        EXPECT_EQ(TexteCoupeDe(recherche), "") << "\"Musique 2\" typed";
        EXPECT_EQ(TexteCoupeDe(banques), "") << banques->currentText().toStdString();
        EXPECT_EQ(TexteCoupeDe(PanneauDesListes()->WidgetComboNature), "");
    }
}

TEST_F(ChargementStationTest, TheIncidentTabLaysTheIncidentListUnderTheWall) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 800);
    fenetre->show();
    QApplication::processEvents();
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ListeIncidents->isVisible());
    const int32_t hauteur = HauteurCartouche;

    FenetreMur().TagOngletData[2] = QStringLiteral("ON");
    fenetre->Form_Resize();
    EXPECT_TRUE(c->ListeIncidents->isVisible());
    EXPECT_EQ(c->ListeIncidents->geometry(), Pixels(FenetreMur().ListeIncidents));
    EXPECT_EQ(c->ListeIncidents->x(), TwipsVersPixels(PvLLargeurMenu + 30));
    EXPECT_LT(HauteurCartouche, hauteur) << "the band takes its height from the wall";

    // Its look: light grey lines on dark grey, in Arial 8.25.
    ListeIncidents().Vide();
    TraceLog(-1, -1, -1, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), true, true);
    QApplication::processEvents();
    EXPECT_EQ(c->ListeIncidents->font(), PoliceQt(QStringLiteral("Arial"), 8.25f));
    const QImage vue = c->ListeIncidents->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QMap<QRgb, int> couleurs;
    for (int y = 0; y < vue.height(); ++y)
        for (int x = 0; x < vue.width(); ++x)
            ++couleurs[vue.pixel(x, y)];
    EXPECT_EQ(vue.pixelColor(vue.width() - 2, vue.height() - 2), QColor(0x40, 0x40, 0x40)) << "its ground";
    EXPECT_GT(couleurs.value(QColor(0xC0, 0xC0, 0xC0).rgb()), 10) << "its text";
}

// The recorder's and the web stream's panels show the lit image of a pair while its action runs, and
// the web stream's title and chrono; a radio's title is shown as plain text.
TEST_F(ChargementStationTest, ThePanelsShowTheirLitImagesTitleAndChrono) {
    // The recorder records from the card's input: its panel is in use.
    ASSERT_TRUE(EnregistreurSurCarte());
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(RecorderVisible);
    fenetre->resize(1200, 900);
    fenetre->show();
    ::Setup().CheckFluxWebActif.DefinitValeur(1);
    FenetreMur().TagOngletData[0] = QStringLiteral("ON");
    FenetreMur().TagOngletData[1] = QStringLiteral("ON");
    fenetre->Form_Resize();
    QApplication::processEvents();
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(WidgetsPanneauEnregistreur()->ShapeRecorder->isVisible());
    ASSERT_TRUE(c->ShapeFluxWeb->isVisible());
    EXPECT_TRUE(WidgetsPanneauEnregistreur()->ImagesRecorder[0]->isVisible());
    EXPECT_FALSE(WidgetsPanneauEnregistreur()->ImagesRecorder[1]->isVisible());
    EXPECT_TRUE(c->ImagesFluxWeb[0]->isVisible());
    EXPECT_FALSE(c->ImagesFluxWeb[1]->isVisible());

    // Recording: the lit record image in the grey one's place.
    ColonneGaucheMur& g = ColonneGauche();
    g.ImageRecordJaune.Visible = true;
    g.ImageRecordGris.Visible = false;
    SignaleTuileModifiee(-1);
    EXPECT_TRUE(WidgetsPanneauEnregistreur()->ImagesRecorder[1]->isVisible());
    EXPECT_FALSE(WidgetsPanneauEnregistreur()->ImagesRecorder[0]->isVisible());
    EXPECT_EQ(WidgetsPanneauEnregistreur()->ImagesRecorder[1]->geometry(),
              WidgetsPanneauEnregistreur()->ImagesRecorder[0]->geometry());

    // The stream plays: its lit play image, its title and chrono, as the next tick shows them.
    PanneauWeb.PlayJaune = true;
    PanneauWeb.PlayGris = false;
    PanneauWeb.Titre = QStringLiteral("<b>Radio</b> Matin");
    PanneauWeb.Chrono = QStringLiteral("1:05");
    MontreColonneGauche();
    EXPECT_TRUE(c->ImagesFluxWeb[1]->isVisible());
    EXPECT_FALSE(c->ImagesFluxWeb[0]->isVisible());
    EXPECT_EQ(c->LabeFluxWebTitre->text(), QStringLiteral("<b>Radio</b> Matin"));
    EXPECT_EQ(c->LabeFluxWebTitre->textFormat(), Qt::PlainText);
    EXPECT_EQ(c->LabeFluxWebChrono->text(), QStringLiteral("1:05"));
    PanneauWeb = PanneauFluxWeb{};
    RecorderVisible = false;
}

// The web stream's panel in the look page's colours: its background behind the stream list too, the
// title on its own background in a text that reads there, the chrono's text; the VU meter's picture as
// the stream's set-up gave it.
TEST_F(ChargementStationTest, TheWebStreamPanelTakesTheLooksColours) {
    InitFluxWebFaite = false;
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 900);
    fenetre->show();
    FrmSetup& s = ::Setup();
    s.TexteCouleur[37].DefinitCouleur(0x336699);
    s.TexteCouleur[38].DefinitCouleur(0x202020);
    s.TexteCouleur[39].DefinitCouleur(0x00FFFF);
    s.CheckFluxWebActif.DefinitValeur(1);
    FenetreMur().TagOngletData[0] = QStringLiteral("ON");
    fenetre->Form_Resize();
    QApplication::processEvents();
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->ShapeFluxWeb->isVisible());
    EXPECT_EQ(c->ShapeFluxWeb->palette().color(QPalette::Window), CouleurQt(0x336699));
    EXPECT_EQ(c->ComboFluxWeb->palette().color(QPalette::Button), CouleurQt(0x336699));
    const QImage titre = c->LabeFluxWebTitre->grab().toImage();
    ASSERT_FALSE(titre.isNull());
    EXPECT_EQ(titre.pixelColor(1, 1), CouleurQt(0x202020)) << "the title's own background";
    EXPECT_TRUE(c->LabeFluxWebTitre->styleSheet().contains(QStringLiteral("color:#ffffff")))
        << c->LabeFluxWebTitre->styleSheet().toStdString();
    EXPECT_TRUE(c->LabeFluxWebChrono->styleSheet().contains(CouleurQt(0x00FFFF).name()))
        << c->LabeFluxWebChrono->styleSheet().toStdString();
    EXPECT_EQ(PanneauWeb.VuHauteurTwips, 1455);
    EXPECT_EQ(c->PictureDirectXFluxWebLevel->height(), 1455 / 15);
    EXPECT_EQ(c->PictureDirectXFluxWebLevel->palette().color(QPalette::Window), QColor(28, 0, 0));
    PanneauWeb = PanneauFluxWeb{};
}

// Where the web stream is one of the data tabs, its panel shows while that tab is open.
TEST_F(ChargementStationTest, TheWebStreamPanelFollowsItsDataTab) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 900);
    fenetre->show();
    ::Setup().CheckFluxWebActif.DefinitValeur(1);
    ::Setup().CheckOngletsMenu[0].DefinitValeur(1);
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    for (const char* tag : {"ON", "OFF", "ON"}) {
        FenetreMur().TagOngletData[0] = QString::fromLatin1(tag);
        fenetre->Form_Resize();
        QApplication::processEvents();
        EXPECT_EQ(c->ShapeFluxWeb->isVisible(), QLatin1String(tag) == QLatin1String("ON")) << tag;
    }
    PanneauWeb = PanneauFluxWeb{};
}

// A click on a panel's image reaches the button dispatcher with that image's code; a disabled image
// takes no click. The web stream's VU meter draws into the panel's picture.
TEST_F(ChargementStationTest, APanelImageClickGivesItsCodeToTheDispatcher) {
    ASSERT_TRUE(Charge());
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(PanneauWeb.HoteVuMetre, c->PictureDirectXFluxWebLevel);
    // The import's messages bring the window to the front first.
    ASSERT_NE(VoisinInstalle<FenetreCartouches>(), nullptr);
    Voisin<FenetreCartouches>().ActiveFenetrePrincipale();
    QStringList codes;
    CrochetsCartouches().GestionBtn = [&](int i, int16_t code) {
        codes << QStringLiteral("%1:%2").arg(i).arg(code);
    };
    const auto clic = [](QWidget* w) {
        QMouseEvent presse(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &presse);
        QApplication::sendEvent(w, &relache);
    };
    for (size_t k = 0; k < 6; ++k) {
        WidgetsPanneauEnregistreur()->ImagesRecorder[k]->setEnabled(true);
        clic(WidgetsPanneauEnregistreur()->ImagesRecorder[k]);
        c->ImagesFluxWeb[k]->setEnabled(true);
        clic(c->ImagesFluxWeb[k]);
    }
    EXPECT_EQ(codes, (QStringList{"0:11", "0:19", "0:12", "0:20", "0:13", "0:21", "0:14", "0:22", "0:15",
                                  "0:23", "0:16", "0:24"}));
    codes.clear();
    c->ImagesFluxWeb[2]->setEnabled(false);
    clic(c->ImagesFluxWeb[2]);
    EXPECT_TRUE(codes.isEmpty());
    CrochetsCartouches().GestionBtn = nullptr;
}

// The recorder panel's "ZQ3" label, with the editors installed as at start: its click opens the sound
// file chooser of a new song (cancelled here: nothing more opens).
TEST_F(ChargementStationTest, TheZQ3LabelOpensTheSoundFileChooser) {
    InstalleEditeurs();
    ASSERT_TRUE(Charge());
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    Dialogues_().demandesFichier.clear();
    QMouseEvent presse(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    WidgetsPanneauEnregistreur()->LabelRecord2ZQ3->setEnabled(true);
    QApplication::sendEvent(WidgetsPanneauEnregistreur()->LabelRecord2ZQ3, &presse);
    QApplication::sendEvent(WidgetsPanneauEnregistreur()->LabelRecord2ZQ3, &relache);
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1);
    EXPECT_EQ(Dialogues_().demandesFichier[0].filtre, FiltreFichiersSon());
    EXPECT_TRUE(DernierFichierChoisi.isEmpty());
}

// The saved bank on the wall after the load, and a cart started from its play image on the offline
// device: the demo station with its sound files, every pipe a player on the offline device.
class MurStationTest : public ChargementStationTest {
protected:
    MurStationTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("1")};
        optionsMoteur.offlineChannels = 2;
    }
    // The offline device is the second of the list when real devices are off (the null device first).
    static constexpr int HorsLigne = 1;
    void JoueursHorsLigne() {
        for (int p = 0; p < 4; ++p) {
            ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                                    QStringLiteral("Pipe_%1_Nature").arg(p), QStringLiteral("1")));
            ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("DirectX_Player_0%1").arg(p),
                                    QStringLiteral("Device"), QString::number(HorsLigne)));
        }
    }
    static QString Cellule(int cartouche, int colonne) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
    }
    // The loaded window shown at 1280 x 800, and its wall's view.
    VueMur* MurAffiche() {
        fenetre->resize(1280, 800);
        fenetre->show();
        QApplication::processEvents();
        return fenetre->PlaceMur()->findChild<VueMur*>();
    }
    // The station loaded on the offline players, its faders shown, in the window at 1280 x 800; null
    // when the load failed.
    VueMur* MurAvecNiveaux() {
        JoueursHorsLigne();
        if (::testing::Test::HasFatalFailure() || !Charge()) return nullptr;
        NiveauxVisibles = true;
        Mur::AfficherNiveaux();
        return MurAffiche();
    }
    // The centre of a tile's control in the view, whose origin is the wall's left edge, past the left
    // column.
    static QPointF Point(int cartouche, evenements_test::Membre controle) {
        const QPointF origine(static_cast<float>(FenetreMur().LargeurMenu + 30) / 15, 0);
        return evenements_test::Centre(cartouche, controle) - origine;
    }
};

TEST_F(MurStationTest, TheSavedBankIsOnTheWallAndAPlayClickStartsACartOnTheOfflineDevice) {
    JoueursHorsLigne();
    ASSERT_TRUE(Charge());
    // Bank 0 as the demo station saved it: songs down column A, jingles in B, a liner, an information.
    struct Attendu {
        int cartouche;
        const char* code;
        const char* titre;
    };
    for (const Attendu& a : {Attendu{0, "00010001", "Musique 1"}, Attendu{1, "00010002", "Musique 2"},
                             Attendu{8, "JIN00001", "Jingle 1"}, Attendu{16, "LIN00001", "Liner 1"},
                             Attendu{24, "INF00001", "Information 1"}}) {
        SCOPED_TRACE(a.cartouche);
        EXPECT_EQ(Cellule(a.cartouche, ColCart::Morceau).trimmed(), QString::fromLatin1(a.code));
        EXPECT_EQ(Tuile(a.cartouche).LabelCartoucheTitre.Caption, QString::fromUtf8(a.titre));
        EXPECT_EQ(Cellule(a.cartouche, ColCart::Etat), QStringLiteral("1")) << "loaded";
    }
    EXPECT_EQ(Cellule(4, ColCart::Etat).toInt(), 0) << "a position the bank leaves empty";
    EXPECT_FALSE(Tuile(0).PictureBMPCartouche.Image.isNull()) << "the waveform drawn from its cache";

    // The window as it opens, kept as a picture (ZQ3_CAPTURE_MUR names where): each tile's background
    // says its state, and the waveforms are drawn.
    fenetre->resize(1280, 800);
    fenetre->show();
    QApplication::processEvents();
    const QImage image = fenetre->grab().toImage();
    const QString chemin = qEnvironmentVariableIsSet("ZQ3_CAPTURE_MUR")
                               ? qEnvironmentVariable("ZQ3_CAPTURE_MUR")
                               : racine.Racine() + "/Frm_Main_mur.png";
    ASSERT_TRUE(image.save(chemin, "PNG"));
    const auto fond = [&](int cartouche) {
        const ControleTuile& t = Tuile(cartouche).PictureCartouche;
        return image.pixelColor(TwipsVersPixels(t.Left + t.Width * 0.45f), TwipsVersPixels(t.Top) + 4);
    };
    const QColor charge = fond(1), vide = fond(4);
    EXPECT_GT(charge.green(), charge.red() + 40) << "a loaded cart's green";
    EXPECT_LT(std::abs(vide.red() - vide.green()) + std::abs(vide.green() - vide.blue()), 12)
        << "an empty grey";
    const ControleTuile& onde = Tuile(1).PictureBMPCartouche;
    const QPoint milieu(TwipsVersPixels(Tuile(1).PictureCartouche.Left + onde.Left + onde.Width / 2),
                        TwipsVersPixels(Tuile(1).PictureCartouche.Top + onde.Top + onde.Height / 2));
    EXPECT_EQ(image.pixelColor(milieu), QColor(0x40, 0x40, 0x40)) << "the tone's bars across the middle line";

    auto* sortie =
        dynamic_cast<audioengine::OfflineDevice*>(services->Moteur().openedDevice(HorsLigne).get());
    ASSERT_NE(sortie, nullptr);
    sortie->setRecording(true);
    // The click on the cart's play image: the demo station plays without arming first.
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    EXPECT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "on air";
    EXPECT_TRUE(Tuile(0).ImagePlayJaune.Visible) << "the lit play image";
    QApplication::processEvents();
    EXPECT_NE(fenetre->grab().toImage().pixelColor(
                  TwipsVersPixels(Tuile(0).PictureCartouche.Left + Tuile(0).PictureCartouche.Width * 0.45f),
                  TwipsVersPixels(Tuile(0).PictureCartouche.Top) + 4),
              fond(0))
        << "the on-air background";
    sortie->renderMs(300);
    float crete = 0;
    for (float v : sortie->recordedMix())
        crete = std::max(crete, std::abs(v));
    EXPECT_GT(crete, 0.05f) << "the cart's tone came out";
}

// The played part painted over a playing cart's picture follows its position, in the picture's own
// pixels: half of the sound played paints about half of the waveform (or of the intro view up to the
// intro point), not the whole picture in the first seconds.
TEST_F(MurStationTest, ThePlayedPartOfTheWaveformFollowsThePosition) {
    JoueursHorsLigne();
    ASSERT_TRUE(Charge());
    auto* sortie =
        dynamic_cast<audioengine::OfflineDevice*>(services->Moteur().openedDevice(HorsLigne).get());
    ASSERT_NE(sortie, nullptr);
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    ASSERT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "on air";
    const double duree = Cellule(0, ColCart::Duree).toDouble(),
                 intro = Cellule(0, ColCart::IntroPos).toDouble();
    ASSERT_GT(duree, 0);
    const QColor joue = CouleurQt(0x5B7976), introJouee = CouleurQt(0x425755);
    // The share of the shown picture's columns painted as played, read along its top row.
    const auto peinte = [&] {
        const TuileCartouche& t = Tuile(0);
        const bool dansIntro = t.PictureBMPCartoucheIntro.Visible;
        const QImage& image = dansIntro ? t.PictureBMPCartoucheIntro.Image : t.PictureBMPCartouche.Image;
        int colonnes = 0;
        for (int x = 0; x < image.width(); ++x)
            colonnes += image.pixelColor(x, 0) == (dansIntro ? introJouee : joue);
        return std::pair{dansIntro, image.width() ? double(colonnes) / image.width() : 0.0};
    };
    for (const double part : {0.3, 0.6}) {
        const int pas = static_cast<int>(duree * 0.3);
        sortie->renderMs(pas);
        horloge.advanceMs(pas);
        // The player's events (its playing status among them) reach the cart table as the event loop runs.
        QApplication::processEvents();
        TimerMain_Timer();
        const auto [dansIntro, fraction] = peinte();
        const double attendu = dansIntro ? duree * part / intro : part;
        EXPECT_NEAR(fraction, std::min(1.0, attendu), 0.12)
            << "at " << part * 100 << " % of the sound, "
            << (dansIntro ? "on the intro view" : "on the waveform");
    }
}

// The main timer's changes to the left column's model reach the widgets in the same tick: the clock
// follows the clock of the program, and a caption or a panel image changed by code shows at once.
TEST_F(ChargementStationTest, EachTickShowsTheLeftColumnsModel) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 900);
    fenetre->show();
    QApplication::processEvents();
    ::Setup().ListeComportement.DefinitSelectionne(9, true);
    ::Setup().ListeComportement.DefinitSelectionne(10, false);
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);

    const auto heure = [] { return Horloge_().Maintenant().toString(QStringLiteral("HH:mm:ss")); };
    TimerMain_Timer();
    EXPECT_EQ(c->LabelHorloge->text(), heure());
    EXPECT_TRUE(c->LabelHorloge->isVisible());
    const QString avant = c->LabelHorloge->text();
    Horloge_().Avance(1000);
    TimerMain_Timer();
    EXPECT_EQ(c->LabelHorloge->text(), heure());
    EXPECT_NE(c->LabelHorloge->text(), avant);

    // The clock switched off in the behaviour options: the next tick hides it.
    ::Setup().ListeComportement.DefinitSelectionne(9, false);
    TimerMain_Timer();
    EXPECT_FALSE(c->LabelHorloge->isVisible());

    // Any field of the model, not the clock alone.
    ColonneGauche().LabelMenu01[1].Caption = QStringLiteral("Classeurs");
    TimerMain_Timer();
    EXPECT_EQ(fenetre->LabelMenu01[1]->text(), QStringLiteral("Classeurs"));
}

// The start writes the cart's level again on its new stream even when the level box already holds it:
// the level reaches the stream, it is not taken for "no change".
TEST_F(MurStationTest, AStartedCartsLevelIsForcedOntoItsStream) {
    JoueursHorsLigne();
    ASSERT_TRUE(Charge());
    // The wall's level mailbox, as the state machine writes it.
    Voisin<MurMachine>().EcritLabelCartoucheLevel(1, QStringLiteral("-6"));
    ASSERT_EQ(Cellule(1, ColCart::Level), QStringLiteral("-6"));
    ListeLog().Vide();
    Voisin<MachineEtats>().ClickBtnPlayGris(1);
    ASSERT_EQ(Cellule(1, ColCart::Etat), QStringLiteral("3")) << "on air";
    const QStringList lignes = ListeLog().Items();
    EXPECT_TRUE(lignes.filter(QStringLiteral("Level <<no change>>")).isEmpty())
        << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.filter(QStringLiteral("Level change to -6 dB")).size(), 1)
        << lignes.join(u'\n').toStdString();
    EXPECT_FALSE(PvBForceLevelChange);
}

// Re-Init of a player pipe while a cart is armed on it: the engine starts afresh, the bank is loaded
// again on the wall, and the cart then starts and sounds on its pipe with nothing reported.
TEST_F(MurStationTest, AfterReInitOfAPlayerPipeAnArmedCartStartsAndSounds) {
    JoueursHorsLigne();
    ASSERT_TRUE(Charge());
    ASSERT_EQ(Machine::CartoucheArmer(1, 0, -1, true), -1);
    ASSERT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("2"));
    ListeIncidents().Vide();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    Voisin<AudioSetup>().CommandReInitPipeOut_Click(0);
    EXPECT_EQ(Cellule(0, ColCart::Morceau).trimmed(), QStringLiteral("00010001")) << "the bank loaded again";

    auto* sortie =
        dynamic_cast<audioengine::OfflineDevice*>(services->Moteur().openedDevice(HorsLigne).get());
    ASSERT_NE(sortie, nullptr);
    sortie->setRecording(true);
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    EXPECT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "on air";
    sortie->renderMs(300);
    float crete = 0;
    for (float v : sortie->recordedMix())
        crete = std::max(crete, std::abs(v));
    EXPECT_GT(crete, 0.05f) << "the cart's tone came out";
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join(u'\n').toStdString();
}

// A left click on a cart's id label ejects the cart.
TEST_F(MurStationTest, AClickOnACartsIdLabelEjectsIt) {
    ASSERT_TRUE(Charge());
    VueMur* vue = MurAffiche();
    ASSERT_NE(vue, nullptr);
    ASSERT_EQ(Cellule(1, ColCart::Morceau).trimmed(), QStringLiteral("00010002"));
    evenements_test::Clic(*vue, Point(1, &TuileCartouche::LabelIdCartouche));
    EXPECT_TRUE(Cellule(1, ColCart::Morceau).trimmed().isEmpty());
    EXPECT_EQ(Cellule(1, ColCart::Etat).toInt(), 0);
}

// The program's editors installed as at start: a click on a cart's "Edit" label opens the cue editor
// on that cart, with its sound, its length and the wall's caption; a second click closes it. The
// editor is kept as a picture (ZQ3_CAPTURE_EDITEUR_MUR names where).
TEST_F(MurStationTest, AClickOnACartsEditLabelOpensTheCueEditorOnThatCart) {
    InstalleEditeurs();
    ASSERT_TRUE(Charge());
    VueMur* vue = MurAffiche();
    ASSERT_NE(vue, nullptr);
    ASSERT_EQ(Cellule(8, ColCart::Morceau).trimmed(), QStringLiteral("JIN00001"));
    const QPointF edit = Point(8, &TuileCartouche::LabelStartCartouche);
    evenements_test::Clic(*vue, edit);
    QApplication::processEvents();
    FrmStart* editeur = FenetreEditeur();
    ASSERT_NE(editeur, nullptr);
    EXPECT_TRUE(FrmStartOuvert);
    EXPECT_TRUE(editeur->isVisible());
    EXPECT_EQ(editeur->windowTitle(),
              Tuile(8).LabelCartoucheArtiste.Caption + " - " + Tuile(8).LabelCartoucheTitre.Caption);
    EXPECT_EQ(Mur::FrmStart.LabelNocartouche, "8");
    EXPECT_EQ(Cellule(8, ColCart::Fade), "1");
    EXPECT_TRUE(editeur->Modele().FichierSon.endsWith(QStringLiteral("\\JIN00001.s48")))
        << editeur->Modele().FichierSon.toStdString() << ": the cart's card file, never converted";
    EXPECT_EQ(editeur->Modele().LongueurSon, Cellule(8, ColCart::Duree).toInt());
    EXPECT_GT(editeur->Modele().LongueurSon, 0);
    EXPECT_GT(editeur->Modele().NbEchantillons, 0) << "the jingle's levels";
    const QString chemin = qEnvironmentVariableIsSet("ZQ3_CAPTURE_EDITEUR_MUR")
                               ? qEnvironmentVariable("ZQ3_CAPTURE_EDITEUR_MUR")
                               : QDir::current().filePath(QStringLiteral("FrmStart_mur.png"));
    EXPECT_TRUE(editeur->grab().toImage().save(chemin, "PNG")) << chemin.toStdString();
    evenements_test::Clic(*vue, edit);
    QApplication::processEvents();
    EXPECT_EQ(FenetreEditeur(), nullptr);
    EXPECT_FALSE(FrmStartOuvert);
    EXPECT_EQ(Cellule(8, ColCart::Fade), "");
}

// A loaded cart whose sound file can no longer be reached when its face is drawn again: the operator
// is asked, and "Oui" removes the cart.
TEST_F(MurStationTest, AMissingSoundFilesQuestionAnsweredYesEjectsTheCart) {
    ASSERT_TRUE(Charge());
    ASSERT_EQ(Cellule(8, ColCart::Morceau).trimmed(), QStringLiteral("JIN00001"));
    ASSERT_TRUE(QFile::remove(racine.Natif(StationDemo::DossierNature(1) + QStringLiteral("JIN00001.s48"))));
    // Its local copy gone too: the cart has no sound left to play.
    const QString copie = Cellule(8, ColCart::FichierLocal).trimmed();
    if (!copie.isEmpty()) {
        ASSERT_TRUE(QFile::remove(racine.Natif(copie)));
    }
    ASSERT_NE(VoisinInstalle<MurCartouches>(), nullptr);
    Voisin<MurCartouches>().AfficherSpectreSpecifique(8, true);
    QStringList questions;
    for (const auto& q : Dialogues_().questions)
        questions << q.texte;
    EXPECT_EQ(questions.filter(QStringLiteral("Voulez-vous supprimer la cartouche ?")).size(), 1)
        << questions.join(u'\n').toStdString();
    EXPECT_TRUE(Cellule(8, ColCart::Morceau).trimmed().isEmpty());
    EXPECT_EQ(Cellule(8, ColCart::Etat).toInt(), 0);
}

// What a tile holds for the pointer shows on the drawn wall: each control's tool-tip where the pointer
// rests on it (the start mode's on the play image, the knob's own), the hand over the controls
// that take a click, the arrow over the waveform, which has no tip.
TEST_F(MurStationTest, AHoveredTileShowsItsControlsTipsAndTheHand) {
    VueMur* vue = MurAvecNiveaux();
    ASSERT_NE(vue, nullptr);
    EXPECT_TRUE(vue->hasMouseTracking()) << "the pointer's moves reach the wall with no button down";
    ASSERT_TRUE(Tuile(0).PictureLevelBtn.Visible);
    // "Ajuster le niveau", or the level once the cart's level has been applied ("0 dB").
    const QString niveau = Tuile(0).PictureLevelBtn.ToolTipText;
    EXPECT_FALSE(niveau.isEmpty());
    struct Cas {
        evenements_test::Membre controle;
        QString bulle;
        Qt::CursorShape pointeur;
    };
    // The waveform first: no tip has been shown yet.
    const Cas cas[] = {
        {&TuileCartouche::PictureBMPCartouche, QString(), Qt::ArrowCursor},
        {&TuileCartouche::ImagePlayGris, QStringLiteral("Jouer la cartouche (Ctrl + Click pour l'armer)"),
         Qt::PointingHandCursor},
        {&TuileCartouche::LabelIdCartouche, QStringLiteral("Ejecter la cartouche"), Qt::PointingHandCursor},
        {&TuileCartouche::LabelLinkCartouche, QStringLiteral("Enchaîner avec la prochaine cartouche armée"),
         Qt::PointingHandCursor},
        {&TuileCartouche::PictureLevelBtn, niveau, Qt::PointingHandCursor}};
    const auto survole = [&](const Cas& c) {
        const QPoint point = Point(0, c.controle).toPoint();
        SCOPED_TRACE(c.bulle.toStdString());
        QMouseEvent passage(QEvent::MouseMove, point, vue->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(vue, &passage);
        EXPECT_EQ(vue->cursor().shape(), c.pointeur);
        // The pointer rests there: the window system asks the wall for its tip.
        QHelpEvent aide(QEvent::ToolTip, point, vue->mapToGlobal(point));
        QCoreApplication::sendEvent(vue, &aide);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.bulle);
    };
    for (const Cas& c : cas)
        survole(c);
    // A level applied through the cart's level mailbox: the knob tells it.
    Voisin<MurMachine>().EcritLabelCartoucheLevel(0, QStringLiteral("-6"));
    survole({&TuileCartouche::PictureLevelBtn, QStringLiteral("-6 dB"), Qt::PointingHandCursor});
    QToolTip::hideText();
}

// A level dragged on a cart's knob stays where it was dragged when the wall is laid out again: the
// layout puts the knob at the level its mailbox holds, and the knob's tip says the same level.
TEST_F(MurStationTest, ADraggedLevelKeepsItsKnobPlaceWhenTheWallIsLaidOutAgain) {
    VueMur* vue = MurAvecNiveaux();
    ASSERT_NE(vue, nullptr);
    TuileCartouche& t = Tuile(0);
    ASSERT_TRUE(t.PictureLevelBtn.Visible);
    const float avant = t.PictureLevelBtn.Left;
    const QPointF depart = Point(0, &TuileCartouche::PictureLevelBtn);
    auto souris = [&](QEvent::Type type, QPointF point, Qt::MouseButtons boutons) {
        QMouseEvent e(type, point, vue->mapToGlobal(point), Qt::LeftButton, boutons, Qt::NoModifier);
        QCoreApplication::sendEvent(vue, &e);
    };
    souris(QEvent::MouseButtonPress, depart, Qt::LeftButton);
    souris(QEvent::MouseMove, depart - QPointF(60, 0), Qt::LeftButton);
    souris(QEvent::MouseButtonRelease, depart - QPointF(60, 0), Qt::NoButton);
    ASSERT_LT(t.PictureLevelBtn.Left, avant) << "the knob followed the mouse";
    const QString niveau = Cellule(0, ColCart::Level);
    ASSERT_LT(Val(niveau), 0);
    EXPECT_EQ(t.PictureLevelBtn.ToolTipText, niveau + QStringLiteral(" dB"));

    for (const QSize taille : {QSize(1200, 760), QSize(1280, 800)}) {
        fenetre->resize(taille);
        QApplication::processEvents();
        EXPECT_EQ(t.PictureLevelBtn.Left, float(LeveldB2Pos(0, float(Val(niveau)))))
            << "laid out at " << taille.width() << " x " << taille.height();
        EXPECT_EQ(Cellule(0, ColCart::Level), niveau);
    }
}

// The two search boxes of the combo row, laid one over the other, each tell where the pointer rests
// what they search: the titles of the catalogue, the artists of the list.
TEST_F(ChargementStationTest, TheSearchBoxesTellWhatTheySearch) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 800);
    fenetre->show();
    QApplication::processEvents();
    PanneauListes* listes = PanneauDesListes();
    ASSERT_NE(listes, nullptr);
    const struct {
        QLineEdit* boite;
        const char* bulle;
    } cas[] = {{listes->TextRechercheDansLaBase, "Recherche de titres dans la base"},
               {listes->TexteRechercheArtiste, "Recherche des artistes dans la liste"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.bulle);
        ASSERT_NE(c.boite, nullptr);
        c.boite->show();
        const QPoint point = c.boite->rect().center();
        QHelpEvent aide(QEvent::ToolTip, point, c.boite->mapToGlobal(point));
        QCoreApplication::sendEvent(c.boite, &aide);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromUtf8(c.bulle));
        QToolTip::hideText();
    }
}

// The web stream on pipe 0's player, from a small radio of the test's with two streams in the list.
class FluxWebStationTest : public MurStationTest {
protected:
    void SetUp() override {
        MurStationTest::SetUp();
        const QString mp3 = Mp3DeRadio(racine.Racine());
        ASSERT_FALSE(mp3.isEmpty());
        radio = std::make_unique<RadioTest>(racine.Racine(), mp3);
        ASSERT_GT(radio->Port(), 0);
        ASSERT_TRUE(EcritFluxWebDeRadio(*radio));
        JoueursHorsLigne();
    }
    void TearDown() override {
        fenetre.reset();
        radio.reset();
        MurStationTest::TearDown();
    }
    // Lets the radio's reader and the queued events run until the condition holds (a safety bound only).
    static bool Attend(const std::function<bool()>& condition) {
        QDeadlineTimer limite(30000);
        while (!condition() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    static bool Joue() {
        return DebutFluxWeb > 0 && Amp3dj1(PipeFluxWeb.Pipe)->GetStreamStatus(PipeFluxWeb.Stream) == 1;
    }
    std::unique_ptr<RadioTest> radio;
};

// The web volume saved at 25 is placed on its slider at the start and reaches the player at the first
// press of play, not before: the start sends no volume.
TEST_F(FluxWebStationTest, TheSavedWebVolumeReachesThePlayerAtPlayNotAtTheStart) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(QStringLiteral("_FluxWeb")), QStringLiteral("Flux"),
                            QStringLiteral("Level_0"), QStringLiteral("25")));
    ASSERT_TRUE(Charge());
    ASSERT_GE(PipeFluxWeb.Stream, 0);
    EXPECT_EQ(::Setup().SliderVolumeFluxWeb[0].Valeur(), 25);
    const auto volumes = [] { return LignesJournal().filter(QStringLiteral("Analog Level set to: ")); };
    EXPECT_EQ(volumes(), QStringList{}) << "no volume sent at the start";
    GestionBtnFluxWeb(0, 19);
    ASSERT_TRUE(Attend(Joue));
    EXPECT_EQ(volumes(), QStringList{QStringLiteral("Analog Level set to: 25")});
}

// A stream chosen in the main window's list while another plays: the playing one stops first, the
// chosen one plays, and the next start selects it.
TEST_F(FluxWebStationTest, AStreamChosenInTheMainWindowsListReplacesThePlayingOne) {
    ASSERT_TRUE(Charge());
    ASSERT_GE(PipeFluxWeb.Stream, 0) << "the reserved stream, set up at the column's first layout";
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    QComboBox* liste = c->ComboFluxWeb;
    ASSERT_EQ(liste->count(), 10);
    ASSERT_EQ(liste->currentIndex(), 0);
    Amp3dj* lecteur = Amp3dj1(PipeFluxWeb.Pipe);
    lecteur->SetJournalEnabled(true);
    GestionBtnFluxWeb(0, 19);
    ASSERT_TRUE(Attend(Joue)) << "the first stream plays";

    lecteur->ClearJournal();
    liste->setCurrentIndex(1);
    emit liste->activated(1);
    EXPECT_EQ(fenetre->ComboFluxWeb().ListIndex(), 1);
    QStringList appels;
    for (const QString& a : lecteur->Journal())
        if (a.startsWith(QStringLiteral("StopSound(")) || a.startsWith(QStringLiteral("LoadInternetStream(")))
            appels << a;
    ASSERT_EQ(appels.size(), 2) << appels.join(u' ').toStdString();
    EXPECT_TRUE(appels[0].startsWith(QStringLiteral("StopSound("))) << "the playing stream stopped first";
    EXPECT_TRUE(appels[1].contains(radio->Adresse(QStringLiteral("radio2.mp3")))) << "then the chosen one";
    ASSERT_TRUE(Attend(Joue)) << "the chosen stream plays";
    EXPECT_EQ(LectureIni(NomFichierSettings(QStringLiteral("_FluxWeb")), QStringLiteral("Flux"),
                         QStringLiteral("Idx_0"), QStringLiteral("?")),
              QStringLiteral("1"));

    // The next start selects it.
    GestionBtnFluxWeb(0, 23);
    Relance();
    ASSERT_TRUE(Charge());
    EXPECT_EQ(fenetre->ComboFluxWeb().ListIndex(), 1);
    ASSERT_NE(ControlesColonne(), nullptr);
    EXPECT_EQ(ControlesColonne()->ComboFluxWeb->currentIndex(), 1);
}

// A station whose recorder records through the recorder control ("[In] Nature=1"): the start-up lists
// the input devices, and the record code starts a recording on the machine's input.
TEST_F(ChargementStationTest, TheRecorderInputIsSetUpAtStartAndTheRecordCodeRecords) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("In"), QStringLiteral("Nature"),
                            QStringLiteral("1")));
    ASSERT_TRUE(Charge());
    EXPECT_GT(::Setup().ComboPeripheriqueIn.NbItems(), 0) << "the input devices listed";
    ASSERT_EQ(TypeEntreeRecorder[0], 1);
    // The recording's file name is the recorder's to give; here a file of the test's.
    const QString fichier = QStringLiteral("C:\\Velmora\\Enregistrement.wav");
    CrochetsMur().DetermineNomDuFichierAEnregistrer = [&](int16_t, QString& nom) {
        nom = fichier;
        return true;
    };
    ASSERT_NE(VoisinInstalle<MurCartouches>(), nullptr);
    Voisin<MurCartouches>().GestionBtn(0, 11);
    EXPECT_TRUE(PCXPipeIn[0].RecordEnCours) << "recording";
    EXPECT_TRUE(ColonneGauche().ImageRecordJaune.Visible) << "the lit record image";
    CrochetsMur().DetermineNomDuFichierAEnregistrer = nullptr;
}

} // namespace
