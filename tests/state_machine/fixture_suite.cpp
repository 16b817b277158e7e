/*
 * Sets up the cart table with spies over the on-air commands, then lets each test add the back-end
 * it needs with Players or Carte. Rows are written straight into the table by Cartouche, the code
 * under test runs while audio is rendered, and its commands end in `appels` or in a test's own
 * function. The two back-ends have separate engines but share one manual engine clock. TearDown
 * also copes with a back-end that was not built.
 */
#include "fixture_suite.h"

#include "audio/allocation_carte.h"
#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/lecteurs.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "state_machine/installation_machine_etats.h"
#include "support/doublures.h"

#include <QCoreApplication>

namespace {
QString N(double v) {
    return QString::number(v);
}
} // namespace

void SuiteTest::SetUp() {
    TestAvecRacine::SetUp();
    LogActif = true;
    InitGeneralTableurCartouches();
    FrmSetup& s = ::Setup();
    // The lists are emptied before filling, so the item numbers start at 0 whatever they held.
    s.ListeComportement.Vide();
    for (int i = 0; i < 14; ++i)
        s.ListeComportement.AjouteItem(QString::number(i));
    s.ComboModeLink.Vide();
    s.ComboModeLink.AjouteItem(QStringLiteral("Ordre d'affichage"));
    s.ComboModeLink.AjouteItem(QStringLiteral("Ordre d'armement"));
    s.ComboModeLink.DefinitListIndex(0);
    // The real machine goes in first, then the spies take its place. The off-air stop can be
    // reached by the audio hook or by the interface, and both ways lead to the same spy.
    InstalleMachineEtatsCartouches();
    CrochetsAudio().CartoucheONAIR_Off = [this](int16_t c, int16_t p, int16_t f, int32_t fondu, bool seul,
                                                const QString& sub) {
        espions.CartoucheONAIR_Off(c, p, f, fondu, seul, sub);
    };
    SurchargeVoisin<MachineEtats>(&espions);
    InstalleVoisin<GPIOMachine>(&espions);
    ListeLog().Vide();
}

// The spies are members, so they are withdrawn first. Players are freed before the device and
// engine they use, and the card before its own engine.
void SuiteTest::TearDown() {
    SurchargeVoisin<MachineEtats>(nullptr);
    InstalleVoisin<GPIOMachine>(nullptr);
    LibereLecteurs();
    HandleZEDOvuda = nullptr;
    carte.reset();
    moteurCarte.reset();
    device.reset();
    engine.reset();
    // The reported version belongs to the class, not to an instance, so it would carry over to the
    // next test.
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
    // The pre-listening player opens with its own number of streams; the others share one number.
    for (int16_t i = 0; i < NbLecteurs; ++i) {
        ASSERT_GT(Amp3dj1(i)->InitDJSystemOn(i == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer, device),
                  0);
        // The journal is switched on after the opening.
        Amp3dj1(i)->SetJournalEnabled(true);
        DirectXPlayer[size_t(i)].Initialise = true;
        TypeSortiePipe[size_t(i)] = 1;
    }
}

Amp3dj& SuiteTest::Player(int i) {
    return *Amp3dj1(int16_t(i));
}

// Unlike RendCarte, this leaves the program clock where it is.
void SuiteTest::RendPlayers(double ms) {
    device->renderMs(ms);
    QCoreApplication::processEvents();
}

void SuiteTest::Carte() {
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 1;
    o.clock = &horlogeMoteur;
    moteurCarte = std::make_unique<audioengine::Engine>(o);
    carte = std::make_unique<soundcard::SimCardTools>(*moteurCarte, soundcard::defaultCardProfile());
    carte->setJournalEnabled(true);
    HandleZEDOvuda = carte.get();
    carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    ZEDOvudaDisponible = true;
    InitToolsFait = true;
    ::Carte.NbMonoOutput = 8;
    // The card must be registered and flagged as available by now. The global above is written
    // `::Carte` because this method hides it.
    AllocatePipeOut(0, 0);
    ASSERT_TRUE(PCXPipeOut[0].PipeAlloue);
    TypeSortiePipe[0] = 2;
}

void SuiteTest::RendCarte(double ms) {
    carte->Render(ms);
    // The clock moves before the events are delivered, so their handlers see the time at the end
    // of the rendered span. Fractions are dropped: 2.5 ms rendered moves it by 2.
    Horloge_().Avance(int64_t(ms));
    QCoreApplication::processEvents();
}

QString SuiteTest::Son(const QString& nom, const sons_test::Signal& signal) {
    racine.CreeDossier(QStringLiteral("C:\\Sons"));
    const QString texte = QStringLiteral("C:\\Sons\\") + nom;
    EXPECT_TRUE(sons_test::EcritWavFlottant(racine.Natif(texte), signal));
    return texte;
}

// `lig` is a table row, not a cart number. No state change is run, the cells alone are written,
// and `cellules` comes last so it can replace any of the first three.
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

void SuiteTest::ModeLink(int index) {
    ::Setup().ComboModeLink.DefinitListIndex(index);
}

bool SuiteTest::Espions::CartoucheONAIR_On(int16_t c, int16_t p, int16_t f, bool stop, const QString& sub) {
    // A test's own function replaces the note and the configured answer alike.
    if (surOn) {
        surOn(c);
        return true;
    }
    test.appels << QStringLiteral("On(%1,%2,%3,%4,%5)").arg(c).arg(p).arg(f).arg(stop).arg(sub);
    return test.demarrageReussi;
}

void SuiteTest::Espions::CartoucheONAIR_Off(int16_t c, int16_t p, int16_t f, int32_t fondu, bool seul,
                                            const QString& sub) {
    if (surOff) {
        surOff(c, p, f, sub);
        return;
    }
    test.appels
        << QStringLiteral("Off(%1,%2,%3,%4,%5,%6)").arg(c).arg(p).arg(f).arg(fondu).arg(seul).arg(sub);
}

// Arming is answered -1, meaning done, but no cell or queue changes. `look` is noted as -1 or 0.
int16_t SuiteTest::Espions::CartoucheArmer(int16_t lig, int16_t c, int16_t f, bool look) {
    test.appels << QStringLiteral("Armer(%1,%2,%3,%4)").arg(lig).arg(c).arg(f).arg(look ? -1 : 0);
    return -1;
}

QList<int16_t> SuiteTest::Espions::ListeArmement(int16_t p) {
    // A pipe absent from the map gives an empty queue.
    return test.files.value(p);
}

void SuiteTest::Espions::GestionEtatCartoucheLastOnAir(int16_t p) {
    test.appels << QStringLiteral("LastOnAir(%1)").arg(p);
}

// The state is only noted: the row keeps its state cell, and `look` is left out of the text.
void SuiteTest::Espions::GestionEtatCartouche(int16_t c, int16_t e, bool) {
    test.appels << QStringLiteral("Etat(%1,%2)").arg(c).arg(e);
}

void SuiteTest::Espions::GestionFinContactContinu(int16_t p, int16_t f, int16_t lig, const QString&) {
    test.appels << QStringLiteral("FinContact(%1,%2,%3)").arg(p).arg(f).arg(lig);
}
