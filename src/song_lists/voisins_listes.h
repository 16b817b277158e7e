#pragma once
// What the main window's song lists ask of windows built on them later: a song's broadcast history
// (the song records' views) and a saved search list's evaluation into the song list (the search-list
// window). Reached through Voisin<...>() (foundation/voisins.h); each default logs once that nothing
// answers it and does nothing; the answering subsystem installs its object at start-up.

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

class HistoriqueMorceaux {
public:
    virtual ~HistoriqueMorceaux() = default;
    // The song's broadcasts of the week shown in the history tab (HistoV33 is not read; the lists pass 0).
    virtual void AfficheHistorique(int16_t HistoV33, const QString& SongId, const QString& Titre,
                                   const QString& Artiste);
};

class EvaluationListes {
public:
    virtual ~EvaluationListes() = default;
    // The search list of that code (5 characters) put in the search-list window's mailbox and
    // evaluated into the main window's song list (a fill: it keeps the one-fill rule).
    virtual void TransfereListeRecherche(const QString& codeListe);
};
