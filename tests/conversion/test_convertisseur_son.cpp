// The one conversion: ffmpeg only decodes, with an argument list no name can turn into an option or
// a protocol; the card writer makes the target beside it, which replaces the old one only when it is
// complete; a failed conversion leaves the old target and nothing else behind. With the real ffmpeg a
// peer reads the result as Layer II and the level bytes are there.

#include "carts/services_cartouches.h"
#include "conversion/conversion_import.h"
#include "conversion/convertisseur_son.h"
#include "fixtures/sons_test.h"
#include "foundation/seams_reels.h"
#include "platform/audioengine/card_file.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>

namespace {

class Conversion : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        racine.CreeDossier(QStringLiteral("C:\\Local"));
        EXPECT_TRUE(
            sons_test::EcritWavFlottant(racine.Natif(source), sons_test::Sinus(440, 1.0, 0.5, 44100)));
    }
    void TearDown() override {
        InstalleProcessus(&Processus_());
        DossierSonLocal = {};
        FrequencePipe = {};
        BanqueCourante = 0;
        TestAvecRacine::TearDown();
    }
    // The files of the local folder, by name.
    QStringList Local() const {
        return QDir(racine.Natif(QStringLiteral("C:\\Local"))).entryList(QDir::Files | QDir::Hidden);
    }
    const QString source = QStringLiteral("C:\\Sons\\-i http:x.wav");
    const QString cible = QStringLiteral("C:\\Local\\Copie.mp2");
};

TEST_F(Conversion, TheConverterOnlyDecodesLocalFilesIntoRawSamplesBesideTheTarget) {
    for (const auto& [demandee, attendue] : {std::pair{0, "48000"}, {44100, "44100"}, {32000, "48000"}}) {
        Processus_().lances.clear();
        Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
        EXPECT_FALSE(ConvertitEnMp2(source, cible, demandee, true, QStringLiteral("Essai")));
        ASSERT_EQ(Processus_().lances.size(), 1);
        const QStringList a = Processus_().lances.first().arguments;
        EXPECT_EQ(a.mid(0, 9),
                  QStringList({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-protocol_whitelist",
                               "file", "-i", "file:" + racine.Natif(source)}));
        EXPECT_EQ(a[a.indexOf("-ar") + 1], attendue);
        EXPECT_EQ(a.mid(a.size() - 5, 4), QStringList({"-c:a", "pcm_f32le", "-f", "f32le"}));
        EXPECT_TRUE(a.last().startsWith("file:" + racine.Natif("C:\\Local\\") + ".Copie.mp2."));
    }
}

TEST_F(Conversion, AFailedConverterLeavesTheOldTargetAndNoTemporaryFile) {
    racine.EcritFichier(cible, "ancienne copie");
    const struct {
        bool demarre;
        int32_t code;
    } cas[] = {{true, 1}, {false, 0}, {true, 0}};
    for (const auto& c : cas) {
        Processus_().reussite = c.demarre;
        Processus_().codesSortie.insert(Processus_().dernierId + 1, c.code);
        // The last case ends well but decodes nothing: no sound is no conversion.
        EXPECT_FALSE(ConvertitEnMp2(source, cible, 48000, true, QStringLiteral("Essai")));
        EXPECT_EQ(racine.LitFichier(cible), "ancienne copie");
        EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    }
    EXPECT_EQ(TextesLog().filter("Convert: Failed: ").size(), 3);
}

TEST_F(Conversion, WithTheRealConverterTheTargetIsReplacedByACardFileAPeerReadsAsLayerTwo) {
    ProcessusSysteme reel;
    InstalleProcessus(&reel);
    racine.EcritFichier(cible, "ancienne copie");
    ASSERT_TRUE(ConvertSon(44100, source, cible, true, false));
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    const QString sonde = QString::fromUtf8(sons_test::Ffprobe(racine.Natif(cible)));
    EXPECT_TRUE(sonde.contains("\"codec_name\": \"mp2\"")) << sonde.toStdString();
    EXPECT_TRUE(sonde.contains("\"sample_rate\": \"44100\"")) << sonde.toStdString();
    const auto niveaux = audioengine::readCardFileLevels(racine.Natif(cible));
    ASSERT_GE(niveaux.size(), 38u); // 1 s at 44100 in frames of 1152
    EXPECT_NEAR(niveaux[10].left, 32768, 400);
    EXPECT_NEAR(niveaux[10].right, 32768, 400);
    EXPECT_EQ(TextesLog().filter("Convert: Source file: " + source).size(), 1);
    EXPECT_EQ(TextesLog().filter("Convert: Target file: " + cible).size(), 1);
    const sons_test::Signal decode = sons_test::DecodeFfmpeg(racine.Natif(cible), 44100);
    EXPECT_NEAR(sons_test::Frequence(decode.samples, 2, 44100, 4410, 22050), 440, 2);
}

TEST_F(Conversion, AConversionNobodyWaitsForIsPutInPlaceOnceTheConverterEnds) {
    ProcessusFactice& processus = Processus_();
    const int64_t id = processus.dernierId + 1;
    processus.enCours.insert(id, true);
    ASSERT_TRUE(ConvertSon(0, source, cible, false, false));
    SuitConversionsEnArrierePlan();
    EXPECT_FALSE(racine.Existe(cible)) << "the converter still runs";
    // What the converter decodes: half a second of a tone.
    const sons_test::Signal s = sons_test::Sinus(440, 0.5, 0.5, 48000);
    QFile pcm(processus.lances.first().arguments.last().mid(5));
    ASSERT_TRUE(pcm.open(QIODevice::WriteOnly));
    pcm.write(reinterpret_cast<const char*>(s.samples.data()), qint64(s.samples.size() * sizeof(float)));
    pcm.close();
    processus.enCours.insert(id, false);
    processus.codesSortie.insert(id, 0);
    SuitConversionsEnArrierePlan();
    ASSERT_TRUE(racine.Existe(cible));
    EXPECT_EQ(audioengine::readCardFileLevels(racine.Natif(cible)).size(), 21u); // 24000 frames in 1152s
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
}

TEST_F(Conversion, AnImportedSoundGetsItsBanksCopyOnceAndNoNameLeavesTheLocalFolder) {
    DossierSonLocal[1] = QStringLiteral("C:\\Local\\");
    FrequencePipe[1] = 44100;
    BanqueCourante = 3;
    QString fichier = QStringLiteral("C:\\Sons\\a/b.wav");
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    ConvertSonImport(5, 1, fichier);
    ASSERT_EQ(Processus_().lances.size(), 1);
    EXPECT_TRUE(Processus_().lances.first().arguments.last().startsWith(
        "file:" + racine.Natif("C:\\Local\\") + ".BNK_03_CRT_05_a_b.mp2."));
    EXPECT_EQ(fichier, "C:\\Sons\\a/b.wav") << "a failed conversion keeps the source";

    racine.EcritFichier(QStringLiteral("C:\\Local\\BNK_03_CRT_05_Jingle.mp2"), "copie");
    fichier = QStringLiteral("C:\\Imports\\Jingle.wav");
    ConvertSonImport(5, 1, fichier);
    EXPECT_EQ(fichier, "C:\\Local\\BNK_03_CRT_05_Jingle.mp2");
    EXPECT_EQ(Processus_().lances.size(), 1) << "the copy there is taken as it is";
    EXPECT_EQ(NomSansSeparateur("a/b\\c"), "a_b_c");
    EXPECT_EQ(NomSansSeparateur(".."), "__");
}

} // namespace
