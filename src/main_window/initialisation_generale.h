#pragma once
// The general initialisation: the ordered body of the start-up, each step named on the please-wait
// box and traced with its time since the load's start tick.

#include <QDateTime>
#include <cstdint>

class Frm_Main;

// The please-wait box is shown (from the general initialisation until the end of the load).
inline bool FrmMsgAffichee = false;
// The station slot the main window works with (always 0).
inline int16_t NoStationCourante = 0;
// The day the program is in (the list timer detects the change of day against it).
inline QDateTime DateJourCourant;

void InitGeneral(Frm_Main& fenetre, int64_t tickDepart);

// Unloads the please-wait box when it is shown.
void DechargeFrmMsg(Frm_Main& fenetre);

// Back to the values of a program that has just started: used by tests.
void ReinitialiseInitialisationGenerale();
