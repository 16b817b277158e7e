#pragma once
// How the program ends. The quit command asks for confirmation (a stop signal does not) and raises
// QuitterDemande; the main timer's next tick closes the main window, whose close query and unload
// release everything in a fixed order: console lamps, the closing flag, the saved folders and
// geometry, the editors, the web stream, the players and card pipes, the card tools, "Empty" for every
// cart, the other windows, and last the family's tools-kill program or the program's end.

#include <QString>
#include <cstdint>
#include <functional>

// The family's tools-kill program, looked for in the program's folder under its native name.
inline const QString NomOutilsKill = QStringLiteral("ZQ3_Tools_Kill");

// Asks "Voulez-vous quitter le rotalier ?"; Yes raises QuitterDemande, any other answer lowers it.
void Quitter();

// The same end as Quitter answered Yes, for a stop signal (arret_signaux.h): no question, and the log
// line names the signal. A box that waits meanwhile is closed with its cancelling answer (a question
// about quitting answered so does not keep the run going); one of the start's early ends then ends it.
void QuitterSurSignal(int numero);

// The close query. UnloadMode: 0 the close box, 1 closed by the program, 2 the session ends, 3 the task
// manager, 4 a parent window closed, 5 the owner closed. Cancel set to 1 keeps the window open.
void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);

// The ordered release; a non-zero Cancel at entry makes it do nothing. An unload that comes before the
// end of the load leaves the settings files and the status peers alone.
void Form_Unload(int16_t& Cancel);

// The main window closed by the program (the close query's mode 1), and the main timer stopped.
void DechargeFrmMain();
void ArreteTimerMain();

// The program's end once the unload is over (by default the event loop is left); tests record it.
inline std::function<void(int32_t code)> FinProgramme;

// The tools-kill program as a native path when it may be started: a regular executable file of this
// user or of root that no one else can change, in a folder no one else can change; else empty.
QString OutilsKillUtilisable();
