#include "main_window/station_chargement.h"

#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "settings/setup.h"

#include <QDir>
#include <QFile>
#include <QProcess>

void ChargementStationTest::SetUp() {
    TestAvecRacine::SetUp();
    execution = racine.Racine() + QStringLiteral("/run");
    QDir().mkpath(execution);
    QFile::setPermissions(execution,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", execution.toUtf8());
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_STATION_DEMO), QStringList{racine.Racine()} + optionsDemo);
    ASSERT_TRUE(outil.waitForFinished(300000));
    ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
    PrepareDemarrage();
}

void ChargementStationTest::PrepareDemarrage() {
    LogActif = true;
    VerificationComposants = [] { return QStringList{}; };
}

void ChargementStationTest::Relance() {
    const bool programme = sousSystemes != nullptr;
    fenetre.reset();
    services.reset();
    sousSystemes.reset();
    LibereVerrouInstance();
    ReinitialiseDemarrage();
    RemetEtatAZero();
    PrepareDemarrage();
    if (programme) InstalleLeProgramme();
}

void ChargementStationTest::TearDown() {
    fenetre.reset();
    services.reset();
    sousSystemes.reset();
    LibereVerrouInstance();
    ReinitialiseDemarrage();
    TestAvecRacine::TearDown();
}

bool ChargementStationTest::Charge(const QString& ligne) {
    audioengine::EngineOptions moteur = optionsMoteur;
    moteur.clock = &horloge;
    moteur.decoderThreads = 1;
    fenetre = std::make_unique<Frm_Main>();
    return fenetre->Form_Load(ligne, services, moteur);
}
