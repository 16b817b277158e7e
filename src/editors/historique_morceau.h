#pragma once
// One song's broadcasts of the last week, coloured on the history grid of the main window's
// "Historique" tab: the packed times of its broadcast-history record (file 47) and its broadcast events
// (file 28), one cell per day and hour, under a label naming the song. A song list's click and the
// cart menu's "Historique" show it.

#include <QString>
#include <cstdint>

namespace Editeurs {

// HistoV33 is not read. A blank code or the outside-sound code "xxxxxxxx" changes nothing. A call
// made while an earlier one yields takes the grid over: the earlier one stops marking.
void AfficheHistorique(int16_t HistoV33, const QString& SongId, const QString& Titre, const QString& Artiste);

} // namespace Editeurs
