#pragma once
// A test of the main window's load on the demo station, laid out by the demo tool in its own process
// under the test's site root; the audio on the null device paced by a manual clock.

#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "main_window/services_demarrage.h"
#include "platform/audioengine/clock.h"
#include "support/racine_temporaire.h"

#include <memory>

class ChargementStationTest : public TestAvecRacine {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the window and runs its load with the command line.
    bool Charge(const QString& ligne = {});
    // The log and the components' check, as each start needs them.
    void PrepareDemarrage();
    // The program started again on the same site: fresh state, same files, every subsystem installed
    // again when the test had them installed.
    void Relance();
    // The station's recorder records from the card's input ("[In] Nature=2"): its panel is in use from
    // the start; false when the setting could not be written.
    bool EnregistreurSurCarte() const;
    // Every subsystem's answers installed as the program's start installs them, for the test's run
    // (given back after the window).
    void InstalleLeProgramme() { sousSystemes = InstalleSousSystemes(); }

    // The demo tool's options: a small station without sound files or banks unless a test asks for them.
    QStringList optionsDemo{QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--sans-sons"),
                            QStringLiteral("--sans-banque")};
    // The audio engine's options beyond the fake clock (a test may add the offline device).
    audioengine::EngineOptions optionsMoteur;
    audioengine::ManualClock horloge;
    // The program's services, made by the load on the test's clock.
    std::unique_ptr<ServicesDemarrage> services;
    std::unique_ptr<SousSystemes> sousSystemes;
    std::unique_ptr<Frm_Main> fenetre;
    QString execution;
};

// The demo station with its sounds and its bank, pipe 0 on the player control, started as the program
// starts (every subsystem's answers installed); A1, on pipe 0, then plays until the test ends the run.
class StationA1EnJeuTest : public ChargementStationTest {
protected:
    StationA1EnJeuTest();
    // The start, and A1 started on pipe 0; a failure ends the test.
    void DemarreAvecA1EnJeu();
    // The operator's "Quitter" answered Yes, or a stop signal; then the main timer's tick that ends the
    // run (counted in fins).
    void Termine(bool signal);
    int fins = 0;
};

// The data boxes of the links whose senders write their messages there (the cart statuses, from the
// start on; the keys; the on-air information) emptied, the settings left as changed or not as they
// were: those texts are longer than a box of the network page shows, and the box scrolls them. A check
// of the page's texts then looks at the link texts the engineer types.
void VideLiensEcritsParLeProgramme();
