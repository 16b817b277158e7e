#pragma once
// The program's run around its main window: the accessory windows, the component check, the services
// and the main window's load, then what the caller does with the open window; everything given back
// in order afterwards.

#include <QString>
#include <functional>
#include <optional>

class Frm_Main;

// Each subsystem built above the main window installs what it answers of the others (its windows and
// neighbours), once, before the main window loads. The main window's own load installs the rest.
void InstalleSousSystemes();

// The caller's part once the window has loaded (the event loop, for the program): its result is the
// exit code. Nothing when the load ended early (missing components, another copy running, the base
// choice abandoned): everything of the running copy is then left as it is.
std::optional<int> ExecuteFenetrePrincipale(const QString& ligneCommande,
                                            const std::function<int(Frm_Main&)>& ouverte);
