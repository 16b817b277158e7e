// Editing on the window with synthesised mouse and key events: each handle's limits, slow drags that
// add up, the envelope rules, the loop and hook nudges, the keys, a saved value, the right-button
// menu; the "Edit" label of the demo wall opening the editor, and a picture of it for a person.

#include "audio/tables_players.h"
#include "carts/boite_code_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "editors/controles_editeur.h"
#include "editors/dessin_editeur.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "fixture_editeur.h"
#include "foundation/clavier.h"
#include "main_window/pointeur_factice.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/labels_options.h"
#include "wall/tuile_cartouche.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Opens a cart with chosen cues and sends events straight to the waveform view or the focused
// control, so a test can read the model right after each one. A pointer double stands in for the
// real mouse and records the zone it is confined to.
class Edition : public EditeurTest {
protected:
    void SetUp() override {
        EditeurTest::SetUp();
        pointeur.Installe();
    }
    // A cart of length l with its cue cells, opened in the editor.
    FrmStart& Ouvre(int32_t l, std::initializer_list<std::pair<int, int32_t>> cues = {}) {
        // The file holds one second whatever l is; the editor takes its length from the cart's
        // cell, which lets a test choose the ms-to-pixel ratio freely.
        Cartouche(0, SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 1.0)), l);
        // Cues have to be in the table before the opening, since that is when the editor loads
        // them.
        for (const auto& [col, v] : cues)
            Cellule(0, col, QString::number(v));
        return EditeurTest::Ouvre(0);
    }
    void Souris(FrmStart& f, QEvent::Type type, QPointF p, Qt::MouseButton bouton = Qt::LeftButton) {
        // Qt reports a release with the button no longer held, and a move with no changing button
        // but with the held one. Moves sent here therefore look like drags even without a press
        // before them.
        const Qt::MouseButtons tenus =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(bouton);
        QMouseEvent e(type, p, f.Vue()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : bouton,
                      tenus, Qt::NoModifier);
        QCoreApplication::sendEvent(f.Vue(), &e);
    }
    // Presses on the handle's centre, moves to x, releases there.
    void Glisse(FrmStart& f, int poignee, std::initializer_list<double> xs) {
        // A copy, because the rectangle in the model moves with the handle during the drag while
        // the pointer's row must stay the same.
        const RectanglePoignee r = f.Modele().RectanglesPoignees[size_t(poignee)];
        // Three pixels from the left and top of the box is its centre; the tests add the same 3 to
        // a box's left side to get back the handle's x.
        const QPointF centre(r.Gauche + 3, r.Haut + 3);
        Souris(f, QEvent::MouseButtonPress, centre);
        double x = centre.x();
        for (double v : xs) {
            x = v;
            Souris(f, QEvent::MouseMove, QPointF(x, centre.y()));
        }
        Souris(f, QEvent::MouseButtonRelease, QPointF(x, centre.y()));
    }
    // Sends a key to the window's focused control, as the window system would.
    static bool Touche(FrmStart& f, int cle, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* cible = f.focusWidget() ? f.focusWidget() : &f;
        QKeyEvent e(QEvent::KeyPress, cle, mod);
        // The key counts as taken when its event stays accepted or when sendEvent returns false,
        // so a caller can tell a stopped key from one left to go on.
        const bool pris = !QCoreApplication::sendEvent(cible, &e) || e.isAccepted();
        QKeyEvent r(QEvent::KeyRelease, cle, mod);
        QCoreApplication::sendEvent(cible, &r);
        return pris;
    }
    PointeurFactice pointeur;
};

// 840 pixels for 84000 ms: 100 ms a pixel.
const std::initializer_list<std::pair<int, int32_t>> Cues = {
    {ColCart::StartPos, 10000},  {ColCart::FadeIn, 5000},   {ColCart::IntroPos, 20000},
    {ColCart::EndPos, 60000},    {ColCart::FadeOut, 10000}, {ColCart::StartNext, 65000},
    {ColCart::LoopStart, 25000}, {ColCart::LoopEnd, 35000}, {ColCart::HookStart, 40000},
    {ColCart::HookEnd, 50000}};

TEST_F(Edition, EachHandleStopsAtItsNeighboursWhateverThePointerDoes) {
    // At 100 ms a pixel the loop start, handle 8, may go from the start position at 100 to 343,
    // seven pixels before the loop end at 350. The loop end, handle 9, goes from 256, six after
    // the loop start at 250, to the fade-out start around 600.
    const struct {
        int poignee;
        int32_t gauche, droite; // where the handle's x stops, pixels
    } cas[] = {{0, 101, 701}, {1, 159, 701}, {2, 159, 840}, {4, 0, 593},    {5, 100, 593},
               {7, 101, 701}, {8, 100, 343}, {9, 256, 601}, {10, 100, 493}, {11, 406, 601}};
    for (const auto& c : cas) {
        for (const bool versLaGauche : {true, false}) {
            // The cart is loaded again for both directions, so a drag starts from the original
            // cues and not from where the previous one ended.
            FrmStart& f = Ouvre(84000, Cues);
            // Both targets lie far outside the 840 pixels, so what stops the handle is its limit
            // and not the end of the movement.
            Glisse(f, c.poignee, {versLaGauche ? -2000.0 : 3000.0});
            const int32_t x = f.Modele().RectanglesPoignees[size_t(c.poignee)].Gauche + 3;
            // One pixel of tolerance, since the limits and the millisecond values are rounded
            // separately.
            EXPECT_NEAR(x, versLaGauche ? c.gauche : c.droite, 1)
                << c.poignee << (versLaGauche ? " left" : " right");
            EXPECT_FALSE(pointeur.zone.has_value()) << "freed at the release";
            EXPECT_EQ(f.Modele().PoigneeSelectionnee, -1);
            EXPECT_FALSE(f.Modele().GlisserEnCours);
        }
    }
}

TEST_F(Edition, APressOnAHandleConfinesThePointerToItsRowAndLimits) {
    FrmStart& f = Ouvre(84000, Cues);
    const RectanglePoignee r = f.Modele().RectanglesPoignees[8];
    Souris(f, QEvent::MouseButtonPress, QPointF(r.Gauche + 5, r.Haut + 3)); // 2 px right of the centre
    ASSERT_TRUE(pointeur.zone.has_value());
    const QPoint o = f.Vue()->mapToGlobal(QPoint(0, 0));
    // The zone is one row high and runs between the handle's limits, 100 and 343, in screen
    // coordinates. Both ends are shifted by the 2 pixels between the press and the centre, so the
    // handle keeps its distance from the pointer and does not jump.
    EXPECT_EQ(*pointeur.zone, QRect(QPoint(o.x() + 100 + 2, o.y() + r.Haut + 3),
                                    QPoint(o.x() + 343 + 2, o.y() + r.Haut + 3)));
    Souris(f, QEvent::MouseButtonRelease, QPointF(r.Gauche + 5, r.Haut + 3));
    // Beside every handle: the whole waveform, and nothing moves.
    const PointsEditeur avant = f.Modele().PtxEdites;
    Souris(f, QEvent::MouseButtonPress, QPointF(800, 70));
    EXPECT_EQ(*pointeur.zone, QRect(o, o + QPoint(840, 144)));
    Souris(f, QEvent::MouseMove, QPointF(300, 70));
    Souris(f, QEvent::MouseButtonRelease, QPointF(300, 70));
    EXPECT_EQ(f.Modele().PtxEdites, avant);
    // The last click is where the button went down, 800, and not the 300 it was moved to.
    EXPECT_EQ(f.Modele().XDernierClic, 800.0f);
}

TEST_F(Edition, SlowMovesAddUpToWholeSteps) {
    // 840 pixels for 300 ms: a pixel is 0.36 ms, rounded to 0.
    FrmStart& f = Ouvre(300, {{ColCart::IntroPos, 100}, {ColCart::StartPos, 0}});
    // The first pixel is worth 0.36 ms and rounds to no step, so it must stay counted until the
    // second brings the total to 0.71 ms, which rounds to 1. Dropping it would keep a slow drag
    // from ever moving the value.
    const RectanglePoignee r = f.Modele().RectanglesPoignees[7];
    const QPointF centre(r.Gauche + 3, r.Haut + 3);
    Souris(f, QEvent::MouseButtonPress, centre);
    Souris(f, QEvent::MouseMove, centre + QPointF(1, 0));
    EXPECT_EQ(f.Modele().PtxEdites.Intro, 100);
    Souris(f, QEvent::MouseMove, centre + QPointF(2, 0));
    EXPECT_EQ(f.Modele().PtxEdites.Intro, 101) << "two pixels make one ms";
    Souris(f, QEvent::MouseMove, centre + QPointF(2.4, 0));
    EXPECT_EQ(f.Modele().PtxEdites.Intro, 101) << "less than half a pixel is no step";
    Souris(f, QEvent::MouseButtonRelease, centre + QPointF(2.4, 0));
}

TEST_F(Edition, DraggedValuesStayInsideTheSoundAndTheEnvelopeFollows) {
    FrmStart& f = Ouvre(84000, Cues);
    // The start dragged past the fade-in end carries it.
    Glisse(f, 4, {300});
    EXPECT_EQ(f.Modele().PtxEdites.StartPos, 30000);
    // The fade-in cell is a duration, so its end stood at 10000 + 5000 = 15000, behind the new
    // start at 30000.
    EXPECT_EQ(f.Modele().PtxEdites.FinFadeIn, 30000);
    // The fade-out end dragged before the fade-out start pulls it back.
    Glisse(f, 2, {450});
    // Pixel 450 is 45000 ms, before the fade-out start at 60000, so both points end there and the
    // fade has no length left.
    EXPECT_EQ(f.Modele().PtxEdites.FinFadeOut, 45000);
    EXPECT_EQ(f.Modele().PtxEdites.EndPos, 45000);
    // To the right edge: no further than the length less 24 ms.
    Glisse(f, 2, {840});
    EXPECT_EQ(f.Modele().PtxEdites.FinFadeOut, 84000 - 24);
    // The drawing follows: erased, the overlay leaves the bare waveform.
    QImage image = f.PictureBMPTravail().Image;
    // The overlay is drawn by exclusive-or, so drawing it again on a copy takes it away. If a drag
    // had left stray pixels, or the model no longer matched the picture, the result would differ
    // from the bare waveform of a fresh load.
    ModeleEditeur copie = f.Modele();
    PtxDessineSuperposition(copie, image, 0);
    FrmStart& g = Ouvre(84000, {});
    QImage nue = g.PictureBMPTravail().Image;
    ModeleEditeur autre = g.Modele();
    PtxDessineSuperposition(autre, nue, 0);
    EXPECT_EQ(image, nue);
}

TEST_F(Edition, TheKeysNudgeAHeldLoopOrHookPointWithinItsPartnerAndTheSound) {
    // The loop start is 48 ms before the loop end, two steps of 24 ms, and the hook start is 30 ms
    // from the sound's start, so a few keys reach both limits.
    FrmStart& f = Ouvre(84000, {{ColCart::LoopStart, 34952},
                                {ColCart::LoopEnd, 35000},
                                {ColCart::HookStart, 30},
                                {ColCart::HookEnd, 50000},
                                {ColCart::EndPos, 60000}});
    const RectanglePoignee r = f.Modele().RectanglesPoignees[8];
    Souris(f, QEvent::MouseButtonPress, QPointF(r.Gauche + 3, r.Haut + 3));
    // The handler takes the code by reference and could change it, so it needs a variable, set
    // again before the next call. Codes 39 and 107 move the held point later, 37 moves it earlier.
    int16_t code = 39;
    f.Form_KeyDown(code, 0);
    EXPECT_EQ(f.Modele().PtxEdites.DebutLoop, 34976);
    code = 107;
    f.Form_KeyDown(code, 0);
    EXPECT_EQ(f.Modele().PtxEdites.DebutLoop, 35000) << "stops at the loop end";
    EXPECT_EQ(code, 107) << "the key goes on";
    EXPECT_EQ(f.Modele().LineLoopStart.X, 350);
    Souris(f, QEvent::MouseButtonRelease, QPointF(r.Gauche + 3, r.Haut + 3));
    const RectanglePoignee h = f.Modele().RectanglesPoignees[10];
    Souris(f, QEvent::MouseButtonPress, QPointF(h.Gauche + 3, h.Haut + 3));
    // From 30 the first key gives 6, the second would give -18 and stops at 0, and the third
    // leaves it there.
    for (int i = 0; i < 3; ++i) {
        code = 37;
        f.Form_KeyDown(code, 0);
    }
    EXPECT_EQ(f.Modele().PtxEdites.DebutHook, 0) << "not below the sound's start";
    Souris(f, QEvent::MouseButtonRelease, QPointF(h.Gauche + 3, h.Haut + 3));
    // With no handle held the keys change nothing.
    const PointsEditeur avant = f.Modele().PtxEdites;
    for (int16_t k : {37, 39, 107, 109}) {
        code = k;
        f.Form_KeyDown(code, 0);
        EXPECT_EQ(code, k);
    }
    EXPECT_EQ(f.Modele().PtxEdites, avant);
}

TEST_F(Edition, SpaceTogglesTheStartCtrlSpaceTheEndAndOtherKeysGoToTheDispatcher) {
    FrmStart& f = Ouvre(84000, Cues);
    ReglagesPlayers.OptionPreEcoute = 2; // the pre-listen player, not bound here: each start fails
    // Records what reaches the dispatcher and claims the letter A as used, so that the test can
    // compare a key that is stopped with one that is not.
    QList<QList<int>> dispatches;
    ::GestionClavier = [&](int touche, int shift, bool reseau) {
        dispatches << QList<int>{touche, shift, reseau ? 1 : 0};
        return touche == 'A';
    };
    f.setFocus();
    EXPECT_FALSE(Touche(f, Qt::Key_Space)) << "Space is not stopped";
    // Index 0 is the start's stop image and index 1 the end's; pressing the same key again
    // switches its own image back.
    EXPECT_TRUE(f.StopMontre(0));
    Touche(f, Qt::Key_Space);
    EXPECT_FALSE(f.StopMontre(0));
    Touche(f, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(f.StopMontre(1));
    Touche(f, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(f.StopMontre(1));
    EXPECT_TRUE(Touche(f, Qt::Key_A)) << "a key the dispatcher used is stopped";
    EXPECT_EQ(dispatches.last(), QList<int>({'A', 0, 0}));
    EXPECT_EQ(Mur::FrmStart.LabelTeteLecture, "");
}

TEST_F(Edition, ASavedValueIsTakenAsItIsAndDrawnInPlace) {
    FrmStart& f = Ouvre(84000, Cues);
    // The bare waveform, obtained by drawing the overlay a second time, is kept as the reference
    // for the picture after the values change.
    QImage nue = f.PictureBMPTravail().Image;
    ModeleEditeur copie = f.Modele();
    PtxDessineSuperposition(copie, nue, 0);
    f.ComboPtx(5)->addItem("00:50:00 05:00");
    // The click handler finds the exact value by the row's index, so this list must receive an
    // entry together with the combo. The first 15 digits are the position, 50000, the last 15 the
    // fade's duration, 5000, which puts the fade-out end at 55000.
    const_cast<QStringList&>(f.ComboPtxValeur(5)) << "000000000050000000000000005000";
    f.ComboPtx(5)->setCurrentIndex(0);
    f.ComboPtx_Click(5);
    EXPECT_EQ(f.Modele().PtxEdites.EndPos, 50000);
    EXPECT_EQ(f.Modele().PtxEdites.FinFadeOut, 55000);
    // The loaded values take the saved one too, not just the edited ones.
    EXPECT_EQ(f.Modele().PtxCharges.EndPos, 50000);
    QImage image = f.PictureBMPTravail().Image;
    copie = f.Modele();
    PtxDessineSuperposition(copie, image, 0);
    EXPECT_EQ(image, nue);
    // With the length at 0, choosing the second row, which holds 1000, must leave the 50000 in
    // place.
    f.Modele().LongueurSon = 0;
    f.ComboPtx(5)->addItem("x");
    const_cast<QStringList&>(f.ComboPtxValeur(5)) << "000000000001000000000000000000";
    f.ComboPtx(5)->setCurrentIndex(1);
    f.ComboPtx_Click(5);
    EXPECT_EQ(f.Modele().PtxEdites.EndPos, 50000) << "nothing without a length";
}

TEST_F(Edition, TheRightButtonShowsTheMenuWhoseCommandTransfers) {
    FrmStart& f = Ouvre(84000, Cues);
    f.show();
    const RectanglePoignee r = f.Modele().RectanglesPoignees[0];
    Souris(f, QEvent::MouseButtonPress, QPointF(r.Gauche + 3, r.Haut + 3), Qt::RightButton);
    EXPECT_EQ(f.Modele().PoigneeSelectionnee, -1) << "the right button picks no handle";
    EXPECT_FALSE(f.Modele().GlisserEnCours);
    EXPECT_TRUE(f.Mnu06()->isVisible());
    QAction* transfert = f.Mnu06()->findChild<QAction*>("MnuTrfVersCartouche");
    ASSERT_NE(transfert, nullptr);
    EXPECT_EQ(transfert->text(), "Transférer les pointeurs vers la cartouche");
    // The command is triggered directly rather than clicked, and the menu is hidden afterwards so
    // that the popup does not stay open.
    transfert->trigger();
    f.Mnu06()->hide();
    EXPECT_EQ(Cellule(0, ColCart::Change), "1");
    EXPECT_EQ(Cellule(0, ColCart::StartPos), "10000");
}

TEST_F(Edition, TheHandleUnderThePointerNamesItselfAndTheLowerNumberWins) {
    FrmStart& f = Ouvre(84000, {{ColCart::StartNext, 20000}, {ColCart::IntroPos, 20000}});
    const RectanglePoignee r = f.Modele().RectanglesPoignees[5];
    // The bottom-left corner is used to show that the box's edges belong to the handle.
    Souris(f, QEvent::MouseMove, QPointF(r.Gauche, r.Bas));
    EXPECT_EQ(f.Vue()->toolTip(), "Fin du Fade In");
    EXPECT_EQ(f.Vue()->cursor().shape(), Qt::PointingHandCursor);
    Souris(f, QEvent::MouseMove, QPointF(500, 70));
    EXPECT_EQ(f.Vue()->toolTip(), "");
    EXPECT_EQ(f.Vue()->cursor().shape(), Qt::ArrowCursor);
    // Two boxes over each other: the lower number is named.
    f.Modele().RectanglesPoignees[8] = f.Modele().RectanglesPoignees[0];
    const RectanglePoignee s = f.Modele().RectanglesPoignees[0];
    Souris(f, QEvent::MouseMove, QPointF(s.Gauche + 1, s.Haut + 1));
    EXPECT_EQ(f.Vue()->toolTip(), "Start Next");
}

TEST_F(Edition, TheEditLabelOfTheDemoWallOpensTheEditorOnThatCart) {
    const QString code = StationDemo::CodeMorceau(0, 2);
    ::Setup().TexteCouleur[25].DefinitCouleur(0x0050C878); // the waveform's colour
    // Here the cart is loaded by typing its code on the wall, not by writing cells, so its length,
    // file and captions come from the demo catalogue.
    EcritLabelCartoucheCode(3, code);
    ASSERT_EQ(Cellule(3, ColCart::Etat), "1");
    // The label works as a switch: this click opens the editor on cart 3, and the same click
    // further down closes it.
    LabelStartCartouche_Click(3);
    ASSERT_TRUE(FrmStartOuvert);
    FrmStart* f = FenetreEditeur();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Mur::FrmStart.LabelCodeMorceau, code);
    EXPECT_EQ(f->Modele().LongueurSon, Cellule(3, ColCart::Duree).toInt());
    EXPECT_EQ(f->Modele().FichierSon, Cellule(3, ColCart::Fichier));
    EXPECT_EQ(f->windowTitle(),
              Tuile(3).LabelCartoucheArtiste.Caption + " - " + Tuile(3).LabelCartoucheTitre.Caption);
    EXPECT_EQ(Tuile(3).LabelStartCartouche.ForeColor, On);
    // The Fade cell holds 1 while the editor is open on the cart; closing empties it and turns the
    // label's colour off.
    EXPECT_EQ(Cellule(3, ColCart::Fade), "1");
    EXPECT_GT(f->ComboPtx(0)->count(), 0) << "the demo song's saved fade in";
    f->show();
    // Kept for a person to look at (ZQ3_CAPTURE_EDITEUR names where; else beside the test's output).
    const QString png = qEnvironmentVariableIsSet("ZQ3_CAPTURE_EDITEUR")
                            ? qEnvironmentVariable("ZQ3_CAPTURE_EDITEUR")
                            : QDir::current().absoluteFilePath(QStringLiteral("editeur_cue.png"));
    // The picture is for a person, but a path that cannot be written still fails the test.
    EXPECT_TRUE(f->grab().save(png, "PNG")) << png.toStdString();
    LabelStartCartouche_Click(3);
    EXPECT_FALSE(FrmStartOuvert);
    EXPECT_EQ(FenetreEditeur(), nullptr);
    EXPECT_EQ(Cellule(3, ColCart::Fade), "");
    EXPECT_EQ(Tuile(3).LabelStartCartouche.ForeColor, Off);
}

} // namespace
