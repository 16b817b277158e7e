// The recorder-control back-end: the quality parsers, the record format handed to the control, the
// start with the device, channel and quality, and the stop by status and version.

#include "audio/lib_directx_recorder.h"
#include "entree_recorder_test.h"
#include "foundation/etat_programme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One description with the three values expected from it. Where the text gives no rate or no
// depth, the expected value is the default that the test passes in.
struct CasQualite {
    const char* texte;
    int32_t frequence;
    int32_t canaux;
    int32_t bits;
};

class QualiteTest : public ::testing::TestWithParam<CasQualite> {};

// The three parsers read the same text independently, each with its own default, so one missing
// part does not disturb the others.
TEST_P(QualiteTest, LesTroisAnalyseursLisentLaDescription) {
    const CasQualite& c = GetParam();
    const QString t = QString::fromLatin1(c.texte);
    // Defaults that differ from every expected value, so that a kept default shows.
    EXPECT_EQ(DetermineFrequence(t, 12345), c.frequence) << c.texte;
    // No row expects the 7: a text without "mono" counts as stereo, even an empty one, so the
    // default does not show for the channels.
    EXPECT_EQ(DeterlineChannel(t, 7), c.canaux) << c.texte;
    EXPECT_EQ(DetermineBit(t, 99), c.bits) << c.texte;
}

// The rows cover the awkward spellings: a missing space in "192000Hz", upper-case "MONO", a bare
// 16 without "bits", and "16000 Hz, 8 bits", where the depth must be 8 and not the 16 that begins
// the rate. "Haute qualite 16" has a depth but no rate, so the frequency keeps its default.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, QualiteTest,
    ::testing::Values(CasQualite{"44100 Hz, 16 bits, stereo", 44100, 2, 16},
                      CasQualite{"22050 Hz, 8 bits, MONO", 22050, 1, 8},
                      CasQualite{"48000 Hz 16 stereo", 48000, 2, 16},
                      CasQualite{"8000 Hz, 8 bits, mono", 8000, 1, 8},
                      CasQualite{"192000Hz, 24 bits", 192000, 2, 24},
                      // The 16 of the rate is no bit depth; a text without a depth keeps the default.
                      CasQualite{"16000 Hz, mono", 16000, 1, 99}, CasQualite{"16000 Hz, 8 bits", 16000, 2, 8},
                      CasQualite{"11025 Hz, 32-bit float", 11025, 2, 32},
                      CasQualite{"Haute qualite 16", 12345, 2, 16}, CasQualite{"", 12345, 2, 99}));

} // namespace

// Starts the recorder control through its legacy call and fills the format list in the order that
// the format numbers follow. The journal is emptied last, so a test sees the calls it causes and
// none from the set-up.
class RecorderControleTest : public EntreeRecorderTest {
protected:
    void SetUp() override {
        EntreeRecorderTest::SetUp();
        VersionControleRecorder = 3.5f;
        ASSERT_EQ(Rec().InitRecordingSystemLegacy(0, 0, true), 0);
        ControleCombo& formats = ::Setup().ComboInputFormats;
        for (const char* f : {"Mémoire", "wave", "mp3", "wma", "ogg vorbis", "aac"})
            formats.AjouteItem(QString::fromUtf8(f));
        Rec().ClearJournal();
    }
    // The two versions must change together: the program picks its calls from the global, and the
    // control reports the other. Setting one alone would describe a control that contradicts
    // itself.
    void Version(float v) {
        VersionControleRecorder = v;
        ActiveSoundRecorder::SetReportedVersion(v);
    }
    // The characteristics list as the recorder page fills it for the format.
    void Format(int16_t format, int caracteristique) {
        DirectXRecorder[0].Characteristic = int16_t(caracteristique);
        ControleCombo& formats = ::Setup().ComboInputFormats;
        // The selection is cleared first. A format beyond the list, such as 8 with six items, then
        // leaves nothing selected instead of keeping the previous choice, while its number is
        // still stored.
        formats.DefinitListIndex(-1);
        if (format < formats.NbItems()) formats.DefinitListIndex(format);
        DirectXRecorder[0].Format = format;
    }
};

// While the program closes, preparing and starting a recording are refused before the control is
// touched, but a stop must still go through so that nothing is left running.
TEST_F(RecorderControleTest, PendantLaFermetureNiFormatNiDepartNAppellentLeControleMaisLArretMarche) {
    ApplicationEnFermeture = true;
    EXPECT_FALSE(DirectXInSetRecordFormat(0, 0));
    EXPECT_FALSE(DirectXInRecordFile(0, 0, QStringLiteral("C:\\Sons\\a.wav")));
    EXPECT_TRUE(Rec().Journal().isEmpty());
    // Status 5 is playback, so the stop goes to the recorded sound and not to the recorder.
    Rec().ForceStatus(5);
    EXPECT_TRUE(DirectXInStopPipe(0));
    EXPECT_EQ(Rec().Journal(), QStringList{"RecordedSound.Stop()"});
    // The flag is global, so it is put back for whatever runs next.
    ApplicationEnFermeture = false;
}

// Setting the mode comes first, and its refusal ends the preparation: the encoding format is not
// written and the memory is not freed.
TEST_F(RecorderControleTest, UnModeRefuseNEcritAucunFormatEtNeLibereRien) {
    Rec().InjectFailure("RecorderSetModeLegacy", -64);
    // 9 is a marker that none of the formats writes, so finding it again proves that the field was
    // left alone.
    Rec().EncodeFormat = 9;
    Format(2, 0);
    EXPECT_FALSE(DirectXInSetRecordFormat(0, 3));
    EXPECT_EQ(Rec().Journal(), QStringList{"RecorderSetModeLegacy(0)"});
    EXPECT_EQ(Rec().EncodeFormat, 9);
    ASSERT_EQ(IncidentsAvec("RecorderSetMode").size(), 1);
    EXPECT_EQ(LignesAvec("The recorder is busy").size(), 1);
}

// One row of the mapping from the program's format and characteristic to the control's own
// numbers. A -1 means that the setting must still hold the marker written before the call.
struct CasFormatControle {
    int16_t format;
    int caracteristique;
    int32_t valeur;
    int32_t preset; // -1: untouched
    double nombre;  // the codec's value, -1: untouched
};

class FormatControleTest : public RecorderControleTest,
                           public ::testing::WithParamInterface<CasFormatControle> {};

TEST_P(FormatControleTest, LAncienneInterfaceRecoitLeFormatEtSonReglage) {
    const CasFormatControle& c = GetParam();
    // Markers are written to every codec setting first; otherwise a value left at its default
    // could not be told from one that was written.
    Rec().Mp3Preset = -1;
    Rec().WmaValue = Rec().OggValue = Rec().AacValue = -1;
    Format(c.format, c.caracteristique);
    ASSERT_TRUE(DirectXInSetRecordFormat(0, 0));
    EXPECT_EQ(Rec().Journal(), (QStringList{"RecorderSetModeLegacy(0)", "RecordedSound.FreeMemory()"}));
    EXPECT_EQ(Rec().EncodeFormat, c.valeur);
    EXPECT_EQ(Rec().Mp3Preset, c.preset);
    // Formats other than 3 and 4 look at the AAC value. For those that are not AAC it must still
    // be -1, which checks that no stray value is written there.
    const double nombre = c.format == 3 ? Rec().WmaValue : c.format == 4 ? Rec().OggValue : Rec().AacValue;
    EXPECT_EQ(nombre, c.nombre);
}

// The format numbers do not all match: 5 becomes 6, and the unknown 8 falls back to 1. The first
// two MP3 choices are swapped (0 gives preset 1, and 1 gives preset 0), while 2 and 3 pass
// unchanged. WMA and Ogg take the index as it is, but the AAC list begins at 10, so item 90 means
// 100.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatControleTest,
    ::testing::Values(CasFormatControle{0, 0, 0, -1, -1}, CasFormatControle{1, 0, 1, -1, -1},
                      CasFormatControle{2, 0, 2, 1, -1}, CasFormatControle{2, 1, 2, 0, -1},
                      CasFormatControle{2, 2, 2, 2, -1}, CasFormatControle{2, 3, 2, 3, -1},
                      CasFormatControle{3, 64, 3, -1, 64}, CasFormatControle{4, 7, 4, -1, 7},
                      CasFormatControle{5, 90, 6, -1, 100}, CasFormatControle{8, 0, 1, -1, -1}));

// From version 4 the format goes into a separate object instead of the control's own field. WMA is
// the exception: its format number is in the object, but its value is still written on the
// control.
TEST_F(RecorderControleTest, LaNouvelleInterfaceEcritSonObjetDeFormatEtLaValeurWmaSurLeControle) {
    Version(4.02f);
    Format(5, 118); // "aac": item 118 is "128"
    ASSERT_TRUE(DirectXInSetRecordFormat(0, 0));
    EXPECT_EQ(Rec().Journal(), (QStringList{"RecorderSetMode(0)", "RecordedSound.FreeMemory()"}));
    EXPECT_EQ(Rec().EncodeFormatForSave().Format, 6);
    EXPECT_EQ(Rec().EncodeFormatForSave().Aac.Second, 128.0);
    Format(2, 1);
    ASSERT_TRUE(DirectXInSetRecordFormat(0, 0));
    EXPECT_EQ(Rec().EncodeFormatForSave().Format, 2);
    // The swap of the first two MP3 choices holds here too: item 1 gives 0.
    EXPECT_EQ(Rec().EncodeFormatForSave().Mp3.Second, 0.0);
    Format(3, 42);
    ASSERT_TRUE(DirectXInSetRecordFormat(0, 0));
    EXPECT_EQ(Rec().EncodeFormatForSave().Format, 3);
    EXPECT_EQ(Rec().WmaValue, 42.0);
}

// Freeing the previous sound is not essential to the preparation, so its failure raises an
// incident and the function still returns true.
TEST_F(RecorderControleTest, UneLiberationRefuseeEstSignaleeEtLePreparatifReussitQuandMeme) {
    Rec().InjectFailure("RecordedSound.FreeMemory", -73);
    Format(1, 0);
    EXPECT_TRUE(DirectXInSetRecordFormat(0, 0));
    EXPECT_EQ(IncidentsAvec("RecordedSound.FreeMemory").size(), 1);
}

// With no quality in the list and none stored, the start uses 44100 Hz, 2 channels and 16 bits.
// The forced failure stops the recording there and makes the incident spell out the values used.
TEST_F(RecorderControleTest, SansQualiteLAncienDepartRecoit44100StereoSeizeBits) {
    const QString f = Son(QStringLiteral("base.wav"), sons_test::Constant(0, 0.01));
    Rec().InjectFailure("RecorderStartParam", -50);
    EXPECT_FALSE(DirectXInRecordFile(0, 0, f));
    ASSERT_EQ(Rec().Journal().size(), 1);
    EXPECT_TRUE(Rec().Journal()[0].startsWith("RecorderStartParam(44100, 2, 16, "))
        << Rec().Journal()[0].toStdString();
    EXPECT_EQ(IncidentsAvec("RecorderStartParam: Frequency: 44100 Channel: 2 Bit: 16").size(), 1);
    EXPECT_TRUE(LignesAvec("Record: Start").isEmpty());
}

// The stored quality and the list disagree on purpose. The selected text must win, and the
// recording is then carried through to a finished sound whose rate and length are measured.
TEST_F(RecorderControleTest, LaQualiteDeLaListeLEmporteSurCelleEnregistreeEtLEnregistrementSuit) {
    DirectXRecorder[0].LibQuality = QStringLiteral("22050 Hz, 8 bits, mono");
    ControleCombo& qualites = ::Setup().ComboInputQuality;
    qualites.AjouteItem(QStringLiteral("48000 Hz, 16 bits, stereo"));
    qualites.DefinitListIndex(0);
    Format(1, 0);
    ASSERT_TRUE(DirectXInSetRecordFormat(0, 0));
    // The folder is made before the start, since the recording writes into it.
    racine.CreeDossier(QStringLiteral("C:\\Record"));
    ASSERT_TRUE(DirectXInRecordFile(0, 0, QStringLiteral("C:\\Record\\a.wav")));
    EXPECT_TRUE(Rec().Journal().last().startsWith("RecorderStartParam(48000, 2, 16, "));
    EXPECT_EQ(LignesAvec("Record: Start").size(), 1);
    // Seven steps of 100 ms give the 0.7 s checked at the end. The clock moves before each pump,
    // so that every pump has 100 ms to record.
    for (int i = 0; i < 7; ++i) {
        horloge.advanceMs(100);
        Rec().Pump();
    }
    ASSERT_TRUE(DirectXInStopPipe(0));
    EXPECT_EQ(LignesAvec("Recorder Status: RECORD_STATUS_RECORDING").size(), 1);
    EXPECT_EQ(LignesAvec("Record: Stop").size(), 1);
    // Complete as soon as the stop answered.
    const QJsonObject o =
        QJsonDocument::fromJson(sons_test::Ffprobe(racine.Natif(QStringLiteral("C:\\Record\\a.wav"))))
            .object();
    EXPECT_EQ(o["streams"].toArray()[0].toObject()["sample_rate"].toString(), QStringLiteral("48000"));
    EXPECT_NEAR(o["format"].toObject()["duration"].toString().toDouble(), 0.7, 0.01);
}

// Nothing is selected in the list, so the stored text is used. The spaces around it must not
// disturb the parsing.
TEST_F(RecorderControleTest, LaQualiteEnregistreeSeuleSertQuandLaListeNaRien) {
    DirectXRecorder[0].LibQuality = QStringLiteral("  22050 Hz, 8 bits, mono ");
    Rec().InjectFailure("RecorderStartParam", -53);
    EXPECT_FALSE(DirectXInRecordFile(0, 0, QStringLiteral("C:\\x.wav")));
    EXPECT_TRUE(Rec().Journal()[0].startsWith("RecorderStartParam(22050, 1, 8, "));
}

// The newer start call takes the device and the channel as the indexes selected in the two lists,
// here 0 and 0.
TEST_F(RecorderControleTest, DepuisLaVersionQuatreLeDepartPrendLePeripheriqueEtLeCanalDesListes) {
    Version(4.02f);
    ::Setup().ComboPeripheriqueIn.AjouteItem(QStringLiteral("x"));
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(0);
    ::Setup().ComboCanalIn.AjouteItem(QStringLiteral("y"));
    ::Setup().ComboCanalIn.DefinitListIndex(0);
    // The journal is emptied after the lists are set, so that its first entry is the start itself.
    Rec().ClearJournal();
    Rec().InjectFailure("StartFromDirectSoundDevice", -51);
    EXPECT_FALSE(DirectXInRecordFile(0, 0, QStringLiteral("C:\\x.wav")));
    EXPECT_TRUE(Rec().Journal()[0].startsWith("StartFromDirectSoundDevice(0, 0, "))
        << Rec().Journal()[0].toStdString();
    EXPECT_EQ(IncidentsAvec("StartFromDirectSoundDevice").size(), 1);
}

// Code -14 means that the control is already initialised. It counts as a success and raises no
// incident, but its text is logged, and the usual start line is left out.
TEST_F(RecorderControleTest, UnDepartDejaInitialiseCompteCommeReussiSansLigneDeDepart) {
    Rec().InjectFailure("RecorderStartParam", -14);
    EXPECT_TRUE(DirectXInRecordFile(0, 0, QStringLiteral("C:\\x.wav")));
    EXPECT_TRUE(LignesAvec("Record: Start").isEmpty());
    EXPECT_FALSE(LignesAvec("The control has already been initialized").isEmpty());
    EXPECT_TRUE(IncidentsAvec("RecorderStartParam").isEmpty());
}

// One recorder status with the log line and the call that a stop must produce for it.
struct CasArret {
    int16_t statut;
    const char* ligne;
    const char* membre; // nullptr: nothing called
};

class ArretEnregistreurTest : public RecorderControleTest, public ::testing::WithParamInterface<CasArret> {};

// The status decides which object is stopped. It is logged in every case, even when nothing is
// called, so the log explains why a stop returned false.
TEST_P(ArretEnregistreurTest, LArretSuitLeStatut) {
    const CasArret& c = GetParam();
    Rec().ForceStatus(c.statut);
    const bool fait = DirectXInStopPipe(0);
    EXPECT_EQ(LignesAvec(QString::fromLatin1(c.ligne)).size(), 1);
    if (!c.membre) {
        EXPECT_FALSE(fait);
        EXPECT_TRUE(Rec().Journal().isEmpty());
        EXPECT_TRUE(LignesAvec("Record: Stop").isEmpty());
        return;
    }
    EXPECT_EQ(Rec().Journal(), QStringList{QString::fromLatin1(c.membre)});
}

// 1 and 2 are a recording in progress, silent or not, and stop the recorder. 5 and 6 are playback,
// paused or not, and stop the recorded sound. The other two statuses have no name in the log, only
// their number.
INSTANTIATE_TEST_SUITE_P(
    Statuts, ArretEnregistreurTest,
    ::testing::Values(CasArret{1, "Recorder Status: RECORD_STATUS_RECORDING", "Stop()"},
                      CasArret{2, "Recorder Status: RECORD_STATUS_SILENT", "Stop()"},
                      CasArret{5, "Recorder Status: RECORD_STATUS_PLAYING", "RecordedSound.Stop()"},
                      CasArret{6, "Recorder Status: RECORD_STATUS_PLAYING_PAUSED", "RecordedSound.Stop()"},
                      CasArret{3, "Recorder Status: 3", nullptr},
                      CasArret{0, "Recorder Status: 0", nullptr}));

// The stop line is written only after a stop that worked; a refusal leaves an incident and returns
// false.
TEST_F(RecorderControleTest, UnArretRefuseEstSignaleEtRendFaux) {
    Rec().ForceStatus(1);
    Rec().InjectFailure("Stop", -64);
    EXPECT_FALSE(DirectXInStopPipe(0));
    EXPECT_EQ(IncidentsAvec("Stop").size(), 1);
    EXPECT_TRUE(LignesAvec("Record: Stop").isEmpty());
}

// Before version 3 the stop uses the older call whatever the status. Code -100 is tolerated: it is
// logged as text, and the stop still counts as done. Any leniency ends there, since -64 on the
// same call fails with an incident.
TEST_F(RecorderControleTest, AvantLaVersionTroisLAncienArretTolereLErreurInconnue) {
    Version(2.5f);
    Rec().InjectFailure("RecorderStop", -100);
    EXPECT_TRUE(DirectXInStopPipe(0));
    EXPECT_EQ(Rec().Journal(), QStringList{"RecorderStop()"});
    EXPECT_TRUE(IncidentsAvec("RecorderStop").isEmpty());
    EXPECT_FALSE(LignesAvec("An unknown error occurred").isEmpty());
    EXPECT_EQ(LignesAvec("Record: Stop").size(), 1);
    Rec().InjectFailure("RecorderStop", -64);
    EXPECT_FALSE(DirectXInStopPipe(0));
    EXPECT_FALSE(IncidentsAvec("RecorderStop").isEmpty());
}
