#pragma once
// What the main window's song lists ask of windows built on them later: a song's broadcast history
// (the song records' views) and a saved search list's evaluation into the song list (the search-list
// window). Each default logs once that nothing answers it; the owner installs its own at start-up.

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

HistoriqueMorceaux& Historique();
EvaluationListes& Evaluation();
// Installs an answer; nullptr puts the default back. The caller keeps ownership.
void InstalleHistoriqueMorceaux(HistoriqueMorceaux* historique);
void InstalleEvaluationListes(EvaluationListes* evaluation);
