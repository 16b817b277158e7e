#pragma once
// What the station network asks of the main window above it: the keys another station relayed,
// replayed through the program's one key map. Reached through Voisin<FenetreReseau>()
// (foundation/voisins.h); the default logs once that nothing answers it and refuses the keys; the main
// window installs its answer with its own (InstalleEntretienFenetre).

#include "foundation/voisins.h"

#include <QString>
#include <QStringList>

class FenetreReseau {
public:
    virtual ~FenetreReseau() = default;
    // Replays the six characters of a received "<Info:Keyboard><Keys:...>" message, only when the link
    // that received it accepted its sender: `expediteur` is "address:port", each peer "address" (any
    // port) or "address:port". False when refused or garbled.
    virtual bool RejoueClavierReseau(const QString& touches, const QString& expediteur,
                                     const QStringList& pairs);
};
