/*
 * Sets and removes the timed triggers of a stream and keeps the tables that describe them. On a
 * player pipe the control holds the trigger and the tables mirror it; on a card pipe the tables
 * are the only record made here. TriggerAdd and TriggerRemove check their arguments, choose the
 * back-end, then update the tables through Note and Oublie. DemarreImpulsionSendOn later reads the
 * output number that TriggerAdd stored.
 */
#include "audio/declencheurs.h"

#include "audio/erreurs_player.h"
#include "audio/lib_directx_commun.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

namespace {

// The pre-listen player is always a player control; a pipe is one when its back-end says so.
bool SurPlayer(int16_t pipe) {
    return pipe == IndexPreEcoute || (pipe >= 0 && pipe < NbPipesSortie && TypeSortiePipe[size_t(pipe)] == 1);
}

bool SurCarte(int16_t pipe) {
    return pipe >= 0 && pipe < NbPipesSortie && TypeSortiePipe[size_t(pipe)] == 2;
}

// Must pass before any table is indexed, because the accesses below are not range checked.
bool Valide(int16_t pipe, int16_t flux, int16_t genre) {
    return genre >= 0 && genre < NbTypesTrigger && FluxDuPipeValide(pipe, flux);
}

// The tables are kept for the output pipes only; the pre-listen player's triggers are the control's.
bool Tenu(int16_t pipe) {
    return pipe >= 0 && pipe < NbPipesSortie;
}

// Picks the call by the control's version, with the same limit of 4.0 as the adding side, so a
// trigger is removed through the same family of calls that set it.
int32_t RetireDuPlayer(int16_t pipe, int16_t flux, int16_t genre) {
    return Lib_DirectX::Appel(pipe, [&](Amp3dj& a) {
        return VersionControleDirectX >= 4.0f ? a.RemoveTrigger(flux, genre)
                                              : a.RemoveTriggerLegacy(flux, genre);
    });
}

// Marks the trigger as set and logs it; the position itself is stored by the caller. The output
// number is kept for type 4 alone, one per stream, so setting another type does not overwrite it.
// The pipe must be an output pipe.
void Note(int16_t pipe, int16_t flux, int16_t genre, int32_t position, int32_t sortie) {
    TableTriggersActif[size_t(pipe)][size_t(flux)][size_t(genre)] = true;
    if (genre == 4) TableTriggersSortie[size_t(pipe)][size_t(flux)] = sortie;
    TraceLog(-1, pipe, flux,
             NomTrigger(genre) + QStringLiteral(": ") + QString::number(position) + QStringLiteral(" ms."),
             false, true);
}

// With razData false the position stays in the table although the trigger is no longer marked as
// set.
void Oublie(int16_t pipe, int16_t flux, int16_t genre, bool razData) {
    TableTriggersActif[size_t(pipe)][size_t(flux)][size_t(genre)] = false;
    if (razData) TableTriggers[size_t(pipe)][size_t(flux)][size_t(genre)] = 0;
}

} // namespace

QString NomTrigger(int16_t genre) {
    // The index is the trigger's type number, so the order must not change: type 4, for which Note
    // keeps an output, is TRIGGER_SEND_ON.
    static const char* const kNoms[NbTypesTrigger] = {"TRIGGER_POS_INTRO", "TRIGGER_START_NEXT",
                                                      "TRIGGER_FADE_OUT",  "TRIGGER_FADE_OUT_AND_SART_NEXT",
                                                      "TRIGGER_SEND_ON",   "TRIGGER_START_NEXT_WITH_FADE_IN"};
    return genre >= 0 && genre < NbTypesTrigger ? QLatin1String(kNoms[genre]) : QString();
}

// Position 1500 and type 1 in use give "Trigger event at 1500 ms. (TRIGGER_START_NEXT)"; type -1
// not used gives "Trigger event at 1500 ms. Not used (Trigger: -1)".
QString TexteEvenementTrigger(int32_t position, int16_t genre, bool utilise) {
    const QString nom = NomTrigger(genre);
    const QString quoi = nom.isEmpty() ? QStringLiteral("Trigger: ") + QString::number(genre) : nom;
    return QStringLiteral("Trigger event at ") + QString::number(position) +
           (utilise ? QStringLiteral(" ms. (") : QStringLiteral(" ms. Not used (")) + quoi + QLatin1Char(')');
}

void DemarreImpulsionSendOn(int16_t NoPipe, int16_t NoStream) {
    if (!Tenu(NoPipe) || NoStream < 0 || NoStream >= int16_t(TableTriggersSortie[0].size())) return;
    // Set even when the relay board is not active; only the relay call and the start time depend
    // on the board.
    SortieSendOnEnCours = TableTriggersSortie[size_t(NoPipe)][size_t(NoStream)];
    if (!CarteP8R8Active) return;
    Voisin<GPIOAudio>().FermeRelaisP8R8(SortieSendOnEnCours);
    // Stamped after the relay call, so the pulse is counted from the moment that call returned.
    DebutImpulsionSendOn = GetTickCount64();
}

// Sets one trigger, replacing the one of the same type on that stream. A position below 1 ms is
// ignored, since 0 in the table means no trigger.
void TriggerAdd(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, int32_t TriggerPosition,
                bool PosInitiale, int32_t NoPeriph) {
    Procedure p(QStringLiteral("FrmMain:TriggerAdd"));
    if (!Valide(NoPipe, NoStream, NoTrigger) || TriggerPosition < 1) return;
    if (SurCarte(NoPipe)) {
        // A card pipe stores the position as given: the pitch ratio is not applied and PosInitiale
        // has no effect.
        TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = TriggerPosition;
        Note(NoPipe, NoStream, NoTrigger, TriggerPosition, NoPeriph);
        return;
    }
    if (!SurPlayer(NoPipe)) return;
    int32_t position = TriggerPosition;
    // The control gets the position divided by the pitch: 30000 ms at a ratio of 1.25 becomes
    // 24000 ms. A ratio of 0 or less leaves the position as asked.
    if (RatioPitch[size_t(NoPipe)] > 0.0f)
        position = int32_t(ArrondiEntier(double(TriggerPosition) / double(RatioPitch[size_t(NoPipe)])));
    // Any earlier trigger of this type goes first. The result is ignored, because having none to
    // remove is normal here.
    RetireDuPlayer(NoPipe, NoStream, NoTrigger);
    const int32_t r = Lib_DirectX::Appel(NoPipe, [&](Amp3dj& a) {
        return VersionControleDirectX >= 4.0f ? a.AddTrigger(NoStream, NoTrigger, position)
                                              : a.AddTriggerLegacy(NoStream, NoTrigger, position);
    });
    if (r != 0) {
        AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("AddTrigger"), p.Nom(), true);
        return;
    }
    // The pre-listen player stops here: its trigger is in the control and it has no row in the
    // tables.
    if (!Tenu(NoPipe)) return;
    // On a player pipe the table receives the position already divided by the pitch. With
    // PosInitiale false the stored position is left alone, while the trigger is still marked as
    // set and logged.
    if (PosInitiale) TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = position;
    Note(NoPipe, NoStream, NoTrigger, position, NoPeriph);
}

// Removes one trigger from its back-end and from the tables. RAZData chooses whether a player pipe
// also loses its stored position; a card pipe always does. SubAppelant serves only in the log and
// error texts.
void TriggerRemove(int16_t NoPipe, int16_t NoStream, int16_t NoTrigger, bool RAZData,
                   const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:TriggerRemove"));
    if (!Valide(NoPipe, NoStream, NoTrigger)) return;
    const QString trace = NomTrigger(NoTrigger) + QStringLiteral(" Removed |Sub:") + SubAppelant;
    if (SurCarte(NoPipe)) {
        int32_t& entree = TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)];
        // Read before Oublie, because entree refers to the table entry that Oublie sets to 0.
        const bool pose = entree >= 1;
        // A fired card trigger has an empty entry: its flag goes too, so that the stream's next cart
        // gets its triggers again.
        Oublie(NoPipe, NoStream, NoTrigger, true);
        if (pose) TraceLog(-1, NoPipe, NoStream, trace, false, true);
        return;
    }
    if (!SurPlayer(NoPipe)) return;
    if (!Tenu(NoPipe)) {
        const int32_t r = RetireDuPlayer(NoPipe, NoStream, NoTrigger);
        // A trigger that the control does not hold is the wanted result already, so it is not
        // reported.
        if (r != 0 && r != CodesPlayer::DeclencheurAbsent)
            AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("RemoveTrigger |Sub:") + SubAppelant,
                                   p.Nom(), true);
        return;
    }
    // Not marked as set, so the control is not called; the stored position is still cleared if
    // asked.
    if (!TableTriggersActif[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)]) {
        if (RAZData) TableTriggers[size_t(NoPipe)][size_t(NoStream)][size_t(NoTrigger)] = 0;
        return;
    }
    const int32_t r = RetireDuPlayer(NoPipe, NoStream, NoTrigger);
    if (r == CodesPlayer::DeclencheurAbsent) {
        // The control no longer holds it (a new sound was loaded into the stream): it is gone.
        Oublie(NoPipe, NoStream, NoTrigger, RAZData);
        return;
    }
    // On any other error the mark stays, so a later removal calls the control again.
    if (r != 0) {
        AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("RemoveTrigger |Sub:") + SubAppelant,
                               p.Nom(), true);
        return;
    }
    Oublie(NoPipe, NoStream, NoTrigger, RAZData);
    TraceLog(-1, NoPipe, NoStream, trace, false, true);
}
