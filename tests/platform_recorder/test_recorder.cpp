// The recorder control on an engine without real devices: its lists, a short recording from the null
// input in each format (read back by ffprobe and ffmpeg), the recording kept in memory, pause, input
// volume, versions, events and the level meter.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/recorder/active_sound_recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Gives each test a recorder whose time stands still until the test moves it. Laisse advances the
// manual clock and reads the input by hand, so the lengths and positions recorded are exact; the
// signals go into debuts, fins and positions.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveSoundRecorder::SetReportedVersion(3.5f);
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 0;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        rec = std::make_unique<ActiveSoundRecorder>(0, *engine);
        // With the recorder's own timer left on, input could also be read while a test processes
        // events, outside the steps of Laisse.
        rec->SetPumpTimerEnabled(false);
        QObject::connect(rec.get(), &ActiveSoundRecorder::RecordingStarted, [this](int16_t) { ++debuts; });
        QObject::connect(rec.get(), &ActiveSoundRecorder::RecordingStopped,
                         [this](int16_t, int32_t r) { fins.push_back(r); });
        QObject::connect(rec.get(), &ActiveSoundRecorder::RecordingPosition,
                         [this](int16_t, int32_t ms) { positions.push_back(ms); });
        ASSERT_EQ(rec->InitRecordingSystemLegacy(0, 0, true), 0);
    }
    void TearDown() override {
        // The version is static and some tests leave another one set, so it is put back here as
        // well as in SetUp.
        ActiveSoundRecorder::SetReportedVersion(3.5f);
        rec.reset();
        engine.reset();
    }
    // Lets the clock run by steps of 100 ms, the input read at each.
    void Laisse(double ms) {
        // Time moves in whole steps of 100 ms: Laisse(250) makes three of them and records 300 ms.
        for (double fait = 0; fait < ms; fait += 100) {
            horloge.advanceMs(100);
            rec->Pump();
        }
    }
    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }

    QTemporaryDir dossier;
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<ActiveSoundRecorder> rec;
    int debuts = 0;
    std::vector<int32_t> fins;
    std::vector<int32_t> positions;
};

struct Sonde {
    QString codec;
    int rate = 0;
    int channels = 0;
    double duree = 0;
};

Sonde Sonder(const QString& f) {
    // In ffprobe's JSON the sample rate and the duration are strings and the channel count is a
    // number, hence the different conversions. Missing values become an empty codec and zeros,
    // which the comparisons then reject.
    const QJsonObject o = QJsonDocument::fromJson(sons_test::Ffprobe(f)).object();
    const QJsonObject s = o.value("streams").toArray().first().toObject();
    return {s.value("codec_name").toString(), s.value("sample_rate").toString().toInt(),
            s.value("channels").toInt(),
            o.value("format").toObject().value("duration").toString().toDouble()};
}

} // namespace

TEST_F(RecorderTest, ListeLEntreeNulleSesCanauxEtSesFormatsLisiblesParLeProgramme) {
    ASSERT_EQ(rec->GetInputDevicesCount(), 1);
    EXPECT_EQ(rec->GetInputDeviceDesc(0), QStringLiteral("Null input (test tone)"));
    ASSERT_EQ(rec->GetInputDeviceChannelsCount(0), 1);
    EXPECT_EQ(rec->GetInputDeviceChannelDesc(0, 0), QStringLiteral("Inputs 1-2"));
    const int n = rec->GetInputDeviceFormatsCount(0);
    ASSERT_GT(n, 4);
    for (int i = 0; i < n; ++i) {
        const QString d = rec->GetInputDeviceFormatDesc(0, int16_t(i));
        // The rate in the first six characters, " 16" only for 16 bits, "mono" only for one channel.
        const int rate = d.left(6).trimmed().section(' ', 0, 0).toInt();
        EXPECT_TRUE(rate >= 8000 && rate <= 48000) << d.toStdString();
        // The " 16" that marks 16 bits must not come from the rate either: 16000 with a space
        // before it would break this rule.
        EXPECT_EQ(d.contains(" 16"), d.contains("16 bits")) << d.toStdString();
        EXPECT_NE(d.contains("mono"), d.contains("stereo")) << d.toStdString();
    }
    rec->HoldEnumeration(true);
    // While the enumeration is held the count is negative, so a caller has to tell "not ready"
    // from a real count. Once released, the same count comes back.
    EXPECT_LT(rec->GetInputDeviceFormatsCount(0), 0);
    rec->HoldEnumeration(false);
    EXPECT_EQ(rec->GetInputDeviceFormatsCount(0), n);
    // There is one device with one channel pair, so number 1 is already past the end for both, and
    // each has its own error code.
    EXPECT_EQ(rec->SetInputDeviceChannelDefault(1, 0), CodesRecorder::PeripheriqueInvalide);
    EXPECT_EQ(rec->SetInputDeviceChannelDefault(0, 1), CodesRecorder::CanalInvalide);
    // SetUp has already initialised the recorder; a second call is refused and does not start
    // over.
    EXPECT_EQ(rec->InitRecordingSystemLegacy(0, 0, true), CodesRecorder::DejaInitialise);
}

// One recording to make and what ffprobe must find in it: format goes to EncodeFormat, and codec
// is the name ffprobe gives, so formats 1 and 7 can both expect pcm_s16le.
struct CasFormat {
    const char* nom;
    int32_t format;
    int32_t rate;
    int32_t channels;
    int32_t bits;
    const char* codec;
};

class FormatsRecorderTest : public RecorderTest, public ::testing::WithParamInterface<CasFormat> {};

TEST_P(FormatsRecorderTest, UnCourtEnregistrementEstCompletEtFermeDesQueLArretRepond) {
    const CasFormat& c = GetParam();
    const QString f = Fichier(QString::fromLatin1(c.nom));
    rec->EncodeFormat = c.format;
    // The quality settings are all given whatever the format, so that the cases differ only in
    // their table row.
    rec->Mp3Preset = 3;
    rec->OggValue = 4;
    rec->AacValue = 128;
    rec->WmaValue = 50;
    ASSERT_EQ(rec->RecorderStartParam(c.rate, c.channels, c.bits, f), 0);
    EXPECT_EQ(rec->GetRecorderStatus(), 1);
    Laisse(1000);
    ASSERT_EQ(rec->Stop(), 0);
    EXPECT_EQ(rec->GetRecorderStatus(), 0);
    // Read back at once, before any event.
    const Sonde s = Sonder(f);
    EXPECT_EQ(s.codec, QString::fromLatin1(c.codec));
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    // The margin is for the compressed formats, which write whole frames: one MP3 frame of 1152
    // samples at 44100 Hz is already 26 ms.
    EXPECT_NEAR(s.duree, 1.0, 0.08);
    const auto lu = sons_test::DecodeFfmpeg(f);
    // The decoded samples are read as two channels at 48000 Hz whatever the recording had, so the
    // same check serves the mono file at 11025 Hz.
    EXPECT_NEAR(sons_test::Frequence(lu.samples, 2, 48000, 9600, 24000), 1000.0, 5.0);

    QCoreApplication::processEvents();
    EXPECT_EQ(debuts, 1);
    EXPECT_EQ(fins, std::vector<int32_t>{1});
    // One position for each step of 100 ms, the first after 100 and the last at the full 1000.
    ASSERT_GE(positions.size(), 10u);
    EXPECT_EQ(positions[0], 100);
    EXPECT_EQ(positions.back(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatsRecorderTest,
                         ::testing::Values(CasFormat{"a.wav", 1, 22050, 1, 16, "pcm_s16le"},
                                           CasFormat{"b.wav", 1, 11025, 1, 8, "pcm_u8"},
                                           CasFormat{"c.wav", 7, 48000, 2, 16, "pcm_s16le"},
                                           CasFormat{"d.mp3", 2, 44100, 2, 16, "mp3"},
                                           CasFormat{"e.wma", 3, 44100, 2, 16, "wmav2"},
                                           CasFormat{"f.ogg", 4, 44100, 2, 16, "vorbis"},
                                           CasFormat{"g.aac", 6, 48000, 2, 16, "aac"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file name with its dot cannot be used whole. Its first letter keeps
                             // apart the cases that share a codec, as in a_pcm_s16le and
                             // c_pcm_s16le.
                             return std::string(info.param.nom).substr(0, 1) + "_" + info.param.codec;
                         });

TEST_F(RecorderTest, EnMemoireLEnregistrementEstLeSonEnregistreJusquALaLiberation) {
    // With format 0 the sound stays in memory: a file name is still passed, but no file may appear
    // under it.
    rec->EncodeFormat = 0;
    const QString f = Fichier("memoire.wav");
    ASSERT_EQ(rec->RecorderStartParam(22050, 1, 16, f), 0);
    Laisse(500);
    ASSERT_EQ(rec->RecorderStop(), 0);
    EXPECT_FALSE(QFile::exists(f));
    RecordedSound& s = rec->RecordedSound();
    EXPECT_EQ(s.SampleRate(), 22050);
    EXPECT_EQ(s.Channels(), 1);
    EXPECT_NEAR(s.DurationMs(), 500, 5);
    const auto crete = *std::max_element(s.Samples().begin(), s.Samples().end());
    // The test tone peaks at half of full scale, about 16384 in 16-bit samples.
    EXPECT_NEAR(crete, 0.5 * 32767, 400);
    // Freeing empties the samples of this same object, so s stays usable after the call.
    EXPECT_EQ(s.FreeMemory(), 0);
    EXPECT_TRUE(s.Samples().empty());
}

TEST_F(RecorderTest, UnePauseLaisseHorsDuFichierCeQuiArrivePendantElleEtLArretResteLibre) {
    const QString f = Fichier("pause.wav");
    ASSERT_EQ(rec->RecorderStartParam(48000, 2, 16, f), 0);
    Laisse(500);
    ASSERT_EQ(rec->RecorderPause(), 0);
    EXPECT_EQ(rec->GetRecorderStatus(), 2);
    Laisse(1000);
    ASSERT_EQ(rec->RecorderResume(), 0);
    Laisse(300);
    // 500 ms before the pause and 300 after it; the 1000 ms that pass in between count neither
    // here nor in the file.
    EXPECT_EQ(rec->RecordedMs(), 800);
    ASSERT_EQ(rec->RecorderPause(), 0);
    ASSERT_EQ(rec->Stop(), 0); // a paused recording stops
    EXPECT_NEAR(Sonder(f).duree, 0.8, 0.01);
}

TEST_F(RecorderTest, LeVolumeDEntreeVaDuSilenceASonNiveauEtLesCretesLeSuivent) {
    // The volume is not a linear factor: 100 leaves the tone at its 0.5, 80 brings it down to a
    // tenth of that, or 20 dB less, and 0 is silence.
    for (const auto& [volume, attendu] : {std::pair{100, 0.5f}, {80, 0.05f}, {0, 0.0f}}) {
        rec->SetInputDeviceChannelVolume(0, 0, int16_t(volume));
        const QString f = Fichier(QStringLiteral("v%1.wav").arg(volume));
        ASSERT_EQ(rec->RecorderStartParam(48000, 2, 16, f), 0);
        // The answer is thrown away on purpose, so that the read after Laisse stands for the input
        // of this pass and not for a louder one before it.
        rec->InputPeaks();
        Laisse(300);
        EXPECT_NEAR(rec->InputPeaks().first, attendu, 0.01f) << volume;
        ASSERT_EQ(rec->Stop(), 0);
        const auto lu = sons_test::DecodeFfmpeg(f);
        EXPECT_NEAR(sons_test::Crete(lu.samples, 2, 0, 4800), attendu, 0.01f) << volume;
    }
}

// The input's volume changed during a recording: what comes in from then on takes the new level, the
// part recorded before keeps the old one; another input's volume leaves the take alone.
TEST_F(RecorderTest, LeVolumeChangePendantLEnregistrementSAppliqueALaSuite) {
    rec->SetInputDeviceChannelVolume(0, 0, 100);
    const QString f = Fichier(QStringLiteral("change.wav"));
    ASSERT_EQ(rec->RecorderStartParam(48000, 2, 16, f), 0);
    Laisse(300);
    // Channel 1 is not the one being recorded, so the take must go on at its level.
    rec->SetInputDeviceChannelVolume(0, 1, 0);
    Laisse(300);
    rec->SetInputDeviceChannelVolume(0, 0, 80);
    Laisse(300);
    ASSERT_EQ(rec->Stop(), 0);
    const auto lu = sons_test::DecodeFfmpeg(f);
    const int64_t seconde = 48000;
    // The level changes at 600 ms. The first window runs from 50 to 550 ms and the second from 700
    // to 800 ms, both well away from the change.
    EXPECT_NEAR(sons_test::Crete(lu.samples, 2, seconde / 20, seconde / 2), 0.5f, 0.01f) << "before";
    EXPECT_NEAR(sons_test::Crete(lu.samples, 2, seconde * 7 / 10, seconde / 10), 0.05f, 0.01f) << "after";
}

TEST_F(RecorderTest, LesMembresDeLInterfaceRecenteSuiventLaVersion) {
    const QString f = Fichier("recent.ogg");
    EXPECT_EQ(rec->StartFromDirectSoundDevice(0, 0, f), CodesRecorder::NonPrisEnCharge);
    EXPECT_EQ(rec->RecorderSetMode(0), CodesRecorder::NonPrisEnCharge);
    // The same recorder now answers differently, so the version is looked up at each call and not
    // fixed when the object is built.
    ActiveSoundRecorder::SetReportedVersion(4.02f);
    EXPECT_EQ(rec->ControlVersion(), QStringLiteral("4.02"));
    rec->EncodeFormatForSave().SetFormatB(4);
    ASSERT_EQ(rec->StartFromDirectSoundDevice(0, 0, f), 0);
    // The mode cannot be changed while a recording runs, and this is a different answer from the
    // unsupported one above.
    EXPECT_EQ(rec->RecorderSetMode(0), CodesRecorder::Occupe);
    Laisse(500);
    ASSERT_EQ(rec->Stop(), 0);
    const Sonde s = Sonder(f);
    EXPECT_EQ(s.codec, QStringLiteral("vorbis"));
    // StartFromDirectSoundDevice takes no rate or channel count; 44100 Hz in stereo is what it
    // records by default.
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.channels, 2);
    ActiveSoundRecorder::SetReportedVersion(2.5f);
    EXPECT_EQ(rec->GetRecorderStatus(), 0);
    EXPECT_EQ(rec->Stop(), CodesRecorder::NonPrisEnCharge);
}

TEST_F(RecorderTest, UnFichierImpossibleACreerEstRefuseSansLaisserDEnregistrementEnCours) {
    EXPECT_EQ(rec->RecorderStartParam(44100, 2, 16, Fichier("absent/dossier/x.wav")),
              CodesRecorder::CreationFichierEchouee);
    EXPECT_EQ(rec->GetRecorderStatus(), 0);
    EXPECT_EQ(rec->RecorderStartParam(44100, 2, 24, Fichier("x.wav")), CodesRecorder::FormatInvalide);
    // Both starts were refused, so there is nothing to stop; a recording left half open would make
    // this answer 0.
    EXPECT_EQ(rec->Stop(), CodesRecorder::ErreurInconnue);
    rec->InjectFailure("RecorderPause", -64);
    // The injected code comes back although nothing is being recorded, so it takes the place of
    // the member's usual answer.
    EXPECT_EQ(rec->RecorderPause(), -64);
}

TEST_F(RecorderTest, LeVumetreSuitLesCretesDeLEntree) {
    QWidget hote;
    hote.resize(200, 20);
    EXPECT_EQ(rec->LevelMeter().Show(1), -30);
    ASSERT_EQ(rec->LevelMeter().Create(&hote, 0x000000, 0x00C800, 0x0000FF), 0);
    EXPECT_EQ(rec->LevelMeter().Create(&hote, 0, 0, 0), -29);
    ASSERT_EQ(rec->LevelMeter().Show(1), 0);
    ASSERT_EQ(rec->RecorderStartParam(48000, 2, 16, Fichier("vu.wav")), 0);
    Laisse(200);
    LevelMeterWidget* w = rec->LevelMeter().Widget();
    // Called by hand because no event loop runs here to refresh the meter.
    w->poll();
    EXPECT_NEAR(w->level(0), 0.9f, 0.01f); // 0.5 is -6 dB
    const QImage image = w->grab().toImage();
    // At level 0.9 the bar covers 180 of the 200 pixels, so x = 50 lies in the green and x = 195
    // in the black background.
    EXPECT_EQ(image.pixelColor(50, 5), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(195, 5), QColor(0, 0, 0));
    ASSERT_EQ(rec->Stop(), 0);
}

// A meter made before its host is laid out fills the host once it is; in a tall host the bars rise
// from the bottom.
TEST_F(RecorderTest, LeVumetreRemplitSonHoteEtSeDresseDansUnHoteHaut) {
    QWidget hote;
    hote.resize(100, 30);
    // Shown first, because Qt holds back the resize events of a hidden widget; shown, the host
    // passes its new size on at once.
    hote.show();
    ASSERT_EQ(rec->LevelMeter().Create(&hote, 0x000000, 0x00C800, 0x0000FF), 0);
    ASSERT_EQ(rec->LevelMeter().Show(1), 0);
    hote.resize(20, 100);
    LevelMeterWidget* w = rec->LevelMeter().Widget();
    EXPECT_EQ(w->size(), QSize(20, 100));
    ASSERT_EQ(rec->RecorderStartParam(48000, 2, 16, Fichier("vu_haut.wav")), 0);
    Laisse(200);
    w->poll();
    const QImage image = w->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 95), QColor(0, 200, 0)) << "the left bar from the bottom";
    EXPECT_EQ(image.pixelColor(15, 95), QColor(0, 200, 0)) << "the right bar beside it";
    // Level 0.9 of a height of 100 lights the lowest 90 pixels, from y = 10 down, so y = 3 stays
    // dark and y = 95 is lit.
    EXPECT_EQ(image.pixelColor(5, 3), QColor(0, 0, 0)) << "-6 dB does not reach the top";
    ASSERT_EQ(rec->Stop(), 0);
}

// A recording is readable as any other file of its folder: a new one gets 0666 less the umask, one
// recorded over an existing file keeps that file's mode.
TEST_F(RecorderTest, UnEnregistrementALeModeDUnFichierOrdinaireOuGardeCeluiDuFichierRemplace) {
    const struct {
        const char* nom;
        mode_t umask;
        int existant; // the file's mode before, -1 when there is none
        // For a new file this is 0666 with the umask's bits removed: 0666 less 027 gives 0640. In
        // d.wav the umask 077 would give 0600, so 0664 shows that the old mode was kept.
        mode_t attendu;
    } cas[] = {{"a.wav", 022, -1, 0644},
               {"b.wav", 077, -1, 0600},
               {"c.wav", 027, -1, 0640},
               {"d.wav", 077, 0664, 0664},
               {"e.mp3", 027, -1, 0640}};
    for (const auto& c : cas) {
        const QString f = Fichier(QString::fromLatin1(c.nom));
        const QByteArray natif = QFile::encodeName(f);
        if (c.existant >= 0) {
            QFile ancien(f);
            ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
            ancien.close();
            // Set with chmod because the mode a file gets when it is created already depends on
            // the umask in force.
            ASSERT_EQ(::chmod(natif.constData(), mode_t(c.existant)), 0);
        }
        rec->EncodeFormat = QByteArray(c.nom).endsWith(".mp3") ? 2 : 1;
        rec->Mp3Preset = 3;
        // The umask belongs to the whole process. It is put back before the first ASSERT, since a
        // failed ASSERT leaves the function and would pass the changed umask on to the tests that
        // follow. It covers Stop as well, so a file finished only there is checked too.
        const mode_t avant = ::umask(c.umask);
        const int32_t debut = rec->RecorderStartParam(44100, 2, 16, f);
        Laisse(300);
        const int32_t arret = rec->Stop();
        ::umask(avant);
        ASSERT_EQ(debut, 0) << c.nom;
        ASSERT_EQ(arret, 0) << c.nom;
        struct stat etat {};
        ASSERT_EQ(::stat(natif.constData(), &etat), 0);
        // st_mode also holds the file type; the mask keeps only the permission and special bits.
        EXPECT_EQ(etat.st_mode & 07777, c.attendu) << c.nom;
        EXPECT_EQ(Sonder(f).channels, 2) << c.nom;
    }
}
