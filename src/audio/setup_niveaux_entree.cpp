// The recorder page's input levels and the card's digital record input.

#include "audio/controles_entree.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/setup_entree.h"
#include "audio/tables_players.h"
#include "foundation/erreurs.h"
#include "settings/setup.h"

namespace {

void Marque() {
    Setup().MarqueModifie();
}

} // namespace

// The level is stored on both sides first, because the calls below receive no level. It is kept
// even when no back-end is set up, and then nothing is sent.
void SliderAnalogLevelIn_Scroll() {
    Procedure p(QStringLiteral("FrmSetup:SliderAnalogLevelIn_Scroll"), Procedure::Trace::Aucune);
    auto& n = NiveauxPipe[0].Entree;
    p.Etape(10, [&] {
        n[AnalogiqueGauche] = n[AnalogiqueDroite] = float(::Setup().SliderAnalogLevelIn.Valeur());
    });
    p.Etape(20, [&] {
        if (TypeEntreeRecorder[0] == 1)
            DirectXPipeSetLevelIn(0);
        else if (TypeEntreeRecorder[0] == 2)
            ZEDOvudaPipeSetLevelIn(0, 0);
    });
    Marque();
}

void SliderDigitalLevelIn_Click() {
    Procedure p(QStringLiteral("FrmSetup:SliderDigitalLevelIn_Click"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        // This leaves only the step, not the handler: without the card the level is not stored,
        // yet the settings are still marked changed.
        if (TypeEntreeRecorder[0] != 2) return;
        auto& n = NiveauxPipe[0].Entree;
        n[NumeriqueGauche] = n[NumeriqueDroite] = float(::Setup().SliderDigitalLevelIn.Valeur());
        // The second argument tells the levels apart: 1 here for digital, 0 in the analogue
        // handler.
        ZEDOvudaPipeSetLevelIn(0, 1);
    });
    Marque();
}

void CheckNumeriqueIn_Click() {
    // Only the value 1 counts as ticked. Each click also resets the state field to false.
    PCXPipeIn[0].EntreeNumeriqueCochee = ::Setup().CheckNumeriqueIn.Valeur() == 1;
    PCXPipeIn[0].EntreeNumeriqueEtat = false;
    Marque();
}

void ComboDigitalInputSource_Click() {
    PCXPipeIn[0].SourceEntreeNumerique = ::Setup().ComboDigitalInputSource.ListIndex();
    Marque();
}

void ComboEntreeeNumeriqueClock_Click() {
    Marque();
}
