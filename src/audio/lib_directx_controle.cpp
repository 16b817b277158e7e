// Starting, pausing and the tempo of player-control streams.

#include "audio/declencheurs.h"
#include "audio/erreurs_player.h"
#include "audio/lib_directx.h"
#include "audio/lib_directx_commun.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

#include <cmath>

using namespace Lib_DirectX;

namespace {

const QString kSubPlay = QStringLiteral("Lib_DirectX:DirectXOutPlaySound");
const QString kSubPitch = QStringLiteral("Lib_DirectX:DirectXOutPitch");
// Least gap, in ms, between two tempo lines in the log, so that dragging the slider does not flood
// it.
constexpr int64_t kIntervalleLogPitch = 500;

// With deferred activation, the first start on a pipe does the set-up. Once the pipe's Initialise
// flag is set, later starts return at the first line.
void MiseEnPlaceDifferee(int16_t NoPipe) {
    if (DirectXPlayer[size_t(NoPipe)].Initialise || !ReglagesPlayers.DirectXActivationDifferee) return;
    Voisin<ServicesAudio>().InitDirectXOut(NoPipe, true);
    Voisin<ServicesAudio>().InitGeneralDirectX(true);
    Voisin<ServicesAudio>().InitDirectXPreEcoute(true);
}

QString DateFichier(int16_t NoLig) {
    return QStringLiteral(" |Sound file date: ") + CelluleCarte(NoLig, ColCart::DateLocal);
}

bool JoueEnBoucle(int16_t NoPipe, int16_t NoStream, int16_t NoCartouche, int16_t NoLig) {
    const int32_t debut = int32_t(Val(CelluleCarte(NoLig, ColCart::LoopStart)));
    int32_t fin = int32_t(Val(CelluleCarte(NoLig, ColCart::LoopEnd)));
    // A loop end of 0 means that the cart has none, and the control is given -1 in its place.
    if (fin == 0) fin = -1;
    const int32_t r =
        Appel(NoPipe, [&](Amp3dj& a) { return a.PlaySoundRangeLoop(NoStream, debut, fin, -1); });
    if (r != 0) {
        AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("PlaySoundRangeLoop"), kSubPlay, true);
        return false;
    }
    Log(NoPipe, NoStream,
        QStringLiteral("Sound played: Loop mode: ") + TexteChanson(NoLig) + DateFichier(NoLig));
    Voisin<MachineAudio>().GestionEtatCartouche(NoCartouche, 3, true);
    return true;
}

// The tempo ratio a start applies: the pitch window's slider while it is shown, else the cart's own.
float RatioDeDemarrage(int16_t NoPipe, int16_t NoLig) {
    if (FrmPitchVisible) {
        // The slider holds a percentage around 0: 25 gives 1.25. At -100 the ratio would be 0,
        // which is replaced by 1.
        const float ratio = float(SliderPitch[size_t(NoPipe)] + 100) / 100.0f;
        return ratio == 0.0f ? 1.0f : ratio;
    }
    // The cell holds the ratio in millionths: 1250000 reads as 1.25. A cart with 0 gets 1000000
    // written into its row, so the read below gives 1 and the row keeps it.
    if (Val(CelluleCarte(NoLig, ColCart::Pitch)) == 0)
        EcritCelluleCarte(NoLig, ColCart::Pitch, QStringLiteral("1000000"));
    return float(Val(CelluleCarte(NoLig, ColCart::Pitch)) / 1000000.0);
}

} // namespace

// The sound is started before anything else is changed, so a refused start leaves the tempo, the
// other carts and this cart's state as they were.
bool DirectXOutPlaySound(int16_t NoPipe, int16_t NoStream, int16_t NoCartouche, int16_t NoLig,
                         bool StopperImmediatementLesAutresCartouches) {
    if (ApplicationEnFermeture) return false;
    Procedure p(kSubPlay);
    if (!FluxValide(NoPipe, NoStream, false, kSubPlay)) return false;
    bool resultat = true;
    // Has to precede the first call on the control, which a deferred set-up may not have prepared
    // yet.
    MiseEnPlaceDifferee(NoPipe);
    // A loop cart takes its own path: the tempo step, the Solo stop and the cart's triggers below
    // are not applied to it.
    if (Val(CelluleCarte(NoLig, ColCart::Loop)) == 1)
        return JoueEnBoucle(NoPipe, NoStream, NoCartouche, NoLig);

    const int32_t r = Appel(NoPipe, [&](Amp3dj& a) { return a.PlaySound(NoStream); });
    if (r != 0) {
        AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("PlaySound"), kSubPlay, true);
        return false;
    }
    Log(NoPipe, NoStream, QStringLiteral("Sound played: ") + TexteChanson(NoLig) + DateFichier(NoLig));

    p.Etape(60, [&] {
        const float ratio = RatioDeDemarrage(NoPipe, NoLig);
        // Back from ratio to percent: 1.25 becomes 25. A failed tempo change makes the procedure
        // answer false, yet the stream is playing and the cart still goes on air below.
        resultat = DirectXOutPitch(NoPipe, ratio * 100.0f - 100.0f);
    });
    if (StopperImmediatementLesAutresCartouches && Val(CelluleCarte(NoLig, ColCart::Solo)) == 1)
        Voisin<MachineAudio>().StopperPlayers(NoPipe, NoLig, kSubPlay);
    Voisin<MachineAudio>().GestionEtatCartouche(NoCartouche, 3, true);
    // Comes after the tempo step, so that the pipe's ratio is already the one this start uses.
    Voisin<MachineAudio>().CartoucheONAIR_OnTrigger(NoLig, NoPipe, NoStream);
    return resultat;
}

// NoLig only supplies the song text of the log line; the cart's state is not touched here.
bool DirectXOutPause(int16_t NoPipe, int16_t NoStream, int16_t NoLig, bool pause) {
    const QString sub = QStringLiteral("Lib_DirectX:DirectXOutPause");
    Procedure p(sub);
    if (!FluxValide(NoPipe, NoStream, false, sub)) return false;
    const int32_t r =
        Appel(NoPipe, [&](Amp3dj& a) { return pause ? a.PauseSound(NoStream) : a.ResumeSound(NoStream); });
    if (r != 0) {
        AfficherErreurRURidaza(r, NoPipe, NoStream,
                               pause ? QStringLiteral("PauseSound") : QStringLiteral("ResumeSound"), sub,
                               false);
        return false;
    }
    Log(NoPipe, NoStream,
        (pause ? QStringLiteral("Sound paused: ") : QStringLiteral("Sound resumed: ")) + TexteChanson(NoLig));
    return true;
}

bool DirectXOutPitch(int16_t NoPipe, float Valeur) {
    Procedure p(kSubPitch);
    // The tempo applies to a whole pipe, so stream 0 is passed just to have the pipe number
    // checked.
    if (!FluxValide(NoPipe, 0, false, kSubPitch)) return false;
    bool resultat = true;
    const float ratio = Valeur == 0.0f ? 1.0f : (Valeur + 100.0f) / 100.0f;
    // Nothing is sent for an unchanged value, and the triggers are left in place. The value is
    // remembered only once a stream has taken it, so a change that failed on every stream can be
    // asked for again.
    if (Valeur == DernierPitchPlayer[size_t(NoPipe)]) return true;
    // Stored trigger positions were divided by the ratio in force before this change.
    const float ratioAvant = RatioPitch[size_t(NoPipe)];
    bool tenuAJour = false;
    for (int16_t s = 0; s < NbFluxPlayer; ++s) {
        // The web stream keeps its tempo, and its triggers are not moved either.
        if (NoPipe == PipeFluxWeb.Pipe && s == PipeFluxWeb.Stream) {
            Log(NoPipe, s, QStringLiteral("Pitch no change for this stream because it's a web stream"));
            continue;
        }
        const int32_t r = Appel(NoPipe, [&](Amp3dj& a) { return a.SetTempoPerc(s, Valeur); });
        if (r != 0) {
            AfficherErreurRURidaza(r, NoPipe, s, QStringLiteral("SetTempoPerc"), kSubPitch, true);
            resultat = false;
            // A stream that refused the tempo keeps its triggers where they were, which still fit
            // its old speed; the other streams go on.
            continue;
        }
        // The pipe's bookkeeping follows the first stream that took the change (stream 0 may be the
        // web stream's, or may have failed).
        if (!tenuAJour) {
            tenuAJour = true;
            DernierPitchPlayer[size_t(NoPipe)] = Valeur;
            const int64_t maintenant = GetTickCount64();
            // TickDernierLogPitch is shared by the pipes, so a change on one can silence the line
            // of another within the gap. Only the line is skipped, not the change.
            if (std::llabs(maintenant - TickDernierLogPitch) > kIntervalleLogPitch) {
                Log(NoPipe, -1,
                    QStringLiteral("Pitch set to ") + TexteReel(ratio) +
                        QStringLiteral(" |Previous value: ") + TexteReel(RatioPitch[size_t(NoPipe)]));
                TickDernierLogPitch = maintenant;
            }
            // Must follow the log line, which shows the previous ratio. The streams still to come
            // rescale their triggers with ratioAvant, because this entry no longer holds the old
            // value.
            RatioPitch[size_t(NoPipe)] = ratio;
        }
        for (int16_t genre = 0; genre < NbTypesTrigger; ++genre)
            TriggerRemove(NoPipe, s, genre, false, kSubPitch);
        for (int16_t genre = 0; genre < NbTypesTrigger; ++genre) {
            // Read after the removal, so the stored position has to survive TriggerRemove.
            // Multiplying by the old ratio gives back played time: 8000 stored at 1.25 becomes
            // 10000, which TriggerAdd receives with the pipe's new ratio already in force.
            const int32_t stocke = TableTriggers[size_t(NoPipe)][size_t(s)][size_t(genre)];
            TriggerAdd(NoPipe, s, genre, int32_t(ArrondiEntier(double(stocke) * double(ratioAvant))), true,
                       0);
        }
    }
    return resultat;
}
