#pragma once
// The song lists installed for the program's run, before the main window loads (InstalleSousSystemes):
// their answer to what the carts ask (ListesCartouches: a song list row's duration). The main window
// calls the song lists directly. Its end puts every neighbour it installed back to its defaults and
// unloads the search windows.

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
