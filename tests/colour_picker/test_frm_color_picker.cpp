/*
 * Drives a colour dialog with simulated clicks, drags, keys and typed text, and checks both what
 * the caller gets back and what is drawn on screen. Ouvre opens the dialog on a colour, runs a
 * gesture in it and reports whether it was accepted, while Avec wraps that for tests that only
 * look inside the gesture. Colours travel as integers with red in the low byte, so they can't be
 * compared directly with a QRgb. Drawing is checked on pixels of a grabbed window, where the
 * field's own coordinates must first be shifted by L and T.
 */
#include "colour_picker/frm_color_picker.h"
#include "dialogue.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "platform/ole/colour.h"
#include "support/libelles_chevauchants.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Window positions of the field's and the bar's top-left corners. A point x, y of the field is at
// L + x, T + y in a grabbed image; mouse positions are given relative to the widget and need no
// shift.
constexpr int L = 6, T = 6, BL = 310, BT = 6;

// Packs red lowest and blue highest: pure red gives 255, that is 0x0000FF, and pure blue gives
// 0xFF0000. QRgb orders the bytes the other way round.
int32_t RvbCouleur(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// Reads the sample's colour from its palette, not from drawn pixels, so the samples must be
// coloured through the Window role for these tests to see it.
int32_t Fond(QLabel* label) {
    return RvbCouleur(label->palette().color(QPalette::Window));
}

// Opens a dialog on the colour, as the look page does, and runs the gesture in it.
void Avec(int32_t couleur, const Geste& geste) {
    FrmColorPicker f;
    // The result is dropped here, so a test that needs the returned colour or the accepted flag
    // calls Ouvre itself.
    int32_t resultat = 0;
    Ouvre(f, couleur, resultat, geste);
}

class Dialogue : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        // MinusOneIsBlackAndAnnulerGivesItBack looks for the opening line in the log, so logging
        // has to be on before a dialog opens.
        LogActif = true;
    }
};

TEST_F(Dialogue, TheWindowAsDrawn) {
    FrmColorPicker f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des couleurs"));
    EXPECT_EQ(f.size(), QSize(686, 327));
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "a fixed border";
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The field is 300 by 302, so its valid points run from 0 to 299 across and 0 to 301 down. The
    // clicks on edges in the tests below rely on these limits.
    EXPECT_EQ(f.ImgRect()->geometry(), QRect(L, T, 300, 302));
    EXPECT_EQ(f.imgBar()->geometry(), QRect(BL, BT, 20, 302));
    // The two samples stack without a gap (2 + 36 = 38) and leave two pixels on each side of the
    // 86 by 76 reference box: 2 + 82 + 2 = 86 and 2 + 72 + 2 = 76.
    EXPECT_EQ(f.labOld()->geometry(), QRect(2, 2, 82, 36));
    EXPECT_EQ(f.labNew()->geometry(), QRect(2, 38, 82, 36));
    EXPECT_EQ(f.cmdOk()->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(f.cmdOk()->isDefault());
    EXPECT_EQ(f.cmdCancel()->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(f.LibelleWebSafe()->text(), QStringLiteral("Couleurs Web seules"));
    Clic(f.LibelleWebSafe(), {5, 5});
    EXPECT_TRUE(f.chkWebSafe()->isChecked()) << "the caption ticks the box";
    EXPECT_EQ(f.Option(ModeCouleur::Luminosite)->text(), QStringLiteral("&Luminosité"));
    EXPECT_TRUE(f.Option(ModeCouleur::Teinte)->isChecked());
    EXPECT_EQ(f.txtRed()->maxLength(), 6);
    EXPECT_EQ(f.txtCyan()->maxLength(), 3);
    EXPECT_FALSE(f.txtLabA()->isEnabled());
    EXPECT_TRUE(f.txtNewColor()->isReadOnly());
    EXPECT_EQ(MarquePremierPlan(&f), QStringLiteral("1")) << "on top of all windows once loaded";
    // The reference box: a sunken edge, a black frame one pixel inside it.
    const QImage& reference = f.ImageReference();
    EXPECT_EQ(reference.size(), QSize(86, 76));
    EXPECT_EQ(reference.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(reference.pixel(84, 74), qRgb(0, 0, 0));
    // Dark at the top left and Light at the bottom right make the edge look sunken. Both come from
    // the running palette, so the check doesn't depend on a theme.
    EXPECT_EQ(reference.pixel(0, 0), QGuiApplication::palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(reference.pixel(85, 75), QGuiApplication::palette().color(QPalette::Light).rgb());
}

// Open, as the operator reads it: no option's caption ("Luminosité", "Saturation") runs into the box
// beside it, nor any label into a box.
TEST_F(Dialogue, ItsCaptionsStayOffTheBoxesBesideThem) {
    FrmColorPicker f;
    int32_t resultat = 0;
    // Starts non-empty so that a gesture that never runs fails the test instead of passing with an
    // empty list.
    QStringList fautes{QStringLiteral("not opened")};
    Ouvre(f, 0x336699, resultat, [&](FrmColorPicker& d) { fautes = LibellesChevauchants(&d); });
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

TEST_F(Dialogue, MinusOneIsBlackAndAnnulerGivesItBack) {
    FrmColorPicker f;
    // 77 and -5 can't be right answers here, so the zeros checked below prove that the result was
    // written and the samples were read.
    int32_t resultat = 77;
    int32_t anciennePendant = -5, nouvellePendant = -5;
    EXPECT_FALSE(Ouvre(f, -1, resultat, [&](FrmColorPicker& d) {
        anciennePendant = Fond(d.labOld());
        nouvellePendant = Fond(d.labNew());
        d.cmdCancel()->click();
    }));
    // Cancelling still writes the caller's variable: it receives the opening colour, with -1
    // already turned into black.
    EXPECT_EQ(resultat, 0);
    EXPECT_EQ(anciennePendant, 0);
    EXPECT_EQ(nouvellePendant, 0);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("FrmColorPicker opened")));
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

TEST_F(Dialogue, ASystemColourComesBackAsItsRgb) {
    // The expected colour is taken from the palette's Base role, which system colour 5 must
    // resolve to, so it follows the theme in use.
    const int32_t fenetre = RvbCouleur(QGuiApplication::palette().color(QPalette::Base));
    for (bool ok : {true, false}) {
        FrmColorPicker f;
        int32_t resultat = 0;
        int32_t ancienne = -5;
        // Whether accepted or cancelled, the caller gets the plain RGB value and not the system
        // colour it passed in; only the returned flag differs.
        EXPECT_EQ(Ouvre(f, static_cast<int32_t>(ole::SystemColour(5)), resultat,
                        [&](FrmColorPicker& d) {
                            ancienne = Fond(d.labOld());
                            (ok ? d.cmdOk() : d.cmdCancel())->click();
                        }),
                  ok);
        EXPECT_EQ(ancienne, fenetre);
        EXPECT_EQ(resultat, fenetre) << ok;
    }
}

TEST_F(Dialogue, OkWithoutChangeGivesTheColourAndEnterIsOk) {
    for (bool entree : {false, true}) {
        FrmColorPicker f;
        int32_t resultat = 0;
        EXPECT_TRUE(Ouvre(f, 0x123456, resultat, [&](FrmColorPicker& d) {
            if (!entree) return d.cmdOk()->click();
            // Escape is sent first and must leave the dialog open, so it is the Return after it
            // that accepts, through the default button.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &escape);
            EXPECT_TRUE(d.isVisible()) << "no button answers Escape";
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &appui);
        }));
        EXPECT_EQ(resultat, 0x123456);
    }
}

TEST_F(Dialogue, TheCloseBoxIsAnnuler) {
    FrmColorPicker f;
    int32_t resultat = 0;
    EXPECT_FALSE(Ouvre(f, 0x123456, resultat, [](FrmColorPicker& d) {
        // Changes the colour before closing so that the two outcomes can be told apart: the caller
        // gets 0x123456 back while the dialog object still holds 0x00FF00.
        d.Color(0x00FF00);
        d.close();
    }));
    EXPECT_EQ(resultat, 0x123456);
    EXPECT_FALSE(f.isVisible()) << "hidden, not released: the caller unloads it";
    EXPECT_EQ(f.Color(), 0x00FF00);
}

TEST_F(Dialogue, ADoubleClickAcceptsTheColourUnderThePointer) {
    FrmColorPicker f;
    int32_t resultat = 0;
    EXPECT_TRUE(Ouvre(f, 0x0000FF, resultat, [](FrmColorPicker& d) {
        // Plays the order a real double-click has: press and release, then the double-click event
        // and its release.
        Clic(d.ImgRect(), {150, 0});
        Souris(d.ImgRect(), QEvent::MouseButtonDblClick, {150, 0});
        Souris(d.ImgRect(), QEvent::MouseButtonRelease, {150, 0});
    }));
    // Hue 0 (red), saturation 150 / 299, full brightness.
    EXPECT_EQ(resultat, PvHSBToRGB({0, 150 * 100.0 / 299, 100}));
    // Green and blue are 255 * (1 - 150 / 299) = 127.07, which gives 127. This fixed value also
    // guards against PvHSBToRGB being wrong in the line above.
    EXPECT_EQ(resultat, PvCouleur(255, 127, 127));
}

TEST_F(Dialogue, OnTopWhileTheOtherTopWindowsStepBack) {
    QWidget dessus;
    dessus.show();
    FeuillePremierPlan(&dessus, -1);
    FrmColorPicker f;
    int32_t resultat = 0;
    QString pendant, dialogue;
    Ouvre(f, 0, resultat, [&](FrmColorPicker& d) {
        // The marks are read inside the gesture because they change again at closing: the other
        // window shows -1 while the dialog is open and 1 once it has gone.
        pendant = MarquePremierPlan(&dessus);
        dialogue = MarquePremierPlan(&d);
    });
    EXPECT_EQ(pendant, QStringLiteral("-1"));
    EXPECT_EQ(dialogue, QStringLiteral("1"));
    EXPECT_EQ(MarquePremierPlan(&dessus), QStringLiteral("1"));
}

// The field in hue mode: the corners of the colour space, and a drag beyond the field clamped.
TEST_F(Dialogue, TheHueField) {
    Avec(0x0000FF, [](FrmColorPicker& f) {
        Clic(f.ImgRect(), {299, 0});
        EXPECT_EQ(f.Color(), 0x0000FF) << "top-right: the pure hue";
        Clic(f.ImgRect(), {120, 301});
        EXPECT_EQ(f.Color(), 0) << "bottom row: black";
        // The press starts a drag that the moves continue outside the widget. A y of -40 counts as
        // row 0, brightness 100, and an x of -30 as column 0, saturation 0.
        Souris(f.ImgRect(), QEvent::MouseButtonPress, {100, 100});
        Souris(f.ImgRect(), QEvent::MouseMove, {100, -40});
        EXPECT_EQ(f.Hsb().Brightness, 100) << "above the field";
        Souris(f.ImgRect(), QEvent::MouseMove, {-30, 50});
        EXPECT_EQ(f.Hsb().Saturation, 0) << "left of the field";
        Souris(f.ImgRect(), QEvent::MouseButtonRelease, {-30, 50});
        // No button down: nothing changes.
        const int32_t avant = f.Color();
        Souris(f.ImgRect(), QEvent::MouseMove, {200, 200});
        EXPECT_EQ(f.Color(), avant);
    });
}

// The marker's rings: a ring of m between two of the other colour, read left of the centre on the
// centre's row (outer, middle, inner).
QString Anneaux(const QImage& image, int x, int y) {
    QString s;
    for (int dx : {-5, -4, -3}) {
        const QRgb p = image.pixel(x + dx, y);
        // N stands for black, B for white and ? for anything else, so a shifted ring shows up in
        // the failure text. With the centre on the field's left edge x is 6, and the farthest
        // read, 6 - 5 = 1, is still inside the window.
        s += p == qRgb(0, 0, 0) ? u'N' : p == qRgb(255, 255, 255) ? u'B' : u'?';
    }
    return s;
}

TEST_F(Dialogue, RedModeMapsTheFieldToGreenAndBlue) {
    Avec(PvCouleur(200, 10, 20), [](FrmColorPicker& f) {
        // Switching the mode keeps the colour, and a click in this mode's field leaves red at 200.
        f.Option(ModeCouleur::Rouge)->click();
        Clic(f.ImgRect(), {150, 301});
        // green = 150 * 255 / 299 = 127.93, rounded 128; the bottom row is blue 0.
        EXPECT_EQ(f.Color(), PvCouleur(200, 128, 0));
        // The marker's centre comes back to L + 128 * 299 div 255 = L + 150, on the bottom row.
        EXPECT_EQ(Anneaux(f.grab().toImage(), L + 150, T + 301), QStringLiteral("BNB"));
    });
}

TEST_F(Dialogue, TheHueBarFromTopToBottom) {
    // A pale colour keeps the marker away from the arrows.
    Avec(PvCouleur(100, 100, 200), [](FrmColorPicker& f) {
        Clic(f.imgBar(), {10, 0});
        EXPECT_EQ(f.Hsb().Hue, 359);
        QImage image = f.grab().toImage();
        // The arrows' tips stand on the bar's top row: the left arrow in columns 305 to 308, the right
        // one in 330 to 333.
        const auto fleches = [&](int rangee) {
            QString s;
            for (int x : {305, 308, 309, 329, 330, 333, 334})
                s += image.pixel(x, rangee) == qRgb(0, 0, 0) ? u'#' : u'.';
            return s;
        };
        EXPECT_EQ(fleches(BT), QStringLiteral("##..##."));
        EXPECT_EQ(image.pixel(305, BT - 3), qRgb(0, 0, 0));
        // Three rows above the tip, column 305 is black outline and 306 already shows the button
        // colour that fills the arrow.
        EXPECT_EQ(image.pixel(306, BT - 3), QGuiApplication::palette().color(QPalette::Button).rgb());

        Clic(f.imgBar(), {10, 301});
        EXPECT_EQ(f.Hsb().Hue, 0);
        image = f.grab().toImage();
        EXPECT_EQ(fleches(BT + 301), QStringLiteral("##..##."));
        EXPECT_EQ(image.pixel(333, BT + 301 + 3) & 0xFFFFFF, 0u) << "the right arrow's outer column";
    });
}

TEST_F(Dialogue, WebSafeSnapsAndTheOldSampleRestores) {
    FrmColorPicker f;
    int32_t resultat = 0;
    Ouvre(f, PvCouleur(200, 100, 30), resultat, [](FrmColorPicker& d) {
        d.chkWebSafe()->click();
        // Each component goes to its nearest multiple of 51: 200 to 204, 100 to 102 and 30 to 51.
        EXPECT_EQ(d.Color(), PvCouleur(204, 102, 51));
        d.chkWebSafe()->click();
        EXPECT_EQ(d.Color(), PvCouleur(204, 102, 51)) << "clearing keeps the snapped colour";
        Clic(d.labOld(), {5, 5});
        EXPECT_EQ(d.Color(), PvCouleur(200, 100, 30));
        d.chkWebSafe()->click();
        // 25 and 26 lie on either side of the first limit and give 0 and 51; 229 and, just below,
        // 230 lie on either side of the last and give 204 and 255.
        d.Color(PvCouleur(25, 26, 229));
        EXPECT_EQ(d.Color(), PvCouleur(0, 51, 204));
        d.Color(PvCouleur(230, 0, 0));
        EXPECT_EQ(d.Color(), PvCouleur(255, 0, 0));
        Clic(d.labOld(), {5, 5});
        EXPECT_EQ(d.Color(), PvCouleur(204, 102, 51)) << "the old colour arrives snapped";
    });
}

struct CasMarqueur {
    const char* nom;
    int32_t couleur;
    QString anneaux;
};

TEST_F(Dialogue, TheMarkersMiddleRingShowsOnLightAndDark) {
    // Colours have red in the low byte, so 0x00FFFF is yellow and 0xFF0000 is blue. The greys 128
    // and 126 bracket the point where the middle ring turns from black to white.
    const CasMarqueur cas[] = {{"white", 0xFFFFFF, "BNB"},   {"yellow", 0x00FFFF, "BNB"},
                               {"grey128", 0x808080, "BNB"}, {"black", 0, "NBN"},
                               {"blue", 0xFF0000, "NBN"},    {"grey126", 0x7E7E7E, "NBN"}};
    for (const CasMarqueur& c : cas)
        Avec(c.couleur, [&](FrmColorPicker& f) {
            // In the blue mode the centre is at (L + red * 299 div 255, T + (255 - green) * 301 div 255).
            f.Option(ModeCouleur::Bleu)->click();
            const RgbColor rgb = PvRgb(c.couleur);
            // Integer division cuts the position as the marker does. For grey 128, x = 6 + 38272 /
            // 255 = 156 and y = 6 + 38227 / 255 = 155.
            const int x = L + rgb.Red * 299 / 255, y = T + (255 - rgb.Green) * 301 / 255;
            EXPECT_EQ(Anneaux(f.grab().toImage(), x, y), c.anneaux) << c.nom;
        });
}

TEST_F(Dialogue, TheMarkerInHueModeAtHalfSaturation) {
    Avec(0, [](FrmColorPicker& f) {
        Tape(f.txtHue(), QStringLiteral("0"));
        Tape(f.txtSat(), QStringLiteral("50"));
        Tape(f.txtBri(), QStringLiteral("100"));
        // Calls the timer's handler directly, so the three typed values are taken without waiting.
        // It has to come after the typing and before the grab.
        f.TmrKeyboard_Timer();
        // 299 * 50 = 14950 and 14950 div 100 = 149.
        EXPECT_EQ(Anneaux(f.grab().toImage(), L + 149, T), QStringLiteral("BNB"));
    });
}

TEST_F(Dialogue, EachOpeningStartsAfresh) {
    // The first dialog stays alive while the second opens, so a mode or web-safe flag shared
    // between instances would show up here.
    FrmColorPicker premier;
    int32_t resultat = 0;
    Ouvre(premier, 0x123456, resultat, [](FrmColorPicker& d) {
        d.Option(ModeCouleur::Vert)->click();
        d.chkWebSafe()->click();
    });
    FrmColorPicker second;
    // Both start at the failing value, so a gesture that doesn't run can't pass the test.
    bool teinte = false, webSafe = true;
    Ouvre(second, 0x123456, resultat, [&](FrmColorPicker& d) {
        teinte = d.Option(ModeCouleur::Teinte)->isChecked();
        webSafe = d.chkWebSafe()->isChecked() || d.WebSafe();
    });
    EXPECT_TRUE(teinte);
    EXPECT_FALSE(webSafe);
}

// The views are rebuilt only when what they show changes.
TEST_F(Dialogue, TheViewCacheByItsBuildCounter) {
    Avec(PvCouleur(40, 90, 200), [](FrmColorPicker& f) {
        const auto constructions = [&] { return f.Vues().Constructions(); };
        int avant = constructions();
        f.Option(ModeCouleur::Saturation)->click();
        // A mode shown for the first time costs two builds, its field and its bar.
        EXPECT_EQ(constructions() - avant, 2);
        avant = constructions();
        f.Option(ModeCouleur::Teinte)->click();
        EXPECT_EQ(constructions() - avant, 0) << "a mode shown again unchanged";

        avant = constructions();
        // A drag in this field changes saturation and brightness, on which neither the hue field
        // nor the hue bar depends, so nothing is rebuilt.
        Souris(f.ImgRect(), QEvent::MouseButtonPress, {10, 10});
        for (int i = 0; i < 20; ++i)
            Souris(f.ImgRect(), QEvent::MouseMove, {10.0 + 7 * i, 10.0 + 5 * i});
        Souris(f.ImgRect(), QEvent::MouseButtonRelease, {200, 150});
        EXPECT_EQ(constructions() - avant, 0) << "a drag in the hue field";

        avant = constructions();
        Souris(f.imgBar(), QEvent::MouseButtonPress, {8, 0});
        for (int i = 1; i <= 10; ++i)
            Souris(f.imgBar(), QEvent::MouseMove, {8.0, 10.0 * i});
        // One press and ten moves each land on a different hue, and each rebuilds the field alone;
        // the bar stays as it is. A build of both would count 22.
        EXPECT_EQ(constructions() - avant, 11) << "each move on the hue bar rebuilds the field";
        Souris(f.imgBar(), QEvent::MouseButtonRelease, {8, 100});
    });
}

TEST_F(Dialogue, APictureForAPersonToLookAt) {
    // Declared outside the gesture because Avec destroys its dialog on return, and the picture is
    // saved after that.
    QImage image;
    Avec(PvCouleur(230, 120, 40), [&](FrmColorPicker& f) {
        Clic(f.ImgRect(), {180, 90});
        image = f.grab().toImage();
    });
    const QString chemin = qEnvironmentVariableIsSet("ZQ3_CAPTURE_COULEURS")
                               ? qEnvironmentVariable("ZQ3_CAPTURE_COULEURS")
                               : QDir::current().filePath(QStringLiteral("FrmColorPicker.png"));
    ASSERT_TRUE(image.save(chemin, "PNG")) << chemin.toStdString();
    // The grab matches the window's logical size only at a device pixel ratio of 1, which the
    // pixel positions read in the tests above rely on too.
    EXPECT_EQ(image.size(), QSize(686, 327));
}

} // namespace
