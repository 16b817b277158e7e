#include "audio/declencheurs.h"

#include "audio/erreurs_player.h"
#include "audio/lib_directx_commun.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

namespace {

// The pre-listen player is always a player control; a pipe is one when its back-end says so.
bool SurPlayer(int16_t pipe) {
    return pipe == IndexPreEcoute || (pipe >= 0 && pipe < NbPipesSortie && TypeSortiePipe[size_t(pipe)] == 1);
}

bool SurCarte(int16_t pipe) {
    return pipe >= 0 && pipe < NbPipesSortie && TypeSortiePipe[size_t(pipe)] == 2;
}

bool Valide(int16_t pipe, int16_t flux, int16_t genre) {
    return genre >= 0 && genre < NbTypesTrigger && FluxDuPipeValide(pipe, flux);
}

int32_t RetireDuPlayer(int16_t pipe, int16_t flux, int16_t genre) {
    return lib_directx::Appel(pipe, [&](Amp3dj& a) {
        return VersionControleDirectX >= 4.0f ? a.RemoveTrigger(flux, genre)
                                              : a.RemoveTriggerLegacy(flux, genre);
    });
}

} // namespace

void TriggerAdd(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, int32_t TriggerPosition,
                bool PosInitiale, int32_t NoPeriph) {
    Procedure p(QStringLiteral("FrmMain:TriggerAdd"));
    if (!Valide(NoPipe, NoStream, NoTrigger)) return;
    if (SurCarte(NoPipe)) {
        TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = TriggerPosition;
        TableTriggersSortie[size_t(NoPipe)][size_t(NoStream)] = NoPeriph;
        return;
    }
    if (!SurPlayer(NoPipe) || TriggerPosition < 1) return;
    int32_t position = TriggerPosition;
    if (RatioPitch[size_t(NoPipe)] > 0.0f)
        position = int32_t(ArrondiEntier(double(TriggerPosition) / double(RatioPitch[size_t(NoPipe)])));
    RetireDuPlayer(NoPipe, NoStream, NoTrigger);
    const int32_t r = lib_directx::Appel(NoPipe, [&](Amp3dj& a) {
        return VersionControleDirectX >= 4.0f ? a.AddTrigger(NoStream, NoTrigger, position)
                                              : a.AddTriggerLegacy(NoStream, NoTrigger, position);
    });
    if (r != 0) AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("AddTrigger"), p.Nom(), true);
    if (PosInitiale && NoPipe < NbPipesSortie)
        TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = position;
}

void TriggerRemove(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, bool RAZData,
                   const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:TriggerRemove"));
    if (!Valide(NoPipe, NoStream, NoTrigger)) return;
    if (SurCarte(NoPipe)) {
        TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = 0;
        return;
    }
    if (!SurPlayer(NoPipe)) return;
    const int32_t r = RetireDuPlayer(NoPipe, NoStream, NoTrigger);
    if (r != 0 && r != CodesPlayer::DeclencheurAbsent)
        AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("RemoveTrigger |Sub:") + SubAppelant,
                               p.Nom(), true);
    if (RAZData && NoPipe < NbPipesSortie)
        TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = 0;
}
