#pragma once
// The song lists installed for the program's run, before the main window loads (src/app/main.cpp, the
// capture tool, the census): their answers to what the main window asks of them (ListesFenetre: the
// selector's change, the lists' reload and sort, the title search, the search-list window's life and
// its menu entry), to what the song lists ask of it (EvaluationListes) and to what the carts ask
// (ListesCartouches: a song list row's duration). The song lists stand on the main window, which cannot
// call this itself. Its end puts every neighbour it installed back to its defaults.

#include <memory>

class InstallationListes {
public:
    InstallationListes();
    ~InstallationListes();
    InstallationListes(const InstallationListes&) = delete;
    InstallationListes& operator=(const InstallationListes&) = delete;

private:
    struct Voisins;
    std::unique_ptr<Voisins> voisins_;
};

[[nodiscard]] std::unique_ptr<InstallationListes> InstalleListesMorceaux();
