// Typed values: applied 500 ms after the last keystroke by the typing timer, which the tests run by
// hand at the moment the timer would fire.

#include "colour_picker/frm_color_picker.h"
#include "dialogue.h"
#include "support/racine_temporaire.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Fixture whose Avec opens a fresh dialog for each call, so a loop over cases starts every time
// from the same colour with no pending typing left from the case before.
class Saisie : public TestAvecRacine {
protected:
    // Opens the dialog on the colour and types in it.
    void Avec(int32_t couleur, const Geste& geste) {
        FrmColorPicker f;
        int32_t resultat = 0;
        Ouvre(f, couleur, resultat, geste);
    }
};

// One typed text and the red it must give once the timer has run.
struct CasRouge {
    const char* tape;
    int rouge;
};

TEST_F(Saisie, TypedRedIsReadRoundedAndClamped) {
    // A half goes to the even neighbour, so 12.5 gives 12 while 13.5 gives 14. A comma counts as a
    // decimal mark, a leading space is skipped, and an empty or non-numeric text counts as 0.
    const CasRouge cas[] = {{"12.5", 12}, {"13.5", 14}, {"12,5", 12}, {"", 0},
                            {"-5", 0},    {"300", 255}, {"abc", 0},   {" 7", 7}};
    for (const CasRouge& c : cas)
        Avec(PvCouleur(100, 50, 25), [&](FrmColorPicker& f) {
            Tape(f.txtRed(), QString::fromLatin1(c.tape));
            // Typing has two effects before the timer runs: the timer is armed, and its tag tells
            // which group of boxes, "rgb" or "hsb", is waiting.
            EXPECT_TRUE(f.TmrKeyboard().isActive()) << c.tape;
            EXPECT_EQ(f.TagTmrKeyboard(), QStringLiteral("rgb"));
            EXPECT_EQ(f.Color(), PvCouleur(100, 50, 25)) << "nothing applied before the timer";
            // Called directly instead of waiting 500 ms. The handler must also stop the timer and
            // clear the tag, which the last two checks confirm.
            f.TmrKeyboard_Timer();
            // Green and blue stay at 50 and 25, so only the typed component changes.
            EXPECT_EQ(f.Color(), PvCouleur(c.rouge, 50, 25)) << c.tape;
            // The box shows the value applied, selected so that the next keystroke replaces it.
            EXPECT_EQ(f.txtRed()->text(), QString::number(c.rouge)) << c.tape;
            EXPECT_EQ(f.txtRed()->selectedText(), QString::number(c.rouge)) << c.tape;
            EXPECT_FALSE(f.TmrKeyboard().isActive());
            EXPECT_TRUE(f.TagTmrKeyboard().isEmpty());
        });
}

TEST_F(Saisie, EachKeystrokeRestartsTheWait) {
    Avec(0, [](FrmColorPicker& f) {
        Tape(f.txtGreen(), QStringLiteral("2"));
        // A minute instead of 500 ms makes the check below clear: a keystroke that went back to
        // 500 ms would leave far less than the 50000 expected.
        f.TmrKeyboard().setInterval(60000);
        // With false, the "2" already in the box stays and the text becomes "20", hence the green
        // of 20 at the end.
        Tape(f.txtGreen(), QStringLiteral("0"), false);
        EXPECT_EQ(f.TmrKeyboard().remainingTime() > 50000, true) << "restarted with its interval";
        EXPECT_EQ(f.Color(), 0);
        f.TmrKeyboard_Timer();
        EXPECT_EQ(f.Color(), PvCouleur(0, 20, 0));
    });
}

// Three typed texts, the colour they must give with red in the low byte, and the hue the box must
// then show.
struct CasHsb {
    const char* nom;
    const char *teinte, *saturation, *luminosite;
    int32_t couleur;
    const char* teinteAffichee;
};

TEST_F(Saisie, TypedHsbLeadsTheHsbBoxes) {
    // Brightness is a percentage of 255: 50 gives 127.5, so 128 or 0x80, and 30 gives 76.5, so 76
    // or 0x4C. In the last case 400, 150 and -3 become 360, 100 and 0, and a brightness of 0 is
    // black.
    const CasHsb cas[] = {
        {"grey 127.5 rounds to the even 128", "0", "0", "50", 0x808080, "0"},
        {"grey 76.5 rounds to the even 76", "0", "0", "30", 0x4C4C4C, "0"},
        {"hue 360 is red and stays 360", "360", "100", "100", 0x0000FF, "360"},
        {"a grey keeps its hue", "200", "0", "50", 0x808080, "200"},
        {"clamped", "400", "150", "-3", 0, "360"},
    };
    for (const CasHsb& c : cas)
        Avec(0x123456, [&](FrmColorPicker& f) {
            // The three boxes belong to the same group, so typing in the next one does not apply
            // the one before, and a single run of the timer takes all three.
            Tape(f.txtHue(), QString::fromLatin1(c.teinte));
            Tape(f.txtSat(), QString::fromLatin1(c.saturation));
            Tape(f.txtBri(), QString::fromLatin1(c.luminosite));
            EXPECT_EQ(f.TagTmrKeyboard(), QStringLiteral("hsb"));
            f.TmrKeyboard_Timer();
            EXPECT_EQ(f.Color(), c.couleur) << c.nom;
            EXPECT_EQ(f.txtHue()->text(), QString::fromLatin1(c.teinteAffichee)) << c.nom;
            EXPECT_EQ(f.txtRed()->text(), QString::number(c.couleur & 0xFF)) << c.nom;
        });
}

TEST_F(Saisie, AChangeOfModeDerivesTheHueFromTheColour) {
    // Black has no hue of its own: the typed 200 stays in the box after the timer although the
    // colour is still 0.
    Avec(0, [](FrmColorPicker& f) {
        Tape(f.txtHue(), QStringLiteral("200"));
        f.TmrKeyboard_Timer();
        EXPECT_EQ(f.txtHue()->text(), QStringLiteral("200"));
        // The change of mode computes the boxes again from the colour alone, so the typed 200 is
        // lost and black reads as hue 0.
        f.Option(ModeCouleur::Saturation)->click();
        EXPECT_EQ(f.txtHue()->text(), QStringLiteral("0"));
    });
}

// Typing in the hue box while a red is pending applies the red at once; the hue box keeps what is
// typed, and the HSB values wait for their own pause.
TEST_F(Saisie, AnotherGroupAppliesThePendingOneAtOnce) {
    Avec(PvCouleur(10, 20, 30), [](FrmColorPicker& f) {
        Tape(f.txtRed(), QStringLiteral("250"));
        EXPECT_EQ(f.TagTmrKeyboard(), QStringLiteral("rgb"));
        Tape(f.txtHue(), QStringLiteral("1"));
        EXPECT_EQ(f.Color(), PvCouleur(250, 20, 30)) << "the red applied at the first keystroke";
        EXPECT_EQ(f.txtHue()->text(), QStringLiteral("1")) << "the typed text kept";
        EXPECT_EQ(f.TagTmrKeyboard(), QStringLiteral("hsb"));
        EXPECT_TRUE(f.TmrKeyboard().isActive());
        // Added to the "1" already there, giving "120". The group is the same as the pending one,
        // so this keystroke applies nothing.
        Tape(f.txtHue(), QStringLiteral("20"), false);
        EXPECT_EQ(f.txtHue()->text(), QStringLiteral("120"));
        EXPECT_EQ(f.Color(), PvCouleur(250, 20, 30));
        f.TmrKeyboard_Timer();
        EXPECT_EQ(f.Hsb().Hue, 120);
        EXPECT_EQ(f.txtHue()->text(), QStringLiteral("120"));
        EXPECT_EQ(f.txtHue()->selectedText(), QStringLiteral("120"));
        // Brightness follows the largest component, here 250, and at hue 120 the largest component
        // is green.
        const RgbColor c = PvRgb(f.Color());
        EXPECT_EQ(c.Green, 250) << "hue 120 at the saturation and brightness of (250, 20, 30)";
    });
}

TEST_F(Saisie, WebSafeSnapsATypedValue) {
    Avec(0, [](FrmColorPicker& f) {
        f.chkWebSafe()->click();
        // Web-safe components are multiples of 51: 200 lies between 153 and 204 and goes to the
        // nearer, 204.
        Tape(f.txtRed(), QStringLiteral("200"));
        f.TmrKeyboard_Timer();
        EXPECT_EQ(f.txtRed()->text(), QStringLiteral("204"));
    });
}

TEST_F(Saisie, TheDialogsOwnWritesScheduleNothing) {
    Avec(PvCouleur(1, 2, 3), [](FrmColorPicker& f) {
        // Setting the colour, changing the mode and clicking in the picture are three ways in
        // which the dialog changes without typing; none of them may arm the timer.
        f.Color(PvCouleur(4, 5, 6));
        f.Option(ModeCouleur::Rouge)->click();
        Clic(f.ImgRect(), {40, 40});
        EXPECT_FALSE(f.TmrKeyboard().isActive());
        EXPECT_TRUE(f.TagTmrKeyboard().isEmpty());
    });
}

} // namespace
