#pragma once
// The lookup lists loaded from the station's database: at start-up, when the last complete load is more
// than an hour old (the list timer), on the operator's "Refresh des données" (Ctrl+F5), and the search
// lists alone after a search list is saved or deleted. Each load clears its lists and fills them again
// from one bounded key scan of its file.

#include <QString>

namespace Listes {

// The saved search lists; the source list follows them when it shows them.
void InitGeneralListes();
// The artists, with their name and code pair; a load read to its end dates the reload
// (DateRechargementListes), so that a load a failure cut short is tried again by the list timer.
void InitGeneralArtistes();
// The active and the inactive categories, less those the station does not use. Yields after every
// record read.
void InitGeneralCategories();

// The three loads, logged, for the start-up ("FrmMain:InitGeneral") and the list timer
// ("FrmMain:TimerReinitListe_Timer"); nothing but a log line while the database is not open. A reload
// asked for while one runs (from a handler run during its yields) is left to the running one.
void ReInitData(const QString& SubAppelant);
// The operator's reload: the three loads when the database is open, then the song list cleared and the
// selector run twice so that it ends where it was with a rebuilt source list.
void RefreshDonnees();

} // namespace Listes
