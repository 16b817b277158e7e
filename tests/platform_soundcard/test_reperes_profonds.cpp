// A cart whose start cue lies deep in a long sound, as a long programme recorded in one file is armed
// at its last minutes: the arm and the start cost what they cost for a cue at 0 (counted in the bytes
// read from the disk, not timed), and the sound plays from the cue. A card file's fixed frames are
// sought by their byte position; an MP3 with no seek table, whose seek reads every packet before the
// cue, is sought by the decoder workers, not by the main thread that arms it. The long sounds are a
// short one laid end to end by ffmpeg's stream copy: ten minutes, deep enough to show a cost that grows
// with the cue's position.

#include "carte_test.h"
#include "platform/audioengine/decoder.h"

#include <QFile>
#include <cmath>

namespace {

// The bytes read so far by the whole process, or by this thread alone (its read calls: the disk's
// page cache included, so that a file read twice counts twice).
int64_t OctetsLus(bool cetteTacheSeule) {
    QFile io(cetteTacheSeule ? QStringLiteral("/proc/thread-self/io") : QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& ligne : io.readAll().split('\n'))
        if (ligne.startsWith("rchar:")) return ligne.mid(6).trimmed().toLongLong();
    return -1;
}

constexpr int32_t kRepereProfondMs = 590000; // 9:50 of 10:00
constexpr int kFois = 60;                    // ten seconds laid end to end

class ReperesProfondsTest : public CarteTest {
protected:
    // Ten minutes made of a ten-second tone encoded with `codage`, laid end to end into `nom`.
    QString SonLong(const QString& nom, const QStringList& codage, const QStringList& conteneur) {
        const QString ton = Ecrit(QStringLiteral("ton.wav"), sons_test::Sinus(997, 10, 0.5));
        const QString motif = dossier.filePath(QStringLiteral("motif_") + nom);
        EXPECT_TRUE(sons_test::ConvertitFfmpeg(ton, motif, codage));
        const QString f = dossier.filePath(nom);
        EXPECT_TRUE(sons_test::BoucleFfmpeg(motif, kFois, f, conteneur));
        return f;
    }
    // The bytes read (by the process, or by this thread) for an arm at `debutMs` and a start, and the
    // first 200 ms played.
    int64_t ArmeEtDemarre(const QString& f, int32_t debutMs, bool cetteTacheSeule, int64_t* arme = nullptr) {
        carte->Render(20);
        const int64_t avant = OctetsLus(cetteTacheSeule);
        EXPECT_NE(Charge(h, 2, f, debutMs), 0);
        if (arme) *arme = OctetsLus(cetteTacheSeule) - avant;
        EXPECT_NE(carte->TOOLStreamStart(h, 0, 2), 0);
        carte->Render(200);
        const int64_t lus = OctetsLus(cetteTacheSeule) - avant;
        EXPECT_NE(carte->TOOLStreamStop(h, 0, 2, 0), 0);
        return lus;
    }
    // What the file holds at `debutMs`, decoded from its start without a seek.
    static std::vector<float> Attendu(const QString& f, int32_t debutMs, int trames) {
        std::unique_ptr<audioengine::Decoder> d = audioengine::Decoder::open(f, 48000, nullptr);
        EXPECT_TRUE(d);
        if (!d) return {};
        const int64_t debut = int64_t(debutMs) * 48;
        std::vector<float> avant(size_t(48000) * 2), ici(size_t(trames) * 2);
        for (int64_t lu = 0; lu < debut;)
            lu += std::max(1, d->read(avant.data(), int(std::min<int64_t>(48000, debut - lu))));
        EXPECT_EQ(d->read(ici.data(), trames), trames);
        return ici;
    }
    // The first `trames` frames played since the start, which came after `depuis` frames of silence.
    void JoueDepuisLeRepere(const QString& f, int64_t depuis) {
        constexpr int kTrames = 4800;
        const std::vector<float> attendu = Attendu(f, kRepereProfondMs, kTrames);
        const std::vector<float> joue = Sortie(h);
        ASSERT_GE(int64_t(joue.size()), 2 * (depuis + kTrames));
        float ecart = 0.0f;
        for (size_t i = 0; i < attendu.size(); ++i)
            ecart = std::max(ecart, std::fabs(joue[size_t(2 * depuis) + i] - attendu[i]));
        // Layer II's decoder rounds with a dither of its own history: one step of 16 bits at most.
        EXPECT_LE(ecart, 1.0f / 32768.0f) << "not the sound at its cue";
        EXPECT_NEAR(Position(h, 2), kRepereProfondMs + 200, 5);
    }

    int32_t h = 0;
};

TEST_F(ReperesProfondsTest, ACueDeepInALongCardFileCostsWhatACueAt0CostsAndPlaysFromTheCue) {
    const QString f = SonLong(QStringLiteral("long.s48"),
                              {"-c:a", "mp2", "-b:a", "256k", "-ar", "48000", "-f", "mp2"}, {"-f", "mp2"});
    ASSERT_EQ(QFile(f).size() % 768, 0) << "not fixed frames";
    h = PipeSortie();
    const int64_t aZero = ArmeEtDemarre(f, 0, false);
    const int64_t auFond = ArmeEtDemarre(f, kRepereProfondMs, false);
    // A seek that read its way would read the nine minutes and fifty seconds before the cue: 14 MB.
    EXPECT_LT(auFond, 2 * aZero + 64 * 1024) << aZero << " bytes for a cue at 0";
    // The rendering of the first test played 220 ms; this one's silence was the first 20 ms.
    JoueDepuisLeRepere(f, Trames(220) + Trames(20));
}

TEST_F(ReperesProfondsTest, AnMp3WithNoSeekTableIsSoughtByTheWorkersNotByTheThreadThatArmsIt) {
    const QString f = SonLong(QStringLiteral("long.mp3"),
                              {"-c:a", "libmp3lame", "-b:a", "64k", "-ar", "48000"}, {"-write_xing", "0"});
    h = PipeSortie();
    int64_t armeAZero = 0, armeAuFond = 0;
    ArmeEtDemarre(f, 0, true, &armeAZero);
    // Armed again at once, elsewhere, while the workers may still seek for the first cue: the seek
    // under way gives way to the new arm, and what it read is not read again.
    ASSERT_NE(Charge(h, 2, f, 300000), 0);
    ArmeEtDemarre(f, kRepereProfondMs, true, &armeAuFond);
    // Read by this thread while it armed the cart: the file's opening and first second only.
    EXPECT_LT(armeAuFond, 2 * armeAZero + 64 * 1024) << armeAZero << " bytes for a cue at 0";
    JoueDepuisLeRepere(f, Trames(220) + Trames(20));
}

} // namespace
