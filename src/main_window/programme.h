#pragma once
// The program's run around its main window: the subsystems' installers, the component check, the
// services and the main window's load, then what the caller does with the open window; everything
// given back in order afterwards.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Frm_Main;

// What the subsystems installed for the run keep (the GPIO links and their simulated cards, the song
// lists, the running order, the network's sockets); its end gives every neighbour they installed back
// to its defaults.
class SousSystemes {
public:
    SousSystemes();
    ~SousSystemes();
    SousSystemes(const SousSystemes&) = delete;
    SousSystemes& operator=(const SousSystemes&) = delete;

private:
    struct Installations;
    std::unique_ptr<Installations> installations_;
};

// The program's one list of installers: every subsystem installs what it answers of the others (its
// windows and neighbours), once, before the main window loads; the main window's own load installs
// the audio, the state machine, the wall and its own. The executable, the capture tool and the census
// call it and keep what it returns for the run.
[[nodiscard]] std::unique_ptr<SousSystemes> InstalleSousSystemes();

// The caller's part once the window has loaded (the event loop, for the program): its result is the
// exit code. Nothing when the load ended early (missing components, another copy running, the base
// choice abandoned): everything of the running copy is then left as it is.
std::optional<int> ExecuteFenetrePrincipale(const QString& ligneCommande,
                                            const std::function<int(Frm_Main&)>& ouverte);
