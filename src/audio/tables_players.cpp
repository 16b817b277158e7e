/*
 * Gives the number of usable streams for each pipe, which bounds every index checked by
 * FluxDuPipeValide, and resets the shared tables.
 */
#include "audio/tables_players.h"

#include <algorithm>

int NbFluxDuPipe(int16_t pipe) {
    if (pipe < 0 || pipe > IndexPreEcoute) return 0;
    if (pipe == IndexPreEcoute) return NbFluxPreEcoute;
    switch (TypeSortiePipe[size_t(pipe)]) {
    case 1:
        return NbFluxPlayer;
    case 2:
        // The card's count is held to the table size: 30 becomes 24, and a negative count 0.
        return std::clamp<int>(PCXPipeOut[size_t(pipe)].NbMaxStream, 0, NbMaxFluxCarte);
    default:
        return 0;
    }
}

bool FluxDuPipeValide(int16_t pipe, int16_t flux) {
    return flux >= 0 && flux < NbFluxDuPipe(pipe);
}

void RAZTablesPlayers() {
    DirectXPlayer = {};
    VersionControleDirectX = 0.0f;
    TypeEntreeRecorder = {};
    PipeFluxWeb = {};
    DernierStreamPipe = {};
    TickFermetureStream = {};
    NbFermeturesEnAttente = 0;
    LabelNoPipePreEcoute.clear();
    LabelNoStreamPreEcoute.clear();
    ArmementGlobalEnCours = false;
    ReglagesPlayers = {};
    DernierPitchPlayer = {};
    TickDernierLogPitch = 0;
    TypeSortiePipe = {};
    // The neutral ratio is 1, not 0, so this table cannot be cleared with empty braces.
    RatioPitch = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    FermetureDemandee = {};
    PCXPipeOut = {};
}
