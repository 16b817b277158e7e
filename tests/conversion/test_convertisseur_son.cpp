// The one conversion: ffmpeg only decodes, with an argument list no name can turn into an option or
// a protocol; the card writer makes the target beside it, which replaces the old one only when it is
// complete; a failed conversion leaves the old target and nothing else behind. With the real ffmpeg a
// peer reads the result as Layer II and the level bytes are there.

#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "conversion/conversion_import.h"
#include "conversion/convertisseur_son.h"
#include "export_ffmpeg.h"
#include "fixtures/sons_test.h"
#include "foundation/convertisseur.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "foundation/voisins.h"
#include "platform/audioengine/card_file.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fixture with a one-second 440 Hz tone as the source and the fake processes in place: a test
// decides through them whether a converter starts, still runs, and with which code it ends. Tests
// that need a real ffmpeg install a ProcessusSysteme over them.
class Conversion : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        racine.CreeDossier(QStringLiteral("C:\\Local"));
        racine.CreeDossier(QStringLiteral("C:\\Log"));
        // The error file of each conversion goes here, named after the target: Copie.mp2 gives
        // Copie_Err_Convert.Log.
        DossierLog = QStringLiteral("C:\\Log\\");
        EXPECT_TRUE(
            sons_test::EcritWavFlottant(racine.Natif(source), sons_test::Sinus(440, 1.0, 0.5, 44100)));
    }
    // The settings and results are globals shared by all tests, so each is put back here. The fake
    // processes come back first, because a real one installed by a test does not outlive that
    // test.
    void TearDown() override {
        InstalleProcessus(&Processus_());
        DossierSonLocal = {};
        PCXPipeOut = {};
        DossierLog.clear();
        ReglagesConversionCourants() = {};
        ConversionTerminee = false;
        BanqueCourante = 0;
        TestAvecRacine::TearDown();
    }
    // The files of the local folder, by name.
    QStringList Local() const {
        // Hidden files are listed too, since the temporary files start with a dot; a list holding
        // just the target therefore proves that none is left.
        return QDir(racine.Natif(QStringLiteral("C:\\Local"))).entryList(QDir::Files | QDir::Hidden);
    }
    // The name starts like an option and contains "http:", the two things a converter could
    // misread in a bare path.
    const QString source = QStringLiteral("C:\\Sons\\-i http:x.wav");
    const QString cible = QStringLiteral("C:\\Local\\Copie.mp2");
};

TEST_F(Conversion, TheConverterOnlyDecodesLocalFilesIntoRawSamplesBesideTheTarget) {
    // Pairs of rate asked and rate expected: 0 means no choice and gives 48000, 44100 is kept, and
    // 32000 falls back to 48000.
    for (const auto& [demandee, attendue] : {std::pair{0, "48000"}, {44100, "44100"}, {32000, "48000"}}) {
        Processus_().lances.clear();
        // Exit codes are stored by process id, and the next start takes dernierId + 1, so the code
        // has to be set before the conversion. Code 1 makes it fail, which is enough here as just
        // the arguments are checked.
        Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
        EXPECT_FALSE(ConvertitEnMp2(source, cible, demandee, true, QStringLiteral("Essai")));
        ASSERT_EQ(Processus_().lances.size(), 1);
        const QStringList a = Processus_().lances.first().arguments;
        // The "file:" prefix keeps the path from being read as an option or another protocol, and
        // the whitelist limits ffmpeg to local files.
        EXPECT_EQ(a.mid(0, 9),
                  QStringList({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-protocol_whitelist",
                               "file", "-i", "file:" + racine.Natif(source)}));
        EXPECT_EQ(a[a.indexOf("-ar") + 1], attendue);
        // The four arguments before the output path: raw 32-bit little-endian float samples with
        // no header.
        EXPECT_EQ(a.mid(a.size() - 5, 4), QStringList({"-c:a", "pcm_f32le", "-f", "f32le"}));
        // The samples go to a hidden file in the target's folder, named after the target with a
        // suffix that is not checked.
        EXPECT_TRUE(a.last().startsWith("file:" + racine.Natif("C:\\Local\\") + ".Copie.mp2."));
    }
}

TEST_F(Conversion, AFailedConverterLeavesTheOldTargetAndNoTemporaryFile) {
    racine.EcritFichier(cible, "ancienne copie");
    // Three ways to fail: the converter ends with code 1, it does not start at all, or it ends
    // with 0 without having written a sample.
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
    // One line for each of the three cases, the failed start included.
    EXPECT_EQ(TextesLog().filter("Convert: Failed: ").size(), 3);
}

TEST_F(Conversion, WithTheRealConverterTheTargetIsReplacedByACardFileAPeerReadsAsLayerTwo) {
    ProcessusSysteme reel;
    InstalleProcessus(&reel);
    racine.EcritFichier(cible, "ancienne copie");
    // The fourth argument, true, makes the call wait for the end; its result then tells whether
    // the target is in place.
    ASSERT_TRUE(ConvertSon(44100, source, cible, true, false)) << TextesLog().join("\n").toStdString();
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    const QString sonde = QString::fromUtf8(sons_test::Ffprobe(racine.Natif(cible)));
    EXPECT_TRUE(sonde.contains("\"codec_name\": \"mp2\"")) << sonde.toStdString();
    EXPECT_TRUE(sonde.contains("\"sample_rate\": \"44100\"")) << sonde.toStdString();
    const auto niveaux = audioengine::readCardFileLevels(racine.Natif(cible));
    // 44100 / 1152 is 38.3, so at least 38 whole frames.
    ASSERT_GE(niveaux.size(), 38u); // 1 s at 44100 in frames of 1152
    // A peak of 0.5 is stored as about 32768. Frame 10 lies well inside the tone, away from the
    // encoder's start.
    EXPECT_NEAR(niveaux[10].left, 32768, 400);
    EXPECT_NEAR(niveaux[10].right, 32768, 400);
    EXPECT_EQ(TextesLog().filter("Convert: Source file: " + source).size(), 1);
    EXPECT_EQ(TextesLog().filter("Convert: Target file: " + cible).size(), 1);
    const sons_test::Signal decode = sons_test::DecodeFfmpeg(racine.Natif(cible), 44100);
    // The pitch is measured on the decoded sound: a wrong rate between decoding and encoding would
    // shift it even if the header said 44100.
    EXPECT_NEAR(sons_test::Frequence(decode.samples, 2, 44100, 4410, 22050), 440, 2);
}

TEST_F(Conversion, AConversionNobodyWaitsForIsPutInPlaceOnceTheConverterEnds) {
    ProcessusFactice& processus = Processus_();
    const int64_t id = processus.dernierId + 1;
    // Marks the coming process as still running; this must be done before the start, or the first
    // tick could already find it ended.
    processus.enCours.insert(id, true);
    // With false as fourth argument the call returns once the converter has started, and true says
    // no more than that.
    ASSERT_TRUE(ConvertSon(0, source, cible, false, false));
    SurveillanceFrmMain().TimerConvert_Timer();
    EXPECT_FALSE(racine.Existe(cible)) << "the converter still runs";
    // What the converter decodes: half a second of a tone.
    const sons_test::Signal s = sons_test::Sinus(440, 0.5, 0.5, 48000);
    // The output is the last argument; mid(5) drops its "file:" prefix to leave the native path.
    QFile pcm(processus.lances.first().arguments.last().mid(5));
    ASSERT_TRUE(pcm.open(QIODevice::WriteOnly));
    pcm.write(reinterpret_cast<const char*>(s.samples.data()), qint64(s.samples.size() * sizeof(float)));
    pcm.close();
    // The process now counts as ended with code 0, so the next tick encodes the samples and puts
    // the target in place.
    processus.enCours.insert(id, false);
    processus.codesSortie.insert(id, 0);
    SurveillanceFrmMain().TimerConvert_Timer();
    ASSERT_TRUE(racine.Existe(cible));
    // 24000 / 1152 is 20.8, so the last, partly filled frame counts too and makes 21.
    EXPECT_EQ(audioengine::readCardFileLevels(racine.Natif(cible)).size(), 21u); // 24000 frames in 1152s
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
}

TEST_F(Conversion, AnImportedSoundGetsItsBanksCopyOnceAndNoNameLeavesTheLocalFolder) {
    DossierSonLocal[1] = QStringLiteral("C:\\Local\\");
    PCXPipeOut[1].Frequency = 44100;
    BanqueCourante = 3;
    // Only the backslash separates folders in the program's paths, so the name here is "a/b.wav".
    // Its slash would be a folder separator on disk and becomes "_" in the target's name.
    QString fichier = QStringLiteral("C:\\Sons\\a/b.wav");
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    ConvertSonImport(5, 1, fichier);
    ASSERT_EQ(Processus_().lances.size(), 1);
    // The bank (3) and the cart (5) are written with two digits before the source's name.
    EXPECT_TRUE(Processus_().lances.first().arguments.last().startsWith(
        "file:" + racine.Natif("C:\\Local\\") + ".BNK_03_CRT_05_a_b.mp2."));
    EXPECT_EQ(fichier, "C:\\Sons\\a/b.wav") << "a failed conversion keeps the source";

    racine.EcritFichier(QStringLiteral("C:\\Local\\BNK_03_CRT_05_Jingle.mp2"), "copie");
    // This source does not exist on disk, so it cannot count as newer than the copy, and the path
    // is simply changed to the copy's.
    fichier = QStringLiteral("C:\\Imports\\Jingle.wav");
    ConvertSonImport(5, 1, fichier);
    EXPECT_EQ(fichier, "C:\\Local\\BNK_03_CRT_05_Jingle.mp2");
    EXPECT_EQ(Processus_().lances.size(), 1) << "the copy there is taken as it is";
    EXPECT_EQ(NomSansSeparateur("a/b\\c"), "a_b_c");
    // Left as it is, ".." would name the parent folder.
    EXPECT_EQ(NomSansSeparateur(".."), "__");
}

// A tone framed by a second of silence, with half a second of pause inside.
sons_test::Signal AvecSilences(int rate) {
    // The parts last 1, 1, 0.5, 1 and 1 seconds, 4.5 in all.
    sons_test::Signal s = sons_test::Constant(0, 1.0, rate);
    for (const auto& morceau : {sons_test::Sinus(440, 1.0, 0.25, rate), sons_test::Constant(0, 0.5, rate),
                                sons_test::Sinus(440, 1.0, 0.25, rate), sons_test::Constant(0, 1.0, rate)})
        s.samples.insert(s.samples.end(), morceau.samples.begin(), morceau.samples.end());
    return s;
}

// The same fixture with the real ffmpeg, for tests that measure the sound produced.
class ConversionReelle : public Conversion {
protected:
    void SetUp() override {
        // The base installs its fake processes, so it has to run before the real one is installed
        // over them.
        Conversion::SetUp();
        InstalleProcessus(&reel);
    }
    // A member rather than a local, so that it still exists when the base's TearDown takes it out
    // of use.
    ProcessusSysteme reel;
    // Duration (s) and peak of the target as a peer decodes it.
    std::pair<double, float> Mesure(const QString& texte, int rate = 48000) const {
        const sons_test::Signal d = sons_test::DecodeFfmpeg(racine.Natif(texte), rate);
        return {double(d.frames()) / rate, sons_test::Crete(d.samples, 2, 0, d.frames())};
    }
};

TEST_F(ConversionReelle, AnImportAndARecordingBecomeCardFilesAtThePipesRateWithEveryFramesLevels) {
    // A rate given by the pipe is kept; 0 stands for none and gives 48000. The .s48 target has to
    // be the same kind of file as the .mp2 one.
    for (const auto& [cibleTexte, frequence] : {std::pair{QStringLiteral("C:\\Local\\Import.mp2"), 44100},
                                                {QStringLiteral("C:\\Local\\REC00001.s48"), 0}}) {
        ASSERT_TRUE(ConvertSon(frequence, source, cibleTexte, true, false));
        const QString sonde = QString::fromUtf8(sons_test::Ffprobe(racine.Natif(cibleTexte)));
        EXPECT_TRUE(sonde.contains("\"codec_name\": \"mp2\"")) << sonde.toStdString();
        EXPECT_TRUE(sonde.contains("\"bit_rate\": \"256000\"")) << sonde.toStdString();
        EXPECT_TRUE(
            sonde.contains(QStringLiteral("\"sample_rate\": \"%1\"").arg(frequence ? frequence : 48000)));
        EXPECT_TRUE(sonde.contains("\"channels\": 2"));
        const int32_t f = frequence ? frequence : 48000;
        const auto niveaux = audioengine::readCardFileLevels(racine.Natif(cibleTexte));
        // One second gives 38.3 frames at 44100 and 41.7 at 48000; the margin of 2 covers the
        // encoder's delay and a padded last frame.
        EXPECT_NEAR(double(niveaux.size()), f / 1152.0, 2);
        // The tone has no silence, so a zero would mean a frame whose level was not written.
        for (const auto& n : niveaux)
            EXPECT_GT(n.left, 0);
    }
    EXPECT_EQ(TextesLog().filter("Convert Parameters: \"").size(), 2);
    // Both runs had an error file, and one that stays empty is removed at the end.
    EXPECT_EQ(QDir(racine.Natif("C:\\Log")).entryList(QDir::Files), QStringList()) << "empty error files go";
}

TEST_F(ConversionReelle, TrimRemovesOnlyTheOuterSilences) {
    racine.EcritFichier(source, {});
    ASSERT_TRUE(sons_test::EcritWavFlottant(racine.Natif(source), AvecSilences(48000)));
    // Out of 4.5 s, each trimmed end takes 1 s away. With both trimmed, 2.5 s remain, the inner
    // pause of 0.5 s included; the last case trims neither end and keeps the whole length.
    const struct {
        int debut, fin, silence;
        double duree;
    } cas[] = {{1, 1, 1, 2.5}, {1, 0, 1, 3.5}, {0, 1, 0, 3.5}, {0, 0, 1, 4.5}};
    for (const auto& c : cas) {
        ReglagesConversion& r = ReglagesConversionCourants();
        r.cutActif = 1;
        r.cutDebut = c.debut;
        r.cutFin = c.fin;
        r.silence = c.silence;
        // The silences are exact zeros, far below -60 dB, while the tone at 0.25 is far above.
        r.seuilDb = "-60";
        r.seuilDuree = "300";
        ASSERT_TRUE(ConvertSon(48000, source, cible, true, false));
        // A frame at 48000 lasts 24 ms, so 0.08 s allows for about three frames of padding.
        EXPECT_NEAR(Mesure(cible).first, c.duree, 0.08) << c.debut << c.fin << c.silence;
    }
}

TEST_F(ConversionReelle, NormaliseReachesTheDesiredPeakNeverAboveTheMaximumGainAndAFixedGainIsApplied) {
    ReglagesConversion& r = ReglagesConversionCourants();
    r.normalisationActive = 1;
    r.valeurDesiree = -3;
    // The source peaks at 0.5, or -6.02 dB, so reaching -3 dB (0.708) takes 3.02 dB. A maximum of
    // 20 allows it, and a maximum of 3 stops at 0.5 * 1.4125 = 0.706. With nature 3 the fixed -6
    // dB applies instead and the desired peak plays no part: 0.5 * 0.501 = 0.25.
    const struct {
        int nature;
        const char* max;
        int fixe;
        float crete;
    } cas[] = {{0, "20", 0, 0.708f}, {0, "3", 0, 0.5f * 1.4125f}, {3, "0", -6, 0.5f * 0.501f}};
    for (const auto& c : cas) {
        r.nature = c.nature;
        r.valeurMax = c.max;
        r.valeurFixe = c.fixe;
        ASSERT_TRUE(ConvertSon(48000, source, cible, true, false));
        EXPECT_NEAR(Mesure(cible).second, c.crete, 0.03) << c.nature << " " << c.max;
    }
}

TEST_F(ConversionReelle, ASourceThatIsNoSoundLeavesTheTargetAndItsErrorFile) {
    racine.EcritFichier(cible, "ancienne copie");
    const QString faux = QStringLiteral("C:\\Sons\\Faux.wav");
    // Plain text under a .wav name: the converter starts normally, then finds no sound in it.
    racine.EcritFichier(faux, "ceci n'est pas un son");
    EXPECT_FALSE(ConvertSon(48000, faux, cible, true, false));
    EXPECT_EQ(racine.LitFichier(cible), "ancienne copie");
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    // Unlike the empty ones, an error file with text in it is kept.
    EXPECT_FALSE(racine.LitFichier("C:\\Log\\Copie_Err_Convert.Log").isEmpty());
    EXPECT_EQ(TextesLog().filter("Convert: Failed: ").size(), 1);

    // With the analysis of an effect, the same.
    ReglagesConversionCourants().normalisationActive = 1;
    // Emptied so that any text found below comes from the second run.
    racine.EcritFichier("C:\\Log\\Copie_Err_Convert.Log", {});
    EXPECT_FALSE(ConvertSon(48000, faux, cible, true, false));
    EXPECT_EQ(racine.LitFichier(cible), "ancienne copie");
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    EXPECT_FALSE(racine.LitFichier("C:\\Log\\Copie_Err_Convert.Log").isEmpty());
}

TEST_F(ConversionReelle, EveryExportFormatIsEncodedByFfmpeg) {
    // Format and quality codes with the codec and rate a peer must read. The quality's meaning
    // depends on the format: for "0" it chooses both the sample size and the rate.
    const struct {
        const char* format;
        const char* qualite;
        const char* codec;
        const char* frequence;
    } cas[] = {{"0", "5", "pcm_s16le", "48000"}, {"0", "0", "pcm_u8", "44100"},
               {"1", "1", "mp3", "44100"},       {"2", "5", "vorbis", "44100"},
               {"3", "0", "pcm_s16be", "44100"}, {"4", "0", "wmav2", "48000"},
               {"5", "2", "mp2", "44100"}};
    for (const auto& c : cas) {
        // Hides the fixture's target of the same name: the extension has to match the format.
        const QString cible =
            "C:\\Local\\Export" + ExtensionExport(LitFormatExport(c.format, c.qualite).format);
        ASSERT_TRUE(ExporteParFfmpeg(source, cible, c.format, c.qualite)) << c.format;
        const QString sonde = QString::fromUtf8(sons_test::Ffprobe(racine.Natif(cible)));
        EXPECT_TRUE(sonde.contains(QStringLiteral("\"codec_name\": \"%1\"").arg(c.codec)))
            << sonde.toStdString();
        EXPECT_TRUE(sonde.contains(QStringLiteral("\"sample_rate\": \"%1\"").arg(c.frequence))) << c.format;
    }
}

// The bit rate a peer reads in the first stream of a file (for Vorbis, its header's nominal rate).
int64_t DebitLu(const QString& natif) {
    const QJsonObject flux = QJsonDocument::fromJson(sons_test::Ffprobe(natif))
                                 .object()
                                 .value("streams")
                                 .toArray()
                                 .first()
                                 .toObject();
    // Ffprobe writes the rate as a text. A file without streams or without this value gives 0,
    // which the caller's comparisons refuse.
    return flux.value("bit_rate").toString().toLongLong();
}

TEST_F(ConversionReelle, EachOggQualityGivesAHigherBitRateThanTheOneBeforeFromTheEncodersLowest) {
    // The table's bit rates for a stereo sound at 44100 Hz, as the encoder sets them.
    const int64_t attendus[] = {48000,  64000,  80000,  96000,  112000, 128000,
                                160000, 192000, 224000, 256000, 320000, 500000};
    int64_t avant = 0;
    // Each code is one step in the table.
    for (int code = 0; code < 12; ++code) {
        const QString cible = QStringLiteral("C:\\Local\\Ogg%1.ogg").arg(code);
        ASSERT_TRUE(ExporteParFfmpeg(source, cible, "2", QString::number(code))) << code;
        const int64_t debit = DebitLu(racine.Natif(cible));
        // Neighbouring rates differ by at least 14%, so a margin of 2% cannot take one code for
        // the next.
        EXPECT_NEAR(double(debit), double(attendus[code]), attendus[code] * 0.02) << "code " << code;
        EXPECT_GT(debit, avant) << "code " << code;
        avant = debit;
    }
}

TEST_F(Conversion, AConverterStillRunningAtTheLimitIsStoppedAndItsConversionFails) {
    racine.EcritFichier(cible, "ancienne copie");
    // The fake clock moves on by 200000 ms each time the wait yields, so the limit of 900000 ms is
    // passed on the fifth step with no real waiting.
    Horloge_().pasParCession = 200000;
    const int64_t id = Processus_().dernierId + 1;
    // Never set back to false, so just the time limit can end this wait.
    Processus_().enCours.insert(id, true);
    EXPECT_FALSE(ConvertSon(48000, source, cible, true, false));
    // The converter is stopped once, and no other process is.
    EXPECT_EQ(Processus_().arretes, QList<int64_t>({id}));
    EXPECT_EQ(racine.LitFichier(cible), "ancienne copie");
    EXPECT_EQ(Local(), QStringList({"Copie.mp2"}));
    EXPECT_EQ(TextesLog().filter("did not end within 900000 ms").size(), 1);
    // The error file's path is handed over at the start, as a native path.
    EXPECT_EQ(Processus_().fichiersErreur.value(id), racine.Natif("C:\\Log\\Copie_Err_Convert.Log"));
}

TEST_F(Conversion, AnUnwaitedConversionEndsOnTheFirstTickAfterItsConverter) {
    ProcessusFactice& processus = Processus_();
    const int64_t id = processus.dernierId + 1;
    processus.enCours.insert(id, true);
    // These two globals supply the file and the code in the "End convert" line checked below.
    PlanningFichier = "Essai.wav";
    PlanningCodeMorceau = "00012345";
    ASSERT_TRUE(ConvertSon(0, source, cible, false, false));
    EXPECT_TRUE(SurveillanceFrmMain().Actif());
    EXPECT_FALSE(SurveillanceFrmMain().ConvertisseurEnCours.isEmpty());
    SurveillanceFrmMain().TimerConvert_Timer();
    EXPECT_FALSE(ConversionTerminee);
    EXPECT_TRUE(TextesLog().filter("Planning: End convert").isEmpty());
    processus.enCours.insert(id, false);
    // The converter ends in failure, and the conversion still counts as finished:
    // ConversionTerminee tells that it is over, not that it succeeded.
    processus.codesSortie.insert(id, 1);
    SurveillanceFrmMain().TimerConvert_Timer();
    EXPECT_TRUE(ConversionTerminee);
    EXPECT_FALSE(SurveillanceFrmMain().Actif());
    EXPECT_TRUE(SurveillanceFrmMain().ConvertisseurEnCours.isEmpty());
    EXPECT_EQ(TextesLog().filter("Planning: End convert for Essai.wav |Ouvrelle: 00012345").size(), 1);
    // The fixture's TearDown does not reset these two.
    PlanningFichier.clear();
    PlanningCodeMorceau.clear();
}

// Stands in for the cart wall and records each face shown, as the cart's index and the title.
struct FacesTemoins : MurCartouches {
    void AfficheFaceCartouche(int indexCartouche, const TextesFace& textes) override {
        faces.append({indexCartouche, textes.titre});
    }
    QList<std::pair<int, QString>> faces;
};

TEST_F(Conversion, AnImportKeepsABankNameIsReconvertedWhenItsSourceIsNewerAndTellsTheCart) {
    FacesTemoins temoin;
    SurchargeVoisin<MurCartouches>(&temoin);
    DossierSonLocal[2] = QStringLiteral("C:\\Local\\");
    // -1 is a pipe without a usable rate: the import sets it to 48000. Pipe 0 is there to show
    // that other pipes are left alone.
    PCXPipeOut[2].Frequency = -1;
    PCXPipeOut[0].Frequency = 0;
    BanqueCourante = 0;
    // The name already carries a bank and cart prefix, in lower case, so it is kept as it is and
    // gets no second one for bank 0, cart 0.
    QString fichier = QStringLiteral("C:\\Sons\\bnk_07_crt_01_News.wav");
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    ConvertSonImport(0, 2, fichier);
    EXPECT_EQ(PCXPipeOut[2].Frequency, 48000);
    EXPECT_EQ(PCXPipeOut[0].Frequency, 0) << "only the cart's pipe";
    EXPECT_TRUE(Processus_().lances.last().arguments.last().startsWith("file:" + racine.Natif("C:\\Local\\") +
                                                                       ".bnk_07_crt_01_News.mp2."));
    // A plain name gets the current bank and cart, and its extension becomes .mp2.
    EXPECT_EQ(CibleImport(0, 2, "C:\\x\\Jingle.mp3"), "C:\\Local\\BNK_00_CRT_00_Jingle.mp2");

    // Yesterday's conversion of today's news is done again; a newer one is kept.
    const QString cibleNews = QStringLiteral("C:\\Local\\BNK_00_CRT_00_News.mp2");
    racine.EcritFichier(cibleNews, "hier");
    racine.EcritFichier(QStringLiteral("C:\\Sons\\News.wav"), "aujourd'hui");
    {
        // The date is set by hand because two files written one after the other could have the
        // same time. The block closes the file before the import looks at it.
        QFile f(racine.Natif(cibleNews));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    const qsizetype avant = Processus_().lances.size();
    fichier = QStringLiteral("C:\\Sons\\News.wav");
    // The failure code lets the test see that a new conversion was started without having to
    // supply any samples.
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    ConvertSonImport(0, 2, fichier);
    EXPECT_EQ(Processus_().lances.size(), avant + 1);
    EXPECT_EQ(fichier, "C:\\Sons\\News.wav") << "the failed conversion leaves the source";
    {
        QFile f(racine.Natif(cibleNews));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Now a day ahead of its source, the copy is newer and is used without another start.
        f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    }
    ConvertSonImport(0, 2, fichier);
    EXPECT_EQ(Processus_().lances.size(), avant + 1);
    EXPECT_EQ(fichier, cibleNews);
    // One entry for each of the two conversions started, both for cart 0.
    EXPECT_EQ(temoin.faces,
              (QList<std::pair<int, QString>>{{0, "Conversion en cours..."}, {0, "Conversion en cours..."}}))
        << "a copy taken as it is leaves the cart's face alone";
    // Takes the local witness out of use before it is destroyed.
    RemetVoisins();
}

} // namespace
