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

class QTableWidget;

namespace FrmMain {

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

// Builds the grid of the main window (when it exists) empty for the current clock.
void InitGeneralTableurHisto();
// The same at a change of day.
void InitNouveauJour();
// Builds one grid (8 × 25 with its fixed row and column) for a given now.
void ConstruitGrilleHisto(QTableWidget& grille, const QDateTime& maintenant);

} // namespace FrmMain
