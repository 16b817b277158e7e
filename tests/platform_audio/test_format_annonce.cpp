// A file whose name announces WAV or AIFF opens with that container and a small probe; any other file,
// and a file whose name lies about its container, opens through FFmpeg's own probing. Either way it
// plays from its first frame, at its full length.

#include "fixtures/sons_test.h"
#include "platform/audioengine/decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using sons_test::IndexDe;

namespace {

struct CasFormat {
    const char* nom;
    const char* fichier;     // the name the file is given
    QStringList codage;      // ffmpeg's options to write it from the index signal, empty: float WAV
    const char* format;      // -f for ffmpeg, when the name does not say the container
    bool echantillonsExacts; // a lossless file: every frame carries its own index
};

void PrintTo(const CasFormat& c, std::ostream* os) {
    *os << c.nom;
}

class FormatAnnonce : public ::testing::TestWithParam<CasFormat> {
protected:
    QTemporaryDir dossier;
};

TEST_P(FormatAnnonce, OpensAndPlaysFromTheFirstFrameAtFullLength) {
    const CasFormat& c = GetParam();
    constexpr int64_t kTrames = 48000 * 3;
    const QString source = dossier.filePath("source.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(source, sons_test::SignalIndex(kTrames)));
    const QString f = dossier.filePath(c.fichier);
    if (c.codage.isEmpty()) {
        ASSERT_TRUE(QFile::copy(source, f));
    } else {
        QStringList options = c.codage;
        if (c.format) options << "-f" << c.format;
        ASSERT_TRUE(sons_test::ConvertitFfmpeg(source, f, options));
    }

    QString pourquoi;
    const auto d = audioengine::Decoder::open(f, 48000, &pourquoi);
    ASSERT_TRUE(d) << pourquoi.toStdString();
    EXPECT_NEAR(double(d->durationFrames()), double(kTrames), 48000 * 0.06);
    std::vector<float> lu(size_t(2 * kTrames) + 4096);
    int64_t total = 0;
    while (total < kTrames + 2048) {
        const int n = d->read(lu.data() + 2 * total, 1024);
        if (n <= 0) break;
        total += n;
    }
    EXPECT_NEAR(double(total), double(kTrames), 48000 * 0.06);
    if (c.echantillonsExacts) {
        ASSERT_EQ(total, kTrames);
        int64_t ecarts = 0;
        for (int64_t i = 0; i < kTrames; ++i)
            if (IndexDe(lu[size_t(2 * i)]) != i) ++ecarts;
        EXPECT_EQ(ecarts, 0);
    }
}

const QStringList kPcm24 = {"-c:a", "pcm_s24le"};
const QStringList kAiff = {"-c:a", "pcm_s24be"};
const QStringList kMp3 = {"-c:a", "libmp3lame", "-b:a", "192k"};

INSTANTIATE_TEST_SUITE_P(Formats, FormatAnnonce,
                         ::testing::Values(CasFormat{"float_wav", "son.wav", {}, nullptr, true},
                                           CasFormat{"upper_case_name", "SON.WAV", {}, nullptr, true},
                                           CasFormat{"wav_24_bits", "son24.wav", kPcm24, nullptr, true},
                                           CasFormat{"aiff", "son.aiff", kAiff, nullptr, true},
                                           CasFormat{"aif", "son.aif", kAiff, "aiff", true},
                                           CasFormat{"mp3", "son.mp3", kMp3, nullptr, false},
                                           CasFormat{"mp3_named_wav", "menteur.wav", kMp3, "mp3", false},
                                           CasFormat{"wav_named_aiff", "menteur.aiff", kPcm24, "wav", true}),
                         [](const ::testing::TestParamInfo<CasFormat>& i) {
                             return std::string(i.param.nom);
                         });

TEST(FormatAnnonceErreurs, AFileNamedWavThatIsNoSoundFails) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath("texte.wav");
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QByteArray(4096, 'x'));
    fichier.close();
    QString pourquoi;
    EXPECT_FALSE(audioengine::Decoder::open(f, 48000, &pourquoi));
    EXPECT_FALSE(pourquoi.isEmpty());
}

} // namespace
