// Loading a cart's sound into a card stream: loop, hook or plain range, a file still being recorded,
// and the pipe's clock for the sound.

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_carte.h"
#include "audio/horloges_carte.h"
#include "audio/pipes_carte.h"
#include "audio/son_tronque.h"
#include "audio/voisins_carte.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

namespace {

// Loads a cart's sound into one stream of a card pipe, then sets that pipe's clock. The loader
// clears the stream's triggers, settles which range is to be played, and makes one of two card
// calls, one for a file still being recorded and one for the rest. PlayOnRecord, EndPos and
// FadeOutDuration are references, so the caller gets back the values settled here, while changes
// to StartPos and the fade-in stay local. The result is -1 when the card took the sound and 0
// otherwise, with the card's own answer left in RetourTOOL.
const QString kAppelant = QStringLiteral("FrmMain:ZEDOvudaOutLoadSound");
constexpr int kInformation = 64;
constexpr int32_t kFonduCrochetDebut = 96;
constexpr int32_t kFonduCrochetFin = 512;

int32_t Nombre(int lig, int col) {
    return int32_t(Val(CelluleCarte(lig, col)));
}

// The cart holds the song being recorded, and the recording runs (or is paused).
bool CartoucheEnregistree(int16_t NoLig) {
    const PCXPipeInRecord& r = PCXPipeIn[0];
    if (!(r.RecordPret && r.RecordEnCours && r.RecordDemarre)) return false;
    // Rows count from 1 and cart labels from 0, so row 5 is compared through label 4.
    const QString code = Voisin<CartouchesAudio>().LabelCartoucheCode(NoLig - 1);
    const QString enregistre = Voisin<CartouchesAudio>().LabelRecordCode();
    return code == enregistre;
}

// A ticked digital output imposes the clock chosen in the settings. Without it the pipe follows
// the cart's own frequency, and a frequency of 0 or less leaves the clock as it was.
void HorlogeDuSon(int16_t NoLig, int16_t NoPipe) {
    const size_t p = size_t(NoPipe);
    if (Reglages.CheckSortieNumerique[p]) {
        PipeOutSetClock(NoPipe, ClockTypeFromIndex(int16_t(Reglages.ComboSortieNumeriqueClock[p])), -1,
                        Reglages.ComboClockNoBoardOut[p], int16_t(Reglages.ComboClockUEROut[p]));
    } else if (const int32_t frequence = Nombre(NoLig, ColCart::Frequence); frequence > 0) {
        PipeOutSetClock(NoPipe, frequence, 0, 0, 0);
    }
}

} // namespace

int16_t ZEDOvudaOutLoadSound(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                             int32_t StartPos, int32_t FadeInDuration, float Level, bool& PlayOnRecord,
                             int32_t& EndPos, int32_t& FadeOutDuration, int32_t& LoopStart, int32_t& LoopEnd,
                             int32_t& HookStart, int32_t& HookEnd, bool OptionLoop) {
    Procedure p(kAppelant);
    if (ApplicationEnFermeture || !HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || NoStream < 0 ||
        NoStream > 23)
        return 0;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    if (!pipe.PipeAlloue) return 0;
    // Trigger kinds 0 to 5 are removed before the load, so points set for the previous sound
    // cannot fire on the new one.
    for (int16_t k = 0; k <= 5; ++k)
        Voisin<MachineAudio>().TriggerRemove(NoPipe, NoStream, k, true, kAppelant);
    PlayOnRecord = false;
    if (CartoucheEnregistree(NoLig)) {
        if (PCXPipeIn[0].DebutRecord <= HorlogeCourante().Maintenant().addSecs(-10)) {
            PlayOnRecord = true;
        } else {
            FeuillesPremierPlan(-1);
            MessageBoiteSimple(
                QStringLiteral("Il faut attendre au moins 10 secondes depuis le début du Record"),
                kInformation, TitreFenetrePrincipale());
            FeuillesPremierPlan(0);
            return 0;
        }
    }

    // Bounds given by the caller make a loop by themselves and win over the cart's columns, which
    // count only when OptionLoop is set and the Loop cell is 1. A loop also wins over a hook.
    const bool boucle = (OptionLoop && Nombre(NoLig, ColCart::Loop) == 1) || LoopStart != 0 || LoopEnd != 0;
    int32_t debutBoucle = 0;
    int16_t drapeauBoucle = 0;
    if (boucle) {
        if (LoopStart != 0 || LoopEnd != 0) {
            debutBoucle = LoopStart;
            EndPos = LoopEnd;
        } else {
            debutBoucle = Nombre(NoLig, ColCart::LoopStart);
            // The start is pulled back when it lies after the loop's start: 8000 with a loop from
            // 5000 becomes 5000, while 3000 stays and plays as a lead-in.
            if (StartPos > debutBoucle) StartPos = debutBoucle;
            EndPos = Nombre(NoLig, ColCart::LoopEnd);
        }
        drapeauBoucle = -1;
        FadeOutDuration = 0;
    } else if (HookStart != 0 || HookEnd != 0) {
        // A hook replaces the start and both fades, and its end moves on by the length of the
        // fade-out: a hook from 30000 to 45000 is loaded from 30000 to 45512, with a fade-out of
        // 512.
        StartPos = HookStart;
        FadeInDuration = kFonduCrochetDebut;
        FadeOutDuration = kFonduCrochetFin;
        EndPos = HookEnd + kFonduCrochetFin;
    }
    const int16_t courbe = int16_t(Nombre(NoLig, ColCart::Courbe));
    const QString natif = CheminNatif(FichierSon).value_or(QString());
    const int32_t masque = pipe.StreamHwnd[size_t(NoStream)];
    auto ligne = [&](const QString& t) { TraceLog(-1, NoPipe, NoStream, t, false, true); };
    auto journalAppel = [&](const QString& nom) {
        ligne(nom + QStringLiteral(" parameters: [PipeHwnd:%1][StreamHwnd:%2][StartPos:%3][EndPos:%4]")
                        .arg(pipe.PipeHandle)
                        .arg(masque)
                        .arg(StartPos)
                        .arg(EndPos));
    };
    if (PlayOnRecord) {
        // A recording is taken with both positions at 0, whatever loop or hook was worked out
        // above, and EndPos goes back to the caller as 0.
        StartPos = 0;
        EndPos = 0;
        RetourTOOL = HandleZEDOvuda->TOOLPlayFileRecording(pipe.PipeHandle, masque, natif, 10, StartPos,
                                                           EndPos, Level);
        if (!boucle) journalAppel(QStringLiteral("TOOLPlayFileRecording"));
    } else {
        RetourTOOL = HandleZEDOvuda->TOOLPlayFile(pipe.PipeHandle, masque, natif, 1, 0, 0, 0, 10, StartPos,
                                                  debutBoucle, EndPos, drapeauBoucle, FadeInDuration,
                                                  FadeOutDuration, Level, courbe);
        journalAppel(QStringLiteral("TOOLPlayFile"));
    }

    int16_t resultat = 0;
    const QString titre = TitreCartouche(NoLig);
    if (RetourTOOL != 0) {
        const QString debut = PlayOnRecord ? QStringLiteral("Sound loaded (Recording): ")
                              : boucle     ? QStringLiteral("Loop Sound loaded: ")
                                           : QStringLiteral("Sound loaded: ");
        ligne(debut + FichierSon + ' ' + titre);
        resultat = -1;
        // A file still being recorded is short of nothing yet.
        if (!PlayOnRecord)
            SignaleSonTronque(NoLig, NoPipe, NoStream, FichierSon,
                              HandleZEDOvuda->loadedLengths(pipe.PipeHandle, masque));
    } else {
        GestionErreurZEDOvuda(NoPipe, kAppelant,
                              PlayOnRecord ? QStringLiteral("TOOLPlayFileRecording")
                              : boucle     ? QStringLiteral("TOOLPlayFile (Loop)")
                                           : QStringLiteral("TOOLPlayFile"),
                              true, true);
        ligne(QStringLiteral("Err: Fichier: ") + FichierSon);
    }
    // The clock step follows a failed load as well as a good one, and does not alter the result
    // already settled.
    p.Etape(12, [&] { HorlogeDuSon(NoLig, NoPipe); });
    return resultat;
}
