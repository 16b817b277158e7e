/*
 * Builds the week-by-hour history grid and keeps its widgets in step with the left column's
 * layout. One static panel holds the widgets of the current column; creation fills it, and the
 * sizing, placing and rebuilding functions go through it and do nothing to the widgets when there
 * are none. A rebuild first sets DateReferenceHisto, then ConstruitGrilleHisto counts the day rows
 * down from it, so that order must be kept. Cell colours come from the hour's 4-hour block and
 * from whether the cell lies on today's row or the current hour's column.
 */
#include "running_order/grille_historique.h"

#include "foundation/aides_fenetres.h"
#include "foundation/erreurs.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/widgets_colonne.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QTableWidget>

namespace Conducteur {

namespace {

Colonne::Panneau<WidgetsHistorique>& LePanneau() {
    static Colonne::Panneau<WidgetsHistorique> panneau;
    return panneau;
}

constexpr int Lignes = 8, Colonnes = 25;

// Hours 0-3, 8-11 and 16-19 take the first shade, the other blocks the second.
bool PremierBloc(int heure) {
    return (heure / 4) % 2 == 0;
}

// Makes the item on first use and reuses it at later builds; the table owns it. Being only
// enabled, a cell can be neither selected nor edited.
QTableWidgetItem* Cellule(QTableWidget& g, int ligne, int colonne) {
    QTableWidgetItem* item = g.item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        g.setItem(ligne, colonne, item);
    }
    return item;
}

void StyleFixe(QTableWidgetItem* item) {
    item->setBackground(QApplication::palette().color(QPalette::Shadow));
    item->setForeground(QColor(Qt::white));
    item->setTextAlignment(Qt::AlignCenter);
}

// The application's style, with the grid lines in the designed light grey.
class StyleGrilleHisto : public QProxyStyle {
public:
    // Given a style name, QProxyStyle makes a base style of its own; given the application's style
    // object, it would take ownership of it. The parent frees this style, since setStyle does not
    // take ownership.
    explicit StyleGrilleHisto(QObject* parent) : QProxyStyle(QApplication::style()->name()) {
        setParent(parent);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retour) const override {
        // The table view reads this hint as an ARGB colour packed in an int.
        if (hint == SH_Table_GridLineColor) return static_cast<int>(CouleurQt(0xC0C0C0).rgba());
        return QProxyStyle::styleHint(hint, option, widget, retour);
    }
};

// The integer division drops to the block's first hour: 13 gives 12 and "12-15", 2 gives 0 and
// "00-03".
QString LibelleBloc(int heure) {
    const int debut = heure / 4 * 4;
    return QStringLiteral("%1-%2")
        .arg(debut, 2, 10, QLatin1Char('0'))
        .arg(debut + 3, 2, 10, QLatin1Char('0'));
}

} // namespace

// Hour 5 is in block 1, an odd one, and takes the second shade. The values are BGR: 0x5C5CCD is
// red 0xCD, green 0x5C, blue 0x5C.
uint32_t CouleurHistoDiffusion(int heure) {
    return PremierBloc(heure) ? 0x5C5CCD : 0x8D8DDC;
}
uint32_t CouleurHistoJour(int heure) {
    return PremierBloc(heure) ? 0xB48246 : 0xC7A071;
}
uint32_t CouleurHistoAutre(int heure) {
    return PremierBloc(heure) ? 0x404040 : 0x808080;
}

QString LibelleJourHisto(const QDate& jour, const QLocale& locale, const QString& formatLong) {
    const QString texte =
        formatLong.isEmpty() ? locale.toString(jour, QLocale::LongFormat) : locale.toString(jour, formatLong);
    // An invalid date gives an empty text, so its label is a lone full stop.
    if (texte.isEmpty()) return QStringLiteral(".");
    return texte.left(1).toUpper() + texte.mid(1, 1) + QLatin1Char('.');
}

// Needs DateReferenceHisto set beforehand for the same now. With now on the 12th at 14:20 the
// reference is the 14th: row 1 is the 14th, row 3 the 12th, row 7 the 8th, and column 15 is the
// current hour's. Each data cell is repainted and emptied, so broadcasts coloured earlier are
// wiped.
void ConstruitGrilleHisto(QTableWidget& g, const QDateTime& maintenant) {
    g.setUpdatesEnabled(false);
    g.clearSpans();
    if (g.rowCount() != Lignes) g.setRowCount(Lignes);
    if (g.columnCount() != Colonnes) g.setColumnCount(Colonnes);
    QDate jour = DateReferenceHisto.date();
    const int heureCourante = maintenant.time().hour();
    for (int r = 1; r < Lignes; ++r) {
        // Today is found by its date, not by a fixed row, so a reference other than now plus two
        // days still highlights the right row.
        const bool aujourdhui = jour == maintenant.date();
        for (int c = 1; c < Colonnes; ++c) {
            const int heure = c - 1;
            QTableWidgetItem* item = Cellule(g, r, c);
            const uint32_t couleur =
                aujourdhui || c == heureCourante + 1 ? CouleurHistoJour(heure) : CouleurHistoAutre(heure);
            item->setBackground(CouleurQt(couleur));
            item->setForeground(QColor(Qt::black));
            item->setText(QString());
        }
        QTableWidgetItem* libelle = Cellule(g, r, 0);
        StyleFixe(libelle);
        libelle->setText(LibelleJourHisto(jour));
        jour = jour.addDays(-1);
    }
    StyleFixe(Cellule(g, 0, 0));
    Cellule(g, 0, 0)->setText(QString());
    // Each hour gets its block's label, but once the four columns are joined only the first cell
    // of a block shows: columns 1, 5, 9, 13, 17 and 21.
    for (int c = 1; c < Colonnes; ++c) {
        QTableWidgetItem* item = Cellule(g, 0, c);
        StyleFixe(item);
        item->setText(LibelleBloc(c - 1));
    }
    // Equal neighbouring labels of the header row show once across their block.
    for (int c = 1; c < Colonnes; c += 4)
        g.setSpan(0, c, 1, 4);
    g.setToolTip(QString());
    g.setUpdatesEnabled(true);
}

WidgetsHistorique& CreeWidgetsHistorique(QWidget* colonne) {
    // A second call for the same column returns the existing widgets and makes nothing.
    if (LePanneau().De(colonne)) return *LePanneau().Courants();
    WidgetsHistorique& w = LePanneau().Nouveaux(colonne);
    w.FrameHistorique = new QWidget(colonne);
    w.FrameHistorique->setObjectName(QStringLiteral("FrameHistorique"));
    w.MSFlexGridHisto = new QTableWidget(w.FrameHistorique);
    w.MSFlexGridHisto->setObjectName(QStringLiteral("MSFlexGridHisto"));
    // Row 0 and column 0 are the grid's own fixed cells.
    w.MSFlexGridHisto->horizontalHeader()->hide();
    w.MSFlexGridHisto->verticalHeader()->hide();
    // The layout's hour columns and day rows are narrower than a header's least section by default
    // (a text's height): kept at that least, the seven days would not fit the frame.
    w.MSFlexGridHisto->horizontalHeader()->setMinimumSectionSize(1);
    w.MSFlexGridHisto->verticalHeader()->setMinimumSectionSize(1);
    // The day labels and hour blocks in the design's face: in the desktop's wider one they were cut.
    PoliceDeDessin(w.MSFlexGridHisto);
    // A label wider than its cell is clipped at the cell's edge, as the grid draws it, never shortened
    // to "…": the narrow day column still reads "Lu.".
    w.MSFlexGridHisto->setTextElideMode(Qt::ElideNone);
    // The designed colours of the area beyond the cells and of the grid lines.
    QPalette palette = w.MSFlexGridHisto->palette();
    palette.setColor(QPalette::Base, CouleurQt(0xE7AE8C));
    w.MSFlexGridHisto->setPalette(palette);
    w.MSFlexGridHisto->setStyle(new StyleGrilleHisto(w.MSFlexGridHisto));
    w.LabelTitreHistoriquePassage = Colonne::Libelle(QStringLiteral("LabelTitreHistoriquePassage"),
                                                     w.FrameHistorique, QStringLiteral("-"));
    return w;
}

WidgetsHistorique* WidgetsHisto() {
    return LePanneau().Courants();
}

void DimensionneWidgetsHistorique(const ColonneGaucheMur& g) {
    WidgetsHistorique* w = WidgetsHisto();
    if (!w || !Colonne::Place(g.FrameHistorique)) return;
    QTableWidget* grille = w->MSFlexGridHisto;
    const GrilleHistorique& h = g.Grille;
    if (grille->rowCount() != h.Rows) grille->setRowCount(h.Rows);
    if (grille->columnCount() != h.Cols) grille->setColumnCount(h.Cols);
    // Bounded by both the column count and the list of widths, as the layout may give fewer widths
    // than columns; the rest keep theirs. Rows work the same way.
    for (int k = 0; k < h.Cols && k < int(h.ColWidth.size()); ++k)
        grille->setColumnWidth(k, TwipsVersPixels(h.ColWidth[size_t(k)]));
    for (int k = 0; k < h.Rows && k < int(h.RowHeight.size()); ++k)
        grille->setRowHeight(k, TwipsVersPixels(h.RowHeight[size_t(k)]));
}

void MontreWidgetsHistorique(const ColonneGaucheMur& g) {
    WidgetsHistorique* w = WidgetsHisto();
    if (!w) return;
    const bool affiche = Colonne::Place(g.FrameHistorique);
    Colonne::Montre(w->FrameHistorique, g.FrameHistorique, affiche);
    // With the tab out of sight, the grid and title keep their last places inside the frame.
    if (!affiche) return;
    Colonne::Geometrie(w->MSFlexGridHisto, g.MSFlexGridHisto);
    Colonne::Geometrie(w->LabelTitreHistoriquePassage, g.LabelTitreHistoriquePassage);
    Colonne::Texte(w->LabelTitreHistoriquePassage, g.LabelTitreHistoriquePassage);
}

void InitGeneralTableurHisto() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralTableurHisto"));
    // The clock is read once for both steps: with two readings across midnight, the reference and
    // today's date would disagree and today would slip from row 3 to row 4.
    const QDateTime maintenant = HorlogeCourante().Maintenant();
    p.Etape(10, [&] { DateReferenceHisto = maintenant.addDays(2); });
    p.Etape(30, [&] {
        WidgetsHistorique* w = WidgetsHisto();
        if (w && w->MSFlexGridHisto) ConstruitGrilleHisto(*w->MSFlexGridHisto, maintenant);
    });
}

// Without this rebuild the highlighted row would stay on the day before.
void InitNouveauJour() {
    Procedure p(QStringLiteral("FrmMain:InitNouveauJour"));
    p.Etape(10, [] { InitGeneralTableurHisto(); });
}

} // namespace Conducteur
