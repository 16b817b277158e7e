// The cue-point half of a cart's row filled from the song's pointers in a real base.

#include "base_cartouches.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"

namespace {

const QString CodePtx = QStringLiteral("00012345");
// Row 4 belongs to cart index 3, which is why the level display below is expected to receive 3.
constexpr int Ligne = 4;

// One stored pointer, as text. The second value depends on the type: for "9" (loop) and "2" (hook)
// it is a length, so 5000 and 2000 give a loop from 5000 to 7000. For "0" it is the fade-in, for
// "1" the fade-out, and for "4" (intro) it is not used.
struct Pointeur {
    const char* type;
    const char* valeur1;
    const char* valeur2;
    const char* complement;
};

struct CasPtx {
    const char* nom;
    std::vector<Pointeur> pointeurs;
    int32_t duree;
    // Columns 42 to 52, then 54, 55, 67, 73, 74.
    std::vector<const char*> cues;
    // "1" when the matching pointer exists and empty otherwise, not "0".
    const char* loopOk;
    const char* hookOk;
    const char* level;
    const char* sendOn;
    const char* sendStart;
};

// Replaces the two outside services, the file probe and the level display, with recorders, so a
// test can check both what was written to the row and which calls were made on the way.
class TableurPtx : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        InitGeneralTableurCartouches();
        // The probe answers with 7777 and 48000, values that no test passes in. Finding them in a
        // cell proves that they came from the file and not from the caller.
        CrochetsCartouches().VerificationDureeSon = [this](const QString& fichier, int32_t& frequence) {
            sondes << fichier;
            frequence = 48000;
            return 7777;
        };
        // Keeps cart index, level and text in one string. The level goes through QString::arg,
        // which prints six significant digits, so it can look shorter than the value in the cell.
        CrochetsCartouches().AfficheNiveauCartouche = [this](int index, float niveau, const QString& texte) {
            affichages << QStringLiteral("%1 %2 %3").arg(index).arg(niveau).arg(texte);
        };
    }
    QString Cellule(int colonne) const { return Tableur().TextMatrix(Ligne, colonne); }

    QStringList sondes, affichages;
};

class TableurPtxCas : public TableurPtx, public ::testing::WithParamInterface<CasPtx> {};

TEST_P(TableurPtxCas, ColumnsFromThePointers) {
    const CasPtx& c = GetParam();
    // Pointers go into the base first, because the update reads them from there by song code.
    for (const Pointeur& p : c.pointeurs)
        AjoutePointeur(CodePtx, p.type, "00", p.valeur1, p.valeur2, p.complement);
    // A duration above zero with no reread asked lets the update trust the caller's duration. The
    // file is then not probed, which is why the frequency stays "0" and sondes must be empty at
    // the end.
    TableurUpdatePtx(Ligne, CodePtx, "C:\\Sons\\x.s48", c.duree, false, 3);
    EXPECT_EQ(Cellule(ColCart::Duree), QString::number(c.duree));
    EXPECT_EQ(Cellule(ColCart::TimingPtx), "26/12/2016 14:05:09");
    // The eleven cue columns, 42 to 52, are written twice: once as working values and once as
    // references 14 columns further on, 56 to 66. Both must agree right after loading.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(Cellule(ColCart::StartPos + i), c.cues[i]) << "column " << 42 + i;
        EXPECT_EQ(Cellule(ColCart::StartPosRef + i), c.cues[i]) << "column " << 56 + i;
    }
    EXPECT_EQ(Cellule(ColCart::LoopOk), c.loopOk);
    EXPECT_EQ(Cellule(ColCart::HookOk), c.hookOk);
    EXPECT_EQ(Cellule(ColCart::Level), c.level);
    EXPECT_EQ(Cellule(ColCart::LevelRef), c.level);
    EXPECT_EQ(Cellule(ColCart::Frequence), "0");
    EXPECT_EQ(Cellule(ColCart::Courbe), "3");
    EXPECT_EQ(Cellule(ColCart::SendOn), c.sendOn);
    EXPECT_EQ(Cellule(ColCart::SendStart), c.sendStart);
    EXPECT_TRUE(sondes.isEmpty());
}

// With no pointers the end and the next start fall on the duration and the pitch is 1000000. An
// end of 9990 with a fade of 500 does not fit in 10000, so it is brought back to 9452, which is
// 10000 - 500 - 48; an end of 8000 leaves room and stands. An end of 0 means the whole duration
// and drops the fade. The next start follows the end unless pointer "5" sets it. Level 350 with
// "--" reads -3.5, and pitch 250 adds 250 x 100, giving 1025000.
INSTANTIATE_TEST_SUITE_P(
    Cas, TableurPtxCas,
    ::testing::Values(CasPtx{"NoPointers",
                             {},
                             10000,
                             {"0", "0", "0", "10000", "0", "10000", "0", "0", "0", "0", "1000000"},
                             "",
                             "",
                             "0",
                             "",
                             "0"},
                      CasPtx{"EndCappedBeforeTheFade",
                             {{"1", "9990", "500", ""}},
                             10000,
                             {"0", "0", "0", "9452", "500", "9452", "0", "0", "0", "0", "1000000"},
                             "",
                             "",
                             "0",
                             "",
                             "0"},
                      CasPtx{"EndZeroTakesTheDuration",
                             {{"1", "0", "2000", ""}},
                             10000,
                             {"0", "0", "0", "10000", "0", "10000", "0", "0", "0", "0", "1000000"},
                             "",
                             "",
                             "0",
                             "",
                             "0"},
                      CasPtx{"EndWellBeforeStands",
                             {{"1", "8000", "500", ""}, {"5", "7500", "", ""}},
                             10000,
                             {"0", "0", "0", "8000", "500", "7500", "0", "0", "0", "0", "1000000"},
                             "",
                             "",
                             "0",
                             "",
                             "0"},
                      CasPtx{"StartIntroLoopHook",
                             {{"0", "120", "300", ""},
                              {"4", "4000", "99", ""},
                              {"9", "5000", "2000", ""},
                              {"2", "3000", "1500", ""}},
                             60000,
                             {"120", "300", "4000", "60000", "0", "60000", "5000", "7000", "3000", "4500",
                              "1000000"},
                             "1",
                             "1",
                             "0",
                             "",
                             "0"},
                      CasPtx{"LevelPitchSend",
                             {{"8", "350", "", "--"}, {"D", "250", "", ""}, {"6", "15000", "", "A1"}},
                             30000,
                             {"0", "0", "0", "30000", "0", "30000", "0", "0", "0", "0", "1025000"},
                             "",
                             "",
                             "-3.5",
                             "A1",
                             "15000"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(TableurPtx, TheLevelIsShownOnTheWall) {
    AjoutePointeur(CodePtx, "8", "00", "350", {}, "--");
    TableurUpdatePtx(Ligne, CodePtx, {}, 1000, false, 0);
    EXPECT_EQ(affichages, QStringList{"3 -3.5 -3.5"});
    // A second song code keeps the first level pointer out of this reading. The stored value is in
    // hundredths, so -1234.567 becomes -12.34567 in the cell, while the display text is rounded to
    // -12.35.
    AjoutePointeur(QStringLiteral("00012346"), "8", "00", "-1234.567");
    TableurUpdatePtx(Ligne, QStringLiteral("00012346"), {}, 1000, false, 0);
    EXPECT_EQ(Cellule(ColCart::Level), "-12.34567");
    EXPECT_EQ(affichages.value(1), "3 -12.3457 -12.35");
}

// Three separate reasons to open the file: a duration of 0, the reread argument, and a bank being
// loaded. The last two override a usable duration of 5000.
TEST_F(TableurPtx, AZeroDurationARereadOrABankLoadProbesTheFile) {
    TableurUpdatePtx(Ligne, CodePtx, "C:\\Sons\\a.s48", 0, false, 0);
    EXPECT_EQ(Cellule(ColCart::Duree), "7777");
    EXPECT_EQ(Cellule(ColCart::Frequence), "48000");
    // With no end pointer the end follows the probed duration, so the probe has to run before the
    // cue points are worked out.
    EXPECT_EQ(Cellule(ColCart::EndPos), "7777");
    TableurUpdatePtx(Ligne, CodePtx, "C:\\Sons\\b.s48", 5000, true, 0);
    BanqueEnChargement = true;
    TableurUpdatePtx(Ligne, CodePtx, "C:\\Sons\\c.s48", 5000, false, 0);
    EXPECT_EQ(sondes, (QStringList{"C:\\Sons\\a.s48", "C:\\Sons\\b.s48", "C:\\Sons\\c.s48"}));
}

// For the code "xxxxxxxx" the update stops after the duration and the time, columns 40 and 41.
// Filling the later columns with "avant" beforehand shows that they are neither rewritten nor
// cleared.
TEST_F(TableurPtx, AnOutsideSoundOnlyGetsItsDurationAndTime) {
    TableurCartouches& t = Tableur();
    for (int c = ColCart::StartPos; c <= ColCart::SendStart; ++c)
        t.DefinitTextMatrix(Ligne, c, "avant");
    TableurUpdatePtx(Ligne, "xxxxxxxx", {}, 4321, false, 0);
    EXPECT_EQ(Cellule(ColCart::Duree), "4321");
    EXPECT_EQ(Cellule(ColCart::TimingPtx), "26/12/2016 14:05:09");
    for (int c = ColCart::StartPos; c <= ColCart::SendStart; ++c)
        EXPECT_EQ(Cellule(c), "avant") << c;
    EXPECT_TRUE(affichages.isEmpty());
}

// A blank code is not treated like an outside sound: the cue columns are reset to their defaults,
// with end and next start on the given duration. Marks set earlier, such as Change, are wiped.
TEST_F(TableurPtx, ABlankCodeWritesTheStartingValuesAndEditsAreLost) {
    Tableur().DefinitTextMatrix(Ligne, ColCart::Change, "1");
    Tableur().DefinitTextMatrix(Ligne, ColCart::LoopOk, "1");
    TableurUpdatePtx(Ligne, "        ", {}, 2500, false, 0);
    EXPECT_EQ(Cellule(ColCart::Change), "");
    EXPECT_EQ(Cellule(ColCart::LoopOk), "");
    EXPECT_EQ(Cellule(ColCart::EndPos), "2500");
    EXPECT_EQ(Cellule(ColCart::StartNext), "2500");
    EXPECT_EQ(Cellule(ColCart::Pitch), "1000000");
}

// The text is the shortest that still reads back as the same float. Widening 0.1f to double first
// would give 0.10000000149 instead of 0.1.
TEST(TexteNiveau, ShortestSinglePrecisionText) {
    EXPECT_EQ(TexteNiveau(-3.5f), "-3.5");
    EXPECT_EQ(TexteNiveau(0), "0");
    EXPECT_EQ(TexteNiveau(0.1f), "0.1");
}

} // namespace
