/*
 * Owns the program's single cart grid and gives it its layout. Tableur() creates the grid on first
 * use, InitGeneralTableurCartouches sizes it and fills headers, widths and row colours from the
 * constant tables here, and RemetTableurCartouchesAZero destroys it, so that the next Tableur()
 * call starts again from an empty grid. Sizing comes before the cell writes, because the colour
 * loop takes its bounds from the grid's own row counts.
 */
#include "carts/tableur_cartouches.h"

#include "foundation/erreurs.h"

#include <memory>

// The position in this list is the column number, so inserting or moving an entry shifts the
// headers and widths after it away from the ColCart numbers. A list that is too short still
// compiles, and its last columns would get a null header and a width of 0.
const ColonneTableur ColonnesTableurCartouches[TableurCartouches::NombreColonnes] = {
    {u"Id", 250},
    {u"Co.", 300},
    {u"Li.", 300},
    {u"C", 200},
    {u"A", 200},
    {u"S", 200},
    {u"Code", 400},
    {u"P.", 200},
    {u"S.", 300},
    {u"Stat.", 400},
    {u"Lib", 800},
    {u"Etat", 400},
    {u"Lib", 800},
    {u"Rec.", 800},
    {u"Morceau", 900},
    {u"Atiste", 650},
    {u"Note", 650},
    {u"Note", 650},
    {u"Titre", 2000},
    {u"Ctct", 450},
    {u"Start", 450},
    {u"Stop", 450},
    {u"Fade", 450},
    {u"Eject", 450},
    {u"Auto", 450},
    {u"Intro", 450},
    {u"Loop", 450},
    {u"L.Off", 450},
    {u"Hook", 450},
    {u"Solo", 450},
    {u"Link", 450},
    {u"L.On", 450},
    {u"Timing Analyse", 1700},
    {u"Rec.", 450},
    {u"Fichier", 5000},
    {u"Date", 1700},
    {u"A Copier", 700},
    {u"Fichier Local", 6000},
    {u"Date", 1700},
    {u"Taille", 1000},
    {u"Durée", 800},
    {u"Timing Ptx", 1700},
    {u"Start Pos", 800},
    {u"FadeIn", 800},
    {u"Intro", 800},
    {u"End Pos", 800},
    {u"FadeOut", 800},
    {u"StartNxt", 800},
    {u"Loop S", 800},
    {u"Loop E", 800},
    {u"Hook S", 800},
    {u"Hook E", 800},
    {u"Pitch", 800},
    {u"Change", 800},
    {u"Loop Ok", 800},
    {u"Hook Ok", 800},
    {u"Start Pos Ref", 800},
    {u"FadeIn Ref", 800},
    {u"Intro Ref", 800},
    {u"End Pos Ref", 800},
    {u"FadeOut Ref", 800},
    {u"StartNxt Ref", 800},
    {u"Loop S Ref", 800},
    {u"Loop E Ref", 800},
    {u"Hook S Ref", 800},
    {u"Hook E Ref", 800},
    {u"Pitch Ref", 800},
    {u"Level", 800},
    {u"Lvl Ref", 800},
    {u"Freq.", 800},
    {u"Curve", 550},
    {u"Timing On Air", 1700},
    {u"Fin On Air", 1700},
    {u"SendOn", 800},
    {u"SendStart", 800},
    {u"Key Conducteur", 1800},
    {u"SendOn", 1000},
    {u"SendOn NoPeriph", 1000},
};

namespace {

std::unique_ptr<TableurCartouches>& Instance() {
    static std::unique_ptr<TableurCartouches> instance;
    return instance;
}

// Both bounds are included: {1, 7} paints seven columns. Columns in no range, such as 0 and 14 to
// 21, are not painted.
struct PlageCouleur {
    int premiere;
    int derniere;
    uint32_t couleur;
};
// In this order, so that column 7 ends with the colour of the wall-position columns.
constexpr PlageCouleur CouleursLignes[] = {
    {7, 13, 0x20A5DA}, {1, 7, 0x8D8DDC}, {22, 33, 0x000000}, {34, 70, 0xC7A071}};

} // namespace

TableurCartouches::TableurCartouches() : Grille(1, 2, 1) {}

// Only the value 1 counts as set, so a cell holding 2 reads as cleared.
bool TableurCartouches::Drapeau(int ligne, int colonne) const {
    return Nombre(ligne, colonne) == 1;
}

TableurCartouches& Tableur() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<TableurCartouches>();
    return *instance;
}

// References obtained earlier from Tableur() dangle after this call; fetch the table again instead
// of keeping one.
void RemetTableurCartouchesAZero() {
    Instance().reset();
}

void InitGeneralTableurCartouches() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralTableurCartouches"));
    TableurCartouches& t = Tableur();
    // The header row comes on top of the 32 carts, which leaves cart rows 1 to 32, as Ligne()
    // computes them.
    p.Etape(10, [&] { t.DefinitRows(t.FixedRows() + TableurCartouches::NombreCartouches); });
    p.Etape(20, [&] { t.DefinitCols(TableurCartouches::NombreColonnes); });
    for (int c = 0; c < TableurCartouches::NombreColonnes; ++c)
        p.Etape(30,
                [&] { t.DefinitTextMatrix(0, c, QString::fromUtf16(ColonnesTableurCartouches[c].entete)); });
    for (int c = 0; c < TableurCartouches::NombreColonnes; ++c)
        p.Etape(40, [&] { t.DefinitColWidth(c, ColonnesTableurCartouches[c].largeur); });
    for (int l = t.FixedRows(); l < t.Rows(); ++l)
        for (const PlageCouleur& plage : CouleursLignes)
            for (int c = plage.premiere; c <= plage.derniere; ++c)
                p.Etape(50, [&] { t.DefinitCellBackColor(l, c, plage.couleur); });
}
