#pragma once
// The broadcast-history grid of the left column's "Historique" tab: one header row with the six
// 4-hour blocks, seven day rows (the day after tomorrow at the top, today third), 24 hour columns;
// today's row and the current hour's column highlighted as a cross. A song's broadcasts are coloured
// on it afterwards (the song records' history display), from DateReferenceHisto.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>

class QLabel;
class QTableWidget;
class QWidget;
struct ColonneGaucheMur;

namespace Conducteur {

// The "Historique" tab's widgets in the main window's left column: its frame, the grid and the title
// line of the song whose broadcasts it shows. The running order owns them; the main window makes them
// in its column and moves them, at each layout and tick, where the column's layout put the tab.
struct WidgetsHistorique {
    QWidget* FrameHistorique = nullptr;
    QTableWidget* MSFlexGridHisto = nullptr;
    QLabel* LabelTitreHistoriquePassage = nullptr;
};
// Makes them in the column (once for a column, which owns them).
WidgetsHistorique& CreeWidgetsHistorique(QWidget* colonne);
// The widgets of the column that exists, nullptr before they are made or once the column went.
WidgetsHistorique* WidgetsHisto();
// The grid's rows and columns as the layout sized them (the operator may widen a column in between).
void DimensionneWidgetsHistorique(const ColonneGaucheMur& g);
// The frame, the grid and the title line at the layout's places, with the title line's model.
void MontreWidgetsHistorique(const ColonneGaucheMur& g);

// Row 0 holds the hour blocks and column 0 the day labels: the grid's fixed cells.
constexpr int LignesFixesHisto = 1;
constexpr int ColonnesFixesHisto = 1;

// Now plus two days at each build: row 1's day.
inline QDateTime DateReferenceHisto;

// Back colours (BGR) of a data cell: a broadcast's, today's row or the current hour's column, any other.
uint32_t CouleurHistoDiffusion(int heure);
uint32_t CouleurHistoJour(int heure);
uint32_t CouleurHistoAutre(int heure);

// "Lu." for a Monday under a French locale: the long date's first character in upper case, its second,
// and a full stop. The long form is the locale's unless one is given (a system set to begin it with the
// day number gives "15.").
QString LibelleJourHisto(const QDate& jour, const QLocale& locale = QLocale(),
                         const QString& formatLong = {});

// Builds the tab's grid (when it exists) empty for the current clock.
void InitGeneralTableurHisto();
// The same at a change of day.
void InitNouveauJour();
// Builds one grid (8 × 25 with its fixed row and column) for a given now.
void ConstruitGrilleHisto(QTableWidget& grille, const QDateTime& maintenant);

} // namespace Conducteur
