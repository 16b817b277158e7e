// The card's inputs polled every 100 ms into contact reports, and its relays written whole whenever a
// relay box changes.

#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "gpio/appel_pilote.h"
#include "gpio/carte_es.h"
#include "gpio/contacts.h"
#include "platform/dio/driver_registry.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station/etat_fenetre_principale.h"

namespace Gpio {

namespace {

constexpr int kBoites = 16;

bool Impulsion(int entree) {
    const int16_t mode = EntreesGPIOP8R8[static_cast<size_t>(entree)].Mode;
    return mode == 2 || mode == 3;
}

} // namespace

int32_t CarteES::LitEntrees() {
    int32_t mot = 0;
    // The read's status is the driver's own answer: the word is used as the driver left it.
    if (UtiliseUniDAQ) AppelPilote([&] { Pilote()->Ixud_ReadDI(CarteUniDAQ, PortEntreeUniDAQ, mot); });
    return mot;
}

// A closed input is reported at every poll (a continuous contact whose pipe had no armed cart then
// starts the cart armed meanwhile); a pulse input acts once, at the poll where it closes. Before the end
// of the start-up only the closings are reported, and wait for that end: a contact pressed and
// released during a long start is not lost, and one held does not fill the queue.
void CarteES::TimerP8R8_Timer() {
    const bool demarrage = !DemarrageTermine;
    FrmSetup& s = Setup();
    const auto erreur = Essaie([&] {
        const int32_t mot = LitEntrees();
        QString liste;
        for (int b = 0; b <= std::min<int>(PvICardP8R8DernierBit, kBoites - 1); ++b) {
            ControleCase& boite = s.ChckBoxP8R8In[static_cast<size_t>(b)];
            if ((static_cast<uint32_t>(mot) >> b) & 1u) {
                const bool fermeture = !boite.Cochee();
                boite.DefinitValeur(1);
                if (fermeture || (!demarrage && !Impulsion(b))) ContactRecuP8R8(0, static_cast<int16_t>(b));
                liste += QString::number(b) + u',';
            } else {
                boite.DefinitValeur(0);
            }
        }
        if (liste == PvSCardP8R8Reception) return;
        TraceLog(-1, -1, -1,
                 liste.isEmpty() ? QStringLiteral("P8R8: No more reception")
                                 : QStringLiteral("P8R8: Receipt on: ") + liste,
                 false, true);
        PvSCardP8R8Reception = liste;
    });
    if (!erreur) return;
    // The card stays off until the program starts again.
    LogErreurCarte(*erreur);
    (void)Essaie([&] {
        s.CheckP8R8Active.DefinitActive(false);
        CarteP8R8Active = false;
        s.CheckP8R8Active.DefinitCaption(QStringLiteral("Active"));
        TimerP8R8.stop();
        for (Controle& cadre : s.FrameP8R8)
            cadre.DefinitActive(false);
    });
}

void CarteES::ChckBoxP8R8In_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:ChckBoxP8R8In_Click"));
    if (!CarteP8R8Active || index < 0 || index >= kBoites) return;
    if (!Setup().ChckBoxP8R8In[static_cast<size_t>(index)].Cochee())
        p.Etape(10, [&] { ContactRecuP8R8(1, static_cast<int16_t>(index)); });
}

void CarteES::ChckBoxP8R8Out_Click(int) {
    if (CarteP8R8Active) (void)Essaie([&] { SendP8R8(); });
}

// Every write carries all the relays: one box changed rewrites them all.
void CarteES::SendP8R8() {
    Procedure p(QStringLiteral("FrmSetup:SendP8R8"));
    if (!UtiliseUniDAQ) return;
    const FrmSetup& s = Setup();
    uint32_t mot = 0;
    for (int i = 0; i < std::min<int>(LargeurPortUniDAQ, 32); ++i) {
        if (i >= kBoites) {
            p.Signale(20, 340, QStringLiteral("ChckBoxP8R8Out(%1) does not exist").arg(i));
            continue;
        }
        if (s.ChckBoxP8R8Out[static_cast<size_t>(i)].Cochee()) mot |= 1u << i;
    }
    p.Etape(30, [&] {
        AppelPilote([&] {
            Pilote()->Ixud_WriteDO(CarteUniDAQ, static_cast<int16_t>(s.ComboP8R8Port[0].ListIndex()),
                                   static_cast<int32_t>(mot));
        });
    });
}

} // namespace Gpio
