// The card's own files: what ffprobe and the decoders make of them, and the levels in each frame.

#include "moteur_test.h"
#include "platform/audioengine/card_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using audioengine::CardFileWriter;
using audioengine::CardFrameLevels;

namespace {
// Left at `gauche`, right at `droite`, 1 kHz, with the first second silent.
sons_test::Signal DeuxNiveaux(double secondes, double gauche, double droite, int rate) {
    // The tone is made at amplitude 1.0, so the factors applied below become the peaks themselves:
    // `gauche` 0.5 gives a left peak of 0.5.
    sons_test::Signal s = sons_test::Sinus(1000, secondes, 1.0, rate, 2);
    for (int64_t i = 0; i < s.frames(); ++i) {
        // One second is `rate` frames, so the silence lasts as long at 44.1 kHz as at 48 kHz.
        const bool silence = i < rate;
        s.samples[size_t(2 * i)] *= float(silence ? 0.0 : gauche);
        s.samples[size_t(2 * i + 1)] *= float(silence ? 0.0 : droite);
    }
    return s;
}

// Opens, writes and closes in one go, and stops at the first step that fails. Only `open` and
// `close` are given `erreur`, so a failed `write` returns false without a message from here. The
// pointer may be null, as one test below passes it.
bool EcritCarte(const QString& chemin, const sons_test::Signal& s, QString* erreur) {
    CardFileWriter w;
    if (!w.open(chemin, s.rate, erreur)) return false;
    if (!w.write(s.samples.data(), int(s.frames()))) return false;
    return w.close(erreur);
}

// Unreadable JSON or a missing stream ends in an empty object, since each Qt conversion falls back
// to an empty value. The caller's comparisons then fail instead of the test crashing.
QJsonObject FluxAudio(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object().value("streams").toArray().at(0).toObject();
}
} // namespace

// `extension` ends the file name and also names the test case, so it must stay unique and hold
// only characters GoogleTest accepts in a name.
struct CadenceCarte {
    int rate;
    const char* extension;
};

class FichierCarteTest : public MoteurTest, public ::testing::WithParamInterface<CadenceCarte> {};

TEST_P(FichierCarteTest, FfprobeVoitDuLayerIIA256KbitsEtLesDecodeursLeJouent) {
    const CadenceCarte c = GetParam();
    Demarre();
    const QString f = Fichier(QStringLiteral("son.") + c.extension);
    QString erreur;
    ASSERT_TRUE(EcritCarte(f, DeuxNiveaux(3, 0.5, 0.25, c.rate), &erreur)) << erreur.toStdString();

    const QJsonObject flux = FluxAudio(sons_test::Ffprobe(f));
    EXPECT_EQ(flux.value("codec_name").toString(), "mp2");
    // ffprobe writes the sample rate and bit rate as JSON strings but the channel count as a
    // number. Calling `toInt` straight on the string values would give 0.
    EXPECT_EQ(flux.value("sample_rate").toString().toInt(), c.rate);
    EXPECT_EQ(flux.value("bit_rate").toString().toInt(), 256000);
    EXPECT_EQ(flux.value("channels").toInt(), 2);

    // Frame lengths: 768 bytes at 48 kHz; 835 or 836 at 44.1 kHz, averaging 144 * 256000 / 44100.
    const int64_t trames = (int64_t(3) * c.rate + 1151) / 1152;
    const double moyenne = 144.0 * 256000.0 / c.rate;
    // The count above rounds up: 125 frames at 48 kHz, and 115 at 44.1 kHz, where the last one is
    // partly filled. A 0.05 byte tolerance on the average is about 6 bytes over the whole file, so
    // one frame too many or too few fails.
    EXPECT_NEAR(double(QFileInfo(f).size()) / double(trames), moyenne, 0.05);

    // The ffmpeg command line plays it: the tone at the right levels.
    const auto ref = sons_test::DecodeFfmpeg(f);
    // Frame 60000 is 1.25 s in, past the silent second, and the window ends at 2.25 s, before the
    // tone does.
    EXPECT_NEAR(sons_test::Frequence(ref.samples, 2, 48000, 60000, 48000), 1000.0, 1.0);
    EXPECT_NEAR(sons_test::Crete(ref.samples, 2, 60000, 48000, 0), 0.5f, 0.02f);
    EXPECT_NEAR(sons_test::Crete(ref.samples, 2, 60000, 48000, 1), 0.25f, 0.02f);

    // So does the engine.
    ASSERT_TRUE(Flux().load(f, &erreur)) << erreur.toStdString();
    Flux().play(false);
    device->render(48000 * 3);
    const auto out = Sortie();
    EXPECT_NEAR(sons_test::Frequence(out, 2, 48000, 60000, 48000), 1000.0, 1.0);
    EXPECT_NEAR(sons_test::Crete(out, 2, 60000, 48000, 1), 0.25f, 0.02f);
    // The window stops 8000 frames short of the tone, so it stays clear of the onset.
    EXPECT_EQ(sons_test::Crete(out, 2, 0, 40000, 0), 0.0f);
}

TEST_P(FichierCarteTest, ChaqueTrameFinitParSesNiveaux) {
    const CadenceCarte c = GetParam();
    Demarre();
    const QString f = Fichier(QStringLiteral("son.") + c.extension);
    ASSERT_TRUE(EcritCarte(f, DeuxNiveaux(3, 0.5, 0.25, c.rate), nullptr));
    QString erreur;
    const std::vector<CardFrameLevels> niveaux = audioengine::readCardFileLevels(f, &erreur);
    ASSERT_EQ(int64_t(niveaux.size()), (int64_t(3) * c.rate + 1151) / 1152) << erreur.toStdString();
    // The first second is silent, then left at half scale, right at a quarter.
    const size_t premiereSonore = size_t(c.rate / 1152 + 1);
    // At 48 kHz, 48000 / 1152 gives 41, and frame 41 straddles the end of the silence (samples
    // 47232 to 48383). This loop checks frames 0 to 39 and the next starts at 42, so the frames
    // around the change are left out.
    for (size_t i = 0; i + 1 < size_t(c.rate / 1152); ++i) {
        EXPECT_EQ(niveaux[i].left, 0) << i;
        EXPECT_EQ(niveaux[i].right, 0) << i;
    }
    // Levels are peaks on a 16-bit scale: 0.5 * 65536 = 32768 and 0.25 * 65536 = 16384.
    for (size_t i = premiereSonore; i < niveaux.size(); ++i) {
        EXPECT_NEAR(niveaux[i].left, 32768, 40) << i;
        EXPECT_NEAR(niveaux[i].right, 16384, 40) << i;
    }
    // The bytes themselves, at the documented offsets of the first sounding frame.
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray octets = file.readAll();
    qsizetype debut = 0;
    // Frames have no index and can differ in length, so the start of one is found by adding up
    // those before it. Bit 0x02 of the third header byte says that a frame carries one padding
    // byte: 835 becomes 836 at 44.1 kHz.
    for (size_t i = 0; i < premiereSonore; ++i) {
        const auto* h = reinterpret_cast<const uint8_t*>(octets.constData() + debut);
        debut += 144 * 256000 / c.rate + ((h[2] & 0x02) ? 1 : 0);
    }
    const auto* t = reinterpret_cast<const uint8_t*>(octets.constData() + debut);
    const int taille = 144 * 256000 / c.rate + ((t[2] & 0x02) ? 1 : 0);
    EXPECT_EQ(t[2] >> 4, 12) << "header bit rate 256 kbit/s";
    // The last five bytes are left high, left low, zero, right high, right low. They are counted
    // back from the end because padding moves them from frame to frame.
    EXPECT_EQ((t[taille - 5] << 8) | t[taille - 4], niveaux[premiereSonore].left);
    EXPECT_EQ(t[taille - 3], 0);
    EXPECT_EQ((t[taille - 2] << 8) | t[taille - 1], niveaux[premiereSonore].right);
    if (c.rate == 48000) {
        EXPECT_EQ(taille, 768);
        EXPECT_EQ((t[763] << 8) | t[764], niveaux[premiereSonore].left);
        EXPECT_EQ((t[766] << 8) | t[767], niveaux[premiereSonore].right);
    }
}

INSTANTIATE_TEST_SUITE_P(Cadences, FichierCarteTest,
                         ::testing::Values(CadenceCarte{48000, "s48"}, CadenceCarte{44100, "s44"}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST_F(MoteurTest, UnFichierLayerIIOrdinaireNEstPasUnFichierCarte) {
    Demarre();
    const QString wav = Fichier("a.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(1000, 1)));
    const QString mp2 = Fichier("a.mp2");
    ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, mp2, {"-c:a", "mp2", "-b:a", "192k"}));
    QString erreur;
    EXPECT_TRUE(audioengine::readCardFileLevels(mp2, &erreur).empty());
    EXPECT_FALSE(erreur.isEmpty());
    // `erreur` still holds the text of the call before, so only the empty result means anything
    // here.
    EXPECT_TRUE(audioengine::readCardFileLevels(Fichier("absent.s48"), &erreur).empty());
}

TEST_F(MoteurTest, UnSonQuelconqueSeConvertitEnFichierCarte) {
    Demarre();
    const QString wav = Fichier("a.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(440, 2, 0.5, 44100)));
    const QString s48 = Fichier("a.s48");
    QString erreur;
    ASSERT_TRUE(audioengine::convertToCardFile(wav, s48, 48000, &erreur)) << erreur.toStdString();
    // Two seconds become 96000 frames at 48 kHz, which is 83.3 card frames, rounded up to 84.
    EXPECT_EQ(audioengine::readCardFileLevels(s48).size(), size_t((96000 + 1151) / 1152));
    ASSERT_TRUE(Flux().load(s48, nullptr));
    // The padded last frame makes the file 84 * 1152 = 96768 frames long, or 2016 ms, within the
    // 30 ms allowed.
    EXPECT_NEAR(engine->framesToMs(Flux().duration()), 2000.0, 30.0);
    EXPECT_FALSE(audioengine::convertToCardFile(Fichier("absent.wav"), Fichier("b.s48"), 48000, &erreur));
}
