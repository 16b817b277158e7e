// Artist names in title case, with the fixed forms put back.

#include "catalogue/capitalisation.h"

#include <gtest/gtest.h>

namespace {

// An apostrophe or a slash does not start a word, hence "L'oiseau" and "Ab/cd". An inner "The" is
// lowered once only: of the two in "Of the Street Of The City" the second keeps its capital, as
// does the one opening the name.
TEST(Capitalisation, WordsStartAfterBlankDotPlusDashAndParenthesis) {
    const std::pair<const char*, const char*> cas[] = {
        {"LES ROIS-MAGES", "Les Rois-Mages"},
        {"L'OISEAU BLEU", "L'oiseau Bleu"},
        {"AB/CD", "Ab/cd"},
        {"(LIVE) CONCERT", "(Live) Concert"},
        {"2 TONE+ORCHESTRA", "2 Tone+Orchestra"},
        {"DR. NOBODY", "Dr. Nobody"},
        {"ZOE AND THE MOONS", "Zoe And the Moons"},
        {"THE SONG OF THE STREET OF THE CITY", "The Song Of the Street Of The City"},
        {"ÉLODIE À PARIS", "Élodie À Paris"},
        {"", ""},
    };
    for (auto [entree, sortie] : cas)
        EXPECT_EQ(MettreEnMinuscule(QString::fromUtf8(entree)), QString::fromUtf8(sortie)) << entree;
}

// UB40 needs its digits and the start of the name, while AC/DC is also restored further on. The
// padded name keeps its outer blanks: 2 + 6 + 2 = 10 characters.
TEST(Capitalisation, FixedFormsWhereTheyAreAllowed) {
    EXPECT_EQ(MettreEnMinuscule("UB40 LIVE"), "UB40 Live");
    EXPECT_EQ(MettreEnMinuscule("UB TRIO"), "UB Trio");
    EXPECT_EQ(MettreEnMinuscule("THE UB40 BAND"), "The Ub40 Band") << "only at the start";
    EXPECT_EQ(MettreEnMinuscule("TRIBUTE TO AC/DC"), "Tribute To AC/DC");
    EXPECT_EQ(MettreEnMinuscule("  padded  ").size(), 10);
}

} // namespace
