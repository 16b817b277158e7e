#include "main_window/fermeture_console.h"

#include "carts/effacement_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/voisins_machine.h"

namespace {

// A lit console button is switched off; the cart it started stops when it is still on air.
void EteintBoutonRAMI(int16_t colonne, int16_t ligne) {
    Voisin<GPIOMachine>().BasculeLampeRAMI(colonne, ligne);
    const TableurCartouches& t = Tableur();
    for (int lig = 1; lig <= 32; ++lig) {
        if (Val(t.TextMatrix(lig, ColCart::ColonneMur)) != colonne ||
            Val(t.TextMatrix(lig, ColCart::LigneMur)) != ligne)
            continue;
        if (Val(t.TextMatrix(lig, ColCart::Etat)) == 3) {
            int16_t forcerStop = -1;
            FrmMain::ClickBtnPlayJaune(int16_t(lig - 1), forcerStop);
        } else {
            TraceLog(-1, -1, -1,
                     QStringLiteral("UDP: Cart ") + IdCartouche(lig) + QStringLiteral(" not On Air"), false,
                     true);
        }
        return;
    }
}

} // namespace

void EteintConsoleRAMI(Procedure& p) {
    GPIOMachine& gpio = Voisin<GPIOMachine>();
    if (!gpio.ConsoleRAMIConnectee()) return;
    for (int16_t colonne = 1; colonne <= 4; ++colonne)
        for (int16_t ligne = 1; ligne <= 8; ++ligne)
            p.Etape(10, [&] {
                if (gpio.LampeRAMIAllumee(colonne, ligne)) EteintBoutonRAMI(colonne, ligne);
            });
}

bool ConducteurOuvert() {
    return Voisin<ConducteurMachine>().ConducteurAffiche();
}
