// What a card stream does not say by itself and the program finds out by polling: cue-point triggers
// reached, the end of the sound, and the rest of a sound whose loop was switched off.

#include "audio/carte_etat.h"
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

const QString kDeclencheur = QStringLiteral("FrmMain:ZEDOvudaOutTriggerReached");

const char* NomDeclencheur(int16_t genre) {
    static const char* const kNoms[6] = {"TRIGGER_POS_INTRO", "TRIGGER_START_NEXT",
                                         "TRIGGER_FADE_OUT",  "TRIGGER_FADE_OUT_AND_SART_NEXT",
                                         "TRIGGER_SEND_ON",   "TRIGGER_START_NEXT_WITH_FADE_IN"};
    return genre >= 0 && genre <= 5 ? kNoms[genre] : nullptr;
}

void Suivante(int16_t NoPipe, int16_t cartouche, const QString& appelant) {
    if (Voisins.PlayNext) Voisins.PlayNext(NoPipe, cartouche, appelant);
}

void HorsAntenne(int16_t cartouche, int16_t NoPipe, int16_t NoStream, int32_t fondu, bool fadeSeul,
                 const QString& appelant) {
    if (Voisins.CartoucheONAIR_Off)
        Voisins.CartoucheONAIR_Off(cartouche, NoPipe, NoStream, fondu, fadeSeul, appelant);
}

} // namespace

void ZEDOvudaOutTriggerReached(int16_t NoPipe, int16_t NoStream, int16_t Genre, int32_t Position) {
    Procedure p(kDeclencheur);
    if (ApplicationEnFermeture || NoPipe < 0 || NoPipe > 3 || !PCXPipeOut[size_t(NoPipe)].PipeAlloue) return;
    auto ligne = [&](const QString& t) { TraceLog(-1, NoPipe, NoStream, t, false, true); };
    const char* nom = NomDeclencheur(Genre);
    const QString debut = QStringLiteral("Trigger event at ") + QString::number(Position);
    if (Position <= 0) {
        ligne(debut + QStringLiteral(" ms. Not used (") +
              (nom ? QLatin1String(nom) : QStringLiteral("Trigger: ") + QString::number(Genre)) + ')');
        return;
    }
    int lig = 0, cartouche = -1;
    int32_t fondu = 0;
    bool liee = false;
    if (Genre != 0) {
        lig = LigneDuFlux(NoPipe, NoStream);
        if (lig > 0) {
            cartouche = lig - 1;
            fondu = int32_t(Val(CelluleCarte(lig, 46)));
            liee = Val(CelluleCarte(lig, 30)) == 1;
        }
    }
    const QString fin = QStringLiteral(" ms. (") +
                        (nom ? QLatin1String(nom) : QStringLiteral("Trigger: ") + QString::number(Genre)) +
                        ')';
    const QString duree = QStringLiteral(". FadeOut Duration: ") + QString::number(fondu);
    ligne(debut + fin + (Genre == 2 || Genre == 3 ? duree : QString()));
    const QString appelantSuivante =
        kDeclencheur + QStringLiteral(" (") + (nom ? QLatin1String(nom) : QString()) + ')';
    switch (Genre) {
    case 1:
    case 5:
        if (lig > 0 && liee) Suivante(NoPipe, int16_t(cartouche), appelantSuivante);
        break;
    case 2:
        if (lig > 0 && !Reglages.JouerCompletSiNonLiee)
            HorsAntenne(int16_t(cartouche), NoPipe, NoStream, fondu, true, kDeclencheur);
        break;
    case 3:
        if (lig > 0 && liee) {
            Suivante(NoPipe, int16_t(cartouche),
                     QStringLiteral("FrmMain:ZEDOvudaOutTriggerReached (TRIGGER_START_NEXT)"));
            HorsAntenne(int16_t(cartouche), NoPipe, NoStream, fondu, false, kDeclencheur);
        } else if (lig > 0 && !Reglages.JouerCompletSiNonLiee) {
            HorsAntenne(int16_t(cartouche), NoPipe, NoStream, fondu, false, kDeclencheur);
        }
        break;
    case 4:
        SortieSendOnEnCours = TableTriggersSortie[size_t(NoPipe)][size_t(NoStream)];
        if (CarteP8R8Initialisee) {
            if (Voisins.FermeRelaisP8R8) Voisins.FermeRelaisP8R8(SortieSendOnEnCours);
            DebutImpulsionSendOn = GetTickCount64();
        }
        break;
    default:
        break;
    }
    if ((Genre == 1 || Genre == 3 || Genre == 5) && lig > 0 && Voisins.GestionFinContactContinu)
        Voisins.GestionFinContactContinu(NoPipe, NoStream, int16_t(lig), kDeclencheur);
}

void ZEDOvudaOutSoundDone(int16_t NoPipe, int16_t NoStream) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutSoundDone"));
    if (NoPipe < 0 || NoPipe > 3 || !PCXPipeOut[size_t(NoPipe)].PipeAlloue) return;
    if (Voisins.CheckStreamStatus) Voisins.CheckStreamStatus(NoPipe, NoStream, 16, p.Nom());
    const int lig = LigneDuFlux(NoPipe, NoStream);
    if (lig == 0) return;
    const int16_t pipe = int16_t(Val(CelluleCarte(lig, 7)));
    const int16_t flux = int16_t(Val(CelluleCarte(lig, 8)));
    const int16_t cartouche = int16_t(lig - 1);
    EcritCelluleCarte(lig, 19, QString());
    if (Voisins.AfficheDureeDeJeuCartouche) Voisins.AfficheDureeDeJeuCartouche(cartouche);
    HorsAntenne(cartouche, pipe, flux, 0, false, p.Nom());
    const double duree = Val(CelluleCarte(lig, 40));
    const double fin = Val(CelluleCarte(lig, 45)), suivante = Val(CelluleCarte(lig, 47));
    const bool auBout = (fin == 0 || fin == duree) && (suivante == 0 || suivante == duree);
    if (CelluleCarte(lig, 30) == QStringLiteral("1") && auBout) Suivante(pipe, cartouche, p.Nom());
}

void ZEDOvudaOutRangeLoopDone(int16_t NoLig, int16_t NoPipe, int16_t NoStream) {
    Procedure p(QStringLiteral("FrmMain:ZEDOvudaOutRangeLoopDone"));
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || NoStream < 0 || NoStream > 23) return;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    if (!pipe.PipeAlloue || CelluleCarte(NoLig, 26) == QStringLiteral("1")) return;
    const int32_t finBoucle = int32_t(Val(CelluleCarte(NoLig, 49)));
    const float niveau = float(Val(CelluleCarte(NoLig, 67)));
    for (int16_t k = 0; k <= 5; ++k)
        if (Voisins.TriggerRemove) Voisins.TriggerRemove(NoPipe, NoStream, k, true, p.Nom());
    bool relire = false;
    const QString fichier =
        Voisins.SelectionFichierSon ? Voisins.SelectionFichierSon(NoLig, true, relire) : QString();
    RetourTOOL = HandleZEDOvuda->TOOLPlayFile(pipe.PipeHandle, pipe.StreamHwnd[size_t(NoStream)],
                                              CheminNatif(fichier).value_or(QString()), 2, 0, 0, 0, 10,
                                              finBoucle, 0, 0, 0, 0, 0, niveau, 1);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, p.Nom(), QStringLiteral("TOOLPlayFile"), true, true);
        return;
    }
    TraceLog(-1, NoPipe, NoStream, QStringLiteral("Sound loaded: ") + fichier, false, true);
    if (Voisins.CartoucheONAIR_OnTrigger) Voisins.CartoucheONAIR_OnTrigger(NoLig, NoPipe, NoStream);
}

void SuiviFluxCarte(int16_t NoPipe, int16_t NoStream, int32_t Intervalle) {
    if (!HandleZEDOvuda || NoPipe < 0 || NoPipe > 3 || NoStream < 0 || NoStream > 23) return;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    int32_t position = 0, reste = 0, inutile = 0;
    std::array<char, soundcard::CardTools::kFileNameSize> nom{};
    HandleZEDOvuda->TOOLStreamGetInfo(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(NoStream)], position, reste,
                                      nom, inutile);
    auto& triggers = TableTriggers[size_t(NoPipe)][size_t(NoStream)];
    for (int16_t k = 0; k <= 5; ++k) {
        const int32_t entree = triggers[size_t(k)];
        if (entree < 1) continue;
        if (position >= entree || std::abs(position - entree) <= 1.1 * Intervalle) {
            ZEDOvudaOutTriggerReached(NoPipe, NoStream, k, position);
            triggers[size_t(k)] = 0;
        }
    }
    if (StreamGetStatus(NoPipe, NoStream, 0, QStringLiteral("FrmMain:TimerMain_Timer")) == 1)
        ZEDOvudaOutSoundDone(NoPipe, NoStream);
}
