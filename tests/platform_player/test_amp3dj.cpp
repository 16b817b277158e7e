// The player control stand-in: its set-up, its answers, its units under a tempo change, its versions,
// and its events, which come after the call, in order.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using sons_test::IndexDe;

namespace {

// Records every event of a player as "Name(stream[,value])".
struct Ecouteur {
    // The lambdas copy add, and with it the address of this object, so an Ecouteur must stay in
    // place while the player can still emit; the fixture keeps it behind a unique_ptr. The first
    // argument of the signals, the player's number, is left out of the texts.
    explicit Ecouteur(Amp3dj& p) {
        auto add = [this](const QString& s) { evenements.append(s); };
        QObject::connect(&p, &Amp3dj::SoundLoaded, [add](int16_t, int16_t s, int32_t) {
            add(QStringLiteral("SoundLoaded(%1)").arg(s));
        });
        QObject::connect(&p, &Amp3dj::SoundPlaying,
                         [add](int16_t, int16_t s) { add(QStringLiteral("SoundPlaying(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::SoundPaused,
                         [add](int16_t, int16_t s) { add(QStringLiteral("SoundPaused(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::SoundStopped,
                         [add](int16_t, int16_t s) { add(QStringLiteral("SoundStopped(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::SoundClosed,
                         [add](int16_t, int16_t s) { add(QStringLiteral("SoundClosed(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::SoundDone,
                         [add](int16_t, int16_t s) { add(QStringLiteral("SoundDone(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::TriggerReached, [add](int16_t, int16_t s, int16_t id) {
            add(QStringLiteral("TriggerReached(%1,%2)").arg(s).arg(id));
        });
        // The last argument is dropped here, as it is for SoundLoaded, so that each pass of a loop
        // gives the same text and a test can count the passes.
        QObject::connect(&p, &Amp3dj::RangeLoopDone, [add](int16_t, int16_t s, int32_t) {
            add(QStringLiteral("RangeLoopDone(%1)").arg(s));
        });
        QObject::connect(&p, &Amp3dj::DurationChanged, [add](int16_t, int16_t s, int32_t sec) {
            add(QStringLiteral("DurationChanged(%1,%2)").arg(s).arg(sec));
        });
        QObject::connect(&p, &Amp3dj::DownloadBuffering, [add](int16_t, int16_t s, int32_t v) {
            add(QStringLiteral("DownloadBuffering(%1,%2)").arg(s).arg(v));
        });
        QObject::connect(&p, &Amp3dj::StreamLoaded, [add](int16_t, int16_t s, int32_t v) {
            add(QStringLiteral("StreamLoaded(%1,%2)").arg(s).arg(v));
        });
        QObject::connect(&p, &Amp3dj::DownloadComplete,
                         [add](int16_t, int16_t s) { add(QStringLiteral("DownloadComplete(%1)").arg(s)); });
        QObject::connect(&p, &Amp3dj::MetaTagChanged,
                         [add](int16_t, int16_t s) { add(QStringLiteral("MetaTagChanged(%1)").arg(s)); });
    }
    QStringList evenements;
};

} // namespace

// Gives each test a player with four streams on an offline device, where sound advances only as
// far as the test renders it. Rend moves the sound on and Traite then delivers the signals waiting
// in the event queue; a test needs both, in that order, before it reads what a stretch of sound
// has caused.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reported version is static, so it is shared by all players and has to be set again
        // for each test.
        Amp3dj::SetReportedVersion(7.0f);
        audioengine::EngineOptions o;
        o.realDevices = false;
        // The engine is handed a pointer to the clock, so horloge is declared before engine and is
        // destroyed after it.
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
        device->setRecording(true);
        player = std::make_unique<Amp3dj>(int16_t(1), *engine);
        ecouteur = std::make_unique<Ecouteur>(*player);
        // On success the answer is the number of streams asked for, 4 here, and not 0 as for the
        // other calls.
        ASSERT_EQ(player->InitDJSystemOn(4, device), 4);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the player and the device were both built on a
        // reference to the engine, which therefore goes last. The version goes back to 7 because
        // some tests leave a lower one behind.
        ecouteur.reset();
        player.reset();
        device.reset();
        engine.reset();
        Amp3dj::SetReportedVersion(7.0f);
    }
    QString Son(const QString& nom, const sons_test::Signal& s) {
        const QString f = dossier.filePath(nom);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning a
        // QString does not allow.
        EXPECT_TRUE(sons_test::EcritWavFlottant(f, s));
        return f;
    }
    QString Index(double secondes) {
        // Signals run at 48000 frames a second, so Index(2.5) writes 120000 frames. The name is
        // fixed: a second call in the same test writes over the first file.
        return Son("index.wav", sons_test::SignalIndex(int64_t(secondes * 48000)));
    }
    void Traite() { QCoreApplication::processEvents(); }
    QStringList& Evenements() { return ecouteur->evenements; }
    // Two interleaved channels, so the left sample of frame n is at 2 * n; at 48 frames to the
    // millisecond, 100 ms into the recording is frame 4800, index 9600.
    std::vector<float> Sortie() const { return device->recorded(player->Output()); }
    void Rend(double ms) { device->renderMs(ms); }

    QTemporaryDir dossier;
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    std::unique_ptr<Amp3dj> player;
    std::unique_ptr<Ecouteur> ecouteur;
};

TEST_F(PlayerTest, LesEvenementsArriventApresLAppelDansLOrdre) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(1)), 0);
    EXPECT_TRUE(Evenements().isEmpty()) << "never inside the call";
    ASSERT_EQ(player->AddTrigger(0, 2, 500), 0);
    ASSERT_EQ(player->PlaySound(0), 0);
    EXPECT_TRUE(Evenements().isEmpty());
    // The sound lasts 1000 ms and its trigger stands at 500, so 1500 ms of rendering passes both.
    // The list still stays empty, because signals wait for the event loop even when the render
    // causes them.
    Rend(1500);
    EXPECT_TRUE(Evenements().isEmpty());
    Traite();
    EXPECT_EQ(Evenements(),
              QStringList({"SoundLoaded(0)", "SoundPlaying(0)", "TriggerReached(0,2)", "SoundDone(0)"}));
    // The status is 3 for a sound that has ended or been stopped but is still loaded, 1 while it
    // plays, 2 when paused and 0 for an empty stream.
    EXPECT_EQ(player->GetStreamStatus(0), 3);
}

TEST_F(PlayerTest, UnArretAvecFondueSignaleLArretQuandElleEstFinie) {
    ASSERT_EQ(player->LoadSoundFast(0, Son("c.wav", sons_test::Constant(0.5f, 5))), 0);
    player->PlaySound(0);
    Rend(100);
    // The fade starts at frame 4800 and takes 300 ms, or 14400 frames. Its middle is frame 4800 +
    // 7200 = 12000, where 0.5 has come down to 0.25, and from frame 19200 there is silence.
    ASSERT_EQ(player->StopSound(0, 300), 0);
    EXPECT_EQ(player->GetStreamStatus(0), 1) << "still sounding while it fades";
    Rend(200);
    Traite();
    // Only 200 of the 300 ms of the fade are rendered here; the next 200 take it past its end.
    EXPECT_FALSE(Evenements().contains("SoundStopped(0)"));
    Rend(200);
    Traite();
    EXPECT_EQ(Evenements().count("SoundStopped(0)"), 1);
    EXPECT_EQ(player->GetStreamStatus(0), 3);
    const auto out = Sortie();
    EXPECT_NEAR(out[size_t(2 * (4800 + 7200))], 0.25f, 2e-3); // half way down a linear fade
    EXPECT_EQ(sons_test::Crete(out, 2, 4800 + 14400, 4800), 0.0f);
    // Stopped already: 0 and nothing more; nothing loaded: the silent code.
    EXPECT_EQ(player->StopSound(0, 0), 0);
    Traite();
    EXPECT_EQ(Evenements().count("SoundStopped(0)"), 1);
    EXPECT_EQ(player->StopSound(1), CodesPlayer::ErreurInconnue);
}

TEST_F(PlayerTest, UnArretSansFondueEstSignaleApresLAppel) {
    ASSERT_EQ(player->LoadSoundFast(2, Index(2)), 0);
    player->PlaySound(2);
    Rend(50);
    // Stop and close follow each other with no event delivered between them, so the list below
    // shows that the queue keeps the order of the calls.
    ASSERT_EQ(player->StopSound(2, 0), 0);
    ASSERT_EQ(player->CloseSound(2), 0);
    Traite();
    EXPECT_EQ(Evenements(),
              QStringList({"SoundLoaded(2)", "SoundPlaying(2)", "SoundStopped(2)", "SoundClosed(2)"}));
    EXPECT_EQ(player->GetStreamStatus(2), 0);
}

TEST_F(PlayerTest, UneFermetureEnPleineFondueSignaleDAbordLArret) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(3)), 0);
    player->PlaySound(0);
    Rend(50);
    // The fade would need 800 ms and gets 700 before the close. The close has to report the stop
    // itself, ahead of SoundClosed, and the 500 ms rendered afterwards must not report it a second
    // time.
    player->StopSound(0, 800);
    Rend(700); // the main timer's close can come a little before the render ends the fade
    player->CloseSound(0);
    Rend(500);
    Traite();
    EXPECT_EQ(Evenements(),
              QStringList({"SoundLoaded(0)", "SoundPlaying(0)", "SoundStopped(0)", "SoundClosed(0)"}));
}

TEST_F(PlayerTest, LaFondueParDefautDeStopSoundEstCelleDuLissage) {
    // Below version 7 StreamVolumeSmoothingSet is not supported, so version 5 sets the same 100 ms
    // through SetSmoothingTimeLength. Both ways must give the same curve.
    for (float version : {5.0f, 7.0f}) {
        Amp3dj::SetReportedVersion(version);
        // Sortie() returns everything recorded so far; without this the frame numbers of the
        // second pass would fall in the sound of the first.
        device->clearRecording();
        ASSERT_EQ(player->LoadSoundFast(0, Son("c.wav", sons_test::Constant(0.5f, 5))), 0);
        if (version >= 7.0f)
            ASSERT_EQ(player->StreamVolumeSmoothingSet(0, 1, 100, 1, 1), 0);
        else
            ASSERT_EQ(player->SetSmoothingTimeLength(0, 100, 100), 0);
        player->PlaySound(0);
        Rend(200);
        // No fade time is passed, so the 100 ms of the smoothing apply: stopped at frame 9600, the
        // sound is at half level at 12000 and silent from 14400.
        player->StopSound(0);
        Rend(200);
        const auto out = Sortie();
        // A linear fade-in over 100 ms, then a linear fade-out over 100 ms.
        EXPECT_NEAR(out[size_t(2 * 2400)], 0.25f, 2e-3) << version;
        EXPECT_NEAR(out[size_t(2 * 7200)], 0.5f, 1e-4) << version;
        EXPECT_NEAR(out[size_t(2 * (9600 + 2400))], 0.25f, 2e-3) << version;
        EXPECT_EQ(sons_test::Crete(out, 2, 9600 + 4800, 4800), 0.0f) << version;
        player->CloseSound(0);
    }
}

TEST_F(PlayerTest, LeVolumeEnDecibelsEstBorne) {
    ASSERT_EQ(player->LoadSoundFast(0, Son("c.wav", sons_test::Constant(0.5f, 2))), 0);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, so the constant 0.5 of the file comes out
    // as 0.25. Index 2000 is frame 1000, about 21 ms in.
    ASSERT_EQ(player->StreamVolumeSet(0, -6.0206f, 1), 0);
    EXPECT_FLOAT_EQ(player->StreamVolumeGet(0, 1), -6.0206f);
    player->PlaySound(0);
    Rend(100);
    EXPECT_NEAR(Sortie()[2000], 0.25f, 1e-4);
    // The volume of an empty stream is kept for its next sound; the gain never goes above +12 dB.
    EXPECT_EQ(player->StreamVolumeSet(3, 30.0f, 1), 0);
    // The 30 dB asked for are accepted with 0 and cut to 12, so a caller learns of the limit only
    // by reading the volume back.
    EXPECT_FLOAT_EQ(player->StreamVolumeGet(3, 1), 12.0f);
}

TEST_F(PlayerTest, ArretEtDemarrageALaMillisecondeSurUnePlage) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(5)), 0);
    // Times convert to exact frames: 1500 ms is frame 72000, and the 1250 ms of the range are
    // 60000 frames. The end is exclusive: output frame 59999 is the last with sound and frame
    // 60000 is already silent.
    ASSERT_EQ(player->PlaySoundRange(0, 1500, 2750), 0);
    Rend(2000);
    Traite();
    const auto out = Sortie();
    // Each sample of this signal carries its own frame number, so reading it back shows a start
    // that is off by a single frame. No fade-in may touch it.
    EXPECT_EQ(IndexDe(out[0]), 72000);
    EXPECT_EQ(IndexDe(out[size_t(2 * 59999)]), 72000 + 59999);
    EXPECT_EQ(out[size_t(2 * 60000)], 0.0f);
    EXPECT_EQ(Evenements().last(), "SoundDone(0)");
}

TEST_F(PlayerTest, UneBouclePasseEtRepasseSansFinDeSon) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(5)), 0);
    ASSERT_EQ(player->PlaySoundRangeLoop(0, 1000, 1500, -1), 0);
    // The loop lasts 500 ms, so 1600 ms of rendering goes round at 500, 1000 and 1500, which makes
    // three signals, and stops 100 ms into the fourth pass.
    Rend(1600);
    Traite();
    EXPECT_EQ(Evenements().count("RangeLoopDone(0)"), 3);
    EXPECT_FALSE(Evenements().contains("SoundDone(0)"));
    // The loop switched off: the rest of the sound once, from the loop's end, without a new fade-in.
    ASSERT_EQ(player->PlaySoundRange(0, 1500, player->GetSoundDuration(0)), 0);
    // At most 400 ms are left of the current pass and 3500 ms of the sound after it, so 4000 ms
    // reaches the end. SoundPlaying is still counted once: leaving the loop is no new start.
    Rend(4000);
    Traite();
    EXPECT_EQ(Evenements().count("SoundPlaying(0)"), 1);
    EXPECT_EQ(Evenements().last(), "SoundDone(0)");
}

TEST_F(PlayerTest, SousTempoRechercheEtDeclencheursSontEnTempsJoueLaPositionEnTempsFichier) {
    ASSERT_EQ(player->LoadSoundFast(0, Son("la.wav", sons_test::Sinus(1000, 12))), 0);
    // At +10 % one second of playing covers 1100 ms of the file. SeekSound and AddTrigger take
    // played time, while GetSoundPosition and GetSoundDuration answer in file time, so a caller
    // must not pass a position straight back to a seek.
    ASSERT_EQ(player->SetTempoPerc(0, 10.0f), 0);
    // The callers divide by the ratio: 4000 ms of the file is asked as 4000 / 1.1.
    ASSERT_EQ(player->SeekSound(0, int32_t(std::lround(4000 / 1.1))), 0);
    EXPECT_NEAR(player->GetSoundPosition(0), 4000, 1);
    ASSERT_EQ(player->PlaySound(0), 0);
    ASSERT_EQ(player->AddTrigger(0, 1, int32_t(std::lround(6000 / 1.1))), 0);
    Rend(1000);
    double position = 0;
    ASSERT_EQ(player->GetSoundPositionEx(0, position, 0), 0);
    EXPECT_NEAR(position, 4000 + 1100, 40);
    // The tempo changes the speed and not the pitch: the 1000 Hz tone stays at 1000 Hz and does
    // not become 1100.
    EXPECT_NEAR(sons_test::Frequence(Sortie(), 2, 48000, 12000, 24000), 1000.0, 5.0);
    // The trigger is 2000 ms of the file past the start, reached after 2000 / 1.1 = 1818 ms of
    // playing, so it falls in this second stretch.
    Rend(1000);
    Traite();
    EXPECT_TRUE(Evenements().contains("TriggerReached(0,1)"));
    EXPECT_NEAR(player->GetSoundPosition(0), 4000 + 2200, 40);
    EXPECT_NEAR(player->GetSoundDuration(0), 12000, 1);
    // Out of the pitch sliders' range.
    EXPECT_EQ(player->SetTempoPerc(0, 25.0f), CodesPlayer::ParametreHorsLimites);
}

TEST_F(PlayerTest, LeTempoDUnFluxVideEstGardePourSonProchainSon) {
    ASSERT_EQ(player->SetTempoPerc(1, -10.0f), 0);
    ASSERT_EQ(player->LoadSoundFast(1, Son("la.wav", sons_test::Sinus(1000, 4))), 0);
    player->PlaySound(1);
    Rend(1000);
    // At -10 % one second of playing covers 900 ms of the file, which shows that the tempo set
    // before the load was applied to the sound.
    EXPECT_NEAR(player->GetSoundPosition(1), 900, 40);
}

TEST_F(PlayerTest, LesDeclencheurs) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(2)), 0);
    EXPECT_EQ(player->AddTrigger(0, 3, 1000), 0);
    // A trigger is known by its number within the stream: the same number at another time is
    // refused and does not move the first one.
    EXPECT_EQ(player->AddTrigger(0, 3, 1200), CodesPlayer::DeclencheurExiste);
    EXPECT_EQ(player->RemoveTrigger(0, 4), CodesPlayer::DeclencheurAbsent);
    EXPECT_EQ(player->RemoveTrigger(0, 3), 0);
    EXPECT_EQ(player->RemoveTrigger(0, 3), CodesPlayer::DeclencheurAbsent);
    // The number is out of range here, not the time: 5 is accepted just below with the same 100
    // ms.
    EXPECT_EQ(player->AddTrigger(0, 6, 100), CodesPlayer::ParametreHorsLimites);
    // A new sound takes the old sound's triggers off.
    EXPECT_EQ(player->AddTrigger(0, 5, 100), 0);
    // Loaded straight over the first sound, with no CloseSound between, so the load itself has to
    // clear the triggers.
    ASSERT_EQ(player->LoadSoundFast(0, Index(2)), 0);
    EXPECT_EQ(player->RemoveTrigger(0, 5), CodesPlayer::DeclencheurAbsent);
}

TEST_F(PlayerTest, LaMiseEnPlaceEtSesCodes) {
    // A second player on the fixture's engine, not yet bound to any device, which SetUp has
    // already done for the other one.
    Amp3dj libre(0, *engine);
    EXPECT_EQ(libre.GetDeviceCount(), 1);
    EXPECT_EQ(libre.GetDeviceDescription(0), "Null device (no sound card)");
    EXPECT_EQ(libre.PlaySound(0), CodesPlayer::JoueurInvalide) << "not bound";
    // InitDJSystem answers with the number of streams, so 0 means failure and the reason has to be
    // fetched with GetLastError. Device 3 does not exist: the list holds only device 0.
    EXPECT_EQ(libre.InitDJSystem(4, 0, 3, 3, 3, 3), 0);
    EXPECT_EQ(libre.GetLastError(), CodesPlayer::PeripheriqueInvalide);
    libre.InjectFailure("InitDJSystem", CodesPlayer::PiloteInvalide);
    EXPECT_EQ(libre.InitDJSystem(4, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(libre.GetLastError(), CodesPlayer::PiloteInvalide);
    // The injected failure was used up by the call before; this one binds and also clears the last
    // error.
    EXPECT_EQ(libre.InitDJSystem(2, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(libre.GetLastError(), 0);
    EXPECT_EQ(libre.InitDJSystem(2, 0, 0, 0, 0, 0), 2) << "binding again rebinds";
    EXPECT_EQ(libre.SetPlayerOutputDevice(1, 0), 0);
    EXPECT_EQ(libre.SetPlayerOutputDevice(2, 0), CodesPlayer::JoueurInvalide) << "two streams only";
    EXPECT_EQ(libre.SetPlayerOutputDevice(0, 7), CodesPlayer::PeripheriqueInvalide);
    EXPECT_EQ(libre.EndSetup(0), 0);
    libre.ResetEngine();
    // After ResetEngine the player is unbound and answers as it did before its first set-up.
    // ResetControl binds it again, with four streams, so stream 3 exists and is empty.
    EXPECT_EQ(libre.GetStreamStatus(0), CodesPlayer::JoueurInvalide);
    libre.ResetControl(4, 0, 0, 0, 0, 0);
    EXPECT_EQ(libre.GetStreamStatus(3), 0);
}

TEST_F(PlayerTest, LesEchecsInjectesEtLeJournal) {
    player->SetJournalEnabled(true);
    ASSERT_EQ(player->LoadSoundFast(0, Index(1)), 0);
    // The last argument limits the failure to one call, so the same call works right after it.
    player->InjectFailure("PlaySound", -114, 1);
    EXPECT_EQ(player->PlaySound(0), -114);
    EXPECT_EQ(player->PlaySound(0), 0);
    player->StreamVolumeSmoothingSet(0, 1, 0, 1, 1);
    // The first entry is skipped because it is the load, whose path changes with the temporary
    // folder. The failed PlaySound is in the journal just like the one that worked.
    EXPECT_EQ(player->Journal().mid(1),
              QStringList({"PlaySound(0)", "PlaySound(0)", "StreamVolumeSmoothingSet(0, 1, 0, 1, 1)"}));
}

TEST_F(PlayerTest, UnFichierIllisibleEtLaDureeDUnFichier) {
    // A failed load leaves the stream empty, so PlaySound then finds no sound to play.
    // GetSoundFileDuration needs no loaded sound and answers in milliseconds, or with the error
    // code.
    EXPECT_EQ(player->LoadSoundFast(0, dossier.filePath("absent.mp3")), CodesPlayer::FichierInvalide);
    EXPECT_EQ(player->GetStreamStatus(0), 0);
    EXPECT_EQ(player->PlaySound(0), CodesPlayer::AucunSonCharge);
    EXPECT_EQ(player->GetSoundFileDuration(Index(2.5)), 2500);
    EXPECT_EQ(player->GetSoundFileDuration(dossier.filePath("absent.mp3")), CodesPlayer::FichierInvalide);
}

TEST_F(PlayerTest, PauseEtReprise) {
    ASSERT_EQ(player->LoadSoundFast(0, Index(3)), 0);
    player->PlaySound(0);
    Rend(500);
    ASSERT_EQ(player->PauseSound(0), 0);
    EXPECT_EQ(player->GetStreamStatus(0), 2);
    Rend(100); // the sound goes quiet over 5 ms
    // Pausing changes the status at once, but the position still runs through the 5 ms fade: 500 +
    // 5 = 505. From there it must not move, however much is rendered.
    const int32_t ici = player->GetSoundPosition(0);
    EXPECT_NEAR(ici, 505, 1);
    Rend(500);
    EXPECT_EQ(player->GetSoundPosition(0), ici);
    ASSERT_EQ(player->ResumeSound(0), 0);
    EXPECT_EQ(player->GetStreamStatus(0), 1);
    Traite();
    // Resuming has no signal of its own; it is reported as a second SoundPlaying.
    EXPECT_EQ(Evenements(),
              QStringList({"SoundLoaded(0)", "SoundPlaying(0)", "SoundPaused(0)", "SoundPlaying(0)"}));
}

// Members that exist only from a version on answer "unsupported" below it, as an older control would.
struct Membre {
    const char* nom;
    float depuis;
    std::function<int32_t(Amp3dj&, const QString&)> appel;
};

class VersionsTest : public PlayerTest, public ::testing::WithParamInterface<float> {};

TEST_P(VersionsTest, ChaqueMembreRepondSelonLaVersion) {
    const float version = GetParam();
    // Set after SetUp has built and bound the player, so the members must look at the version at
    // each call and not only at construction. Loading has to work at every version tried.
    Amp3dj::SetReportedVersion(version);
    const QString son = Index(1);
    ASSERT_EQ(player->LoadSoundFast(0, son), 0);
    const Membre membres[] = {
        {"StreamVolumeGet", 5, [](Amp3dj& p, const QString&) { return int32_t(p.StreamVolumeGet(0, 1)); }},
        {"StreamVolumeSet", 5, [](Amp3dj& p, const QString&) { return p.StreamVolumeSet(0, -3.0f, 1); }},
        {"StreamVolumeSmoothingSet", 7,
         [](Amp3dj& p, const QString&) { return p.StreamVolumeSmoothingSet(0, 1, 0, 1, 1); }},
        {"GetSoundFileDuration", 4,
         [](Amp3dj& p, const QString& f) {
             // A duration is not an answer code, so the expected 1000 ms becomes 0; anything else,
             // the unsupported code included, is passed on.
             return p.GetSoundFileDuration(f) == 1000 ? 0 : p.GetSoundFileDuration(f);
         }},
        {"GetSoundPositionEx", 7,
         [](Amp3dj& p, const QString&) {
             // Only the answer code counts here; d is never read.
             double d;
             return p.GetSoundPositionEx(0, d, 0);
         }},
        {"GetSoundDurationEx", 7,
         [](Amp3dj& p, const QString&) {
             double d;
             return p.GetSoundDurationEx(0, d, 0);
         }},
        {"AddTrigger", 4, [](Amp3dj& p, const QString&) { return p.AddTrigger(0, 1, 100); }},
        {"RemoveTrigger", 4, [](Amp3dj& p, const QString&) { return p.RemoveTrigger(0, 1); }},
        {"SetPlayerOutputDevice", 5,
         [](Amp3dj& p, const QString&) {
             // Only the unsupported answer matters, so the others become 0. The literal has to
             // equal CodesPlayer::NonPrisEnCharge, or the comparison below fails for versions
             // under 5.
             return p.SetPlayerOutputDevice(0, -1) == CodesPlayer::NonPrisEnCharge ? -24 : 0;
         }},
        {"StreamVolumeSetLegacy", 0,
         [](Amp3dj& p, const QString&) { return p.StreamVolumeSetLegacy(0, -3.0f, 1); }},
        {"AddTriggerLegacy", 0, [](Amp3dj& p, const QString&) { return p.AddTriggerLegacy(0, 2, 100); }},
        {"RemoveTriggerLegacy", 0, [](Amp3dj& p, const QString&) { return p.RemoveTriggerLegacy(0, 2); }},
        {"SetSmoothingTimeLength", 0,
         [](Amp3dj& p, const QString&) { return p.SetSmoothingTimeLength(0, 0, 0); }},
    };
    for (const Membre& m : membres) {
        // From its first version on, a member may answer anything but the unsupported code: the
        // table checks that the member is there, not that the call succeeds.
        const int32_t r = m.appel(*player, son);
        if (version < m.depuis)
            EXPECT_EQ(r, CodesPlayer::NonPrisEnCharge) << m.nom << " at " << version;
        else
            EXPECT_NE(r, CodesPlayer::NonPrisEnCharge) << m.nom << " at " << version;
    }
}

// 4, 5 and 7 are the versions where members appear, so each limit is tried exactly on its value
// and also below it.
INSTANTIATE_TEST_SUITE_P(Versions, VersionsTest, ::testing::Values(0.0f, 3.0f, 4.0f, 5.0f, 7.0f));
