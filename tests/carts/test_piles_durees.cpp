// Totals and stacks of a station's catalogue following a song's duration, on a real base.

#include "base_durees.h"
#include "catalogue/piles_durees.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/station_voisine.h"

#include <cstring>

namespace {

// Moves a song's duration through the totals and the stacks of a station and compares the records
// read back. MAJDureeCumulee takes the old assignment off the artists, the category and the
// subjects, then adds the new one; the records must exist beforehand, since missing ones are
// passed over. MAJDureePilesCategorie and MAJDureePilesSujet rewrite the song's entries in files
// 24 and 23, and create one where the song has none. Their last argument is the station, and
// records of another station must stay as they were.
const QString CodePiles = QStringLiteral("00012345");

// Places the codes from the front and leaves the remaining subjects empty. The list must not hold
// more codes than a song has subjects, as the index is not checked here.
CodesSujetsMorceau Sujets(const QStringList& codes) {
    CodesSujetsMorceau s;
    for (int i = 0; i < codes.size(); ++i)
        s[static_cast<size_t>(i)] = codes[i];
    return s;
}

// Describes a song at one moment: its duration in seconds and the codes it counts under. The tests
// build one for before the change and one for after.
AffectationMorceau Affectation(int32_t duree, const QString& art1, const QString& art2, const QString& cat,
                               const QStringList& sujets) {
    AffectationMorceau a;
    a.duree = duree;
    a.artiste1 = art1;
    a.artiste2 = art2;
    a.categorie = cat;
    a.sujets = Sujets(sujets);
    return a;
}

class PilesDurees : public BaseDurees {
protected:
    // Joins the fields as they are stored, so the zero padding is compared along with the values:
    // 4 songs, 700 s and the flag give "0004 00000700 O".
    QString Totaux(const EnregArtiste& a) {
        return a.Lit(EnregArtiste::NombreMorceaux) + u' ' + a.Lit(EnregArtiste::DureeTotale) + u' ' +
               a.Lit(EnregArtiste::AMorceaux);
    }
    QString Totaux(const EnregTable& t) {
        return t.Lit(EnregTable::NombreMorceaux) + u' ' + t.Lit(EnregTable::DureeTotale);
    }
};

// Artist, category and subject starting from (count, total), the song moved from old to new seconds.
struct CasCumul {
    // Becomes the suffix of the test's name, so it must be unique and made of characters that
    // GoogleTest accepts there.
    const char* nom;
    // The artist, the category and the subject all start from the same count and total, so one
    // case checks three records.
    int compte, total, ancienne, nouvelle;
    const char* artiste; // count total flag
    const char* table;   // count total
};

// Joins the fixture's helpers to GetParam, which TEST_P needs.
class CumulCas : public PilesDurees, public ::testing::WithParamInterface<CasCumul> {};

TEST_P(CumulCas, CountsAndTotalsMoveByTheSong) {
    const CasCumul& c = GetParam();
    AjouteArtiste("A0001", "Aline", c.compte, c.total, 1);
    AjouteCumul("CATEG", "POP  ", c.compte, c.total, 1);
    AjouteCumul("THEME", "T0001", c.compte, c.total, 1);
    ArtistesLus lus;
    // The codes are the same before and after, so only the duration moves.
    MAJDureeCumulee(Affectation(c.ancienne, "A0001", "", "POP  ", {"T0001"}),
                    Affectation(c.nouvelle, "A0001", "", "POP  ", {"T0001"}), lus, 1);
    EXPECT_EQ(Totaux(Artiste("A0001", 1)), c.artiste);
    EXPECT_EQ(Totaux(Cumul("CATEG", "POP  ", 1)), c.table);
    EXPECT_EQ(Totaux(Cumul("THEME", "T0001", 1)), c.table);
    EXPECT_TRUE(Dialogues_().questions.empty());
}

// An old duration of 0 means the song was not counted yet: 3 and 500 become 4 and 700.
// SameSongNewLength gives 500 - 150 + 215 = 565 with the count still 3. The old song comes off
// first and stops at zero, so an empty entry ends at 1 and 150 rather than 0. When the last song
// leaves, tables go back to zero while the artist keeps 350 and takes the flag N. At the top,
// 99999990 + 30 would need nine digits and is held at 99999999.
INSTANTIATE_TEST_SUITE_P(
    Cas, CumulCas,
    ::testing::Values(CasCumul{"NeverCountedIsAdded", 3, 500, 0, 200, "0004 00000700 O", "0004 00000700"},
                      CasCumul{"SameSongNewLength", 3, 500, 150, 215, "0003 00000565 O", "0003 00000565"},
                      CasCumul{"NewZeroOnlyRemoves", 3, 500, 150, 0, "0002 00000350 O", "0002 00000350"},
                      CasCumul{"LastSongLeavesArtistTotalButResetsTables", 1, 500, 150, 0, "0000 00000350 N",
                               "0000 00000000"},
                      CasCumul{"FloorsAtZero", 0, 100, 150, 0, "0000 00000000 N", "0000 00000000"},
                      CasCumul{"EmptyEntryGetsTheSong", 0, 0, 150, 150, "0001 00000150 O", "0001 00000150"},
                      CasCumul{"WidthsHoldTheirLargest", 9999, 99999990, 0, 30, "9999 99999999 O",
                               "9999 99999999"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(PilesDurees, BlankAndMissingCodesAreSkippedAndAnArtistGivenTwiceCountsTwice) {
    AjouteArtiste("A0001", "Aline", 1, 100, 1);
    AjouteArtiste("A0002", "Bruno", 1, 100, 2); // another station's artist
    AjouteCumul("THEME", "T0002", 0, 0, 1);
    // Filled with other texts beforehand, so that a field left unwritten would show.
    ArtistesLus lus{"x", "y", "z", "w"};
    // The old duration is 0, so nothing is taken off although A0001 stands twice in the old
    // assignment.
    MAJDureeCumulee(Affectation(0, "A0001", "A0001", "", {"", "T0009", "T0002"}),
                    Affectation(40, "A0001", "A0002", "     ", {"", "T0009", "T0002"}), lus, 1);
    EXPECT_EQ(Totaux(Artiste("A0001", 1)), "0002 00000140 O");
    EXPECT_EQ(Totaux(Artiste("A0002", 2)), "0001 00000100 O") << "station 2 untouched";
    // A blank code and a missing one come before T0002, so neither may end the run through the
    // subjects.
    EXPECT_EQ(Totaux(Cumul("THEME", "T0002", 1)), "0001 00000040");
    // The artist's code comes back in capitals, padded to ten characters, and the name padded to
    // thirty.
    EXPECT_EQ(lus.codeArt1, "ALINE     ");
    EXPECT_EQ(lus.libArt1, QStringLiteral("Aline").leftJustified(30));
    EXPECT_EQ(lus.codeArt2, QString(10, u' ')) << "an artist not found gives blanks";
    EXPECT_EQ(lus.libArt2, QString(30, u' '));
    EXPECT_TRUE(Dialogues_().questions.empty()) << "records not found are skipped silently";

    // The total goes 140 - 2 x 40 + 2 x 80 = 220, and the count 2 - 2 + 2 = 2.
    MAJDureeCumulee(Affectation(40, "A0001", "A0001", "", {}), Affectation(80, "A0001", "A0001", "", {}), lus,
                    1);
    EXPECT_EQ(Totaux(Artiste("A0001", 1)), "0002 00000220 O") << "taken off twice, added twice";
}

// Another station adds a song to the artist and the category between this program's read of each and its
// update: this program's change is made again on the record as it then stands, and both songs count.
TEST_F(PilesDurees, ACountChangedByAnotherStationMeanwhileIsMadeAgainOnTheRecordAsItStands) {
    AjouteArtiste("A0001", "Aline", 3, 500, 1);
    AjouteCumul("CATEG", "POP  ", 3, 500, 1);
    StationVoisine artistes, tables;
    // Opens the same artist file as the program, number 20; the tables are file 21. The neighbour
    // thus changes the very records that are about to be updated.
    ASSERT_EQ(artistes.Ouvre(CheminFichierStation(racine.Natif(Donnees), 20, 1)), 0);
    ASSERT_EQ(tables.Ouvre(CheminFichierStation(racine.Natif(Donnees), 21, 1)), 0);
    // The other station's song: one more, 100 s more.
    const auto ajoute = [](auto enreg) {
        // The record is captured by copy and the lambda is mutable, because loading an image
        // changes that copy.
        return [enreg](char* image) mutable {
            const auto longueur = static_cast<qsizetype>(enreg.Image().size());
            // Starts from the bytes the record holds now, so the added song builds on the current
            // values. The explicit length keeps any zero bytes in the image.
            enreg.ChargeImage(QByteArray(image, longueur));
            enreg.EcritNombre(decltype(enreg)::NombreMorceaux,
                              enreg.LitNombre(decltype(enreg)::NombreMorceaux) + 1);
            enreg.EcritNombre(decltype(enreg)::DureeTotale,
                              enreg.LitNombre(decltype(enreg)::DureeTotale) + 100);
            std::memcpy(image, enreg.Image().constData(), static_cast<size_t>(longueur));
        };
    };
    // Called before an update, once this program has read the record. The test on changes lets the
    // neighbour write a single time per file; otherwise each new attempt would meet a fresh
    // change.
    AvantMisesAJourBTr(1, [&](int16_t fichier) {
        if (fichier == 20 && artistes.changes == 0) {
            EXPECT_EQ(artistes.Change("A0001", ajoute(EnregArtiste{})), 0);
        }
        if (fichier == 21 && tables.changes == 0) {
            // The key of a table record is its type followed by its five-character code.
            EXPECT_EQ(tables.Change("CATEGPOP  ", ajoute(EnregTable{})), 0);
        }
    });
    ArtistesLus lus;
    MAJDureeCumulee(Affectation(0, "", "", "", {}), Affectation(200, "A0001", "", "POP  ", {}), lus, 1);
    InstalleRecordManagerBTr(nullptr);
    EXPECT_EQ(artistes.changes, 1);
    EXPECT_EQ(tables.changes, 1);
    // Both songs count: 3 + 1 + 1 = 5 and 500 + 100 + 200 = 800. Writing back the values first
    // read would have lost the neighbour's 100.
    EXPECT_EQ(Totaux(Artiste("A0001", 1)), "0005 00000800 O");
    EXPECT_EQ(Totaux(Cumul("CATEG", "POP  ", 1)), "0005 00000800");
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("changed by another station")).isEmpty());
}

TEST_F(PilesDurees, AFoundCategoryEntryKeepsItsRanksAndZzzzzzEntriesArePassedOver) {
    // The song has two entries in the category. This one must be passed over and the next one,
    // with a real rank, must be updated.
    AjoutePile(24, CodePiles, "POP  ", "zzzzzz", "000004", 1);
    AjoutePile(24, CodePiles, "POP  ", "000007", "000003", 1, "KEEPME");
    AjoutePile(24, "00099999", "POP  ", "000001", "000001", 1);
    MAJDureePilesCategorie(CodePiles, "ROCK ", "Aline + Bruno", "A title", 215, 1);
    // The entry moves to ROCK with its ranks 000007 and 000003, while the zzzzzz entry stays under
    // POP although the song has left that category.
    EXPECT_EQ(TextesPiles(24, 1), QStringList({"POP   000001 000001 00099999", "POP   zzzzzz 000004 00012345",
                                               "ROCK  000007 000003 00012345"}));
    for (const EnregPile& p : Piles(24, 1))
        if (p.Lit(EnregPile::Rang) == "000007") {
            EXPECT_EQ(p.Lit(EnregPile::TitreMorceau).trimmed(), "A title");
            EXPECT_EQ(p.Lit(EnregPile::LibelleArtiste).trimmed(), "Aline + Bruno");
            EXPECT_EQ(p.Lit(EnregPile::DureePile), "0215");
            // The reserve bytes survive, so the entry is changed in place and not built anew.
            EXPECT_EQ(p.Lit(EnregPile::Reserve085).trimmed(), "KEEPME");
        }
}

TEST_F(PilesDurees, ANewCategoryEntryGoesFirstAndTheWholeCategoryIsRankedAgain) {
    AjoutePile(24, "00000001", "POP  ", "000001", "000009", 1);
    AjoutePile(24, "00000002", "POP  ", "000002", "000001", 1);
    AjoutePile(24, "00000003", "POP  ", "000002", "000002", 1);
    AjoutePile(24, "00000004", "POP  ", "000005", "000003", 1);
    // A zzzzzz entry does not count as found, so the song gets a new entry beside it.
    AjoutePile(24, CodePiles, "POP  ", "zzzzzz", "000006", 1);
    AjoutePile(24, "00000006", "POPS ", "000001", "000001", 1);
    AjoutePile(24, "00000007", "JAZZ ", "000003", "000003", 1);
    MAJDureePilesCategorie(CodePiles, "POP  ", "Aline", "A title", 215, 1);
    // The new entry takes rank 1 with 000000 as second number, and the others follow in their old
    // order. An entry whose rank moves keeps the former one as second number: 00000001 goes from
    // 000001 to 000002 and holds 000001. Entry 00000004 was already fifth, so it keeps 000003. The
    // zzzzzz entry becomes sixth. JAZZ and POPS are not ranked again.
    EXPECT_EQ(TextesPiles(24, 1),
              QStringList({"JAZZ  000003 000003 00000007", "POP   000001 000000 00012345",
                           "POP   000002 000001 00000001", "POP   000003 000002 00000002",
                           "POP   000004 000002 00000003", "POP   000005 000003 00000004",
                           "POP   000006 zzzzzz 00012345", "POPS  000001 000001 00000006"}));
    EXPECT_TRUE(Dialogues_().questions.empty());
    // The new entry carries nothing of the buffer's last read.
    for (const EnregPile& p : Piles(24, 1)) {
        // The song now has two entries, and the rank picks out the new one.
        if (p.Lit(EnregPile::CodeMorceau) == CodePiles && p.Lit(EnregPile::Rang) == "000001") {
            EXPECT_EQ(p.Lit(EnregPile::DureePile) + p.Lit(EnregPile::Reserve085), "0215        ");
        }
    }
}

TEST_F(PilesDurees, SubjectEntriesAreRewrittenKeepingTheRanksOfEachSubjectKept) {
    // T0001 is absent from the new subjects, so this entry must disappear.
    AjoutePile(23, CodePiles, "T0001", "000007", "000005", 1);
    AjoutePile(23, CodePiles, "T0002", "000003", "000002", 1);
    AjoutePile(23, CodePiles, "T0002", "000009", "000008", 1, "LATER");
    AjoutePile(23, "00099999", "T0002", "000004", "000004", 1);
    AjoutePile(23, CodePiles, "T0002", "000011", "000011", 2);
    // The list holds a gap and T0002 twice: the gap is skipped, and the repeated subject gives two
    // entries.
    MAJDureePilesSujet(CodePiles, Sujets({"T0002", "", "T0003", "T0002"}), "Aline", "A title", 215, 1);
    // Of the two old T0002 entries, the ranks of the later one, 000009 and 000008, are kept once.
    // The second T0002 and the new T0003 start at 000001, and the other song's entry is not ranked
    // again.
    EXPECT_EQ(TextesPiles(23, 1),
              QStringList({"T0002 000001 000001 00012345", "T0002 000004 000004 00099999",
                           "T0002 000009 000008 00012345", "T0003 000001 000001 00012345"}));
    for (const EnregPile& p : Piles(23, 1))
        if (p.Lit(EnregPile::CodeMorceau) == CodePiles) {
            EXPECT_EQ(p.Lit(EnregPile::DureePile), "0215");
            EXPECT_EQ(p.Lit(EnregPile::TitreMorceau).trimmed(), "A title");
            // The reserve bytes follow the kept ranks; the entries created anew have theirs blank.
            EXPECT_EQ(p.Lit(EnregPile::Reserve085).trimmed(),
                      p.Lit(EnregPile::Rang) == "000009" ? "LATER" : "");
        }
    EXPECT_EQ(TextesPiles(23, 2), QStringList({"T0002 000011 000011 00012345"})) << "station 2 untouched";
}

} // namespace
