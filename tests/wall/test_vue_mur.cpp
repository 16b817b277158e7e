// The wall on screen: a laid-out wall with carts in every state, painted offscreen at a fixed size,
// checked at probe points of each tile; the picture is saved for a person to look at.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/systeme_info.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"
#include "wall/installation_mur.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <memory>

namespace {

// Back colour of the waveform by state, as the state handler sets it.
constexpr uint32_t FondsOnde[] = {0x000001, 0x3AB195, 0x306ABA, 0xBB9F31, 0x56A3AC};

QByteArray Trames(int n) {
    QByteArray son;
    for (int i = 0; i < n; ++i) {
        QByteArray trame(768, '\0');
        // Levels from 10 to 39: the bars never reach the picture's edges.
        const auto niveau = static_cast<uint16_t>(65535 * (10 + (i * 7) % 30) / 100);
        trame[763] = trame[766] = static_cast<char>(niveau >> 8);
        trame[764] = trame[767] = static_cast<char>(niveau & 0xFF);
        son += trame;
    }
    return son;
}

class VueMur_ : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        InstalleMur();
        VersionWindows = 10;
        NbTranches = 2;
        NbCartouchesParTranche = 3;
        ::Setup().ComboTaillePoliceID.DefinitListIndex(5);
        FenetrePrincipaleMur& f = FenetreMur();
        // Tiles of 6750 x 2355 twips from 4020 on: every tile starts on a whole pixel.
        f.Width = 17980;
        f.Height = 7495;
        f.LargeurMenu = 3990;
        f.MargeCadreFenetre = 550;
        racine.EcritFichier("C:\\Sons\\00012345.s48", Trames(400));
        // The start-up hides the frames past the wall's size.
        for (int i = NbTranches * NbCartouchesParTranche; i < NbTuiles; ++i)
            Tuile(i).PictureCartouche.Visible = false;
    }
    void TearDown() override {
        DesinstalleMur();
        TestAvecRacine::TearDown();
    }
    // Cart i in a state, as the state handler leaves its tile.
    static void Etat(int i, int etat) {
        TuileCartouche& t = Tuile(i);
        t.ImageCartouche.Picture = static_cast<int16_t>(etat + 1);
        t.PictureBMPCartouche.BackColor = FondsOnde[etat];
        t.LabelIdCartouche.Enabled = etat != 0;
        t.ImagePlayGris.Visible = etat != 3 && etat != 0;
        t.ImagePlayJaune.Visible = etat == 3;
        for (ControleTuile* o :
             {&t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche,
              &t.LabelIntroCartouche, &t.LabelSoloCartouche, &t.LabelLinkCartouche, &t.LabelCartoucheChrono})
            o->Visible = etat != 0;
        t.LabelLoopCartouche.Visible = t.LabelHookCartouche.Visible = false;
        if (etat == 0) {
            t.LabelCartoucheTitre.Caption.clear();
            t.LabelCartoucheArtiste.Caption.clear();
            t.LabelCartoucheChrono.Caption = "0:00";
            return;
        }
        const int ligne = i + 1;
        Tableur().DefinitTextMatrix(ligne, ColCart::Etat, QString::number(etat));
        Tableur().DefinitTextMatrix(ligne, ColCart::Fichier, "C:\\Sons\\00012345.s48");
        Tableur().DefinitTextMatrix(ligne, ColCart::Duree, "9600");
        Tableur().DefinitTextMatrix(ligne, ColCart::StartPos, "500");
        Tableur().DefinitTextMatrix(ligne, ColCart::IntroPos, "2000");
        Tableur().DefinitTextMatrix(ligne, ColCart::EndPos, "8000");
        Tableur().DefinitTextMatrix(ligne, ColCart::FadeOut, "1000");
        Tableur().DefinitTextMatrix(ligne, ColCart::StartNext, "8500");
        t.LabelCartoucheTitre.Caption = "Titre de la cartouche";
        t.LabelCartoucheArtiste.Caption = "Artiste";
        t.LabelCartoucheChrono.Caption = "0:08";
    }
    static QImage Peins(VueMur& vue) {
        vue.resize(static_cast<int>(FenetreMur().Width / 15), static_cast<int>(FenetreMur().Height / 15));
        vue.DefinitOrigine(0, 0);
        return vue.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A point of a tile, in the tile's twips.
    static QPoint Sonde(int i, float x, float y) {
        const ControleTuile& c = Tuile(i).PictureCartouche;
        return {static_cast<int>((c.Left + x) / 15), static_cast<int>((c.Top + y) / 15)};
    }
};

TEST_F(VueMur_, EveryStateShowsItsLookAtTheProbePoints) {
    // A1 empty, A2 loaded, A3 armed, B1 on air, B2 played with the focus mark, B3 loaded.
    const int etats[] = {0, 1, 2, 3, 4, 1};
    const int carts[] = {0, 1, 2, 8, 9, 10};
    for (int k = 0; k < 6; ++k)
        Etat(carts[k], etats[k]);
    Tuile(9).ShapeProgressBarre.BorderColor = 0x0000FF;
    NiveauxVisibles = true;
    Mur::AfficherMur();
    Mur::AfficherNiveaux();
    Mur::AfficherNiveauxCartouche(10, 1);
    NiveauxVisibles = false;
    Mur::AfficherNiveauxCartouche(10, 1);

    VueMur vue;
    const QImage image = Peins(vue);
    image.save(QDir::current().filePath("mur_etats.png"));

    const ControleTuile& onde = Tuile(1).PictureBMPCartouche;
    const float milieu = onde.Top + onde.Height / 2;
    const float bordOnde = onde.Top + 2 * 15; // two pixels under the waveform's top: background
    for (int k = 1; k < 6; ++k) {
        const int i = carts[k];
        const uint32_t fond = FondsOnde[etats[k]];
        // Waveform back colour near the top edge, bars on the middle line.
        EXPECT_EQ(image.pixel(Sonde(i, onde.Left + 1500, bordOnde)), CouleurQt(fond).rgb()) << i;
        const QRgb barre = image.pixel(Sonde(i, onde.Left + 600, milieu));
        EXPECT_NE(barre, CouleurQt(fond).rgb()) << i;
        // The outline: red on the focused cart, grey elsewhere.
        const ControleTuile& contour = Tuile(i).ShapeProgressBarre;
        EXPECT_EQ(image.pixel(Sonde(i, contour.Left + 1, contour.Top + contour.Height / 2)),
                  CouleurQt(i == 9 ? 0x0000FF : 0x808080).rgb())
            << i;
    }
    // The intro marker (green) and the start-next marker (pink) are drawn over the waveform.
    const QPoint coinOnde = Sonde(1, std::round(onde.Left / 15) * 15, bordOnde);
    EXPECT_EQ(image.pixel(coinOnde + QPoint(static_cast<int>(Tuile(1).LineIntroBMP.X1), 0)), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(coinOnde + QPoint(static_cast<int>(Tuile(1).LineStartNextBMP.X1), 0)),
              qRgb(255, 128, 255));
    // An armed cart's bars are not its background.
    EXPECT_NE(image.pixel(Sonde(2, onde.Left + 600, milieu)), CouleurQt(FondsOnde[2]).rgb());
    // The empty cart shows no waveform: its background picture is there instead.
    EXPECT_NE(image.pixel(Sonde(0, onde.Left + 1500, bordOnde)), CouleurQt(FondsOnde[1]).rgb());
    EXPECT_FALSE(Tuile(0).PictureBMPCartouche.Visible);
    // Faders: shown on the loaded carts while levels are shown, black track; B3 was switched off.
    const ControleTuile& piste = Tuile(1).PictureLevelFond;
    EXPECT_EQ(image.pixel(Sonde(1, piste.Left + 300, piste.Top + 30)), qRgb(0, 0, 0));
    EXPECT_FALSE(Tuile(10).PictureLevelFond.Visible);
    EXPECT_FALSE(Tuile(0).PictureLevelFond.Visible);
    // The playing cart's lit play image, the idle one elsewhere.
    const ControleTuile& play = Tuile(8).ImagePlayJaune;
    EXPECT_EQ(image.pixel(Sonde(8, play.Left + 200, play.Top + 250)), qRgb(0xF0, 0xD0, 0x20));
    EXPECT_EQ(image.pixel(Sonde(1, play.Left + 200, play.Top + 250)), qRgb(0x90, 0x90, 0x90));
}

// Pixels of exactly one colour in a picture, and the lowest row that holds one (-1 when none).
std::pair<int, int> Encre(const QImage& image, QRgb couleur) {
    int n = 0, bas = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == couleur) ++n, bas = y;
    return {n, bas};
}

// A title with descenders on the tiles of a wall of eight carts a column, the level faders shown: the
// title shows whole, its descenders above the fader and the waveform, as it shows drawn on its own.
TEST_F(VueMur_, ATitlesDescendersShowWholeAboveTheFaderAndTheWaveform) {
    NbCartouchesParTranche = 8;
    FenetreMur().Height = 15000;
    for (int i = 0; i < 16; ++i)
        Tuile(i).PictureCartouche.Visible = true;
    Etat(1, 1);
    TuileCartouche& t = Tuile(1);
    t.LabelCartoucheTitre.Caption = QStringLiteral("Jingle gypsy");
    const uint32_t couleur = 0x30C0E0; // no other part of a tile has it
    t.LabelCartoucheTitre.ForeColor = couleur;
    NiveauxVisibles = true;
    Mur::AfficherMur();
    Mur::AfficherNiveaux();
    ASSERT_TRUE(t.PictureLevelFond.Visible);
    const QRectF boite = BoiteTitre(t);

    VueMur vue;
    const QImage mur = Peins(vue);
    const QRect place((t.PictureCartouche.Left) / 15, t.PictureCartouche.Top / 15,
                      t.PictureCartouche.Width / 15, t.PictureCartouche.Height / 15);
    const QImage tuile = mur.copy(place);
    // The same title drawn alone, nothing cut, nothing over it.
    QImage seul(tuile.size(), QImage::Format_RGB32);
    seul.fill(Qt::black);
    {
        QPainter p(&seul);
        const ControleTuile& l = t.LabelCartoucheTitre;
        p.setFont(PoliceQt(l.FontName, l.FontSize));
        p.setPen(CouleurQt(couleur));
        p.drawText(QRectF(boite.topLeft(), QSizeF(boite.width(), 1000)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.Caption);
    }
    const auto [attendus, basAttendu] = Encre(seul, CouleurQt(couleur).rgb());
    const auto [montres, basMontre] = Encre(tuile, CouleurQt(couleur).rgb());
    ASSERT_GT(attendus, 0);
    EXPECT_EQ(montres, attendus) << "every pixel of the title shows";
    EXPECT_EQ(basMontre, basAttendu) << "down to its descenders";
    EXPECT_LT(basAttendu, t.PictureLevelBtn.Top / 15) << "above the fader's knob";
    EXPECT_LT(basAttendu, t.PictureBMPCartouche.Top / 15);
}

// The level knob is drawn where the mouse finds it, in front of the waveform's edge it reaches: a press
// on the top row of its face moves it along the track and never drags the cart.
TEST_F(VueMur_, TheLevelKnobIsDrawnWhereItIsPressed) {
    Etat(1, 1);
    NiveauxVisibles = true;
    Mur::AfficherMur();
    Mur::AfficherNiveaux();
    TuileCartouche& t = Tuile(1);
    ASSERT_TRUE(t.PictureLevelBtn.Visible);
    VueMur vue;
    const QImage mur = Peins(vue);
    const QPoint coin = Sonde(1, t.PictureLevelBtn.Left, t.PictureLevelBtn.Top);
    // The knob's face down one column clear of its middle line, inside its frame.
    const int x = coin.x() + 3;
    QList<int> rangs;
    for (int y = coin.y() - 10; y < coin.y() + 20; ++y)
        if (mur.pixelColor(x, y) == QColor(0xD0, 0xD0, 0xD0)) rangs << y;
    ASSERT_FALSE(rangs.isEmpty());
    EXPECT_EQ(rangs.first(), coin.y() + 1) << "its face starts under its frame's top line, at its place";
    EXPECT_EQ(rangs.last(), coin.y() + 6) << "and ends above its bottom line, 8 pixels tall";
    int glisses = 0;
    Mur::ExecuteGlisser = [&](QDrag&) { ++glisses; };
    const float avant = t.PictureLevelBtn.Left;
    const QPointF haut(x, rangs.first());
    auto souris = [&](QEvent::Type type, QPointF point, Qt::MouseButtons boutons) {
        QMouseEvent e(type, point, vue.mapToGlobal(point), Qt::LeftButton, boutons, Qt::NoModifier);
        QCoreApplication::sendEvent(&vue, &e);
    };
    souris(QEvent::MouseButtonPress, haut, Qt::LeftButton);
    souris(QEvent::MouseMove, haut + QPointF(40, 0), Qt::LeftButton);
    souris(QEvent::MouseButtonRelease, haut + QPointF(40, 0), Qt::NoButton);
    Mur::ExecuteGlisser = nullptr;
    EXPECT_EQ(glisses, 0) << "no cart dragged";
    EXPECT_GT(t.PictureLevelBtn.Left, avant) << "the knob followed the mouse";
}

// The armed order's number reads whole in its bold 15.75 points, one digit or two: never "1…".
TEST_F(VueMur_, TheArmedOrderNumberIsDrawnWhole) {
    Etat(2, 2);
    Mur::AfficherMur();
    TuileCartouche& t = Tuile(2);
    t.LabelNoCartoucheArmee.Visible = true;
    for (const char* numero : {"1", "2", "12"}) {
        t.LabelNoCartoucheArmee.Caption = QString::fromLatin1(numero);
        const std::vector<TexteTuile> textes = TextesTuile(t);
        const auto armee = std::find_if(textes.begin(), textes.end(),
                                        [](const TexteTuile& x) { return x.nom == u"NoArmee"; });
        ASSERT_NE(armee, textes.end()) << numero;
        EXPECT_EQ(armee->texte, QString::fromLatin1(numero));
        EXPECT_EQ(armee->police, PoliceQt(QStringLiteral("Arial"), 15.75f, true)) << "its own font";
        const QFontMetricsF fm(armee->police);
        EXPECT_GE(armee->place.height() + 0.01, fm.height()) << numero << ": its line drawn whole";
    }
}

TEST_F(VueMur_, TheInstalledHooksReachTheWall) {
    ::Setup().CheckCouleurParNature.DefinitValeur(1);
    ::Setup().TexteCouleur[32].DefinitCouleur(0x123456);
    EXPECT_EQ(Voisin<MurCartouches>().CouleurArtisteTitre("JIN00001", 0), 0x123456u);
    Tableur().DefinitTextMatrix(4, ColCart::Duree, "65000");
    Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(3);
    EXPECT_EQ(Tuile(3).LabelCartoucheChrono.Caption, "1:05");
    Voisin<MurCartouches>().AfficheMarquesCartouche(3, true, false);
    EXPECT_TRUE(Tuile(3).LabelLoopCartouche.Visible);
    EXPECT_FALSE(Tuile(3).LabelHookCartouche.Visible);
    Voisin<MurCartouches>().MarqueNoteCartouche(3, MarqueNote{true, "note", true, false, 0x5C5CCD});
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.ForeColor, 0x5C5CCDu);
    EXPECT_TRUE(Tuile(3).LabelCartoucheTitre.FontItalic);
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.MousePointer, 99);
    Voisin<MurCartouches>().AfficheFaceCartouche(3, TextesFace{"Titre", "Artiste", "3:00", 0x112233});
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.Caption, "Titre");
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.ForeColor, 0x112233u);
    EXPECT_FALSE(Tuile(3).LabelCartoucheTitre.FontItalic);
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.MousePointer, 0);
    EXPECT_EQ(Tuile(3).LabelCartoucheChrono.Caption, "3:00");
    Mur::AfficherMurColonneCartouches(4030);
    Voisin<MurCartouches>().AfficheNiveauCartouche(3, -60, "-60");
    EXPECT_EQ(Tuile(3).PictureLevelBtn.Left, Tuile(3).PictureLevelFond.Left);
    EXPECT_EQ(Tuile(3).LabelCartoucheLevel.Caption, "-60");
    ::Setup().TexteCouleur[21].DefinitCouleur(0x00FFFF);
    Voisin<MurCartouches>().CouleurLabelSolo(3, 21);
    EXPECT_EQ(Tuile(3).LabelSoloCartouche.ForeColor, 0x00FFFFu);
    Tuile(3).PictureBMPCartouche.Visible = true;
    Voisin<MurCartouches>().AfficherSpectreSpecifique(3, false);
    EXPECT_FALSE(Tuile(3).PictureBMPCartouche.Visible);
    Voisin<MurCartouches>().AffichePointeurs(3);
    EXPECT_TRUE(Tuile(3).LineIntroBMP.Y2 >= 0);
}

} // namespace

// What the window shows: the view's backing store, painted only where the view was told of a change.
class VueMurAffichee : public VueMur_ {
protected:
    void SetUp() override {
        VueMur_::SetUp();
        // Made after the reset of the wall's hooks: the view binds the change signal.
        vue = std::make_unique<VueMur>();
    }
    void TearDown() override {
        vue.reset();
        VueMur_::TearDown();
    }
    QImage Ecran() {
        QApplication::processEvents();
        return vue->screen()->grabWindow(vue->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    std::unique_ptr<VueMur> vue;
};

TEST_F(VueMurAffichee, AChangedTileIsPaintedAgainAndAMovedOneLeavesNothingBehind) {
    Etat(1, 1);
    Etat(2, 1);
    Mur::AfficherMur();
    vue->resize(static_cast<int>(FenetreMur().Width / 15), static_cast<int>(FenetreMur().Height / 15));
    vue->DefinitOrigine(0, 0);
    vue->show();
    for (int k = 0; k < 100 && !vue->windowHandle()->isExposed(); ++k)
        QApplication::processEvents();
    ASSERT_TRUE(vue->windowHandle()->isExposed());
    const ControleTuile& play = Tuile(1).ImagePlayJaune;
    const auto pointPlay = [&](int i) { return Sonde(i, play.Left + 200, play.Top + 250); };
    EXPECT_EQ(Ecran().pixel(pointPlay(1)), qRgb(0x90, 0x90, 0x90));

    // On air: only this tile is told, and it shows its lit play image; its neighbour is untouched.
    Etat(1, 3);
    SignaleTuileModifiee(1);
    QImage image = Ecran();
    EXPECT_EQ(image.pixel(pointPlay(1)), qRgb(0xF0, 0xD0, 0x20));
    EXPECT_EQ(image.pixel(pointPlay(2)), qRgb(0x90, 0x90, 0x90));

    // Moved out of the view: its old place is painted black, not left showing the old picture.
    const QPoint ancien = pointPlay(1);
    Tuile(1).PictureCartouche.Left += 20000;
    SignaleTuileModifiee(1);
    EXPECT_EQ(Ecran().pixel(ancien), qRgb(0, 0, 0));

    // The recorder panel (-1) and unknown indexes repaint the whole view.
    Tuile(2).ImagePlayGris.Visible = false;
    SignaleTuileModifiee(-1);
    EXPECT_NE(Ecran().pixel(pointPlay(2)), qRgb(0x90, 0x90, 0x90));
}
