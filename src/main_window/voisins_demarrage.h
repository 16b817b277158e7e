#pragma once
// What the start-up calls of the subsystems that are built on the main window: their windows, tables
// and selectors. Each subsystem installs its procedure here when it is built; until then the step does
// nothing, and the start-up goes on as the error convention would after a failing step.

#include <QString>
#include <cstdint>
#include <functional>

struct VoisinsDemarrage {
    // The program's services (audio engine and back-ends) put in place after the previous-instance
    // test and before the general initialisation loads the settings.
    std::function<void()> InstalleServices;
    // Secondary windows loaded by the general initialisation.
    std::function<void()> ChargeFrmPitch;
    std::function<void()> ChargeFrmSetupModeFonctionnement;
    std::function<void()> ChargeFrmListeRecherche;
    // The recorder panel set up for its back-end.
    std::function<void()> InitGeneralRecorder;
    // The song list (index) sorted on a column.
    std::function<void(int16_t liste, int16_t colonne, bool inverse)> TriColonneListView;
    // The running-order table and the broadcast-history grid.
    std::function<void()> InitGeneralTableurConducteur;
    std::function<void()> InitGeneralTableurHisto;
    // Categories, artists and search lists reloaded from the database (the caller's name for the log).
    std::function<void(const QString& appelant)> ReInitData;
    // The hidden network window and its sockets.
    std::function<void()> ChargeFrmMainBis;
    // The colours of every cart's option labels.
    std::function<void()> InitCartouches;
    // The bank and song-source selectors' changes: load the bank's carts, fill the source list.
    std::function<void()> ComboBanque_Click;
    std::function<void()> ComboNature_Click;
    // The carts' level faders shown or hidden as NiveauxVisibles (etat_mur.h) says.
    std::function<void()> AfficherNiveaux;
    // The program put in stand-by.
    std::function<void()> MiseEnVeilleForcee;
    // A data tab (0 web stream, 1 recorder, 2 incidents, 3 history) opened or closed.
    std::function<void(int16_t onglet)> GestionOngletData;
    // The whole window laid out (wall and left column) at the current left-column width.
    std::function<void()> AfficherMur;
    // One tick of the 100 ms main timer.
    std::function<void()> TimerMain_Timer;
};

VoisinsDemarrage& VoisinsFenetrePrincipale();
