#pragma once
// Small services around the desktop's windows: the folder picker, the removal of a window's Close
// command, and the desktop's icons.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// Lets the operator choose a folder, starting on the folder part of the path (the program's folder
// when it has none); the title is the prompt, or "Sélectionnez un dossier: ". The folder chosen with
// its closing backslash, created when missing, or "*" when none was chosen.
QString FolderSelect(QWidget* proprietaire, const QString& chemin, const QString& invite = {});

// The window system's close requests (the title bar's button, its Close command and key) no longer
// close the window by themselves; the program's own close() still does. Without a quit of its own the
// window loses its close button and the requests are ignored; with one (quitter), a request runs it
// and the window closes only when it answers true, and the window system keeps the Close command that
// leads to it (its key too, which a window manager keeps for itself). A second call changes nothing.
void RemoveCloseMenuItem(QWidget* fenetre, std::function<bool()> quitter = {});

// Showing (-1) or hiding the desktop's icons: no desktop offers this to programs in one way, so the
// request is only logged and the desktop stays as it is.
void AfficherBureau(int16_t afficher);
