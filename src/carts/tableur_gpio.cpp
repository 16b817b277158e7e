/*
 * Lays out the three contact grids and copies the configured mode and pipe of their inputs into
 * them. InitGeneralTableurGPIO walks SourcesGPIO; for each source CreeGrilleGPIO sizes the grid,
 * writes headers and input numbers, then fills rows from the table that EntreesDeLaGrille picks.
 * The P:0 to P:3 cells are not filled here.
 */
#include "carts/tableur_gpio.h"

#include "carts/grilles_detail.h"
#include "foundation/erreurs.h"
#include "settings/tables_setup.h"

#include <span>

namespace {

constexpr int NombreColonnesGPIO = 7;
const char16_t* const EntetesGPIO[NombreColonnesGPIO] = {u"Id",  u"Nature", u"Pipe", u"P:0",
                                                         u"P:1", u"P:2",    u"P:3"};
constexpr int LargeursGPIO[NombreColonnesGPIO] = {250, 600, 450, 450, 450, 450, 450};

// The input table that the settings load fills for a grid's source.
std::span<const EntreeGPIO> EntreesDeLaGrille(int grille) {
    // Grid 4 is served by the default, as is any unlisted number, so a new source needs its own
    // case here besides its SourcesGPIO entry.
    switch (grille) {
    case 1:
        return EntreesGPIOP8R8;
    case 3:
        return EntreesGPIOAxia;
    default:
        return EntreesGPIOWheatstone;
    }
}

void CreeGrilleGPIO(Procedure& p, const SourceGPIO& source) {
    Grille& g = GrilleDetail(source.grille);
    p.Etape(10, [&] { g.DefinitRows(g.FixedRows() + source.entrees); });
    p.Etape(20, [&] { g.DefinitCols(NombreColonnesGPIO); });
    for (int c = 0; c < NombreColonnesGPIO; ++c) {
        p.Etape(30, [&] { g.DefinitTextMatrix(0, c, QString::fromUtf16(EntetesGPIO[c])); });
        p.Etape(40, [&] { g.DefinitColWidth(c, LargeursGPIO[c]); });
    }
    for (int l = g.FixedRows(); l < g.Rows(); ++l)
        p.Etape(50, [&] { g.DefinitTextMatrix(l, 0, QString::number(l - g.FixedRows())); });
    const std::span<const EntreeGPIO> entrees = EntreesDeLaGrille(source.grille);
    // Stops at the shorter of the declared input count and the settings table, so neither is
    // overrun.
    for (int n = 0; n < source.entrees && n < static_cast<int>(entrees.size()); ++n) {
        const EntreeGPIO& r = entrees[n];
        // A value of -1 leaves its cell untouched, while 0 is written as "0".
        if (r.Mode != -1) p.Etape(70, [&] { g.DefinitTextMatrix(n + 1, 1, QString::number(r.Mode)); });
        if (r.NoPipe != -1) p.Etape(80, [&] { g.DefinitTextMatrix(n + 1, 2, QString::number(r.NoPipe)); });
    }
}

} // namespace

void InitGeneralTableurGPIO() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralTableurGPIO"));
    for (const SourceGPIO& source : SourcesGPIO)
        CreeGrilleGPIO(p, source);
}
