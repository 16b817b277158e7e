// What a card stream does not say by itself and the program finds out by polling: cue-point triggers
// reached, the end of the sound, and the rest of a sound whose loop was switched off.

#include "audio/carte_etat.h"
#include "audio/declencheurs.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_carte.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

#include <cmath>

namespace {

// Turns what the card reports at each poll into the cart events. SuiviFluxCarte reads the position
// and the time left, fires the trigger points that are reached, and starts the follow-up when the
// sound is over. A trigger may chain to the next cart, start a fade or send a pulse, and a
// finished sound takes its cart off the air. The range-loop function stands apart: it loads what
// follows the loop into the same stream. Triggers and finished sounds find their cart from pipe
// and stream through LigneDuFlux, where row 0 means that none holds the stream.
const QString kDeclencheur = QStringLiteral("FrmMain:ZEDOvudaOutTriggerReached");
const QString kTimer = QStringLiteral("FrmMain:TimerMain_Timer");

void Suivante(int16_t NoPipe, int16_t cartouche, const QString& appelant) {
    Voisin<MachineAudio>().PlayNext(NoPipe, cartouche, appelant);
}

void HorsAntenne(int16_t cartouche, int16_t NoPipe, int16_t NoStream, int32_t fondu, bool fadeSeul,
                 const QString& appelant) {
    Voisin<MachineAudio>().CartoucheONAIR_Off(cartouche, NoPipe, NoStream, fondu, fadeSeul, appelant);
}

} // namespace

void ZEDOvudaOutTriggerReached(int16_t NoPipe, int16_t NoStream, int16_t Genre, int32_t Position) {
    Procedure p(kDeclencheur);
    if (ApplicationEnFermeture || NoPipe < 0 || NoPipe > 3 || !PCXPipeOut[size_t(NoPipe)].PipeAlloue) return;
    auto ligne = [&](const QString& t) { TraceLog(-1, NoPipe, NoStream, t, false, true); };
    if (Position <= 0) {
        ligne(TexteEvenementTrigger(Position, Genre, false));
        return;
    }
    int lig = 0, cartouche = -1;
    int32_t fondu = 0;
    bool liee = false;
    // Kind 0 needs no cart and leaves row 0, so the tests on lig below hold back cart actions, as
    // they do when no row holds the stream.
    if (Genre != 0) {
        lig = LigneDuFlux(NoPipe, NoStream);
        if (lig > 0) {
            cartouche = lig - 1;
            fondu = int32_t(ArrondiEntier(Val(CelluleCarte(lig, ColCart::FadeOut))));
            liee = Val(CelluleCarte(lig, ColCart::Link)) == 1;
        }
    }
    const QString duree = QStringLiteral(". FadeOut Duration: ") + QString::number(fondu);
    ligne(TexteEvenementTrigger(Position, Genre, true) + (Genre == 2 || Genre == 3 ? duree : QString()));
    // Kind 3 joins chaining and fading; its chaining is reported to the next cart under the name
    // of kind 1.
    const QString appelantSuivante =
        kDeclencheur + QStringLiteral(" (") + NomTrigger(Genre == 3 ? 1 : Genre) + ')';
    // A fade-out point only starts the fade: the cart stays on air, holding its stream, until the card
    // says its sound is over (an Auto or always-armed re-arm would otherwise load the fading stream).
    switch (Genre) {
    case 1:
    case 5:
        if (lig > 0 && liee) Suivante(NoPipe, int16_t(cartouche), appelantSuivante);
        break;
    case 2:
        // With JouerCompletSiNonLiee set, a kind 2 point does not fade, whether or not the cart is
        // linked.
        if (lig > 0 && !Reglages.JouerCompletSiNonLiee)
            HorsAntenne(int16_t(cartouche), NoPipe, NoStream, fondu, true, kDeclencheur);
        break;
    case 3:
        if (lig > 0 && liee) Suivante(NoPipe, int16_t(cartouche), appelantSuivante);
        // The next cart is started before the fade begins. A linked cart fades here whatever the
        // setting, while an unlinked one plays on when JouerCompletSiNonLiee is set.
        if (lig > 0 && (liee || !Reglages.JouerCompletSiNonLiee))
            HorsAntenne(int16_t(cartouche), NoPipe, NoStream, fondu, true, kDeclencheur);
        break;
    case 4:
        DemarreImpulsionSendOn(NoPipe, NoStream);
        break;
    default:
        break;
    }
    if ((Genre == 1 || Genre == 3 || Genre == 5) && lig > 0)
        Voisin<MachineAudio>().GestionFinContactContinu(NoPipe, NoStream, int16_t(lig), kDeclencheur);
}

void ZEDOvudaOutSoundDone(int16_t NoPipe, int16_t NoStream) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutSoundDone"));
    if (NoPipe < 0 || NoPipe > 3 || !PCXPipeOut[size_t(NoPipe)].PipeAlloue) return;
    Voisin<MachineAudio>().CheckStreamStatus(NoPipe, NoStream, 16, p.Nom());
    const int lig = LigneDuFlux(NoPipe, NoStream);
    if (lig == 0) return;
    // Pipe, stream and cart number are copied before the cart leaves the air, so the chaining
    // below does not depend on what the cells hold by then.
    const int16_t pipe = int16_t(Val(CelluleCarte(lig, ColCart::Pipe)));
    const int16_t flux = int16_t(Val(CelluleCarte(lig, ColCart::Stream)));
    const int16_t cartouche = int16_t(lig - 1);
    EcritCelluleCarte(lig, ColCart::Contact, QString());
    Voisin<MurAudio>().AfficheDureeDeJeuCartouche(cartouche);
    HorsAntenne(cartouche, pipe, flux, 0, false, p.Nom());
    const double duree = Val(CelluleCarte(lig, ColCart::Duree));
    const double fin = Val(CelluleCarte(lig, ColCart::EndPos)),
                 suivante = Val(CelluleCarte(lig, ColCart::StartNext));
    // Chains only when the sound ran to its real end with no earlier next point: for a duration of
    // 180000, an end of 0 or 180000 and a StartNext of 0 pass, but a StartNext of 175000 does not.
    const bool auBout = (fin == 0 || fin == duree) && (suivante == 0 || suivante == duree);
    if (CelluleCarte(lig, ColCart::Link) == QStringLiteral("1") && auBout) Suivante(pipe, cartouche, p.Nom());
}

// A cart whose Loop cell is still 1 is left alone. Otherwise the file is loaded into the same
// stream from the loop's end, with end, loop and fades at 0.
void ZEDOvudaOutRangeLoopDone(int16_t NoLig, int16_t NoPipe, int16_t NoStream) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutRangeLoopDone"));
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || NoStream < 0 || NoStream > 23) return;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    if (!pipe.PipeAlloue || CelluleCarte(NoLig, ColCart::Loop) == QStringLiteral("1")) return;
    const int32_t finBoucle = int32_t(Val(CelluleCarte(NoLig, ColCart::LoopEnd)));
    const float niveau = float(Val(CelluleCarte(NoLig, ColCart::Level)));
    for (int16_t k = 0; k <= 5; ++k)
        Voisin<MachineAudio>().TriggerRemove(NoPipe, NoStream, k, true, p.Nom());
    bool relire = false;
    const QString fichier = Voisin<CartouchesAudio>().SelectionFichierSon(NoLig, true, relire);
    RetourTOOL = HandleZEDOvuda->TOOLPlayFile(pipe.PipeHandle, pipe.StreamHwnd[size_t(NoStream)],
                                              CheminNatif(fichier).value_or(QString()), 2, 0, 0, 0, 10,
                                              finBoucle, 0, 0, 0, 0, 0, niveau, 1);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLPlayFile"), true, true);
        return;
    }
    TraceLog(-1, NoPipe, NoStream, QStringLiteral("Sound loaded: ") + fichier, false, true);
    Voisin<MachineAudio>().CartoucheONAIR_OnTrigger(NoLig, NoPipe, NoStream);
}

// Position and Reste are filled by the card. False means that the stream could not be read, true
// that it was, even if the sound has just ended.
bool SuiviFluxCarte(int16_t NoLig, int16_t NoPipe, int16_t NoStream, int32_t Intervalle, bool Enregistre,
                    int32_t& Position, int32_t& Reste) {
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || NoStream < 0 || NoStream > 23) return false;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    int32_t inutile = 0;
    std::array<char, soundcard::CardTools::kFileNameSize> nom{};
    if (HandleZEDOvuda->TOOLStreamGetInfo(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(NoStream)], Position,
                                          Reste, nom, inutile) == 0) {
        GestionErreurZEDOvuda(NoPipe, kTimer, QStringLiteral("TOOLStreamGetInfo"));
        return false;
    }
    if (Reste == 0) {
        const int16_t cartouche = int16_t(NoLig - 1);
        if (Val(CelluleCarte(NoLig, ColCart::Link)) == 1)
            Suivante(NoPipe, cartouche, kTimer + QStringLiteral("(TimerMain)"));
        // The chaining may have yielded: only a cart that still plays the stream leaves the air.
        const QString statut = CelluleCarte(NoLig, ColCart::Statut),
                      flux = CelluleCarte(NoLig, ColCart::Stream);
        if ((statut == QStringLiteral("3") || statut == QStringLiteral("13")) && !flux.isEmpty() &&
            Val(flux) == NoStream)
            HorsAntenne(cartouche, NoPipe, NoStream, 0, false, kTimer);
    } else if (!Enregistre && Position > 0) {
        auto& triggers = TableTriggers[size_t(NoPipe)][size_t(NoStream)];
        for (int16_t k = 0; k < NbTypesTrigger; ++k) {
            const int32_t entree = triggers[size_t(k)];
            if (entree < 1) continue;
            // A point also fires up to 1.1 intervals early, so it is not late by a whole poll:
            // with an interval of 50, a point at 10000 fires from 9945 on. A position already past
            // the point fires it too, which covers a missed poll.
            if (Position >= entree || std::abs(Position - entree) <= 1.1 * Intervalle) {
                ZEDOvudaOutTriggerReached(NoPipe, NoStream, k, Position);
                // Without this the next poll, being past the point as well, would fire it again.
                triggers[size_t(k)] = 0;
                // Fired: the kind is free again for the analysis of the next cart.
                TableTriggersActif[size_t(NoPipe)][size_t(NoStream)][size_t(k)] = false;
            }
        }
    }
    // Asked after both branches, so an end the card reports is handled even if Reste was not 0.
    if (StreamGetStatus(NoPipe, NoStream, 0, kTimer) == 1) ZEDOvudaOutSoundDone(NoPipe, NoStream);
    return true;
}
