// The developer's check of key buffers too short for the key they address.

#include "catalogue/controle_cle.h"
#include "catalogue/table_fichiers_base.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

namespace {

// InitGeneralData fills the tables from which the key lengths are taken, so it runs before each
// test.
class ControleCle : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralData();
    }
};

struct CasMinimum {
    int16_t fichier, cle;
    int32_t minimum;
};

// A result of -1 means that the key is not checked. It covers files left out on purpose as well as
// numbers out of range, such as key 6 or key -1 of file 22, and file -1.
TEST_F(ControleCle, MinimumIsTheKeyLengthSaveForItsExceptions) {
    const CasMinimum cas[] = {
        {22, 0, 8},  {22, 5, 20}, {20, 1, 3},   {20, 3, 21}, {7, 2, 23},  {26, 3, 39}, {38, 0, 39},
        {38, 1, 30}, {38, 2, 40}, {38, 3, -1},  {8, 0, -1},  {11, 0, -1}, {37, 0, -1}, {40, 0, -1},
        {48, 0, -1}, {22, 6, -1}, {22, -1, -1}, {47, 0, 11}, {-1, 0, -1},
    };
    for (const CasMinimum& c : cas)
        EXPECT_EQ(LongueurMinimaleCle(c.fichier, c.cle), c.minimum) << c.fichier << " key " << c.cle;
}

// Seven characters against a minimum of eight show the box; eight pass, since a key of exactly the
// minimum is long enough. Likewise "ABC" passes for key 1 of file 20, whose minimum is 3, and "AB"
// does not.
TEST_F(ControleCle, AShortKeyShowsTheCallAndALongEnoughOneNothing) {
    BTrControleCle(5, QStringLiteral("0001234"), 0, 22, QStringLiteral("Mod:A>Mod:B"));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QString::fromUtf8("Key too short: Fichier:22 N° Clé:0 Longueur Clé:7 Opération:5\nKey:0001234\n"
                                "(Source:Mod:A Sub:Mod:B)"));
    // These bits of a Windows box style choose the icon: the box has none.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xF0, 0);
    BTrControleCle(5, QStringLiteral("00012345"), 0, 22, QString());
    BTrControleCle(9, QStringLiteral("ABC"), 1, 20, QString());
    EXPECT_EQ(Dialogues_().questions.size(), 1);
    BTrControleCle(9, QStringLiteral("AB"), 1, 20, QString());
    EXPECT_EQ(Dialogues_().questions.size(), 2);
}

// The empty key would be too short for a checked one, so the silence comes from the operation,
// from file 40 or from the unknown key number 9.
TEST_F(ControleCle, TransactionsAndUncheckedFilesAreNeverTested) {
    for (int16_t operation : {19, 20, 21, 1019})
        BTrControleCle(operation, QString(), 0, 22, QString());
    BTrControleCle(5, QString(), 0, 40, QString());
    BTrControleCle(5, QString(), 9, 22, QString());
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

} // namespace
