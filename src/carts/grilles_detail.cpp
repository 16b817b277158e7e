/*
 * Hands out the detail grids by number: 0 goes to the cart table, the others are created empty on
 * first request and kept in one shared array.
 */
#include "carts/grilles_detail.h"

#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"

#include <array>
#include <memory>

namespace {

std::array<std::unique_ptr<Grille>, NombreGrillesDetail>& Grilles() {
    static std::array<std::unique_ptr<Grille>, NombreGrillesDetail> grilles;
    return grilles;
}

} // namespace

Grille& GrilleDetail(int index) {
    if (index < 0 || index >= NombreGrillesDetail)
        throw ErreurVB(340, QStringLiteral("Control array element does not exist"));
    if (index == 0) return Tableur();
    auto& grille = Grilles()[index];
    if (!grille) grille = std::make_unique<Grille>();
    return *grille;
}

void RemetGrillesDetailAZero() {
    // References obtained earlier from GrilleDetail become invalid here; the next request builds a
    // new grid.
    for (auto& grille : Grilles())
        grille.reset();
}
