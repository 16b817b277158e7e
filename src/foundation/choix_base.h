#pragma once
// What the site loading needs of two windows that the accessories library provides: the base choice
// window and the please-wait box. The foundation knows them only through this small interface; the
// accessories library installs them at start-up.

#include <QString>
#include <functional>
#include <memory>

class ControleCombo;
class QWidget;

// The base choice window, as the site loading drives it. Its list holds one line per base, each line
// carrying the base's position (0 for base 1) as its item data, so that a line always names its base
// even when a base without a folder is left out of the list.
class FenetreChoixBase {
public:
    virtual ~FenetreChoixBase() = default;
    // The list the site loading empties, fills and preselects (selecting runs the window's click).
    virtual ControleCombo& ComboBase() = 0;
    // Shows the window modally, owned by the main window; leaves the answer in ChoixBase: the position
    // of the chosen line's base, or -1 when the operator abandons.
    virtual void AfficheModal() = 0;
};

// Makes a new base choice window; none installed: the site keeps the preselected base.
void InstalleFenetreChoixBase(std::function<std::unique_ptr<FenetreChoixBase>()> fabrique);
std::unique_ptr<FenetreChoixBase> CreeFenetreChoixBase();
// Whether a maker is installed (the start-up census reads it).
bool FenetreChoixBaseInstallee();

// The please-wait box while one is loaded (it registers itself); nullptr when none.
void DefinitBoiteAttente(QWidget* boite);
QWidget* BoiteAttente();
