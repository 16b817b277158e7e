// The cue markers, the play time in the chrono and the colours by nature, from the cart's row.

#include "audio/crochets_audio.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/etat_programme.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"
#include "wall/face_cartouche.h"

#include <map>

namespace {

using Colonnes = std::map<int, QString>;

// Checks how a cart's grid row turns into what its tile shows: marker lines over the waveform
// picture, the play time in the chrono, and a title colour chosen from the song code. The row
// tests fill cart 2 through Remplit, call the Mur function and read the tile back, so the grid is
// the input and the tile the output. Grid rows run one ahead of cart numbers, which puts cart 2 in
// row 3. Tile, grid and pitch globals keep their values between cases, so each loop refills or
// resets what it depends on.
class FaceCartouche : public TestAvecRacine {
protected:
    // The sizes are in twips at 15 to the pixel: 4500 / 15 = 300 and 465 / 15 = 31. The marker
    // positions expected below are all derived from these two numbers.
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        // A waveform picture 300 pixels wide and 31 high.
        Tuile(2).PictureBMPCartouche.Width = 4500;
        Tuile(2).PictureBMPCartouche.Height = 465;
    }
    // The pitch globals are put back because a visible pitch window makes the slider override the
    // grid's pitch, which would change the play times of later tests.
    void TearDown() override {
        FrmPitchVisible = false;
        SliderPitch = {};
        TestAvecRacine::TearDown();
    }
    // Blanks the row's cue columns before writing the given ones, so a case sees no value left by
    // the case before it. Hook is blanked by a call of its own, next to the Duree to Pitch loop.
    static void Remplit(int cartouche, const Colonnes& colonnes) {
        for (int c = ColCart::Duree; c <= ColCart::Pitch; ++c)
            Tableur().DefinitTextMatrix(cartouche + 1, c, QString());
        Tableur().DefinitTextMatrix(cartouche + 1, ColCart::Hook, QString());
        for (const auto& [colonne, texte] : colonnes)
            Tableur().DefinitTextMatrix(cartouche + 1, colonne, texte);
    }
};

// 180000 ms over 300 pixels is 600 ms a pixel, and a marker's x is its time divided by that. Fades
// are lengths, not positions: the start ramp ends at (3000 + 6000) / 600 = 15 and the end ramp at
// (170000 + 5000) / 600 = 291.67.
TEST_F(FaceCartouche, MarkersAreRampsAndLinesAtTheCuePoints) {
    Remplit(2, {{ColCart::Duree, "180000"},
                {ColCart::StartPos, "3000"},
                {ColCart::FadeIn, "6000"},
                {ColCart::IntroPos, "3000"},
                {ColCart::EndPos, "170000"},
                {ColCart::FadeOut, "5000"},
                {ColCart::StartNext, "174000"}});
    Mur::AffichePointeurs(2);
    const TuileCartouche& t = Tuile(2);
    // The start ramp rises from the start point at the bottom to the end of the fade-in at the top.
    EXPECT_TRUE(t.LineStartPosBMP.Visible);
    EXPECT_FLOAT_EQ(t.LineStartPosBMP.X2, 5);
    EXPECT_FLOAT_EQ(t.LineStartPosBMP.X1, 15);
    EXPECT_TRUE(t.LineIntroBMP.Visible);
    EXPECT_FLOAT_EQ(t.LineIntroBMP.X1, 5);
    EXPECT_FLOAT_EQ(t.LineIntroBMP.X2, 5);
    // The end ramp runs the other way from the start ramp: X1, at the top, is the end point, and
    // X2, at the bottom, is where the fade-out finishes.
    EXPECT_NEAR(t.LineEndPosBMP.X1, 283.33, 0.01);
    EXPECT_NEAR(t.LineEndPosBMP.X2, 291.67, 0.01);
    EXPECT_FLOAT_EQ(t.LineStartNextBMP.X1, 290);
    for (const ControleTuile* l :
         {&t.LineStartPosBMP, &t.LineIntroBMP, &t.LineEndPosBMP, &t.LineStartNextBMP}) {
        EXPECT_EQ(l->Y1, 0);
        EXPECT_EQ(l->Y2, 31);
    }
}

// A zero duration hides every marker, as there is no scale to place them on. A fade-in without a
// start point draws no ramp, and an intro point at 3000 is dropped when the start point lies after
// it, at 5000.
TEST_F(FaceCartouche, MarkersWithoutTheirCuePointStayHidden) {
    const struct {
        Colonnes colonnes;
        bool start, intro, end, next;
    } cas[] = {
        {{{ColCart::Duree, "0"}, {ColCart::StartPos, "10"}, {ColCart::IntroPos, "20"}},
         false,
         false,
         false,
         false},
        {{{ColCart::Duree, "1000"}, {ColCart::FadeIn, "200"}}, false, false, false, false},
        {{{ColCart::Duree, "9000"}, {ColCart::StartPos, "5000"}, {ColCart::IntroPos, "3000"}},
         true,
         false,
         false,
         false},
        {{{ColCart::Duree, "9000"}, {ColCart::EndPos, "8000"}, {ColCart::StartNext, "8500"}},
         false,
         false,
         true,
         true},
    };
    for (const auto& c : cas) {
        // All four lines start visible, so a false expectation proves that the call hides the line
        // rather than leaving it alone.
        Tuile(2).LineStartPosBMP.Visible = Tuile(2).LineIntroBMP.Visible = true;
        Tuile(2).LineEndPosBMP.Visible = Tuile(2).LineStartNextBMP.Visible = true;
        // Cleared so that the check for 31 shows the line's height being set again even in the
        // cases where the intro marker ends up hidden.
        Tuile(2).LineIntroBMP.Y2 = 0;
        Remplit(2, c.colonnes);
        Mur::AffichePointeurs(2);
        EXPECT_EQ(Tuile(2).LineStartPosBMP.Visible, c.start);
        EXPECT_EQ(Tuile(2).LineIntroBMP.Visible, c.intro);
        EXPECT_EQ(Tuile(2).LineEndPosBMP.Visible, c.end);
        EXPECT_EQ(Tuile(2).LineStartNextBMP.Visible, c.next);
        EXPECT_EQ(Tuile(2).LineIntroBMP.Y2, 31);
    }
}

// With the hook on, the time is hook end minus hook start, 75000 - 60000 = 15 s, and the start
// point is ignored. Otherwise it runs from the start point to the next-start point if there is
// one, 150000 - 2000 = 148 s, or else to the end point plus its fade-out, 175 s. A pitch of
// 1100000 is 1.1 times the speed: 180 / 1.1 = 163.6 s, shown as 2:44.
TEST_F(FaceCartouche, TheChronoShowsThePlayTimeCorrectedByThePitch) {
    const struct {
        Colonnes colonnes;
        const char* chrono;
    } cas[] = {
        {{{ColCart::Duree, "180000"}, {ColCart::Pitch, "1100000"}}, "2:44"},
        {{{ColCart::Duree, "180000"},
          {ColCart::Hook, "1"},
          {ColCart::HookStart, "60000"},
          {ColCart::HookEnd, "75000"},
          {ColCart::StartPos, "1000"}},
         "0:15"},
        {{{ColCart::Duree, "180000"},
          {ColCart::StartNext, "150000"},
          {ColCart::EndPos, "170000"},
          {ColCart::StartPos, "2000"}},
         "2:28"},
        {{{ColCart::Duree, "180000"}, {ColCart::EndPos, "170000"}, {ColCart::FadeOut, "5000"}}, "2:55"},
        {{{ColCart::Duree, "2500"}}, "0:02"},
        {{{ColCart::Duree, "3500"}}, "0:04"},
        {{{ColCart::Duree, "1000"}, {ColCart::StartPos, "5000"}}, "0:00"},
        // Ten hours of recording: well past what 16 bits of seconds hold.
        {{{ColCart::Duree, "36000000"}}, "600:00"},
        {{{ColCart::Duree, "32768000"}}, "546:08"},
    };
    // Halves round to the even second, so 2500 ms gives 2 and 3500 ms gives 4. A start point
    // beyond the duration gives a negative time, shown as 0:00. 32768 s is one more than a signed
    // 16-bit integer can hold.
    for (const auto& c : cas) {
        Remplit(2, c.colonnes);
        Mur::AfficheDureeDeJeuCartouche(2);
        EXPECT_EQ(Tuile(2).LabelCartoucheChrono.Caption, c.chrono) << c.chrono;
    }
}

// 1000000 stands for normal speed, and the call writes it back into the grid as well as using it:
// a display function that changes its own input row.
TEST_F(FaceCartouche, AnEmptyPitchIsSetToTheNormalSpeed) {
    Remplit(2, {{ColCart::Duree, "61000"}});
    Mur::AfficheDureeDeJeuCartouche(2);
    EXPECT_EQ(Tableur().TextMatrix(3, ColCart::Pitch), "1000000");
    EXPECT_EQ(Tuile(2).LabelCartoucheChrono.Caption, "1:01");
}

// The grid's pitch of 2000000 would give 1:30, so none of the expected times can come from it. The
// Pipe column picks the slider: 10 on pipe 1 means ten percent faster. A slider at -100 would mean
// a speed of zero and falls back to normal speed, as does pipe 7, which has no slider.
TEST_F(FaceCartouche, WhileThePitchWindowIsShownItsSliderGivesThePitch) {
    FrmPitchVisible = true;
    SliderPitch = {0, 10, -100, 0};
    const struct {
        const char* pipe;
        const char* chrono;
    } cas[] = {{"1", "2:44"}, {"2", "3:00"}, {"0", "3:00"}, {"7", "3:00"}};
    for (const auto& c : cas) {
        Remplit(2, {{ColCart::Duree, "180000"}, {ColCart::Pitch, "2000000"}});
        Tableur().DefinitTextMatrix(3, ColCart::Pipe, c.pipe);
        Mur::AfficheDureeDeJeuCartouche(2);
        EXPECT_EQ(Tuile(2).LabelCartoucheChrono.Caption, c.chrono) << c.pipe;
    }
}

// Minutes never roll over into hours: 4523 s is 75 x 60 + 23. The last argument, -1, stands for no
// cart.
TEST(AfficherChrono, MinutesAndTwoDigitSeconds) {
    const struct {
        int32_t secondes;
        const char* texte;
    } cas[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {4523, "75:23"}, {40000, "666:40"}, {-5, "0:00"}};
    ControleTuile label;
    for (const auto& c : cas) {
        Mur::AfficherChrono(label, c.secondes, -1);
        EXPECT_EQ(label.Caption, c.texte) << c.secondes;
    }
}

TEST(AfficherChrono, ANegativeTimeClearsTheEditorsPlayHeadOfThatCartOnly) {
    // The editor is open on carts 6 and 7 (column 22); its play-head label is emptied for each cart
    // whose play head goes back.
    FrmStartOuvert = true;
    QList<int> lues;
    // Records which carts have column 22 looked up, turning the row back into a cart number, and
    // answers that the editor is open on rows 7 and 8, which are carts 6 and 7.
    CrochetsAudio().Cellule = [&](int lig, int col) {
        if (col == 22) lues << lig - 1;
        return col == 22 && (lig == 7 || lig == 8) ? QStringLiteral("1") : QString();
    };
    int effacements = 0;
    CrochetsAudio().LabelTeteLecture = [&](const QString& texte) { effacements += texte.isEmpty(); };
    ControleTuile label;
    // Only the first call has both a negative time and a real cart. The second has no cart and the
    // third a time of zero, so neither may even look up the column.
    Mur::AfficherChrono(label, -5, 6);
    Mur::AfficherChrono(label, -1, -1);
    Mur::AfficherChrono(label, 0, 7);
    FrmStartOuvert = false;
    EXPECT_EQ(lues, QList<int>{6});
    EXPECT_EQ(effacements, 1);
}

// Each colour slot is given its own number as its colour, so an expected value of 31 to 35 names
// the slot that was read. Codes that start with digits use 31, and the prefixes JIN, LIN, RUB and
// INF use 32 to 35. Prefixes are case-sensitive: "jin00012" keeps the default, as do unknown and
// empty codes.
TEST_F(FaceCartouche, TitleColoursFollowTheSongsNature) {
    const uint32_t Note = 0x5C5CCD;
    for (int slot = 31; slot <= 35; ++slot)
        ::Setup().TexteCouleur[static_cast<size_t>(slot)].DefinitCouleur(slot);
    const struct {
        const char* code;
        uint32_t defaut, attendu;
    } cas[] = {
        {"00012345", 0, 31},    {"99900001", Note, 31}, {"JIN00012", 0, 32}, {"LIN00001", 0, 33},
        {"RUB00001", Note, 34}, {"INF00001", 0, 35},    {"jin00012", 0, 0},  {"A0012345", Note, Note},
        {"xxxxxxxx", 0, 0},     {"", Note, Note},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Mur::CouleurArtisteTitre(c.code, c.defaut), c.defaut) << c.code;
    ::Setup().CheckCouleurParNature.DefinitValeur(1);
    for (const auto& c : cas)
        EXPECT_EQ(Mur::CouleurArtisteTitre(c.code, c.defaut), c.attendu) << c.code;
    // While the program closes the answer is 0, whatever the code or the default passed in.
    ApplicationEnFermeture = true;
    EXPECT_EQ(Mur::CouleurArtisteTitre("JIN00012", Note), 0u);
}

} // namespace
