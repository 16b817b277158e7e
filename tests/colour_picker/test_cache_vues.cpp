/*
 * Checks when the picture cache builds its field and bar pictures again and when it reuses them.
 * Each parameterised case makes one call to prepare a fresh cache and a second one that is
 * measured by the growth of Constructions(). Two further tests cover a change of sizes and which
 * pictures are current after switching between modes.
 */
#include "colour_picker/cache_vues.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// What a call rebuilds: the field, the bar, both or nothing, counted by the cache's builds.
struct CasCache {
    // Also serves as the suffix of the test's name, so GoogleTest needs it to be unique among the
    // cases and free of spaces and punctuation.
    const char* nom;
    std::function<void(CacheVues&)> premier;
    std::function<void(CacheVues&)> second;
    int constructions; // pictures built by the second call
};
// GoogleTest finds this by overload when it prints a parameter, so a failure shows the case's name
// instead of raw bytes.
void PrintTo(const CasCache& c, std::ostream* os) {
    *os << c.nom;
}

class Reconstruction : public ::testing::TestWithParam<CasCache> {};

TEST_P(Reconstruction, OnlyWhatTheInputsChangedIsBuilt) {
    CacheVues cache;
    GetParam().premier(cache);
    // Read between the two calls, so that the pictures built by the preparation are left out of
    // the difference.
    const int avant = cache.Constructions();
    GetParam().second(cache);
    EXPECT_EQ(cache.Constructions() - avant, GetParam().constructions);
    EXPECT_TRUE(cache.CurrentRectPicture());
    EXPECT_TRUE(cache.CurrentBarPicture());
}

// The helpers from here on return a call to be made later on the case's cache. They capture by
// value because their arguments are gone by the time the test runs.
auto Teinte(HsbColor hsb, bool web = false) {
    return [=](CacheVues& c) { c.PvSetHueCurrent(hsb, web); };
}
auto Saturation(HsbColor hsb, bool web = false) {
    return [=](CacheVues& c) { c.PvSetSaturationCurrent(hsb, web); };
}
auto Luminosite(HsbColor hsb, bool web = false) {
    return [=](CacheVues& c) { c.PvSetBrightnessCurrent(hsb, web); };
}
auto Rouge(RgbColor rgb, bool web = false) {
    return [=](CacheVues& c) { c.PvSetRedCurrent(rgb, web); };
}
auto Vert(RgbColor rgb) {
    return [=](CacheVues& c) { c.PvSetGreenCurrent(rgb, false); };
}
auto Bleu(RgbColor rgb) {
    return [=](CacheVues& c) { c.PvSetBlueCurrent(rgb, false); };
}
// Chains two calls into one preparation, for cases where another mode is shown in between.
auto Puis(std::function<void(CacheVues&)> a, std::function<void(CacheVues&)> b) {
    return [=](CacheVues& c) {
        a(c);
        b(c);
    };
}

// The expected count is 0, 1 or 2 for field and bar together. With Saturation, going from {10, 40,
// 60} to {10, 41, 60} costs one picture, and so does {12, 40, 61}, although two values changed,
// since both feed the same picture. Returning to a mode after another costs 0 because each mode
// keeps its own pictures.
INSTANTIATE_TEST_SUITE_P(
    CacheVues, Reconstruction,
    ::testing::Values(
        CasCache{"FirstShowBuildsBoth", [](CacheVues&) {}, Teinte({10, 100, 100}), 2},
        CasCache{"HueShownAgainUnchanged", Teinte({10, 100, 100}), Teinte({10, 100, 100}), 0},
        CasCache{"HueChangedRebuildsTheFieldOnly", Teinte({10, 100, 100}), Teinte({11, 100, 100}), 1},
        CasCache{"WebSafeRebuildsBoth", Teinte({10, 100, 100}), Teinte({10, 100, 100}, true), 2},
        CasCache{"SaturationFieldFollowsTheSaturation", Saturation({10, 40, 60}), Saturation({10, 41, 60}),
                 1},
        CasCache{"SaturationBarFollowsHueAndBrightness", Saturation({10, 40, 60}), Saturation({12, 40, 61}),
                 1},
        CasCache{"BrightnessFieldFollowsTheBrightness", Luminosite({10, 40, 60}), Luminosite({10, 40, 61}),
                 1},
        CasCache{"BrightnessBarFollowsHueAndSaturation", Luminosite({10, 40, 60}), Luminosite({11, 40, 60}),
                 1},
        CasCache{"RedFieldIgnoresGreenAndBlue", Rouge({10, 20, 30}), Rouge({10, 99, 98}), 0},
        CasCache{"RedFieldFollowsRed", Rouge({10, 20, 30}), Rouge({11, 20, 30}), 1},
        CasCache{"GreenFieldFollowsGreen", Vert({10, 20, 30}), Vert({10, 21, 30}), 1},
        CasCache{"BlueFieldIgnoresRed", Bleu({10, 20, 30}), Bleu({99, 20, 30}), 0},
        CasCache{"AModeShownAgainAfterAnother", Puis(Teinte({10, 100, 100}), Rouge({1, 2, 3})),
                 Teinte({10, 100, 100}), 0},
        CasCache{"EachModeHasItsOwnEntry", Teinte({10, 100, 100}), Saturation({10, 100, 100}), 2}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(CacheVues, ANewSizeMakesEveryPictureStale) {
    CacheVues cache;
    cache.PvSetRedCurrent({1, 2, 3}, false);
    cache.Tailles = TaillesVues{60, 10, 40, 40};
    const int avant = cache.Constructions();
    // The colour is the same as before, so the two builds can only come from the new sizes.
    cache.PvSetRedCurrent({1, 2, 3}, false);
    EXPECT_EQ(cache.Constructions() - avant, 2);
    EXPECT_EQ(cache.CurrentRectPicture()->Image.size(), QSize(60, 40));
    EXPECT_EQ(cache.CurrentBarPicture()->Image.size(), QSize(16, 40));
}

TEST(CacheVues, TheCurrentPicturesAreTheModesOwn) {
    CacheVues cache;
    // There is no current picture until a first PvSet call has chosen a mode.
    EXPECT_FALSE(cache.CurrentRectPicture());
    cache.PvSetRedCurrent({200, 2, 3}, false);
    cache.PvSetBlueCurrent({200, 2, 3}, false);
    // The blue field holds blue 3: its bottom-left pixel is (0, 0, 3).
    EXPECT_EQ(cache.CurrentRectPicture()->Image.pixel(0, 301), qRgb(0, 0, 3));
    cache.PvSetRedCurrent({200, 2, 3}, false);
    // Going back to red must bring back the red field: red 200 throughout, with green and blue at
    // 0 in this corner.
    EXPECT_EQ(cache.CurrentRectPicture()->Image.pixel(0, 301), qRgb(200, 0, 0));
    EXPECT_EQ(cache.Entree(ModeCouleur::Rouge).Rgb.Red, 200);
}

} // namespace
