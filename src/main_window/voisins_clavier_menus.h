#pragma once
// What the keyboard, the top-bar menus and the data tabs call of the windows and subsystems that are
// not built on the main window yet: the shutdown, the settings window's toggle, the start box, the
// running order, the song lists and searches, the editors, the keyboard link and the menu window's
// commands. Each owner installs its procedure here; until then the call does nothing (a key still
// counts as used and is traced, as it would after a failing call), and tests put recording doubles in.

#include <QString>
#include <cstdint>
#include <functional>

struct VoisinsClavierMenus {
    // ---- Main window (shutdown, window utilities) ------------------------------------------------
    // The quit command: asks for confirmation and sets the quit flag.
    std::function<void()> Quitter;
    // Shows the settings window when hidden, hides it when shown.
    std::function<void()> SwapAffichageFrmSetup;
    // The start box: its open flag, and Enter in it (starts the selected cart).
    std::function<bool()> FrmStartBoxOuvert;
    std::function<void()> StartBox;
    // The program put in stand-by by the operator.
    std::function<void()> MiseEnVeilleForcee;

    // ---- Wall (banks and all-carts commands) -----------------------------------------------------
    // Empties the current bank after its own question; ToutArmer and ToutDesarmer. Each defaults to
    // the wall's own (ViderBanque, the mouse's ToutArmer and ToutDesarmer) when nothing else is installed.
    std::function<void()> ViderBanque;
    std::function<void()> ToutArmer;
    std::function<void()> ToutDesarmer;

    // ---- Running order, song lists and searches -------------------------------------------------
    // With -1: closes the running-order window when open, else loads the running order and opens it.
    std::function<void(int16_t)> ConducteurAfficher;
    // Reloads the lookup lists.
    std::function<void()> RefreshDonnees;
    // Fills the song list with the titles matching the search box: mode -1 the beginning of the
    // title, 0 any part of it; at most `limite` rows.
    std::function<void(int32_t limite, int16_t mode)> RechercheTitreDansBase;
    // The search-list window: shown, shown or hidden (non-modal, owned by the main window), and its
    // mailbox emptied (a blank new list).
    std::function<bool()> FrmListeRechercheVisible;
    std::function<void(bool visible)> AfficheFrmListeRecherche;
    std::function<void()> ViderLabelCodeListe;
    // The duration-search window shown (then set up with its InitGeneral) or hidden.
    std::function<void(bool visible)> AfficheFrmRechercheDuree;

    // ---- Editors ---------------------------------------------------------------------------------
    // The song editor opened in create mode.
    std::function<void()> CreationMorceau;
    // The cue editor's pre-listen: its first stop image is visible (it plays), play from the start,
    // stop.
    std::function<bool()> PreEcouteEditeurEnCours;
    std::function<void(int16_t index, int32_t debut)> PlaySong;
    std::function<void()> StopSong;

    // ---- Network ---------------------------------------------------------------------------------
    // "<Info:Keyboard><Keys:" + the six characters + ">" on the keyboard link, when it has a target.
    std::function<void(const QString& chaine)> SendUDPInfoClavier;

    // ---- Menu window -----------------------------------------------------------------------------
    // A menu entry chosen whose command the menu window owns: the entry's name ("Mnu01_Pitch" ...).
    std::function<void(const QString& entree)> CommandeMenu;
    // Check marks of the "Menu" pop-up that other windows own, by entry name (false when not known).
    std::function<bool(const QString& entree)> EntreeMenuCochee;
};

VoisinsClavierMenus& VoisinsClavier();
