#pragma once
// The pop-up menus of the main window: the top bar's four labels ("Menu", "Dossiers", "Outils", "?"),
// the search list's menu and the cart menu, with their entries prepared before each showing. The
// entries' commands go to their procedures; those of the windows the menu window owns go to it
// (CommandeMenuAccessoires, accessories/commandes_menu.h). Every pop-up is shown at the mouse pointer.

#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace FrmMain {

// The pop-ups, created on first use. Each entry is a QAction named "<menu>_<entry>" ("Mnu01_Quitter",
// "Mnu04_ImportFTP_2" ...); a triggered entry runs CommandeMenu with that name.
struct MenusFenetrePrincipale {
    QMenu* Mnu01 = nullptr; // "Menu"
    QMenu* Mnu02 = nullptr; // "Dossiers"
    QMenu* MnU09 = nullptr; // "Outils"
    QMenu* Mnu05 = nullptr; // "?"
    QMenu* Mnu03 = nullptr; // a search list of the source list
    QMenu* Mnu04 = nullptr; // a cart
    QMenu* Mnu04ImportFTP = nullptr;
    QMenu* MnU07 = nullptr; // the incident list
    // The entry of that name, nullptr when none.
    QAction* Entree(const QString& nom) const;
};
MenusFenetrePrincipale& Menus();
// The pop-ups destroyed (program end, tests).
void DetruitMenus();

// How a prepared pop-up is shown: at the mouse pointer (tests put a recorder in its place).
inline std::function<void(QMenu& menu)> MontreMenu;

void AfficherMenu01();
void AfficherMenu02();
void AfficherMenu09();
void AfficherMenu05();
void AfficherMenu03();
// Prepares the cart menu for the cart (index 0 to 31) and shows it.
void AfficherMenu04(int16_t NoCartouche);
// Prepares the cart menu's entries for the cart and puts them into a menu the wall is about to show
// (the wall's right-click builds its own pop-up); the cart menu's commands then act on that cart.
void PrepareMenuCartouche(QMenu& menu, int16_t NoCartouche);
// The incident list's menu.
void AfficherMenu07();
// "Dossiers": the import folder of the entry (0 to 9) opened in the file manager.
void MnuDossier_Click(int16_t Index);
// "?": 0 the revisions file of this version, 1 the page of the latest version's revisions (a setting,
// "PageRevisions" of "General_Out", opened only when it is an http or https address).
void Mnu05WhatNews_Click(int16_t Index);

// The top bar's labels: 0 "Menu", 1 "Dossiers", 2 "Outils", 3 "?"; any other index does nothing.
void LabelMenu01_Click(int16_t Index);

// The preparations of the four top-bar pop-ups.
void AfficherMenuMenu();
void AfficherMenuDossiers();
void AfficherMenuOutils();
void AfficherMenuInterrogation();

// Ticks or clears the entry of that name.
void Coche(const QString& nom, bool coche);

// "Niveau des cartouches": the level faders shown or hidden, the choice kept in the settings file.
void Mnulevel_Click();
// "Envoyer les informations On Air au Pulsaire": the on-air information switched over and saved
// ("SendInfoONAIR" of "General_Out", "True" or "False").
void Mnu01EnvoiPulsaires_Click();

// A menu entry's command, by the entry's name.
void CommandeMenu(const QString& entree);

} // namespace FrmMain
