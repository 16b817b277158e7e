// A cart row emptied, filled from a real base, and its sound copied to the local folder.

#include "base_durees.h"
#include "carts/boite_code_cartouche.h"
#include "carts/copie_locale.h"
#include "carts/crochets_cartouches.h"
#include "carts/effacement_cartouche.h"
#include "carts/remplissage_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/ecriture_differee.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace {

// Takes a cart's row through its life: TableurRAZ empties it, TableurUpdate fills it from a song
// and its sound record, and GestionCopieEnLocal copies the sound to the local folder. The last two
// are linked by the ACopier cell: filling writes O there when a copy is wanted, and copying acts
// on that mark and clears it. LancementEnCours holds copies back, so tests that inspect the mark
// set it first. SetUp routes the peer messages and the armings into lists that the tests compare.
const QString CodeRemplissage = QStringLiteral("00012345");

class Remplissage : public BaseDurees {
protected:
    void SetUp() override {
        BaseDurees::SetUp();
        InitGeneralTableurCartouches();
        // Gives the behaviour list enough lines for a test to select number 12.
        for (int i = 0; i < 14; ++i)
            ::Setup().ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
        CrochetsCartouches().SendUDPStatus = [this](const QString& id, int16_t etat) {
            statuts << QStringLiteral("%1 %2").arg(id).arg(etat);
        };
        CrochetsCartouches().ArmeSansDemarrer = [this](int i) { armements << i; };
        // Pipe 1 answers 2 and the others 1, so the pipe written in a row decides which kind of
        // output its cart has.
        CrochetsCartouches().TypeSortiePipeAudio = [](int pipe) { return pipe == 1 ? 2 : 1; };
        DossiersSonsStation[0][0][0] = QStringLiteral("C:\\Sons\\");
        DossierSonLocal[0] = DossierSonLocal[1] = QStringLiteral("C:\\Local\\");
        LogActif = true;
    }
    void Ecrit(int index, int colonne, const QString& texte) {
        Tableur().DefinitTextMatrix(index + 1, colonne, texte);
    }
    QString Cellule(int index, int colonne) const { return Tableur().TextMatrix(index + 1, colonne); }
    // Writes into each cell its own column number after an x, so a cell left alone can be
    // recognised: column 27 still reads "x27".
    void Remplit(int index) {
        for (int c = 0; c < TableurCartouches::NombreColonnes; ++c)
            Ecrit(index, c, QStringLiteral("x%1").arg(c));
    }
    QStringList statuts;
    QList<int> armements;
};

TEST_F(Remplissage, ClearingKeepsThePositionAndSwitchesTheOptionsOffThroughTheirActions) {
    Remplit(4);
    Ecrit(4, ColCart::ColonneMur, "2");
    Ecrit(4, ColCart::LigneMur, "3");
    Ecrit(4, ColCart::Etat, "1");
    for (int c : {ColCart::Fade, ColCart::Eject, ColCart::Loop, ColCart::Solo, ColCart::Link})
        Ecrit(4, c, "1");
    Ecrit(4, ColCart::Auto, "");
    // Another cart holds the Fade option, to show what switching it on cart 4 does elsewhere.
    Ecrit(7, ColCart::Fade, "1");
    TableurRAZ(4, false);
    EXPECT_EQ(statuts, QStringList({"B3 0"}));
    // Fade is held by one cart at a time: running its action for cart 4 leaves it at 1 there and
    // takes it from cart 7.
    EXPECT_EQ(Cellule(4, ColCart::Fade), "1") << "the editor stays on this cart";
    EXPECT_EQ(Cellule(7, ColCart::Fade), "");
    EXPECT_EQ(Cellule(4, ColCart::LoopOff), "x27");
    // The columns up to Pipe describe the position and not the song, so they outlive the emptying.
    for (int c = 0; c <= ColCart::Pipe; ++c) {
        if (c != ColCart::ColonneMur && c != ColCart::LigneMur) {
            EXPECT_EQ(Cellule(4, c), QStringLiteral("x%1").arg(c));
        }
    }
    for (int c = ColCart::Pipe + 1; c < TableurCartouches::NombreColonnes; ++c) {
        // These two hold "x" texts and not 1, so their actions do not run and the cells stay as
        // they were.
        if (c == ColCart::Intro || c == ColCart::Hook) {
            EXPECT_EQ(Cellule(4, c), QStringLiteral("x%1").arg(c)) << "an option not set is not touched";
        } else if (c != ColCart::Fade && c != ColCart::LoopOff) {
            EXPECT_EQ(Cellule(4, c), "") << c;
        }
    }

    // An empty cart tells the peer only when forced.
    TableurRAZ(4, false);
    EXPECT_EQ(statuts.size(), 1);
    // The row is already empty, so the second message comes from the forcing argument alone.
    TableurRAZ(4, true);
    EXPECT_EQ(statuts.size(), 2);
}

TEST_F(Remplissage, WithoutSoloOnLoadingTheSoloActionRunsOnceWhateverTheColumnHeld) {
    ::Setup().ListeComportement.DefinitSelectionne(12, true);
    Ecrit(0, ColCart::Solo, "");
    TableurRAZ(0, false);
    EXPECT_EQ(Cellule(0, ColCart::Solo), "1") << "written 0, then switched over once";
    // Tested with the forcing argument set, so the closing of the program must win over it.
    ApplicationEnFermeture = true;
    Remplit(1);
    TableurRAZ(1, true);
    EXPECT_EQ(Cellule(1, ColCart::Titre), "x18") << "nothing while the program closes";
    EXPECT_TRUE(statuts.isEmpty());
}

TEST_F(Remplissage, ASongWithoutSoundRecordKeepsNothingOfThePreviousSongAndIsNotArmed) {
    ::Setup().CheckComportement[1].DefinitValeur(1);
    AjouteMorceau({CodeRemplissage, "A & B", "", "", "", "POP  ", {}, "000215"}, 1);
    Remplit(8);
    // Puts the cart on the pipe that the hook reports as type 2, the one whose carts are armed
    // after loading.
    Ecrit(8, ColCart::Pipe, "1");
    EcritLabelCartoucheCode(31, "unused"); // another cart's mailbox
    QString titreFace;
    CrochetsCartouches().AfficheFaceCartouche = [&](int, const TextesFace& f) { titreFace = f.titre; };
    // Starts true, so the false below must have been written by the call.
    bool erreur = true;
    TableurUpdate(8, CodeRemplissage, erreur);
    EXPECT_FALSE(erreur);
    // The face draws its caption as it is: one "&"; the row keeps it doubled.
    EXPECT_EQ(titreFace, "A & B");
    EXPECT_EQ(Cellule(8, ColCart::Titre), "A && B");
    // A song without an artist shows five blanks, not an empty text.
    EXPECT_EQ(Cellule(8, ColCart::Artiste), "     ");
    // The row was full of "x" texts, so the blanks prove that the previous sound's data was erased
    // and not merely left unfilled.
    for (int c = ColCart::Fichier; c <= ColCart::Courbe; ++c)
        EXPECT_EQ(Cellule(8, c), "") << c;
    EXPECT_EQ(Cellule(8, ColCart::SendOn) + Cellule(8, ColCart::SendStart), "");
    // This column does not belong to the song, and filling the row leaves it alone.
    EXPECT_EQ(Cellule(8, ColCart::CleConducteur), "x75");
    EXPECT_TRUE(armements.isEmpty());
    EXPECT_EQ(TextesLog().filter("NoFic: 26 Key: 00012345 NoKey: 0").size(), 1)
        << TextesLog().join('\n').toStdString();

    // With its sound record the cart on a card pipe is armed at once.
    AjouteSon(CodeRemplissage, "0", 215000);
    TableurUpdate(8, CodeRemplissage, erreur);
    // The path is made of the station's sound folder, the song's code and the extension .s48.
    EXPECT_EQ(Cellule(8, ColCart::Fichier), "C:\\Sons\\00012345.s48");
    EXPECT_EQ(Cellule(8, ColCart::Duree), "215000");
    EXPECT_EQ(armements, QList<int>({8}));

    // A song that cannot be read: an error, and no arming.
    TableurUpdate(8, "00099999", erreur);
    EXPECT_TRUE(erreur);
    EXPECT_EQ(armements.size(), 1);
    // The failed read leaves the row as the last good load made it.
    EXPECT_EQ(Cellule(8, ColCart::Duree), "215000");
}

TEST_F(Remplissage, ACopyIsWantedOnlyBelowTheLimit) {
    ::Setup().CheckSoundCopy[0].DefinitValeur(1);
    ::Setup().TexteDureeMaxCopieLocal.DefinitTexte("600");
    LancementEnCours = true; // the mark then stays for the test to see
    // The limit is 600 seconds and the sound's duration is in milliseconds. 600000 equals the
    // limit and gets no mark; 599999 is just under it and does.
    for (const auto& [code, duree, marque] : {std::tuple{QStringLiteral("00000001"), 600000, ""},
                                              std::tuple{QStringLiteral("00000002"), 599999, "O"}}) {
        AjouteMorceau({code, "T", "", "", "", "", {}, "000010"}, 1);
        AjouteSon(code, "0", duree);
        bool erreur = false;
        TableurUpdate(0, code, erreur);
        EXPECT_EQ(Cellule(0, ColCart::ACopier), marque) << duree;
    }
}

// The record of the server file's date that a wanted copy leaves is written behind: a read sees it at
// once, and it is in its file once the writes are done.
TEST_F(Remplissage, AWantedCopyRecordsTheServerFilesDate) {
    ::Setup().CheckSoundCopy[0].DefinitValeur(1);
    ::Setup().TexteDureeMaxCopieLocal.DefinitTexte("600");
    LancementEnCours = true; // no copy made: the record alone is looked at
    const QString code = QStringLiteral("00000002");
    AjouteMorceau({code, "T", "", "", "", "", {}, "000010"}, 1);
    AjouteSon(code, "0", 1000);
    // Pipe 1 also has a local folder from SetUp, and the date file is expected there.
    Ecrit(0, ColCart::Pipe, "1");
    bool erreur = false;
    TableurUpdate(0, code, erreur);
    ASSERT_EQ(Cellule(0, ColCart::ACopier), "O");
    const QString fichierDate = QStringLiteral("C:\\Local\\Date_00000002.ini");
    // The default "?" could not be a date, so any other answer proves that the record is seen
    // before it reaches the disk.
    const QString date = LectureIni(fichierDate, "Dates", "Modification", "?");
    EXPECT_NE(date, "?");
    // The next line reads the file itself, past the pending writes, so these must be finished
    // first.
    AttendEcrituresIni();
    EXPECT_EQ(racine.LitFichier(fichierDate), "[Dates]\r\nModification=" + date.toLatin1() + "\r\n");
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join('\n').toStdString();
}

TEST_F(Remplissage, AMarkedRowGetsItsLocalCopyAndWaveformCache) {
    racine.EcritFichier("C:\\Sons\\Song.MP3", QByteArray(1000, 'a'));
    racine.EcritFichier("C:\\Sons\\Song.gpx", "levels");
    racine.EcritFichier("C:\\Sons\\Other.wav", QByteArray(10, 'b'));
    Ecrit(0, ColCart::Fichier, "C:\\Sons\\Song.MP3");
    Ecrit(0, ColCart::Pipe, "0");
    Ecrit(0, ColCart::ACopier, "O");
    Ecrit(1, ColCart::Fichier, "C:\\Sons\\Other.wav");
    Ecrit(1, ColCart::Pipe, "1");
    Ecrit(1, ColCart::ACopier, "o");

    LancementEnCours = true;
    GestionCopieEnLocal(-1, 1000);
    // The refused copy keeps its mark, so the same call can make it once the launch is over.
    EXPECT_EQ(Cellule(0, ColCart::ACopier), "O");
    EXPECT_EQ(TextesLog().last(),
              "Trying to copy files to local drive, but in Launch Cartridge |Copy cancelled");
    LancementEnCours = false;

    GestionCopieEnLocal(-1, 1000);
    EXPECT_TRUE(racine.Existe("C:\\Local\\Song.MP3"));
    // The waveform cache beside the server's sound comes along with it.
    EXPECT_TRUE(racine.Existe("C:\\Local\\Song.gpx"));
    // The row records the path, size and date of the copy, and the mark is cleared so that the
    // copy is not made again.
    EXPECT_EQ(Cellule(0, ColCart::FichierLocal), "C:\\Local\\Song.MP3");
    EXPECT_EQ(Cellule(0, ColCart::TailleLocal), "1000");
    EXPECT_FALSE(Cellule(0, ColCart::DateLocal).isEmpty());
    EXPECT_EQ(Cellule(0, ColCart::ACopier), "");
    EXPECT_EQ(Cellule(1, ColCart::ACopier), "o") << "only an exact O is handled";
    EXPECT_FALSE(racine.Existe("C:\\Local\\Other.wav"));
    EXPECT_TRUE(TextesLog().contains("File_Copy: C:\\Sons\\Song.MP3 >> C:\\Local\\Song.MP3 /C"));
    EXPECT_TRUE(TextesLog().contains("Copy file 'C:\\Sons\\Song.MP3' to 'C:\\Local\\Song.MP3'"));
}

// A new local copy of a sound the server has no waveform cache for: the cache the old copy left beside
// it goes, so that the copy is drawn from its own levels.
TEST_F(Remplissage, ALocalCopyWithoutTheServersCacheLosesTheOldCopysCache) {
    // The two sounds have the same size and differ in content only, so comparing sizes could not
    // show that the copy was replaced.
    racine.EcritFichier("C:\\Sons\\Song.s48", QByteArray(1536, 'n'));
    racine.EcritFichier("C:\\Local\\Song.s48", QByteArray(1536, 'o'));
    racine.EcritFichier("C:\\Local\\Song.gpx", "old levels");
    Ecrit(0, ColCart::Fichier, "C:\\Sons\\Song.s48");
    Ecrit(0, ColCart::Pipe, "0");
    Ecrit(0, ColCart::ACopier, "O");
    GestionCopieEnLocal(1, 1536);
    EXPECT_EQ(racine.LitFichier("C:\\Local\\Song.s48"), QByteArray(1536, 'n'));
    // The server has no .gpx file to overwrite the old one with, so it must be deleted.
    EXPECT_FALSE(racine.Existe("C:\\Local\\Song.gpx"));
    EXPECT_EQ(Cellule(0, ColCart::FichierLocal), "C:\\Local\\Song.s48");
}

TEST(CacheEnergie, OnlyTheFinalExtensionIsReplaced) {
    // The folder name contains .mp3 as well and must come through unchanged.
    EXPECT_EQ(CheminCacheEnergie("C:\\Sons.mp3\\a.mp3"), "C:\\Sons.mp3\\a.gpx");
    EXPECT_EQ(CheminCacheEnergie("C:\\Sons\\A.MP3"), "C:\\Sons\\A.gpx");
    // The only dot is in the folder's name, so the file has no extension and .gpx is added at the
    // end.
    EXPECT_EQ(CheminCacheEnergie("C:\\Sons.d\\sans"), "C:\\Sons.d\\sans.gpx");
}

} // namespace
