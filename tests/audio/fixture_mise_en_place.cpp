/*
 * Prepares a start from settings files, up to the point where a test writes its keys and calls the
 * load. The globals are reset first, then the site's configuration folder is declared, and then
 * the engine, the simulated card and the players are created and the audio installed. Nothing is
 * loaded in set-up, so keys written by the test are in place when the load reads them.
 */
#include "fixture_mise_en_place.h"

#include "audio/carte_etat.h"
#include "audio/choix_sorties.h"
#include "audio/crochets_audio.h"
#include "audio/init_carte.h"
#include "audio/init_lecteurs.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/peripheriques_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/card_file.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kDossierConfig = QStringLiteral("C:\\Config\\Base1\\");
const QString kFichierSite = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");
} // namespace

void MiseEnPlaceTest::SetUp() {
    TestAvecRacine::SetUp();
    LogActif = true;
    RemiseAZeroSetup();
    RAZEtatCarte();
    RAZTablesPlayers();
    Reglages = ReglagesCarte{};
    RemetCrochetsAudio();
    PeripheriqueIndisponible = {};
    PreEcouteDisponible = false;
    PeripheriquePCXOut = {};
    PCXRecorder = {};
    Amp3dj::SetReportedVersion(7.0f);
    DossiersConfigStation[0] = kDossierConfig;
    racine.CreeDossier(kDossierConfig);
    EcritureIni(kFichierSite, QStringLiteral("Site"), QStringLiteral("Dossier_Config_Global"),
                kDossierConfig);
    EcritureIni(kFichierSite, QStringLiteral("ThemeWindows"), QStringLiteral("Msg"), QStringLiteral("1"));

    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 1;
    o.clock = &horlogeMoteur;
    o.offlineChannels = 8;
    engine = std::make_unique<audioengine::Engine>(o);
    carte = std::make_unique<soundcard::SimCardTools>(*engine);
    carte->setJournalEnabled(true);
    // The global only borrows the card; the fixture owns it and clears this pointer before
    // destroying it.
    HandleZEDOvuda = carte.get();
    CreeLecteurs(*engine);
    for (int16_t i = 0; i < NbLecteurs; ++i)
        Amp3dj1(i)->SetJournalEnabled(true);
    InstalleAudio();
}

void MiseEnPlaceTest::TearDown() {
    // Undoes the set-up in reverse: the audio is removed while players and card still exist, and
    // the engine, which both were built on, goes last.
    RetireAudio();
    LibereLecteurs();
    HandleZEDOvuda = nullptr;
    carte.reset();
    engine.reset();
    RemiseAZeroSetup();
    TestAvecRacine::TearDown();
}

void MiseEnPlaceTest::Ecrit(const QString& section, const QString& cle, const QString& valeur) {
    EcritureIni(NomFichierSettings(), section, cle, valeur);
}

// The position in the list is the pipe number, so the third entry goes to Pipe_2_Nature. Only a
// null entry leaves its key out; an empty text that is not null is written as an empty value.
void MiseEnPlaceTest::Natures(const QStringList& natures) {
    for (int p = 0; p < natures.size(); ++p)
        if (!natures[p].isNull())
            Ecrit(QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_Nature").arg(p), natures[p]);
}

void MiseEnPlaceTest::SonInit() {
    const QString natif = racine.Natif(CheminSonInit());
    // The writer needs an existing folder, so the path is made first.
    QDir().mkpath(QFileInfo(natif).path());
    const sons_test::Signal s = sons_test::Sinus(440, 0.3);
    audioengine::CardFileWriter w;
    ASSERT_TRUE(w.open(natif, 48000, nullptr));
    ASSERT_TRUE(w.write(s.samples.data(), int(s.frames())));
    ASSERT_TRUE(w.close());
}

void MiseEnPlaceTest::Charge() {
    ::Setup().Form_Load();
}
