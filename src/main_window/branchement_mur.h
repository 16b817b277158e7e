#pragma once
// The cart wall put into the main window: its view hosted in the wall's place, the window's size and
// left column handed to the wall's layout at every layout, and the wall's calls to the main window,
// the cart state machine and the audio back-ends bound to their procedures.

class Frm_Main;

// Called once by the load, after the wall and the state machine have installed their own hooks and
// before the saved bank is selected.
void BrancheMur(Frm_Main& fenetre);

// The wall's view of the window (FenetreMur) filled from the window as it is now.
void RemplitFenetreMur(const Frm_Main& fenetre);
