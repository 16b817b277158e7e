// The file a recording goes into: the stamp of one clock reading, the extension by back-end and format,
// the overwrite question, the removal of the exact waveform cache, and two recordings of one second
// kept apart.

#include "audio/tables_players.h"
#include "carts/sons_en_place.h"
#include "foundation/etat_programme.h"
#include "mur_demo.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/nom_fichier.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station/dossiers_station.h"
#include "support/doublures.h"
#include "wall/tuile_cartouche.h"

namespace {

// Checks how DetermineNomDuFichierAEnregistrer picks the path a recording goes to. The choice
// depends on the back-end in TypeEntreeRecorder[0] (1 for the control, 2 for the card), the format
// settings, the overwrite option and the song shown on the panel. Each test sets that shared
// state, makes the call, then reads the returned path, the panel's captions and the files under
// the temporary root. SetUp fixes the clock so that the names can be predicted, and TearDown drops
// a recording left pending beside a song before the base fixture is taken down.
class NomFichier : public MurSansBase {
protected:
    void SetUp() override {
        MurSansBase::SetUp();
        InstalleEnregistreur();
        DossiersRecord[0] = QStringLiteral("C:\\Record\\");
        racine.CreeDossier(DossiersRecord[0]);
        // The names expected below come from this reading: 15 March 2024 at 14:30:05 gives
        // 20240315_143005.
        Horloge_().maintenant = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
        ::Setup().ComboRecordFormatCompression.DefinitListIndex(0);
        ::Setup().ComboRecordFormatLayer.DefinitListIndex(0);
        ::Setup().OptionRecorderOverWrite.Definit(1);
    }
    void TearDown() override {
        AbandonneEnregistrementAcote(QStringLiteral("test ended"));
        MurSansBase::TearDown();
    }
};

TEST_F(NomFichier, TheExtensionFollowsTheBackEndAndItsFormat) {
    TypeEntreeRecorder[0] = 1;
    // Format 9 has no entry of its own and falls back to .wav, the same extension as formats 0 and
    // 1.
    const std::pair<int, const char*> controle[] = {{0, ".wav"}, {1, ".wav"}, {2, ".mp3"}, {3, ".wma"},
                                                    {4, ".ogg"}, {5, ".aac"}, {9, ".wav"}};
    for (auto [format, extension] : controle) {
        DirectXRecorder[0].Format = int16_t(format);
        EXPECT_EQ(ExtensionEnregistrement(), QString::fromLatin1(extension)) << format;
    }
    // DirectXRecorder[0].Format still holds 9 from the loop above. The card must ignore it and
    // take its extension from the two combos instead.
    TypeEntreeRecorder[0] = 2;
    struct Cas {
        int compression, layer;
        const char* extension;
    };
    // The layer counts only with compression 0, where index 0 gives .mp2 and index 1 gives .mp3.
    // With compression 1 the result is .wav for both layers.
    for (const Cas& c : {Cas{0, 0, ".mp2"}, Cas{0, 1, ".mp3"}, Cas{1, 0, ".wav"}, Cas{1, 1, ".wav"}}) {
        ::Setup().ComboRecordFormatCompression.DefinitListIndex(c.compression);
        ::Setup().ComboRecordFormatLayer.DefinitListIndex(c.layer);
        EXPECT_EQ(ExtensionEnregistrement(), QString::fromLatin1(c.extension)) << c.compression << c.layer;
    }
}

TEST_F(NomFichier, ANewRecordingIsNamedByTheClockAndShownWhenNoSongIsPlaced) {
    // The second pass starts with the first pass's path still in LabelRecordFichierSon. With no
    // code in LabelRecordCode, that path must not be taken for a song's sound, so a newly stamped
    // name is expected again.
    for (int type : {1, 2}) {
        TypeEntreeRecorder[0] = type;
        DirectXRecorder[0].Format = 2;
        QString fichier;
        ASSERT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
        const QString attendu =
            QStringLiteral("C:\\Record\\20240315_143005") + QString::fromLatin1(type == 1 ? ".mp3" : ".mp2");
        EXPECT_EQ(fichier, attendu);
        EXPECT_EQ(PanneauEnregistreur().LabelRecordFichierSon.Caption, attendu);
        // The folder "C:\Record\" is 10 characters long, so mid(10) leaves the bare file name,
        // such as 20240315_143005.mp3, which serves as the title.
        EXPECT_EQ(PanneauEnregistreur().LabelRecordTitre.Caption, attendu.mid(10));
        EXPECT_TRUE(PanneauEnregistreur().LabelRecordFichierSonDirectX.Caption.isEmpty());
    }
}

TEST_F(NomFichier, TwoRecordingsOfOneSecondDoNotShareAFile) {
    TypeEntreeRecorder[0] = 2;
    // The clock does not move, so the stamped name is already taken and the new one must get _2
    // before its extension. The first file's content is read back to show it was not touched.
    racine.EcritFichier(QStringLiteral("C:\\Record\\20240315_143005.mp2"), "first");
    QString fichier;
    ASSERT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_EQ(fichier, "C:\\Record\\20240315_143005_2.mp2");
    EXPECT_EQ(racine.LitFichier(QStringLiteral("C:\\Record\\20240315_143005.mp2")), "first");
}

TEST_F(NomFichier, WithASongTheControlRecordsBesideItAndTheCardIntoIt) {
    PanneauEnregistreurTuile& p = PanneauEnregistreur();
    p.LabelRecordCode.Caption = QStringLiteral("00010002");
    p.LabelRecordTitre.Caption = QStringLiteral("Song");
    p.LabelRecordFichierSon.Caption = QStringLiteral("C:\\Sons\\00010002.s48");
    racine.EcritFichier(p.LabelRecordFichierSon.Caption, "song");
    racine.EcritFichier(QStringLiteral("C:\\Sons\\00010002.gpx"), "cache");
    // The cache's name replaces the sound's extension (00010002.gpx) and is not added after it.
    // This second file catches a removal that matches too much.
    racine.EcritFichier(QStringLiteral("C:\\Sons\\00010002.s48.gpx"), "not the cache");
    TypeEntreeRecorder[0] = 1;
    DirectXRecorder[0].Format = 0;
    QString fichier;
    ASSERT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_EQ(fichier, "C:\\Record\\20240315_143005.wav");
    // The control's path goes to a label of its own. LabelRecordFichierSon must keep the song's
    // path, because the card's turn below reads its target from it.
    EXPECT_EQ(p.LabelRecordFichierSonDirectX.Caption, fichier);
    EXPECT_EQ(p.LabelRecordTitre.Caption, "Song");
    EXPECT_EQ(p.LabelRecordFichierSon.Caption, "C:\\Sons\\00010002.s48");

    TypeEntreeRecorder[0] = 2;
    ASSERT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_EQ(fichier, SonEnregistreAcote("C:\\Sons\\00010002.s48"));
    EXPECT_EQ(p.LabelRecordTitre.Caption, "Song");
    EXPECT_FALSE(racine.Existe(QStringLiteral("C:\\Sons\\00010002.gpx")));
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Sons\\00010002.s48.gpx"))) << "only the exact companion";
    // Erased by the card: it records into a new file beside the song's sound, which stays whole and
    // is all that is left when nothing is recorded.
    EXPECT_EQ(EnregistrementAcote(), fichier);
    // Naming only reserves a path: the file beside the song does not exist until something is
    // recorded.
    EXPECT_FALSE(racine.Existe(fichier));
    EXPECT_EQ(racine.LitFichier(p.LabelRecordFichierSon.Caption), "song");
    AbandonneEnregistrementAcote(QStringLiteral("test"));
    EXPECT_EQ(racine.LitFichier(p.LabelRecordFichierSon.Caption), "song");
    // Abandoning also clears the pending path, so no later stop can put a recording in the song's
    // place on the strength of this one.
    EXPECT_TRUE(EnregistrementAcote().isEmpty());
}

TEST_F(NomFichier, TheAskPolicyQuestionsAnExistingTarget) {
    TypeEntreeRecorder[0] = 1;
    ::Setup().OptionRecorderOverWrite.Definit(0);
    const QString cible = QStringLiteral("C:\\Record\\20240315_143005.wav");
    PanneauEnregistreurTuile& p = PanneauEnregistreur();
    // No song: the new name is always free, so nothing is asked.
    racine.EcritFichier(cible, "old");
    QString fichier;
    ASSERT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    // The card into a song's sound: asked; No keeps everything, even the companion.
    TypeEntreeRecorder[0] = 2;
    p.LabelRecordCode.Caption = QStringLiteral("00010002");
    p.LabelRecordFichierSon.Caption = QStringLiteral("C:\\Sons\\00010002.s48");
    racine.EcritFichier(p.LabelRecordFichierSon.Caption, "song");
    racine.EcritFichier(QStringLiteral("C:\\Sons\\00010002.gpx"), "cache");
    // The dialog double takes its answers from this queue, so the answer has to be there before
    // the call that asks.
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Non);
    EXPECT_FALSE(DetermineNomDuFichierAEnregistrer(0, fichier));
    // The count of one also covers the call made without a song, which added no question to the
    // list.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Fichier 'C:\\Sons\\00010002.s48' existant. Ecraser ?");
    // The mask keeps the button set (low three bits) and the icon (0x70): 4 is Yes/No and 32 the
    // question mark. Bits outside it, such as the default button, are not compared.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x77, 4 + 32);
    EXPECT_EQ(racine.LitFichier(p.LabelRecordFichierSon.Caption), "song");
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Sons\\00010002.gpx")));
    // Yes: the card records beside the song's sound, which stays until the recording takes its place.
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
    EXPECT_TRUE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_EQ(fichier, SonEnregistreAcote("C:\\Sons\\00010002.s48"));
    EXPECT_FALSE(racine.Existe(fichier));
    EXPECT_EQ(racine.LitFichier(p.LabelRecordFichierSon.Caption), "song");
}

TEST_F(NomFichier, NothingIsNamedWhileTheProgramClosesOrForMpegWithoutALayer) {
    TypeEntreeRecorder[0] = 2;
    // A recognisable value shows that a refused call leaves the caller's string alone.
    QString fichier = QStringLiteral("untouched");
    ApplicationEnFermeture = true;
    EXPECT_FALSE(DetermineNomDuFichierAEnregistrer(0, fichier));
    EXPECT_EQ(fichier, "untouched");
    EXPECT_TRUE(PanneauEnregistreur().LabelRecordFichierSon.Caption.isEmpty());
    // The flag is global. It must be down again here, or the refusal below would come from the
    // closing and not from the absent layer.
    ApplicationEnFermeture = false;
    ::Setup().ComboRecordFormatLayer.DefinitListIndex(-1);
    // SetUp left compression at 0, where the layer decides the extension. With index -1 there is
    // none to choose, so the call has to fail.
    EXPECT_FALSE(DetermineNomDuFichierAEnregistrer(0, fichier)) << "never a recording into the folder";
}

} // namespace
