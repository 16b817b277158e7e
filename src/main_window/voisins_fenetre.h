#pragma once
// The main window's own seams: what its start-up, timers, keyboard, menus and shutdown reach through a
// class rather than a direct call, so that its tests put doubles over them (SurchargeVoisin). The main
// window calls the features above the wall directly; these four are its services, its commands and two
// floors below it. Each method is named as the procedure it stands for; the answering object is
// installed once with InstalleVoisin (foundation/voisins.h), and until then each method logs one line
// the first time it is called and does what its comment says.
//
//   CommandesFenetre    the main window's own commands (InstalleEntretienFenetre)
//   AccessoiresFenetre  the pitch window, the start box and the menu window's windows
//                       (InstalleAccessoiresFenetre)

#include "foundation/voisins.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// The main window's own commands, which its keyboard, menus, timer and load reach through this seam.
class CommandesFenetre {
public:
    virtual ~CommandesFenetre() = default;
    // One tick of the 100 ms main timer.
    virtual void TimerMain_Timer();
    // The program put in stand-by by the operator; the stand-by itself: the tray icon with the tip,
    // every visible window hidden when asked.
    virtual void MiseEnVeilleForcee();
    virtual void MiseEnVeille(bool toutMasquer, const QString& infobulle);
    // A data tab (0 web stream, 1 recorder, 2 incidents, 3 history) opened or closed.
    virtual void GestionOngletData(int16_t onglet);
    // The quit command: asks for confirmation and sets the quit flag.
    virtual void Quitter();
    // Shows the settings window when hidden, hides it when shown.
    virtual void SwapAffichageFrmSetup();
    // Enter in the start box: starts its selected cart.
    virtual void StartBox();
};

// The accessory windows: the pitch window, the start box and the menu window.
class AccessoiresFenetre {
public:
    virtual ~AccessoiresFenetre() = default;
    virtual void ChargeFrmPitch();
    virtual void DechargeFrmPitch();
    // The start box: loaded, the cart of its selected entry (-1 none), its selected entry (-1 none), its
    // number of entries, its selection set.
    virtual bool FrmStartBoxOuvert();
    virtual int16_t IndexStartBox();
    virtual int16_t EntreeStartBox();
    virtual int16_t NbEntreesStartBox();
    virtual void DefinitIndexStartBox(int16_t index);
    // A menu entry chosen whose command the menu window owns: the entry's name ("Mnu01_Pitch" ...), the
    // cart the cart menu was opened on, the entry's data (a note's code and caption, the bank selected).
    virtual void CommandeMenu(const QString& entree, int16_t cartouche, const QVariant& donnee);
    // Check marks of the "Menu" pop-up that other windows own, by entry name (false when not known).
    virtual bool EntreeMenuCochee(const QString& entree);
};
