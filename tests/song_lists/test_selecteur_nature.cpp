// The nature selector on the catalogue: each entry's source list, the artist box shown for the artists
// only, the position kept in the settings file at every run; a drive opened in the outside files
// browser, and the three drive conditions that keep it closed.

#include "catalogue_listes.h"
#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>

using namespace Listes;

namespace {

// Each test starts from a filled catalogue and a general initialisation already run, picks an
// entry by its mode with Selectionne, then reads the outcome from the panel's own widgets and,
// through Idx, from the settings file.
class SelecteurNature : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        // The records go in before ReInitData runs, so whatever it reads from the catalogue is
        // already there.
        RemplitCatalogue();
        ReInitData("FrmMain:InitGeneral");
    }
    // The "?" default keeps a key that was never written apart from "-1", which the selector does
    // write when no entry is chosen.
    static QString Idx() {
        return LectureIni(NomFichierSettings(), QStringLiteral("Nature"), QStringLiteral("Idx"),
                          QStringLiteral("?"));
    }
    // A drive D with a sound file, a text file and a folder, offered by the selector.
    void LecteurD() {
        racine.EcritFichier("D:\\Jingle.wav", QByteArray(64, '\0'));
        racine.EcritFichier("D:\\Notes.txt", "notes");
        racine.CreeDossier("D:\\Sons");
        // The files exist first, then the drive map is reloaded, then the components are
        // initialised again. Mode 34, which the drive tests select, depends on these steps.
        RechargeCarteLecteurs();
        fenetre->InitGeneralComposants();
        // With this pattern Notes.txt is left out of the file list, which is why the drive test
        // expects one row only.
        PanneauDesListes()->FileListePattern = QStringLiteral("*.wav;*.mp3");
        DemarrageTermine = true;
    }
    // Texts are returned as displayed, so the two blanks that indent a subfolder are part of the
    // comparison.
    QStringList DossiersListes() const {
        QStringList textes;
        for (int i = 0; i < PanneauDesListes()->DirListe->count(); ++i)
            textes << PanneauDesListes()->DirListe->item(i)->text();
        return textes;
    }
};

// The codes stand in the same order as the sources. An empty codes list means that the codes are
// not compared.
struct CasEntree {
    int mode;
    QStringList sources;
    QStringList codes;
};

class Entrees : public SelecteurNature, public ::testing::WithParamInterface<CasEntree> {};

TEST_P(Entrees, EachEntryFillsTheSourceListAndShowsTheArtistBoxForTheArtistsOnly) {
    const CasEntree& c = GetParam();
    Selectionne(c.mode);
    EXPECT_EQ(Sources(), c.sources);
    if (!c.codes.isEmpty()) {
        EXPECT_EQ(CodesSources(), c.codes);
    }
    // isHidden reads the widget's own flag, so the answer does not depend on the window being on
    // screen.
    EXPECT_EQ(!BoiteArtiste()->isHidden(), c.mode == 6);
    // What is saved is the entry's index in the combo, not its mode.
    EXPECT_EQ(Idx(), QString::number(PanneauDesListes()->ComboNature.ListIndex()));
    // The catalogue's two lists stay shown even for an entry with no source, and the browser's two
    // lists stay hidden.
    EXPECT_FALSE(PanneauDesListes()->ListViewNature->isHidden());
    EXPECT_FALSE(PanneauDesListes()->ListViewMorceaux[0]->isHidden());
    EXPECT_TRUE(PanneauDesListes()->DirListe->isHidden());
    EXPECT_TRUE(PanneauDesListes()->ListViewMorceaux[1]->isHidden());
}

const QStringList FenetresDates = {"Ajourd'hui",           "Hier",
                                   "Avant hier",           "Les 3 derniers jours",
                                   "Les 7 derniers jours", "Le dernier mois",
                                   "Les 2 derniers mois"};
// These pair with the labels above by position. Read as two groups of five digits, a single day
// repeats its number (Hier is 1 and 1) and a span starts at 0 (the last three days are 0 and 3).
const QStringList JoursDates = {"0000000000", "0000100001", "0000200002", "0000000003",
                                "0000000007", "0000000031", "0000000061"};

// The expected order ignores case ("pop" comes before "Publicités") but puts "Émile Roux" after
// "Zoé Lune". Two artists of the same name stay two rows, told apart by their codes AR004 and
// AR005.
INSTANTIATE_TEST_SUITE_P(
    Natures, Entrees,
    ::testing::Values(
        // Every code that begins with none of the four prefixes is music, the adverts' included.
        CasEntree{1, {"Autre station", "pop", "Publicités", "Rock"}, {"00006", "00002", "PUB01", "00001"}},
        CasEntree{2, {"Jingles"}, {"JIN01"}}, CasEntree{3, {}, {}}, CasEntree{4, {}, {}},
        CasEntree{5, {}, {}},
        CasEntree{6,
                  {"Anna Belle", "Anna Belle", "Clara Nuit", "Hector Blues", "Les Rois Mages", "Marc Dufour",
                   "Orchestre 21", "Trio Sirocco", "Zoé Lune", "Émile Roux"},
                  {"AR004", "AR005", "AR007", "AR006", "AR001", "AR009", "AR010", "AR008", "AR002", "AR003"}},
        CasEntree{7, {"Années 80", "calmes", "Nouveautés"}, {"LST02", "LST03", "LST01"}},
        CasEntree{20, {}, {}}, CasEntree{8, FenetresDates, JoursDates},
        CasEntree{9, FenetresDates, JoursDates}, CasEntree{10, FenetresDates, JoursDates},
        CasEntree{30, {}, {}}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(SelecteurNature, EveryRunWritesThePositionAndNoEntryEmptiesTheList) {
    // The artists are chosen first so that the list is filled and the box is shown. Otherwise
    // neither check after the change would prove anything.
    Selectionne(6);
    ASSERT_FALSE(Sources().isEmpty());
    PanneauDesListes()->ComboNature.DefinitListIndex(-1);
    EXPECT_EQ(Idx(), "-1");
    EXPECT_TRUE(Sources().isEmpty());
    EXPECT_FALSE(BoiteArtiste()->isHidden()) << "no entry chosen: the box is left as it was";
}

TEST_F(SelecteurNature, ADriveOpensItsFoldersAndSoundFilesInPlaceOfTheLists) {
    LecteurD();
    Selectionne(34);
    EXPECT_EQ(DirListePath, "D:\\");
    // The first row is the open folder itself. At the drive's root no ".." row is offered, while
    // in Sons it follows the folder.
    EXPECT_EQ(DossiersListes(), (QStringList{"D:\\", "  Sons"}));
    const ModeleListeMorceaux& fichiers = PanneauDesListes()->Liste(1).Modele();
    ASSERT_EQ(fichiers.NbLignes(), 1);
    EXPECT_EQ(fichiers.Texte(0, 0), "Jingle.wav");
    // Column 0 holds the bare name and column 2 the full path.
    EXPECT_EQ(fichiers.Texte(0, 2), "D:\\Jingle.wav");
    EXPECT_FALSE(PanneauDesListes()->DirListe->isHidden());
    EXPECT_FALSE(PanneauDesListes()->ListViewMorceaux[1]->isHidden());
    EXPECT_TRUE(PanneauDesListes()->ListViewNature->isHidden());
    EXPECT_TRUE(PanneauDesListes()->ListViewMorceaux[0]->isHidden());
    // A folder of the list opened: its own files.
    racine.EcritFichier("D:\\Sons\\Tube.mp3", QByteArray(64, '\0'));
    DirListe_Ouvre("D:\\Sons\\");
    EXPECT_EQ(DossiersListes(), (QStringList{"D:\\Sons\\", ".."}));
    // The same model reference is read again: opening a folder replaces the rows, so Jingle.wav is
    // gone.
    ASSERT_EQ(fichiers.NbLignes(), 1);
    EXPECT_EQ(fichiers.Texte(0, 2), "D:\\Sons\\Tube.mp3");
    // Back to an entry of the catalogue: the browser hides again.
    Selectionne(1);
    EXPECT_TRUE(PanneauDesListes()->DirListe->isHidden());
    EXPECT_FALSE(PanneauDesListes()->ListViewNature->isHidden());
}

struct CasLecteur {
    int32_t faute;
    const char* message;
};

class LecteursIndisponibles : public SelecteurNature, public ::testing::WithParamInterface<CasLecteur> {};

TEST_P(LecteursIndisponibles, ADriveThatCannotBeReadSaysWhyAndLeavesTheBrowserClosed) {
    LecteurD();
    // The fault is set on the drive's root after LecteurD has finished, so the preparation itself
    // does not meet it.
    Fautes_().Ajoute(*CheminNatif("D:\\"), OperationFichier::Lecture, GetParam().faute);
    // Emptied here so that the single question counted below can only come from this selection.
    Dialogues_().questions.clear();
    Selectionne(34);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    const auto& q = Dialogues_().questions.first();
    EXPECT_EQ(q.texte, QString::fromUtf8(GetParam().message));
    // The mask keeps the icon bits of the style and ignores the button bits.
    EXPECT_EQ(q.style & 0x70, BoutonsMsg::Critique);
    EXPECT_EQ(q.titre, fenetre->windowTitle().trimmed());
    EXPECT_TRUE(PanneauDesListes()->DirListe->isHidden());
    EXPECT_TRUE(PanneauDesListes()->ListViewMorceaux[1]->isHidden());
    EXPECT_FALSE(PanneauDesListes()->ListViewNature->isHidden());
    EXPECT_FALSE(PanneauDesListes()->ListViewMorceaux[0]->isHidden());
    // The position is saved even though the drive could not be opened.
    EXPECT_EQ(Idx(), QString::number(PanneauDesListes()->ComboNature.ListIndex()));
}

// The error number makes the test's name, so each case needs a number of its own.
INSTANTIATE_TEST_SUITE_P(Fautes, LecteursIndisponibles,
                         ::testing::Values(CasLecteur{68, "D:\\ Périphérique non disponible"},
                                           CasLecteur{70, "D:\\ Permission refusée"},
                                           CasLecteur{71, "D:\\ Disque non prêt"}),
                         [](const auto& info) { return "Error" + std::to_string(info.param.faute); });

} // namespace
