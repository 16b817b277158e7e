// A table of the tables file offered in two combos: labels sorted, codes item for item.

#include "base_cartouches.h"
#include "catalogue/listes_libelles.h"
#include "foundation/controles.h"
#include "support/lignes_log.h"

namespace {

// Fills two combos from one type of the tables file and checks that they stay parallel, a label
// and its code sharing the same index.
class ListesLibelles : public BaseCartouches {
protected:
    ControleCombo lib, key;
};

TEST_F(ListesLibelles, LabelsSortedWithTheirCodesAndOnlyTheTypeAsked) {
    AjouteTable("CATEG", "ROCK ", "rock");
    AjouteTable("CATEG", "POP  ", "Pop   ");
    AjouteTable("CATEG", "JAZ2 ", "Jazz");
    AjouteTable("CATEG", "JAZ1 ", "Jazz");
    // These types sort just before and just after CATEG, so a read that starts early or runs on
    // shows up.
    AjouteTable("CATEC", "AAAAA", "Avant");
    AjouteTable("CATEH", "ZZZZZ", "Apres");
    AjouteTable("THEME", "00001", "Aa");
    lib.AjouteItem("ancien");
    key.AjouteItem("ancien");
    LireAELDFLD("CATEG", lib, key);
    // Labels lose their trailing spaces, and the two equal ones are ordered by code, JAZ1 before
    // JAZ2.
    EXPECT_EQ(lib.Items(), (QStringList{"_", "Jazz", "Jazz", "Pop", "rock"}));
    EXPECT_EQ(key.Items(), (QStringList{"     ", "JAZ1 ", "JAZ2 ", "POP  ", "ROCK "}));
}

TEST_F(ListesLibelles, ATypeWithoutEntriesGivesOnlyTheFirstItems) {
    AjouteTable("CATEG", "ROCK ", "Rock");
    LireAELDFLD("VOIX ", lib, key);
    EXPECT_EQ(lib.Items(), QStringList{"_"});
    EXPECT_EQ(key.Items(), QStringList{"     "});
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

} // namespace
