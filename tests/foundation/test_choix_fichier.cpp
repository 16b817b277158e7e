/*
 * Checks SelectFile, which builds a file dialog's filter, folder, proposed name and title from an
 * initial file and a filter text, and the function that picks the filter line for an extension.
 * The dialog is a double: it records each request and returns queued answers. The last tests cover
 * the two ways out without a file, cancelling and failing, and the state of windows kept on top.
 */
#include "foundation/choix_fichier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"
#include "support/racine_temporaire.h"

#include <QWidget>

namespace {
// The recorder's filter: eight pairs whose descriptions hold no extension.
const QString FiltreRecorder = QStringLiteral("Wave|*.wav|MPEG|*.mp3;*.mp2;*.mpg|WMA|*.wma|OGG Vorbis|*.ogg|"
                                              "AIFF|*.aif;*.aiff|AAC|*.aac;*.m4a|CD Audio|*.cda|Tous|*.*");
} // namespace

class ChoixFichierTest : public TestAvecRacine {
protected:
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The reference
    // points into the recorded list, so it is to be read before another dialog is opened.
    const DemandeFichier& SeuleDemande() {
        EXPECT_EQ(Dialogues_().demandesFichier.size(), 1);
        return Dialogues_().demandesFichier.constFirst();
    }
};

TEST_F(ChoixFichierTest, WithoutFilterNorFileOpensInTheLocalFolder) {
    DossierLocal = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\_Local\\");
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Sons\\a.wav")};
    EXPECT_EQ(SelectFile("", ""), "C:\\Sons\\a.wav");
    const DemandeFichier& d = SeuleDemande();
    // An empty filter is replaced by one pair that shows all files, and an empty file name opens
    // the local folder.
    EXPECT_EQ(d.filtre, "*.*|*.*");
    EXPECT_EQ(d.indexFiltre, 1);
    EXPECT_EQ(d.dossierInitial, DossierLocal);
    EXPECT_EQ(d.fichierPropose, "");
    EXPECT_EQ(d.titre, "Fichier");
    EXPECT_FALSE(d.enregistrer);
}

TEST_F(ChoixFichierTest, InitialFileGivesFolderNameAndFilterPair) {
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Sons\\b.mp3")};
    // The path is split at its last backslash: the folder keeps it, the rest becomes the proposed
    // name. The extension .WAV selects pair 1 in spite of its case.
    SelectFile("C:\\Sons\\Jingle.WAV", FiltreRecorder);
    const DemandeFichier& d = SeuleDemande();
    EXPECT_EQ(d.filtre, FiltreRecorder);
    EXPECT_EQ(d.indexFiltre, 1);
    EXPECT_EQ(d.dossierInitial, "C:\\Sons\\");
    EXPECT_EQ(d.fichierPropose, "Jingle.WAV");
}

struct CasIndex {
    const char* extension;
    int index;
};

class IndexFiltreTest : public ::testing::TestWithParam<CasIndex> {};

TEST_P(IndexFiltreTest, ExtensionSelectsThePairHoldingIt) {
    EXPECT_EQ(IndexFiltrePourExtension(FiltreRecorder, GetParam().extension), GetParam().index)
        << GetParam().extension;
}

// The index follows from the bars before the extension: .mp3 comes after 3 bars, and (3 + 1) / 2
// gives pair 2. An extension that is not in the filter, or an empty one, gives pair 1.
INSTANTIATE_TEST_SUITE_P(Recorder, IndexFiltreTest,
                         ::testing::Values(CasIndex{".WAV", 1}, CasIndex{".wav", 1}, CasIndex{".mp3", 2},
                                           CasIndex{".MP2", 2}, CasIndex{".wma", 3}, CasIndex{".ogg", 4},
                                           CasIndex{".aiff", 5}, CasIndex{".m4a", 6}, CasIndex{".cda", 7},
                                           CasIndex{".flac", 1}, CasIndex{"", 1}));

TEST(IndexFiltre, ExtensionInADescriptionRoundsHalfToEven) {
    // Found after an even number of bars (in a description): (bars + 1) / 2, halves to the even one.
    EXPECT_EQ(IndexFiltrePourExtension("A|*.a|B|*.b|Fichiers .xyz|*.xyz", ".xyz"), 2); // 4 bars: 2.5
    EXPECT_EQ(IndexFiltrePourExtension("A|*.a|B|*.b|C|*.c|D .xyz|*.xyz", ".xyz"), 4);  // 6 bars: 3.5
    EXPECT_EQ(IndexFiltrePourExtension("A|*.a|Fichiers .xyz|*.xyz", ".xyz"), 2);       // 2 bars: 1.5
    // Here the formula gives 0.5, which would round to 0. Pairs count from 1, so the result is
    // held at 1.
    EXPECT_EQ(IndexFiltrePourExtension(".xyz|*.xyz", ".xyz"), 1);                      // 0 bars
}

TEST_F(ChoixFichierTest, CancelAnswersStarLogsNothingAndRestoresTheWindows) {
    // Must exist before the call: it notes its own mark while the dialog is open, which shows that
    // windows on top are lowered for the dialog and raised again afterwards.
    FenetreDessusTemoin horloge;
    Dialogues_().reponsesTexte = {std::nullopt};

    // A star means cancelled and an empty text means failed, so a caller has to test for both
    // before using the result as a path.
    EXPECT_EQ(SelectFile("C:\\Sons\\Jingle.wav", FiltreRecorder), "*");
    EXPECT_EQ(horloge.marquePendant, "-1");
    EXPECT_EQ(horloge.Marque(), "1");
    EXPECT_EQ(ListeLog().NbItems(), 0);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(ChoixFichierTest, OtherFailureAnswersEmptyAndIsReported) {
    FenetreDessusTemoin horloge;
    LogActif = true;
    // Throws from inside the dialog, so the error passes through SelectFile while the windows are
    // still lowered.
    Dialogues_().pendantQuestion = [](const auto&) { throw ErreurVB(NumErreur::ErreurAccesChemin); };

    EXPECT_EQ(SelectFile("", ""), "");
    // The windows must be raised again on the error path as well.
    EXPECT_EQ(horloge.Marque(), "1");
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:75")) << ListeIncidents().Item(0).toStdString();
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:SelectFile"));
}
