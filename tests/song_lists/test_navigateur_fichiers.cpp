// The outside files browser on a temporary folder: the files of the pattern whatever the letter case of
// their extension, station sound files timed from the catalogue under their cut or padded names, other
// files measured, the duration texts, nothing before the start-up has ended, and a folder chosen while
// a fill yields.

#include "catalogue_listes.h"
#include "crochets_cartouches.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/panneau_listes.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <cmath>

using namespace Listes;

namespace {

// The four catalogue entries carry durations in milliseconds chosen for the text they must give: a
// half second to round down, one to round up, minutes with seconds, and a length that needs three
// digits of minutes.
class Navigateur : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        AjouteSon("12345678", "1", 2500);
        AjouteSon("LONGNAME", "1", 3500);
        // Codes are padded with spaces to eight characters, so a file called COURT.s48 is matched
        // only if its name is padded the same way before the lookup.
        AjouteSon("COURT   ", "1", 205000);
        AjouteSon("CENTMIN ", "1", 6000000);
        // The extensions are written here in lower case alone, while the tests create
        // "12345678.S48" and "Bip.WAV": those rows appear only if the match ignores case.
        PanneauDesListes()->FileListePattern = QStringLiteral(
            "*.wav;*.wave;*.mp3;*.mp2;*.mp1;*.s48;*.s44;*.mpg;*.mpeg;*.mpga;*.mpa;*.aud;*.son;*.wma;*.asf;"
            "*.wmw;*.ogg;*.oga;*.aiff;*.aif;*.aac;*.cda");
        // Set after the base set-up, since the browser lists nothing while this flag is false; one
        // test lowers it again to show that.
        DemarrageTermine = true;
        // Other files are measured by the probe the state machine answers: here ffprobe's reading.
        CrochetsCartouches().VerificationDureeSon = [](const QString& fichier, int32_t& frequence) {
            // The hook hands the frequency back through its reference, so it is given a value
            // whatever the measurement finds.
            frequence = 0;
            const auto natif = CheminNatif(fichier);
            const QJsonObject format = QJsonDocument::fromJson(sons_test::Ffprobe(natif.value_or(QString())))
                                           .object()["format"]
                                           .toObject();
            // The duration is read as text in seconds and turned into milliseconds, "2.5" giving
            // 2500. A missing or unreadable duration converts to 0 instead of failing, which is
            // shown as "  0:00".
            return static_cast<int32_t>(std::lround(format["duration"].toString().toDouble() * 1000));
        };
    }
    const ModeleListeMorceaux& Fichiers() { return PanneauDesListes()->Liste(1).Modele(); }
    // Each row's cells joined by "|".
    QStringList Lignes() {
        // Five columns are read for each row. A cell that was not filled reads as empty text, so
        // the expected rows end in "||" after the path: the last two cells hold nothing.
        QStringList lignes;
        for (int l = 0; l < Fichiers().NbLignes(); ++l) {
            QStringList cellules;
            for (int c = 0; c < 5; ++c)
                cellules << Fichiers().Texte(l, c);
            lignes << cellules.join(u'|');
        }
        return lignes;
    }
    // The folder is taken from the part before the last backslash and created first, so the path
    // given must contain one.
    void Son(const QString& chemin, double secondes) {
        racine.CreeDossier(chemin.left(chemin.lastIndexOf(u'\\')));
        // A failed assertion here leaves this helper only; the calling test carries on and fails
        // later on its missing row as well.
        ASSERT_TRUE(
            sons_test::EcritWav16(racine.Natif(chemin), sons_test::Sinus(440, secondes, 0.5, 8000, 1)));
    }
};

TEST_F(Navigateur, FilesOfThePatternWithTheirDurations) {
    // The contents are ten zero bytes, so a time shown for these can only come from the catalogue.
    // "LONGNAMEXYZ" is cut to "LONGNAME" (3500 ms), "COURT" is padded to eight characters, and
    // "INCONNU" has no entry and shows 0:00.
    for (const char* nom : {"12345678.S48", "LONGNAMEXYZ.s48", "COURT.s48", "CENTMIN.s48", "INCONNU.s48"})
        racine.EcritFichier(QStringLiteral("D:\\Sons\\") + nom, QByteArray(10, '\0'));
    Son("D:\\Sons\\Bip.WAV", 2.5);
    Son("D:\\Sons\\autre.wav", 3.5);
    racine.EcritFichier("D:\\Sons\\Abimé.mp3", QByteArray(500, '\x42'));
    // Two entries that must stay out of the list: a file whose extension is not in the pattern,
    // and a folder whose name does match it.
    racine.EcritFichier("D:\\Sons\\notes.txt", "notes");
    racine.CreeDossier("D:\\Sons\\dossier.wav");
    DirListe_Ouvre("D:\\Sons");
    // Rows come in name order without regard to case, "autre.wav" before "Bip.WAV". Exact half
    // seconds go to the even second, from the catalogue and from measured files alike: 2.5 s gives
    // 0:02 and 3.5 s gives 0:04. Minutes are padded to three places.
    EXPECT_EQ(Lignes(), QStringList({
                            "12345678.S48|  0:02|D:\\Sons\\12345678.S48||",
                            "Abimé.mp3|  0:00|D:\\Sons\\Abimé.mp3||",
                            "autre.wav|  0:04|D:\\Sons\\autre.wav||",
                            "Bip.WAV|  0:02|D:\\Sons\\Bip.WAV||",
                            "CENTMIN.s48|100:00|D:\\Sons\\CENTMIN.s48||",
                            "COURT.s48|  3:25|D:\\Sons\\COURT.s48||",
                            "INCONNU.s48|  0:00|D:\\Sons\\INCONNU.s48||",
                            "LONGNAMEXYZ.s48|  0:04|D:\\Sons\\LONGNAMEXYZ.s48||",
                        }));
    const ModeleListeMorceaux& m = Fichiers();
    EXPECT_EQ(m.Colonne(0).largeur, 2000);
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(m.Colonne(c).largeur, 1440) << c;
    EXPECT_EQ(m.Colonne(1).alignement, Qt::AlignRight);
}

TEST_F(Navigateur, NothingIsListedBeforeTheStartUpHasEnded) {
    racine.EcritFichier("D:\\Sons\\12345678.s48", QByteArray(10, '\0'));
    // The folder and the call are the same both times; only the flag changes between them.
    DemarrageTermine = false;
    DirListe_Ouvre("D:\\Sons");
    EXPECT_TRUE(Lignes().isEmpty());
    DemarrageTermine = true;
    DirListe_Ouvre("D:\\Sons");
    EXPECT_EQ(Lignes().size(), 1);
    // A folder without matching files empties the view.
    racine.CreeDossier("D:\\Vide");
    DirListe_Ouvre("D:\\Vide");
    EXPECT_TRUE(Lignes().isEmpty());
}

TEST_F(Navigateur, AFolderChosenInTheListOpensAndOneGoneSinceIsReportedWithTheListsLeftAsTheyWere) {
    LogActif = true;
    racine.EcritFichier("D:\\Sons\\12345678.s48", QByteArray(10, '\0'));
    racine.EcritFichier("D:\\Sons\\Sous\\COURT.s48", QByteArray(10, '\0'));
    racine.CreeDossier("D:\\Sons\\Perdu");
    DirListe_Ouvre("D:\\Sons");
    QListWidget* dossiers = PanneauDesListes()->DirListe;
    // The entry is looked up anew at each use rather than kept, because opening a folder can
    // refill the list. The text must match exactly, its two leading spaces included, and no match
    // gives null.
    const auto entree = [&](const QString& texte) {
        const QList<QListWidgetItem*> trouves = dossiers->findItems(texte, Qt::MatchExactly);
        return trouves.isEmpty() ? nullptr : trouves.first();
    };
    const auto entrees = [&] {
        QStringList textes;
        for (int i = 0; i < dossiers->count(); ++i)
            textes << dossiers->item(i)->text();
        return textes;
    };
    ASSERT_NE(entree("  Perdu"), nullptr);
    const QStringList avant = entrees();
    // Gone between the listing and the operator's choice.
    ASSERT_TRUE(QDir(racine.Natif("D:\\Sons\\Perdu")).removeRecursively());
    // Emptied just before the choice, so that a line found afterwards was written by it.
    ListeLog().Vide();
    emit dossiers->itemActivated(entree("  Perdu"));
    EXPECT_FALSE(TextesLogAvec("FrmMain:DirListe_Change").isEmpty());
    EXPECT_EQ(entrees(), avant);
    EXPECT_EQ(Lignes(), QStringList({"12345678.s48|  0:02|D:\\Sons\\12345678.s48||"}));
    // The path must still name the folder whose files are shown, not the one that could not be
    // opened.
    EXPECT_EQ(DirListePath, "D:\\Sons\\");
    // A folder that is there opens in both lists.
    emit dossiers->itemActivated(entree("  Sous"));
    EXPECT_EQ(DirListePath, "D:\\Sons\\Sous\\");
    EXPECT_EQ(Lignes(), QStringList({"COURT.s48|  3:25|D:\\Sons\\Sous\\COURT.s48||"}));
}

TEST_F(Navigateur, AFolderChosenWhileAFillYieldsEndsWithItsOwnRowsOnly) {
    // Zero-padded names from 00000000 to 00000044 make the fill long enough to reach its second
    // yield with rows still to add.
    for (int i = 0; i < 45; ++i)
        racine.EcritFichier(QStringLiteral("D:\\Grand\\%1.s48").arg(i, 8, 10, QLatin1Char('0')),
                            QByteArray(10, '\0'));
    racine.EcritFichier("D:\\Petit\\12345678.s48", QByteArray(10, '\0'));
    racine.EcritFichier("D:\\Petit\\COURT.s48", QByteArray(10, '\0'));
    // The operator picks the other folder at the fill's second yield (after row 20).
    Horloge_().DeclencheA(2, [] { DirListe_Ouvre("D:\\Petit"); });
    // The second opening runs to its end inside this call. When control comes back to the first
    // fill, it must add none of its remaining rows and leave the path as the second opening set
    // it.
    DirListe_Ouvre("D:\\Grand");
    EXPECT_EQ(Lignes(), QStringList({"12345678.s48|  0:02|D:\\Petit\\12345678.s48||",
                                     "COURT.s48|  3:25|D:\\Petit\\COURT.s48||"}));
    EXPECT_EQ(FileListePath, "D:\\Petit\\");
    // Left alone, a large folder fills whole.
    DirListe_Ouvre("D:\\Grand");
    // The abandoned fill must leave no state behind that would cut a later one short.
    EXPECT_EQ(Lignes().size(), 45);
}

} // namespace
