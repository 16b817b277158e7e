// A bank's cart positions stored in and removed from the secondary-key file of a real base, and the
// outside sounds' settings file.

#include "base_durees.h"
#include "carts/banque_base.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/etat_btr.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/sqlite_disque_plein.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Checks how a cart's place on the wall becomes a bank key, how its row becomes an option string,
// and how both are stored in file 29 of a real base. A test fills cells of the carts' table, calls
// the store or the removal, then reads the file back through Entrees and compares it in key order.
// The disk-full tests put a file layer under the same fixture: refused records gather in a kept
// list, which is retried, or carried to a next run as JSON.
const QString CodeBanque = QStringLiteral("00012345");

class BanqueBase : public BaseDurees {
protected:
    // The carts' table is set up after the base fixture, and the options list is filled before a
    // test stores anything, since a store reads the station's Solo default from it.
    void SetUp() override {
        BaseDurees::SetUp();
        InitGeneralTableurCartouches();
        // Entries 0 to 13, so that option 12, which the Solo test selects, exists.
        for (int i = 0; i < 14; ++i)
            ::Setup().ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
        // Each Solo recolouring is noted as "cart:slot", so a test can check both that it happened
        // and that it did not.
        CrochetsCartouches().CouleurLabelSolo = [this](int index, int slot) {
            couleurs << QStringLiteral("%1:%2").arg(index).arg(slot);
        };
    }
    // Both forms of Cellule take the zero-based cart index; Ligne turns it into the table's row.
    void Cellule(int index, int colonne, const QString& texte) {
        Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), colonne, texte);
    }
    QString Cellule(int index, int colonne) const {
        return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
    }
    // "key options" of every entry of station 1's file 29, in key order.
    QStringList Entrees() {
        // The fields come back at full width, blanks included, so a test that compares entries
        // with short texts has to trim them first.
        QStringList sortie;
        for (const EnregCleMorceau& c : Cles(1))
            sortie << c.Lit(EnregCleMorceau::TypeCle) + c.Lit(EnregCleMorceau::SousCle) +
                          c.Lit(EnregCleMorceau::CodeMorceau) + u'|' +
                          c.Lit(EnregCleMorceau::OptionsCartouche);
        return sortie;
    }
    QStringList couleurs;
};

TEST_F(BanqueBase, KeysOfStationsAndPositions) {
    // The letter is 'A' plus the station's number: 10 gives K, and the fixture's B stands for 1.
    EXPECT_EQ(CleStationBanque(), "MURAB");
    NoStationBase[0] = 10;
    EXPECT_EQ(CleStationBanque(), "MURAK");
    EXPECT_EQ(CleCartoucheBanque(0, 0, 0), "CTAAA");
    EXPECT_EQ(NomCartoucheMur(0), "A1");
    EXPECT_EQ(NomCartoucheMur(24), "D1");
    EXPECT_EQ(NomCartoucheMur(31), "D8");
    EXPECT_EQ(CleCartoucheBanque(26, 2, 1), "CT[CB");
    // 65 + 89 = 154 lies beyond ASCII, so the key is compared as cp1252 bytes. In the literal the
    // hex escape stops at H because H is no hex digit; a letter from A to F there would be
    // swallowed by it.
    EXPECT_EQ(VersCp1252(CleCartoucheBanque(89, 7, 3)), QByteArray("CT\x9aHD"))
        << "the 90th bank's byte is 154";
}

TEST_F(BanqueBase, OnlyCartsOnTheWallAsLaidOutHaveAPosition) {
    NbTranches = 2;
    NbCartouchesParTranche = 5;
    EXPECT_TRUE(PositionMurCartouche(4));
    EXPECT_FALSE(PositionMurCartouche(6)) << "line 7 of a five-cart column";
    EXPECT_FALSE(PositionMurCartouche(16)) << "third column of a two-column wall";
    EXPECT_EQ(PositionMurCartouche(12)->colonne, 1);
    EXPECT_EQ(PositionMurCartouche(12)->ligne, 4);
    // A cart without a position is not stored at all, not even under a neighbour's key.
    HistoBanqueUpdate(6, CodeBanque, {}, {}, 0);
    EXPECT_TRUE(Entrees().isEmpty());
}

// The texts put in the row's cells, and in attendu the expected string in three parts cut by '|':
// flags with level, conductor key, intro flag. The test adds the padding itself.
struct CasOptions {
    const char* nom;
    const char *eject, *loop, *solo, *hook, *link, *level, *autoOpt, *conducteur, *intro;
    const char* attendu;
};

class OptionsCas : public BanqueBase, public ::testing::WithParamInterface<CasOptions> {};

// The string has 42 characters: five flags, a level of five such as "-03.5", the Auto flag, the
// key cut or padded to 19, the intro flag and 11 blanks. So in "-03.51" the last digit is Auto,
// not a second decimal.
TEST_P(OptionsCas, TheStringFromTheRow) {
    const CasOptions& c = GetParam();
    Cellule(3, ColCart::Eject, c.eject);
    Cellule(3, ColCart::Loop, c.loop);
    Cellule(3, ColCart::Solo, c.solo);
    Cellule(3, ColCart::Hook, c.hook);
    Cellule(3, ColCart::Link, c.link);
    Cellule(3, ColCart::Level, c.level);
    Cellule(3, ColCart::Auto, c.autoOpt);
    Cellule(3, ColCart::CleConducteur, c.conducteur);
    Cellule(3, ColCart::Intro, c.intro);
    // With -1 the Solo cell is taken as it stands; the next test passes 0, which replaces it by
    // the station's default.
    const QString options = OptionsCartouche(3, -1);
    const QStringList parties = QString(c.attendu).split(u'|');
    EXPECT_EQ(options, parties[0] + parties[1].leftJustified(19) + parties[2] + QString(11, u' '));
    EXPECT_TRUE(couleurs.isEmpty()) << "the Solo toggle stores the cart as it is";
}

// Solo is read more loosely than the other flags: "3" counts as on, while "1 ", "2", "true" and
// "01" in the others count as off. The level accepts a comma, and -0.04 rounds to zero but keeps
// its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Cas, OptionsCas,
    ::testing::Values(
        CasOptions{"Nothing", "", "", "", "", "", "", "", "", "", "00000+00.00||0"},
        CasOptions{"Everything", "1", "1", "1", "1", "1", "-3.5", "1", "20161226 10BL 0010", "1",
                   "11111-03.51|20161226 10BL 0010|1"},
        CasOptions{"OnlyExactOnesCount", "1 ", "2", "0", "", "true", "12", "", "", "01", "00000+12.00||0"},
        CasOptions{"CommaLevelAndLongKey", "", "", "3", "", "", "-3,5", "", "ABCDEFGHIJKLMNOPQRSTUV", "",
                   "00100-03.50|ABCDEFGHIJKLMNOPQRS|0"},
        CasOptions{"RoundedToOneDecimal", "", "", "", "", "", "-0.04", "", "", "", "00000-00.00||0"}),
    [](const auto& info) { return std::string(info.param.nom); });

// The default is on while option 12 is not selected and off once it is. The store writes it back
// into the cell as well as into the string.
TEST_F(BanqueBase, OutsideTheSoloToggleAStoreBringsSoloToTheStationsDefault) {
    Cellule(2, ColCart::Solo, "");
    EXPECT_EQ(OptionsCartouche(2, 0).mid(2, 1), "1");
    EXPECT_EQ(Cellule(2, ColCart::Solo), "1");
    ::Setup().ListeComportement.DefinitSelectionne(12, true);
    EXPECT_EQ(OptionsCartouche(2, 0).mid(2, 1), "0");
    EXPECT_EQ(Cellule(2, ColCart::Solo), "0");
    // The slot follows the new state: 21 when Solo comes on, 20 when it goes off.
    EXPECT_EQ(couleurs, QStringList({"2:21", "2:20"}));
    // Option 12 is still selected, so without the swap flag this "1" would become "0" and a third
    // colour would be noted.
    PermutationEnCours = true;
    Cellule(2, ColCart::Solo, "1");
    EXPECT_EQ(OptionsCartouche(2, 0).mid(2, 1), "1") << "a swap keeps the cart's own state";
    EXPECT_EQ(couleurs.size(), 2);
}

// Two entries are planted on the same position, so a store that removed just the first match would
// leave one behind.
TEST_F(BanqueBase, StoringReplacesThePositionsEntriesAndTouchesNoOtherPosition) {
    AjouteCle("MURAB", "CTAAA", "00000001", "", 1); // left by an earlier failure
    AjouteCle("MURAB", "CTAAA", "00000002", "", 1);
    AjouteCle("MURAB", "CTAAB", "00000003", "", 1); // next column
    AjouteCle("MURAB", "CTBAA", "00000004", "", 1); // next bank
    AjouteCle("MURAC", "CTAAA", "00000005", "", 1); // another station's
    Cellule(0, ColCart::Eject, "1");
    Cellule(0, ColCart::Level, "-3.5");
    HistoBanqueUpdate(0, CodeBanque, {}, {}, 0);
    // Solo was left blank, so the third flag is the station's default of 1. The other three lines
    // are the planted neighbours, untouched.
    const QStringList attendues = {"MURABCTAAA00012345|10100-03.50" + QString(19, u' ') + u'0',
                                   "MURABCTAAB00000003|", "MURABCTBAA00000004|", "MURACCTAAA00000005|"};
    // Trimming drops the 11 closing blanks of the stored options and the blank options of the
    // planted entries.
    auto sansBlancs = [](QStringList l) {
        for (QString& s : l)
            s = s.trimmed();
        return l;
    };
    EXPECT_EQ(sansBlancs(Entrees()), attendues);
    EXPECT_EQ(Cles(1).front().Lit(EnregCleMorceau::TexteCle), QString(40, u' '));

    // While a bank loads neither procedure writes.
    BanqueEnChargement = true;
    HistoBanqueUpdate(0, "00099999", {}, {}, 0);
    HistoBanqueDel(0);
    EXPECT_EQ(sansBlancs(Entrees()), attendues);
    BanqueEnChargement = false;

    // A blank code empties the position.
    HistoBanqueUpdate(0, "        ", {}, {}, 0);
    EXPECT_EQ(sansBlancs(Entrees()), attendues.mid(1));

    // Another bank on the wall: its own letter.
    BanqueCourante = 26;
    HistoBanqueUpdate(9, CodeBanque, {}, {}, 0);
    EXPECT_TRUE(Entrees().filter("MURABCT[BB00012345").size() == 1);
    HistoBanqueDel(9);
    EXPECT_EQ(sansBlancs(Entrees()), attendues.mid(1));
    EXPECT_TRUE(Dialogues_().questions.empty());
}

// The sound's path comes from the cart's row, its title and artist from the arguments. A blank
// title leaves the earlier one in the settings file, while the path is replaced, and the base
// still holds one entry for the position.
TEST_F(BanqueBase, AnOutsideSoundAlsoGoesToTheSettingsFileAndKeepsAnEarlierTitle) {
    Cellule(1, ColCart::Fichier, "C:\\Sons\\Jingle.wav");
    HistoBanqueUpdate(1, "xxxxxxxx", "Jingle one", "The band", 0);
    const QString ini = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA", ""), "C:\\Sons\\Jingle.wav");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA_Titre", ""), "Jingle one");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA_Artiste", ""), "The band");
    Cellule(1, ColCart::Fichier, "C:\\Sons\\Other.wav");
    HistoBanqueUpdate(1, "xxxxxxxx", " ", "", 0);
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA", ""), "C:\\Sons\\Other.wav");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA_Titre", ""), "Jingle one");
    EXPECT_EQ(Entrees().size(), 1);
    EXPECT_TRUE(Entrees().front().startsWith("MURABCTABAxxxxxxxx|"));
}

// The disk of the base full as SQLite meets it (a file layer of the test's own answers its writes
// SQLITE_FULL): a position's record that it refuses is kept, and written in its order once there is room.
class BanqueDisquePlein : public BanqueBase {
protected:
    // The layer goes in before the base is set up, so that the base's files are opened through it.
    void SetUp() override {
        DisquePleinSqlite::Installe();
        BanqueBase::SetUp();
        LogActif = true;
    }
    // Room is given back before the base is taken down, and the kept list is emptied because it
    // lives outside the fixture and would reach the next test.
    void TearDown() override {
        DisquePleinSqlite::Libere();
        OubliePositionsBanqueGardees();
        BanqueBase::TearDown();
    }
    QStringList Positions() {
        QStringList positions;
        for (const QString& e : Entrees())
            positions << e.section(u'|', 0, 0);
        return positions;
    }
};

TEST_F(BanqueDisquePlein, APositionsRecordsOfAFullDiskAreWrittenOnceThereIsRoom) {
    HistoBanqueUpdate(3, CodeBanque, {}, {}, 0);
    HistoBanqueUpdate(4, CodeBanque, {}, {}, 0);
    ASSERT_EQ(Positions(), QStringList({"MURABCTADA00012345", "MURABCTAEA00012345"}));
    DisquePleinSqlite::Remplit(QStringLiteral("FRADA29"));
    HistoBanqueUpdate(3, QStringLiteral("00012346"), {}, {}, 0);
    HistoBanqueUpdate(5, QStringLiteral("00012347"), {}, {}, 0);
    // A removal is refused like a store, and is kept as an "emptied" record.
    HistoBanqueDel(4);
    // The position's later record takes the earlier one's place.
    HistoBanqueUpdate(3, QStringLiteral("00012348"), {}, {}, 0);
    EXPECT_EQ(PositionsBanqueGardees(), 3u);
    // Four refusals are logged although three positions are kept, since cart 3 was refused twice.
    EXPECT_EQ(
        TextesLogAvec(QStringLiteral("Err: Bank: Disk full: cart's record kept until there is room")).size(),
        4);
    // The order is that of each position's latest request: cart 3's second record dropped its
    // first and went to the end, after carts 5 and 4.
    EXPECT_EQ(
        TextesPositionsBanqueGardees(),
        QStringList({"bank record not written, the disk is full: bank 1, cart A6, song 00012347 (file 29, "
                     "key MURABCTAFA)",
                     "bank record not written, the disk is full: bank 1, cart A5, emptied (file 29, key "
                     "MURABCTAEA)",
                     "bank record not written, the disk is full: bank 1, cart A4, song 00012348 (file 29, "
                     "key MURABCTADA)"}));
    // The refused store left the old entry in place, although a store also removes what the
    // position held.
    EXPECT_EQ(Positions(), QStringList({"MURABCTADA00012345", "MURABCTAEA00012345"})) << "nothing lost";
    // Still full at the timer's try.
    Horloge_().Avance(10000);
    EssaiePositionsBanqueGardees();
    EXPECT_EQ(PositionsBanqueGardees(), 3u);
    DisquePleinSqlite::Libere();
    Horloge_().Avance(10000);
    EssaiePositionsBanqueGardees();
    EXPECT_EQ(PositionsBanqueGardees(), 0u);
    // Cart 4's kept removal was carried out too. The list is in key order, so cart 3 comes first
    // though its record was written last.
    EXPECT_EQ(Positions(), QStringList({"MURABCTADA00012348", "MURABCTAFA00012347"}));
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Bank: every cart's record kept while the disk was full written"))
                  .size(),
              1);
}

// What the end of a run could not write comes back at the next one; a position kept since keeps its own
// record, and an entry that is not a whole record of this station is given up with a line.
TEST_F(BanqueDisquePlein, KeptPositionsCarriedToTheNextRunAreWrittenFirst) {
    DisquePleinSqlite::Remplit(QStringLiteral("FRADA29"));
    HistoBanqueUpdate(1, QStringLiteral("00012346"), {}, {}, 0);
    HistoBanqueUpdate(2, QStringLiteral("00012347"), {}, {}, 0);
    QJsonArray fichier = PositionsBanqueGardeesEnJson();
    ASSERT_EQ(fichier.size(), 2);
    // A copy that is right but for its key, which belongs to station C, so the key alone makes it
    // unfit.
    QJsonObject autreStation = fichier.at(0).toObject();
    autreStation.insert(QStringLiteral("cle"), QStringLiteral("MURACCTAAA"));
    fichier.append(autreStation);
    // Emptying the list stands for the end of the run; the JSON array is then all that remains of
    // it.
    OubliePositionsBanqueGardees();
    // The disk is still full, so this newer record is kept and wins over the 00012347 that the
    // array brings back for the same position.
    HistoBanqueUpdate(2, QStringLiteral("00012349"), {}, {}, 0);
    ReprisePositionsBanqueGardees(fichier);
    EXPECT_EQ(PositionsBanqueGardees(), 2u);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("a kept cart's record of a previous run does not read")).size(),
              1);
    DisquePleinSqlite::Libere();
    // Writes the kept records at once, with no need to move the clock as the timer's tries do.
    EXPECT_TRUE(EcritPositionsBanqueGardees());
    EXPECT_EQ(Positions(), QStringList({"MURABCTABA00012346", "MURABCTACA00012349"}));
}

} // namespace
