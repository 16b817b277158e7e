#pragma once
// The program's top-level windows as the foundation sees them: the main window (whose caption titles
// many messages), the window that has or last had the focus, and the windows kept on top of all others.
//
// A window kept on top carries a mark: "1" on top, "0" not on top, "-1" on top but stepped back while
// a dialog is open. Every message box and modal dialog is opened between FeuillesPremierPlan(-1) and
// FeuillesPremierPlan(0), so that no window kept on top hides it.

#include <QList>
#include <QString>
#include <cstdint>

class QWidget;

// The main window registers itself when it loads; nullptr forgets it.
void DefinitFenetrePrincipale(QWidget* fenetre);
QWidget* FenetrePrincipale();
// The main window's caption, read when needed; empty while there is no main window.
QString TitreFenetrePrincipale();

// The program's window that has, or last had, the focus; nullptr when none.
QWidget* FenetreCourante();

// Adds a loaded window to the list walked by FeuillesPremierPlan (in the order of loading); a window
// is dropped from it when it is destroyed. FeuillePremierPlan registers the window it is given.
void EnregistreFenetre(QWidget* fenetre);

// The registered windows still loaded, in the order of loading.
QList<QWidget*> FenetresChargees();

// The window's mark: "1", "0", "-1", or empty when it was never put on top or taken off.
QString MarquePremierPlan(const QWidget* fenetre);

// -1 puts the window on top of all windows (mark "1"), 0 takes it off (mark "0"), without moving or
// resizing it; any other flag does nothing.
void FeuillePremierPlan(QWidget* fenetre, int16_t drapeau);

// Shows a window owned by another above its owner: at once when the owner is on the screen (or it has
// none), otherwise once the owner is shown, its map then asked for after the owner's. A window mapped
// before its owner is covered by it when the owner maps, and the window manager keeps it below.
void AfficheAuDessusDuProprietaire(QWidget* fenetre);

// -1 steps back every visible window marked "1" (mark "-1"); any other flag puts every window marked
// "-1" back on top.
void FeuillesPremierPlan(int16_t drapeau);
