// Driving a loaded card stream: start, pause, pitch, stop, close, and the cue editor's play head.

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_carte.h"
#include "audio/lib_directx.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

namespace {

// Drives a loaded stream through the card's calls, which answer 0 in RetourTOOL when they fail.
// The functions with a result give -1 for done, or nothing to do, and 0 for refused or failed.
// Starting a stream also applies the pitch, may stop other carts and passes on the new states.
// Pitch belongs to the whole pipe, not to a stream, and RatioPitch keeps the last ratio the card
// accepted. Stop and close both reset the cue editor's play head when the card has accepted the
// stop.
constexpr float kRatioMin = 0.8f;
constexpr float kRatioMax = 1.2f;
// Milliseconds between two pitch lines in the log. DernierJournalPitch is one value for the pipes
// together, so a line for one pipe also holds back the next pipe's.
constexpr int64_t kEcartJournalPitch = 500;

// Must come before PCXPipeOut or StreamHwnd is indexed, and before the handle is used.
bool PipeValide(int16_t NoPipe, int16_t NoStream) {
    return HandleZEDOvuda && NoPipe >= 0 && NoPipe <= 3 && NoStream >= 0 && NoStream <= 23;
}

// The pitch percentage of a cart at its start: the pitch window's slider while it is shown, else the
// cart's own pitch (column 52, pitch x 1,000,000).
float PourcentagePitch(int16_t NoPipe, int16_t NoLig) {
    if (FrmPitchVisible) {
        const int v = SliderPitch[size_t(NoPipe)];
        // A slider at -100 counts as no change; taken as a percentage it would give a ratio of 0,
        // which the pitch call raises to 0.8.
        return v == -100 ? 0.0f : float(v);
    }
    // Reading an empty or zero pitch also writes the cart: the cell becomes 1000000, normal speed,
    // where 0 would come out as -100 percent.
    if (Val(CelluleCarte(NoLig, ColCart::Pitch)) == 0)
        EcritCelluleCarte(NoLig, ColCart::Pitch, QStringLiteral("1000000"));
    // For example 1050000 gives 1.05, then 105, then 5 percent.
    return float(Val(CelluleCarte(NoLig, ColCart::Pitch)) / 1000000.0 * 100.0 - 100.0);
}

// The action runs at once between two log lines, so a Start without its End points to the step
// that did not come back.
void Etape(int16_t NoPipe, int16_t NoStream, const QString& nom, const std::function<void()>& action) {
    TraceLog(-1, NoPipe, NoStream, QStringLiteral("--> ") + nom + QStringLiteral(": Start"), false, true);
    action();
    TraceLog(-1, NoPipe, NoStream, QStringLiteral("--> ") + nom + QStringLiteral(": End"), false, true);
}

} // namespace

// The stream starts first, and the states follow only if the card accepted it: pitch, stopping of
// other carts, cart status, stream status, then the triggers.
int16_t ZEDOvudaOutPlaySound(int16_t NoPipe, int16_t NoStream, int16_t NoCartouche, int16_t NoLig,
                             bool StopperImmediatementLesAutresCartouches) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutPlaySound"));
    if (!PipeValide(NoPipe, NoStream)) return 0;
    LogSuspendu = true;
    int16_t resultat = -1;
    p.Etape(2, [&] {
        const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
        RetourTOOL = HandleZEDOvuda->TOOLStreamStart(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(NoStream)]);
        if (RetourTOOL == 0) {
            GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLStreamStart |OUT"), true, true);
            // This return leaves only the step, so LogSuspendu is still put back to false below.
            resultat = 0;
            return;
        }
        TraceLog(-1, NoPipe, NoStream,
                 QStringLiteral("Sound played: ") + TitreCartouche(NoLig) +
                     QStringLiteral(" |Sound file date: ") + CelluleCarte(NoLig, ColCart::DateLocal),
                 false, true);
        const float pourcentage = PourcentagePitch(NoPipe, NoLig);
        // The pitch call's answer becomes the function's result, and the steps after it run
        // whatever that answer is.
        Etape(NoPipe, NoStream, QStringLiteral("Pitch"),
              [&] { resultat = ZEDOvudaOutPitch(NoPipe, pourcentage); });
        if (StopperImmediatementLesAutresCartouches && Val(CelluleCarte(NoLig, ColCart::Solo)) == 1)
            Etape(NoPipe, NoStream, QStringLiteral("Stop carts"),
                  [&] { Voisin<MachineAudio>().StopperPlayers(NoPipe, NoLig, p.Nom()); });
        Etape(NoPipe, NoStream, QStringLiteral("Cart Status"),
              [&] { Voisin<MachineAudio>().GestionEtatCartouche(NoCartouche, 3, true); });
        Etape(NoPipe, NoStream, QStringLiteral("Stream Status"),
              [&] { Voisin<MachineAudio>().CheckStreamStatus(NoPipe, NoStream, 3, p.Nom()); });
        Etape(NoPipe, NoStream, QStringLiteral("Trigger Status"),
              [&] { Voisin<MachineAudio>().CartoucheONAIR_OnTrigger(NoLig, NoPipe, NoStream); });
    });
    LogSuspendu = false;
    return resultat;
}

int16_t ZEDOvudaOutPause(int16_t NoPipe, int16_t NoStream, int16_t NoLig, bool Pause) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutPause"));
    if (!PipeValide(NoPipe, NoStream)) return 0;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    RetourTOOL = HandleZEDOvuda->TOOLStreamPause(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(NoStream)],
                                                 Pause ? -1 : 0);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(),
                              Pause ? QStringLiteral("TOOLStreamPause (ON)")
                                    : QStringLiteral("TOOLStreamPause (OFF)"),
                              true, true);
        return 0;
    }
    TraceLog(-1, NoPipe, NoStream,
             (Pause ? QStringLiteral("Sound paused: ") : QStringLiteral("Sound resumed: ")) +
                 TitreCartouche(NoLig),
             false, true);
    return -1;
}

void GestionPitch(int16_t NoPipe, float Valeur) {
    Procedure p(QStringLiteral("FrmMain:GestionPitch"));
    // Pipe 4 passes here, unlike in the card's own pitch function, which refuses it if the pipe's
    // type is 2.
    if (NoPipe < 0 || NoPipe > 4) return;
    switch (TypeSortiePipe[size_t(NoPipe)]) {
    case 1:
        DirectXOutPitch(NoPipe, Valeur);
        break;
    case 2:
        ZEDOvudaOutPitch(NoPipe, Valeur);
        break;
    default:
        break;
    }
}

// Turns a percentage into a ratio and holds it between 0.8 and 1.2: 5 gives 1.05, and 30 gives
// 1.3, logged and cut to 1.2.
int16_t ZEDOvudaOutPitch(int16_t NoPipe, float Pourcentage) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutPitch"));
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3) return 0;
    float ratio = Pourcentage == 0.0f ? 1.0f : (Pourcentage + 100.0f) / 100.0f;
    auto ligne = [NoPipe](const QString& t) { TraceLog(-1, NoPipe, -1, t, false, true); };
    if (ratio < kRatioMin) {
        ligne(QStringLiteral("Err: Pitch ") + QString::number(ratio) +
              QStringLiteral(" out of range. Set to 0.8"));
        ratio = kRatioMin;
    } else if (ratio > kRatioMax) {
        ligne(QStringLiteral("Err: Pitch ") + QString::number(ratio) +
              QStringLiteral(" out of range. Set to 1.2"));
        ratio = kRatioMax;
    }
    // Compared after the limits are applied, so going from 30 to 40 percent makes no second card
    // call, both being 1.2.
    if (ratio == RatioPitch[size_t(NoPipe)]) return -1;
    RetourTOOL = HandleZEDOvuda->TOOLPipeSetStretch(PCXPipeOut[size_t(NoPipe)].PipeHandle, ratio);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLPipeSetStretch"), false, true);
        return 0;
    }
    const int64_t maintenant = GetTickCount64();
    if (maintenant - DernierJournalPitch > kEcartJournalPitch) {
        ligne(QStringLiteral("Pitch set to ") + QString::number(ratio) +
              QStringLiteral(" |Previous value: ") + QString::number(RatioPitch[size_t(NoPipe)]));
        DernierJournalPitch = maintenant;
    }
    // Stored only once the card has accepted it, so a refused ratio is tried again at the next
    // call.
    RatioPitch[size_t(NoPipe)] = ratio;
    return -1;
}

int16_t ZEDOvudaOutStopSound(int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutStopSound"));
    if (!PipeValide(NoPipe, NoStream)) return 0;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    const int32_t masque = pipe.StreamHwnd[size_t(NoStream)];
    if (!pipe.PipeAlloue || masque == 0) return 0;
    RetourTOOL = HandleZEDOvuda->TOOLStreamStop(pipe.PipeHandle, 0, masque, FadeOutDuration);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLStreamStop"), true, true);
        return 0;
    }
    if (!ApplicationEnFermeture)
        TraceLog(-1, NoPipe, NoStream,
                 QStringLiteral("Sound stopped (FadeOutDuration:") + QString::number(FadeOutDuration) + ')',
                 false, true);
    RAZTeteDeLectureStartForm(-1, NoPipe, NoStream);
    return -1;
}

int16_t ZEDOvudaOutCloseSound(int16_t NoPipe, int16_t NoStream) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutCloseSound"));
    if (!PipeValide(NoPipe, NoStream)) return 0;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    if (!pipe.PipeAlloue) return 0;
    bool& demandee = FermetureDemandee[size_t(NoPipe)][size_t(NoStream)];
    // Without a pending request nothing is stopped and the answer is still -1, so closing twice
    // counts as done.
    if (!demandee) return -1;
    int16_t resultat = 0;
    RetourTOOL = HandleZEDOvuda->TOOLStreamStop(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(NoStream)], 0);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLStreamStop"), true, true);
    } else {
        TraceLog(-1, NoPipe, NoStream, QStringLiteral("Close Sound"), false, true);
        RAZTeteDeLectureStartForm(-1, NoPipe, NoStream);
        resultat = -1;
    }
    // Cleared after a failed stop too: one request gives one attempt.
    demandee = false;
    return resultat;
}

void RAZTeteDeLectureStartForm(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream) {
    if (!FrmStartOuvert) return;
    int lig = 0;
    // A cart number gives the row directly, cart 4 being row 5; otherwise the stream's holder is
    // looked up, and row 0 means none.
    if (NoCartouche >= 0) {
        lig = NoCartouche + 1;
    } else {
        if (NoPipe < 0 || NoStream < 0) return;
        lig = LigneDuFlux(NoPipe, NoStream);
    }
    if (lig > 0 && CelluleCarte(lig, ColCart::Fade) == QStringLiteral("1"))
        Voisin<EditeurAudio>().LabelTeteLecture(QString());
}
