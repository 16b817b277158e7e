/*
 * Builds the shared bed of the player tests: a fresh settings store, the players bound to one
 * offline device, and every audio hook of interest replaced by a spy. The cell hooks read and
 * write the in-memory table, while the other spies append a "Name(args)" text to one list, so a
 * test can check both the calls and their order across hooks. Sound moves only when a test
 * renders, and the events it queued are then delivered by the Qt event loop.
 */
#include "fixture_audio.h"

#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/lecteurs.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "support/lignes_log.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Runs at both ends of a test because these tables and hooks are globals: the spies capture the
// fixture, so they must be gone before it is destroyed.
void RemetVoisinsAudio() {
    RAZTablesPlayers();
    RemetCrochetsAudio();
    TableTriggers = {};
    TableTriggersSortie = {};
    FrmPitchVisible = false;
    SliderPitch = {};
}

QString Args(std::initializer_list<QString> args) {
    return QLatin1Char('(') + QStringList(args).join(QStringLiteral(", ")) + QLatin1Char(')');
}
// Takes every number through double, so a bool prints as 0 or 1. The default format keeps six
// significant digits: 800 stays "800", but 1000000 would read "1e+06".
QString N(double v) {
    return QString::number(v);
}

} // namespace

void AudioTest::SetUp() {
    TestAvecRacine::SetUp();
    // Each test starts from a fresh settings store: the recorder page and the back-ends read it.
    RemiseAZeroSetup();
    RemetVoisinsAudio();
    LogActif = true;
    Version(7.0f);
    audioengine::EngineOptions o;
    // With no real device and a clock owned by the test, results depend neither on the machine nor
    // on elapsed time.
    o.realDevices = false;
    o.clock = &horloge;
    engine = std::make_unique<audioengine::Engine>(o);
    device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
    device->setRecording(true);
    CreeLecteurs(*engine);
    for (int16_t i = 0; i < NbLecteurs; ++i) {
        // The pre-listen player opens with its own number of streams. A failed assertion leaves
        // SetUp at once, before the hooks below are installed.
        ASSERT_GT(Amp3dj1(i)->InitDJSystemOn(i == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer, device),
                  0);
        Amp3dj1(i)->SetJournalEnabled(true);
        // Marks the player as initialised by hand, since the program's own initialisation is not
        // run here.
        DirectXPlayer[size_t(i)].Initialise = true;
        TypeSortiePipe[size_t(i)] = 1;
    }
    // A table of 32 cart rows.
    CrochetsAudio().NbLignes = [] { return 32; };
    CrochetsAudio().Cellule = [this](int lig, int col) { return table.Lit(lig, col); };
    CrochetsAudio().EcritCellule = [this](int lig, int col, const QString& t) { table.Ecrit(lig, col, t); };
    CrochetsAudio().GestionEtatCartouche = [this](int16_t c, int16_t e, bool look) {
        appels << QStringLiteral("GestionEtatCartouche") + Args({N(c), N(e), N(look)});
    };
    CrochetsAudio().CartoucheONAIR_OnTrigger = [this](int16_t lig, int16_t p, int16_t s) {
        appels << QStringLiteral("CartoucheONAIR_OnTrigger") + Args({N(lig), N(p), N(s)});
    };
    CrochetsAudio().StopperPlayers = [this](int16_t p, int16_t lig, const QString& sub) {
        appels << QStringLiteral("StopperPlayers") + Args({N(p), N(lig), sub});
    };
    CrochetsAudio().CartoucheONAIR_Off = [this](int16_t c, int16_t p, int16_t s, int32_t f, bool seul,
                                                const QString& sub) {
        appels << QStringLiteral("CartoucheONAIR_Off") + Args({N(c), N(p), N(s), N(f), N(seul), sub});
    };
    CrochetsAudio().PlayNext = [this](int16_t p, int16_t c, const QString& sub) {
        appels << QStringLiteral("PlayNext") + Args({N(p), N(c), sub});
    };
    CrochetsAudio().AfficheDureeDeJeuCartouche = [this](int16_t c) {
        appels << QStringLiteral("AfficheDureeDeJeuCartouche") + Args({N(c)});
    };
    CrochetsAudio().CheckStreamStatus = [this](int16_t p, int16_t s, int16_t st, const QString& sub) {
        appels << QStringLiteral("CheckStreamStatus") + Args({N(p), N(s), N(st), sub});
    };
    CrochetsAudio().RAZTeteDeLectureStartForm = [this](int16_t c, int16_t p, int16_t s) {
        appels << QStringLiteral("RAZTeteDeLectureStartForm") + Args({N(c), N(p), N(s)});
    };
    CrochetsAudio().Amp3dj1_SoundStopped = [this](int16_t i, int16_t s) {
        appels << QStringLiteral("Amp3dj1_SoundStopped") + Args({N(i), N(s)});
    };
    CrochetsAudio().Amp3dj1_TriggerReached = [this](int16_t i, int16_t s, int16_t g) {
        appels << QStringLiteral("Amp3dj1_TriggerReached") + Args({N(i), N(s), N(g)});
    };
}

void AudioTest::TearDown() {
    // Players go first because they were opened on the device, then the device, which was built on
    // the engine, and the engine last.
    LibereLecteurs();
    device.reset();
    engine.reset();
    RemetVoisinsAudio();
    Amp3dj::SetReportedVersion(7.0f);
    TestAvecRacine::TearDown();
}

Amp3dj& AudioTest::Player(int i) {
    return *Amp3dj1(int16_t(i));
}

QStringList AudioTest::Journal(int i) {
    return Player(i).Journal();
}

void AudioTest::VideJournaux() {
    for (int16_t i = 0; i < NbLecteurs; ++i)
        Amp3dj1(i)->ClearJournal();
}

QString AudioTest::Son(const QString& nom, const sons_test::Signal& signal) {
    racine.CreeDossier(QStringLiteral("C:\\Sons"));
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a QString cannot do.
    EXPECT_TRUE(sons_test::EcritWavFlottant(racine.Natif(texte), signal));
    return texte;
}

void AudioTest::Rend(double ms) {
    device->renderMs(ms);
    // Events are queued during the render, so without this step the hooks would not have seen them
    // yet.
    Traite();
}

void AudioTest::Traite() {
    QCoreApplication::processEvents();
}

std::vector<float> AudioTest::Sortie(int i) const {
    return device->recorded(Amp3dj1(int16_t(i))->Output());
}

void AudioTest::Version(float v) {
    // Both copies must agree: one is what the control answers, the other what the program holds.
    Amp3dj::SetReportedVersion(v);
    VersionControleDirectX = v;
}

QStringList AudioTest::Lignes() {
    return TextesLog();
}

QStringList AudioTest::Etiquettes() {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        sortie << l.mid(14, 6);
    return sortie;
}
