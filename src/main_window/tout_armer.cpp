#include "main_window/tout_armer.h"

#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "main_window/armement.h"
#include "main_window/arret_antenne.h"
#include "main_window/cellules_cartouche.h"

namespace FrmMain {

namespace {

constexpr int16_t Charge = 1, Arme = 2, Joue = 4;

int16_t Etat(int ligne) {
    return Entier(ligne, ColCart::Etat);
}

} // namespace

void ToutArmer() {
    Procedure p(QStringLiteral("FrmMain:ToutArmer"));
    if (ApplicationEnFermeture) return;
    // One cart without a free stream must not stop the others with a box each.
    const bool avant = ArmementGlobalEnCours;
    ArmementGlobalEnCours = true;
    for (int16_t c = 0; c < TableurCartouches::NombreCartouches; ++c)
        p.Etape(10, [&] {
            const int ligne = TableurCartouches::Ligne(c);
            if (ligne >= Tableur().Rows() || Cellule(ligne, ColCart::Morceau).trimmed().isEmpty()) return;
            // Re-read at every cart: an arming yields, and a cart may have changed meanwhile.
            const int16_t etat = Etat(ligne);
            if (etat != Charge && etat != Joue) return;
            CartoucheArmer(static_cast<int16_t>(ligne), c, -1, true);
        });
    ArmementGlobalEnCours = avant;
}

void ToutDesarmer() {
    Procedure p(QStringLiteral("FrmMain:ToutDesarmer"));
    if (ApplicationEnFermeture) return;
    for (int16_t c = 0; c < TableurCartouches::NombreCartouches; ++c)
        p.Etape(10, [&] {
            const int ligne = TableurCartouches::Ligne(c);
            if (ligne >= Tableur().Rows() || Etat(ligne) != Arme) return;
            const int16_t pipe = Entier(ligne, ColCart::Pipe);
            // An armed cart that never went on air only gives its stream back: loaded again, never
            // ejected, played or re-armed by its Auto option.
            CartoucheONAIR_Off(c, -1, -1, 0, false, QStringLiteral("FrmMain:ToutDesarmer"));
            // Carts that always stay armed are armed again by the state machine: they keep their
            // place in the queue and their images.
            if (Etat(ligne) == Arme) return;
            if (GestionBtn) GestionBtn(c, 10);
            GestionListeArmement(pipe, c, false);
        });
}

} // namespace FrmMain
