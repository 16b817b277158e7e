#pragma once
// The cart wall put into the main window: its view hosted in the wall's place, the window's size and
// left column handed to the wall's layout at every layout, and the wall's calls to the main window,
// the cart state machine and the audio back-ends bound to their procedures.

class Frm_Main;

// Called once by the load, after the wall and the state machine have installed their own hooks and
// before the saved bank is selected.
void BrancheMur(Frm_Main& fenetre);

// The whole window laid out (wall and left column) at the current left-column width: the wall's values
// from the window's size, then the widgets follow them. Nothing while no main window exists.
void AfficheMurFenetre();

// The bank selector's change: the wall loads the chosen bank, unless the settings store is refilling
// the list (the Re-Init of an output pipe reloads the bank shown the same way).
void ChangementBanque();

// The wall's view of the window (FenetreMur) filled from the window as it is now.
void RemplitFenetreMur(const Frm_Main& fenetre);
