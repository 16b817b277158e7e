#include "main_window/fermeture_console.h"

#include "carts/effacement_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "gpio/installation_gpio.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/voisins_machine.h"

void EteintConsoleRAMI(Procedure& p) {
    GPIOMachine& gpio = Voisin<GPIOMachine>();
    if (!gpio.ConsoleRAMIConnectee()) return;
    for (int16_t colonne = 1; colonne <= 4; ++colonne)
        for (int16_t ligne = 1; ligne <= 8; ++ligne)
            p.Etape(10, [&] {
                // The console's own press: the lamp goes out, its frame is sent, its cart stops when
                // it is on air.
                if (gpio.LampeRAMIAllumee(colonne, ligne)) Gpio::DataSendedRAMI(colonne, ligne);
            });
}

bool ConducteurOuvert() {
    return Voisin<ConducteurMachine>().ConducteurAffiche();
}
