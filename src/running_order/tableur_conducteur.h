#pragma once
// The running-order table: at most 151 lines of the planning software's running order (file 35, read
// only) from a reference minute on, across hours and days, in the detail window's grid 2 (202 rows of
// 19 text columns, row n holding line n), and the marking of the lines whose time has come. The main
// timer wakes the marking at the time of the first line still to come (ConducteurProchaineLigne) rather
// than scanning the table on every tick.

#include <QDateTime>

class Grille;

// The running order has a line ahead: the main timer refreshes it when its time comes.
inline bool ConducteurRafraichir = false;
inline QDateTime ConducteurProchaineLigne;

namespace ColConducteur {
constexpr int No = 0, Cle = 1, Timing = 2, Passe = 3, Duree = 4, Type = 5, SousType = 6, Cle2 = 7, Cle3 = 8,
              Cle4 = 9, Nature = 10, Titre = 11, Morceau = 12, StartPos = 13, FadeIn = 14, Intro = 15,
              EndPos = 16, FadeOut = 17, StartNext = 18;
constexpr int NombreLignes = 202, NombreColonnes = 19;
constexpr int LignesMax = 151;
} // namespace ColConducteur

namespace Conducteur {

Grille& TableurConducteur();

// The empty table: its size, its numbers "0" to "200" in column 0, its headers and widths.
void InitGeneralTableurConducteur();

// The table cleared and filled with the "BL " lines from the reference's minute on, then the played
// lines marked. A load asked for while another yields replaces it: the earlier one stops at its next
// yield, so two loads never fill the table together. A failed read keeps the lines read so far.
void ConducteurCharger(const QDateTime& reference);

// "*" for every line whose time has come (equal counts); the first line to come is the next time the
// main timer watches. An empty timing ends the walk; a timing that is not a date is skipped.
void ConducteurDetermineLignesJouees();

// A table timing "dd/MM/yyyy hh:mm:ss"; invalid when it is not one.
QDateTime TimingConducteur(const QString& texte);

} // namespace Conducteur
