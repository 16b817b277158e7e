#pragma once
// The menu window "Menu Rotalier": a small fixed tool window without a close box whose menu bar holds
// "Menu", "Dossiers", "Outils" and "?". While the behaviour option "Afficher le menu sous forme de
// menu flottant" is selected it floats beside the main window, owned by it, in place of the left
// column's top bar; otherwise it is unloaded.
//
// Its menus show the entries of the main window's pop-ups (the same actions, so a command, a check mark
// or a caption is the one the pop-up has), each prepared as its pop-up is, just before it opens.

#include "foundation/habitude_fenetre.h"

#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QMenuBar;

// One menu of the bar: the pop-up whose entries it shows and what prepares them before it opens.
struct MenuFlottant {
    QMenu* entrees = nullptr;
    std::function<void()> preparation;
};

class FrmMenu : public QWidget {
public:
    explicit FrmMenu(const std::vector<MenuFlottant>& menus, QWidget* proprietaire = nullptr);
    ~FrmMenu() override;

    QMenuBar* BarreMenus() const { return barre_; }

    // The window of the run while it is loaded, nullptr otherwise.
    static FrmMenu* Chargee();
    // Loads the window with the bar's menus when it is not loaded, owned by the main window, and shows
    // it without blocking the others; a loaded window keeps its menus and its place.
    static void Affiche(const std::vector<MenuFlottant>& menus);
    // Unloads the window when it is loaded.
    static void Decharge();

protected:
    // Only the option takes the menu away: the window manager's close is refused while the program runs.
    void closeEvent(QCloseEvent* evenement) override;

private:
    QMenuBar* barre_ = nullptr;
    HabitudeFenetre* habitude_;
};
