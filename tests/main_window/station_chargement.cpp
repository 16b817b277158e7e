/*
 * Lays out a demo station under the test's temporary root and loads the main window on it, with
 * the audio engine on a manual clock. SetUp prepares the station, then a test installs the
 * subsystems if it needs them and calls Charge. Relance and TearDown both release the window
 * first, then the services, then the subsystems. The A1 fixture builds on this to put one cart on
 * air and end the run.
 */
#include "main_window/station_chargement.h"

#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "settings/setup.h"
#include "state_machine/machine_etats.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/modeles_station.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <csignal>

void ChargementStationTest::SetUp() {
    TestAvecRacine::SetUp();
    execution = racine.Racine() + QStringLiteral("/run");
    QDir().mkpath(execution);
    // The XDG rules want the runtime folder open to its owner alone, and Qt warns about wider
    // rights.
    QFile::setPermissions(execution,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", execution.toUtf8());
    QString erreur;
    ASSERT_TRUE(LaisseStationDemo(QStringLiteral(ZQ3_STATION_DEMO), racine.Racine(), optionsDemo, erreur))
        << erreur.toStdString();
    PrepareDemarrage();
}

void ChargementStationTest::PrepareDemarrage() {
    LogActif = true;
    VerificationComposants = [] { return QStringList{}; };
}

void ChargementStationTest::Relance() {
    // Noted before the pointers are reset, since afterwards nothing would tell that the subsystems
    // must be installed again.
    const bool programme = sousSystemes != nullptr;
    fenetre.reset();
    services.reset();
    sousSystemes.reset();
    LibereVerrouInstance();
    ReinitialiseDemarrage();
    RemetEtatAZero();
    // Comes after the resets, so that they cannot undo the values it sets.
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

StationA1EnJeuTest::StationA1EnJeuTest() {
    // Replaces the whole default list, which drops the options that leave out sounds and bank. It
    // is done in the constructor because SetUp hands the list to the demo tool.
    optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                   QStringLiteral("2")};
}

void StationA1EnJeuTest::DemarreAvecA1EnJeu() {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                            QStringLiteral("Pipe_0_Nature"), QStringLiteral("1")));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    // The end of the run only raises a counter, so Termine can check that it came exactly once.
    FinProgramme = [this](int32_t) { ++fins; };
    const int ligne = TableurCartouches::Ligne(0);
    ASSERT_EQ(Tableur().TextMatrix(ligne, ColCart::Pipe), QStringLiteral("0"));
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    ASSERT_EQ(Tableur().TextMatrix(ligne, ColCart::Etat), QStringLiteral("3")) << "A1 on air";
    horloge.advanceMs(300);
    QApplication::processEvents();
}

void StationA1EnJeuTest::Termine(bool signal) {
    if (signal) {
        QuitterSurSignal(SIGTERM);
    } else {
        Dialogues_().reponsesMsg = {ReponseMsg::Oui};
        Quitter();
        ASSERT_TRUE(QuitterDemande);
    }
    // Either branch only asks for the end; this tick carries it out.
    TimerMain_Timer();
    QApplication::processEvents();
    ASSERT_EQ(fins, 1) << "the run ended";
}

bool ChargementStationTest::EnregistreurSurCarte() const {
    return EcritureIni(NomFichierSettings(), QStringLiteral("In"), QStringLiteral("Nature"),
                       QStringLiteral("2"));
}

bool ChargementStationTest::Charge(const QString& ligne) {
    // Works on a copy, so the test's own options stay as set; the clock and the single decoder
    // thread override whatever they held.
    audioengine::EngineOptions moteur = optionsMoteur;
    moteur.clock = &horloge;
    moteur.decoderThreads = 1;
    fenetre = std::make_unique<Frm_Main>();
    return fenetre->Form_Load(ligne, services, moteur);
}

void VideLiensEcritsParLeProgramme() {
    FrmSetup& s = ::Setup();
    const bool modifie = s.SetupModifie;
    for (const size_t lien : {2, 3, 4})
        s.TexteUDPSend[lien].DefinitTexte(QString());
    s.SetupModifie = modifie;
}
