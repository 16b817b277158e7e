#pragma once
// What the song lists ask of the subsystems above them: the main window, whose data-menu buttons
// follow the search windows and which shows the search lists' menu; and a song's broadcast history (the
// editors). Reached
// through Voisin<...>() (foundation/voisins.h); each default logs once that nothing answers it and
// does nothing; the answering subsystem installs its object at start-up.

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

class FenetreListes {
public:
    virtual ~FenetreListes() = default;
    // Data-menu button i (0 the search list, 1 the search by duration) toggled and its window shown or
    // hidden: the search windows' close gives it back so (the caller's name for the log).
    virtual void GestionMenuData(int16_t Index, const QString& SubAppelant);
    // The search lists' pop-up menu, on the search list CodeListeMenu names.
    virtual void AfficherMenu03();
};

class HistoriqueMorceaux {
public:
    virtual ~HistoriqueMorceaux() = default;
    // The song's broadcasts of the week shown in the history tab (HistoV33 is not read; the lists pass 0).
    virtual void AfficheHistorique(int16_t HistoV33, const QString& SongId, const QString& Titre,
                                   const QString& Artiste);
};
