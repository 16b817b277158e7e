// A 16-bit WAV at the engine's rate is read from its data without the codec: what it gives, read after
// read and after seeks, is bit for bit what the codec's path gives for the same bytes (the same file
// under a name that does not announce WAV).

#include "platform/audioengine/decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

void Mot(QByteArray& o, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        o.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A WAV file by hand: a LIST chunk with a title before the data, and a chunk after it when asked; the
// header's data size may claim more than the file holds.
QByteArray Wav(int rate, int channels, const std::vector<int16_t>& samples, bool chunkApres, int manquants) {
    QByteArray liste("INFOINAM");
    Mot(liste, 6, 4);
    liste.append("Essai\0", 6);
    QByteArray o("RIFF");
    Mot(o, 0, 4);
    o.append("WAVEfmt ");
    Mot(o, 16, 4);
    Mot(o, 1, 2);
    Mot(o, uint32_t(channels), 2);
    Mot(o, uint32_t(rate), 4);
    Mot(o, uint32_t(rate * channels * 2), 4);
    Mot(o, uint32_t(channels * 2), 2);
    Mot(o, 16, 2);
    o.append("LIST");
    Mot(o, uint32_t(liste.size()), 4);
    o.append(liste);
    o.append("data");
    Mot(o, uint32_t(samples.size() * 2), 4);
    for (const int16_t s : samples)
        Mot(o, uint16_t(s), 2);
    if (chunkApres) {
        o.append("junk");
        Mot(o, 8, 4);
        o.append("12345678");
    }
    o.chop(manquants * channels * 2);
    const uint32_t riff = uint32_t(o.size() - 8);
    for (int i = 0; i < 4; ++i)
        o[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    return o;
}

struct CasWav {
    const char* nom;
    int rate;
    int channels;
    bool chunkApres;
    int manquants; // frames the header claims and the file lacks
};

void PrintTo(const CasWav& c, std::ostream* os) {
    *os << c.nom;
}

class WavDirect : public ::testing::TestWithParam<CasWav> {
protected:
    QTemporaryDir dossier;
};

// Every read of both, in the same steps, and where each stands.
void Compare(audioengine::Decoder& a, audioengine::Decoder& b, int pas, int64_t lectures) {
    std::vector<float> x(size_t(2 * pas)), y(size_t(2 * pas));
    for (int64_t i = 0; i < lectures; ++i) {
        const int na = a.read(x.data(), pas), nb = b.read(y.data(), pas);
        ASSERT_EQ(na, nb) << "read " << i;
        ASSERT_EQ(std::memcmp(x.data(), y.data(), sizeof(float) * 2 * size_t(na)), 0) << "read " << i;
        ASSERT_EQ(a.position(), b.position());
        ASSERT_EQ(a.atEnd(), b.atEnd()) << "read " << i;
        if (na == 0) return;
    }
}

TEST_P(WavDirect, GivesWhatTheCodecGives) {
    const CasWav& c = GetParam();
    constexpr int64_t kTrames = 48000 * 2 + 333;
    std::mt19937 hasard(7);
    std::uniform_int_distribution<int> tirage(-32768, 32767);
    std::vector<int16_t> samples(size_t(kTrames * c.channels));
    for (auto& s : samples)
        s = int16_t(tirage(hasard));
    samples[0] = -32768;
    samples[1] = 32767;
    const QByteArray octets = Wav(c.rate, c.channels, samples, c.chunkApres, c.manquants);
    const QString wav = dossier.filePath("son.wav"), autre = dossier.filePath("son.pcm");
    for (const QString& f : {wav, autre}) {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }
    const auto a = audioengine::Decoder::open(wav, 48000, nullptr);
    const auto b = audioengine::Decoder::open(autre, 48000, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->durationFrames(), b->durationFrames());
    EXPECT_EQ(a->sourceRate(), b->sourceRate());
    EXPECT_EQ(a->sourceChannels(), b->sourceChannels());
    EXPECT_EQ(a->metadata(), b->metadata());
    EXPECT_EQ(a->seekable(), b->seekable());
    // Reads of every size, to the end and past it.
    Compare(*a, *b, 1000, 5);
    Compare(*a, *b, 1, 7);
    Compare(*a, *b, 40000, 10);
    for (const int64_t frame :
         {int64_t(12345), int64_t(0), kTrames - 10, int64_t(1), kTrames + 500, int64_t(47999)}) {
        ASSERT_EQ(a->seek(frame), b->seek(frame)) << frame;
        EXPECT_EQ(a->position(), b->position());
        Compare(*a, *b, 777, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Fichiers, WavDirect,
                         ::testing::Values(CasWav{"stereo", 48000, 2, false, 0},
                                           CasWav{"mono", 48000, 1, false, 0},
                                           CasWav{"chunk_after_the_data", 48000, 2, true, 0},
                                           CasWav{"cut_short", 48000, 2, false, 1000},
                                           CasWav{"other_rate", 44100, 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
