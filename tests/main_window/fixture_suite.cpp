/*
 * Sets up tests that drive carts over simulated audio and check what the program asked of its
 * neighbours. SetUp fills the settings lists and installs functions that write the calls they
 * receive as text into appels. A test then calls Players() for software players on an offline
 * device, or Carte() for a simulated sound card, before it renders time with RendPlayers or
 * RendCarte. Both build the engine on the test's clock without real devices, and TearDown releases
 * it last, after what was built on it.
 */
#include "fixture_suite.h"

#include "audio/allocation_carte.h"
#include "audio/declencheurs.h"
#include "audio/lecteurs.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "foundation/log_lignes.h"
#include "main_window/installation_suite.h"
#include "main_window/voisins_suite.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "support/doublures.h"

#include <QCoreApplication>

namespace {
// Whole numbers come out without decimals, so 3 gives "3". QString::number keeps six significant
// digits: 1234567 would give "1.23457e+06".
QString N(double v) {
    return QString::number(v);
}
} // namespace

void SuiteTest::SetUp() {
    TestAvecRacine::SetUp();
    LogActif = true;
    InitGeneralTableurCartouches();
    // The :: is needed: GoogleTest's own Test class has a member named Setup, which would hide the
    // program's function.
    FrmSetup& s = ::Setup();
    // The settings object is global and keeps its items between tests, so both lists are emptied
    // before they are filled.
    s.ListeComportement.Vide();
    for (int i = 0; i < 14; ++i)
        s.ListeComportement.AjouteItem(QString::number(i));
    s.ComboModeLink.Vide();
    s.ComboModeLink.AjouteItem(QStringLiteral("Ordre d'affichage"));
    s.ComboModeLink.AjouteItem(QStringLiteral("Ordre d'armement"));
    s.ComboModeLink.DefinitListIndex(0);
    InstalleMachineEtatsSuite();
    // These functions capture this, so they are valid only while the fixture lives. Flags are
    // written as 0 or 1: 3, 0, 1, 500, true and "X" give "Off(3,0,1,500,1,X)".
    VoisinsAudio.CartoucheONAIR_Off = [this](int16_t c, int16_t p, int16_t f, int32_t fondu, bool seul,
                                             const QString& sub) {
        appels << QStringLiteral("Off(%1,%2,%3,%4,%5,%6)").arg(c).arg(p).arg(f).arg(fondu).arg(seul).arg(sub);
    };
    VoisinsAudio.GestionFinContactContinu = [this](int16_t p, int16_t f, int16_t lig, const QString&) {
        appels << QStringLiteral("FinContact(%1,%2,%3)").arg(p).arg(f).arg(lig);
    };
    // demarrageReussi is read at each call, so a test can make a later start fail; the call is
    // recorded either way.
    VoisinsMachine.CartoucheONAIR_On = [this](int16_t c, int16_t p, int16_t f, bool stop,
                                              const QString& sub) {
        appels << QStringLiteral("On(%1,%2,%3,%4,%5)").arg(c).arg(p).arg(f).arg(stop).arg(sub);
        return demarrageReussi;
    };
    // Arming is only recorded and reported as done; this function changes no cell of the table.
    VoisinsMachine.CartoucheArmer = [this](int16_t lig, int16_t c, int16_t f, int16_t o) {
        appels << QStringLiteral("Armer(%1,%2,%3,%4)").arg(lig).arg(c).arg(f).arg(o);
        return true;
    };
    // A p without an entry in files gets an empty answer, and the question leaves no trace in
    // appels.
    VoisinsMachine.ListeArmement = [this](int16_t p) { return files.value(p); };
    VoisinsMachine.GestionEtatCartoucheLastOnAir = [this](int16_t p) {
        appels << QStringLiteral("LastOnAir(%1)").arg(p);
    };
    VoisinsMachine.GestionEtatCartouche = [this](int16_t c, int16_t e, bool) {
        appels << QStringLiteral("Etat(%1,%2)").arg(c).arg(e);
    };
    // Last, so that a test finds only its own lines in the log.
    ListeLog().Vide();
}

// The order matters: the players and the raw card pointer go before the objects behind them, and
// the engine goes after the card and the device, which were built on it. The globals are then put
// back for the next test.
void SuiteTest::TearDown() {
    LibereLecteurs();
    HandleZEDOvuda = nullptr;
    carte.reset();
    device.reset();
    engine.reset();
    Amp3dj::SetReportedVersion(7.0f);
    TypeSortiePipe = {};
    TestAvecRacine::TearDown();
}

void SuiteTest::Players() {
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.clock = &horlogeMoteur;
    engine = std::make_unique<audioengine::Engine>(o);
    device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
    device->setRecording(true);
    CreeLecteurs(*engine);
    VersionControleDirectX = 7.0f;
    for (int16_t i = 0; i < NbLecteurs; ++i) {
        // A failed ASSERT leaves this function only, not the test that called it. The
        // pre-listening player opens its own number of streams.
        ASSERT_GT(Amp3dj1(i)->InitDJSystemOn(i == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer, device),
                  0);
        Amp3dj1(i)->SetJournalEnabled(true);
        DirectXPlayer[size_t(i)].Initialise = true;
        TypeSortiePipe[size_t(i)] = 1;
    }
}

Amp3dj& SuiteTest::Player(int i) {
    return *Amp3dj1(int16_t(i));
}

// Events are processed after the render, so that what it queued is delivered before the test
// looks.
void SuiteTest::RendPlayers(double ms) {
    device->renderMs(ms);
    QCoreApplication::processEvents();
}

void SuiteTest::Carte() {
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 1;
    o.clock = &horlogeMoteur;
    engine = std::make_unique<audioengine::Engine>(o);
    carte = std::make_unique<soundcard::SimCardTools>(*engine, soundcard::defaultCardProfile());
    carte->setJournalEnabled(true);
    // A borrowed pointer: the fixture's carte keeps ownership.
    HandleZEDOvuda = carte.get();
    carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    ZEDOvudaDisponible = true;
    InitToolsFait = true;
    ::Carte.NbMonoOutput = 8;
    AllocatePipeOut(0, 0);
    ASSERT_TRUE(PCXPipeOut[0].PipeAlloue);
    TypeSortiePipe[0] = 2;
}

// Unlike RendPlayers, this also moves the program's clock, by whole milliseconds: 10.5 renders
// 10.5 ms but advances the clock by 10.
void SuiteTest::RendCarte(double ms) {
    carte->Render(ms);
    Horloge_().Avance(int64_t(ms));
    QCoreApplication::processEvents();
}

QString SuiteTest::Son(const QString& nom, const sons_test::Signal& signal) {
    racine.CreeDossier(QStringLiteral("C:\\Sons"));
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    EXPECT_TRUE(sons_test::EcritWavFlottant(racine.Natif(texte), signal));
    return texte;
}

// A negative flux leaves the stream cell empty. The cells of cellules are written last, so they
// win over the pipe, stream and state given before them.
void SuiteTest::Cartouche(int lig, int pipe, int flux, int etat, const QMap<int, QString>& cellules) {
    TableurCartouches& t = Tableur();
    t.DefinitTextMatrix(lig, ColCart::Pipe, N(pipe));
    t.DefinitTextMatrix(lig, ColCart::Stream, flux < 0 ? QString() : N(flux));
    t.DefinitTextMatrix(lig, ColCart::Etat, N(etat));
    for (auto it = cellules.begin(); it != cellules.end(); ++it)
        t.DefinitTextMatrix(lig, it.key(), it.value());
}

QString SuiteTest::Cel(int lig, int col) const {
    return Tableur().TextMatrix(lig, col);
}

void SuiteTest::Comportement(int item, bool coche) {
    ::Setup().ListeComportement.DefinitSelectionne(item, coche);
}

// Following the items SetUp adds, 0 is the display order and 1 the arming order.
void SuiteTest::ModeLink(int index) {
    ::Setup().ComboModeLink.DefinitListIndex(index);
}
