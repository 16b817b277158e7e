#pragma once
// What an X11 screen shows of the program's windows, asked of the X server itself. A window that Qt has
// hidden can stay on the screen for a while: a window manager takes its frame away only once it has
// seen the window go. Elsewhere than on X11 (offscreen, Wayland) nothing is asked and nothing waits.

class QWidget;

// True while the window's top-level window, or the window manager's frame around it, is mapped on the
// X11 screen; false once it is gone, and always false on any other platform.
bool FenetreSurEcranX11(const QWidget* fenetre);

// Returns once the X server has carried out every request the program sent it (a round trip); does
// nothing on any other platform.
void SynchroniseX11();
