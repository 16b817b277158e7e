// Pipe levels on the card and on the player and recorder controls, VU meters and card stream status.

#include "audio/niveaux_carte.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"

#include <cmath>

namespace {

// The floor is common to both kinds of level, while the ceiling depends on the kind: 20 becomes
// 18.1 as a digital level and 0 as an analog one.
constexpr float kPlancher = -220.0f;
constexpr float kPlafondNumerique = 18.1f;
constexpr float kPlafondAnalogique = 0.0f;
// When this is the card's last error after a failed level call, the report's final argument
// becomes false, except for setting the digital level of the record pipe.
constexpr int16_t kNiveauMateriel = -23538;

struct Variante {
    const char* ligne;
    const char* libelle;
};

// [record][digital]
constexpr Variante kVariantes[2][2] = {
    {{"Analog  Level |OUT set to : ", "TOOLPipeSetLevel |OUT |ANALOG"},
     {"Digital Level |OUT set to : ", "TOOLPipeSetLevel |OUT (DIGITAL)"}},
    {{"Analog  Level |IN set to : ", "TOOLPipeSetLevel |IN |ANALOG"},
     {"Digital Level |IN set to : ", "TOOLPipeSetLevel |IN |DIGITAL"}},
};

// Sets one kind of level of a card pipe (entree: the record pipe).
void RegleNiveauCarte(int16_t NoPipe, int16_t TypeNiveau, bool entree) {
    if (!ZEDOvudaDisponible || !HandleZEDOvuda || (TypeNiveau != 0 && TypeNiveau != 1)) return;
    const int32_t poignee =
        entree ? PCXPipeIn.at(size_t(NoPipe)).PipeHandle : PCXPipeOut.at(size_t(NoPipe)).PipeHandle;
    // A handle below 1 counts as no open pipe; the stored levels are then left as they are, not
    // even clamped.
    if (poignee < 1) return;
    const bool numerique = TypeNiveau == 1;
    auto& niveaux = entree ? NiveauxPipe[size_t(NoPipe)].Entree : NiveauxPipe[size_t(NoPipe)].Sortie;
    // The right level sits one place after the left, so g and g + 1 form the pair for either kind.
    const size_t g = numerique ? NumeriqueGauche : AnalogiqueGauche;
    // The clamping is done in the shared table itself, so the limited values stay there even when
    // the card refuses them.
    niveaux[g] = NiveauBorneCarte(niveaux[g], numerique);
    niveaux[g + 1] = NiveauBorneCarte(niveaux[g + 1], numerique);
    const float decalage =
        DetermineOffsetGain(Carte.BoardInfoOut[size_t(FirstAudioOfPipe(entree ? 0 : NoPipe))].BoardType);
    // The table holds levels without the board's offset, and the card gets them less the offset:
    // on board type 5 (17), a level of -10 goes out as -27 and is stored again as -10.
    const float gauche = niveaux[g] - decalage, droite = niveaux[g + 1] - decalage;
    const Variante& v = kVariantes[entree ? 1 : 0][numerique ? 1 : 0];
    const QString appelant = entree ? QStringLiteral("Lib_PCX_ZQ:ZEDOvudaPipeSetLevelIn")
                                    : QStringLiteral("Lib_PCX_ZQ:ZEDOvudaPipeSetLevelOut");
    RetourTOOL = HandleZEDOvuda->TOOLPipeSetLevel(poignee, entree ? 1 : 0, TypeNiveau, gauche, droite);
    // The card's calls answer 0 on failure, the reverse of the recorder control's codes.
    if (RetourTOOL == 0) {
        const bool materiel = HandleZEDOvuda->TOOLGetLastError(0, -1) == kNiveauMateriel;
        GestionErreurZEDOvuda(NoPipe, appelant, QLatin1String(v.libelle), true,
                              (entree && numerique) || !materiel);
        return;
    }
    niveaux[g] = gauche + decalage;
    niveaux[g + 1] = droite + decalage;
    TraceLog(-1, NoPipe, -1,
             QLatin1String(v.ligne) + QString::number(niveaux[g]) + QStringLiteral(" / ") +
                 QString::number(niveaux[g + 1]),
             false, true);
    if (!entree) return;
    // The levels the card applied, for the record VU meter's correction.
    float lu[2] = {0.0f, 0.0f};
    RetourTOOL = HandleZEDOvuda->TOOLPipeGetLevel(poignee, 1, TypeNiveau, lu[0], lu[1]);
    PCXPipeInRecord& r = PCXPipeIn.at(size_t(NoPipe));
    if (RetourTOOL == 0) {
        // A failed read-back leaves the levels read before.
        if (!numerique)
            GestionErreurZEDOvuda(NoPipe, appelant, QStringLiteral("TOOLPipeGetLevel |IN |ANALOG"), true,
                                  HandleZEDOvuda->TOOLGetLastError(0, -1) != kNiveauMateriel);
        return;
    }
    // One array holds both kinds, analog in 0 and 1, digital in 2 and 3, and CheckPipeLevel relies
    // on those places. An analog value below the input's VariableGain is raised to it.
    if (numerique) {
        r.NiveauxRelus[2] = lu[0];
        r.NiveauxRelus[3] = lu[1];
    } else {
        const float gain = Carte.LevelFeaturesIn[size_t(2 * NoPipe + 1)].VariableGain;
        r.NiveauxRelus[0] = std::max(lu[0], gain);
        r.NiveauxRelus[1] = std::max(lu[1], gain);
    }
}

} // namespace

float NiveauBorneCarte(float niveau, bool numerique) {
    const float plafond = numerique ? kPlafondNumerique : kPlafondAnalogique;
    // The negated test sends a NaN to the floor; written as niveau < kPlancher, both comparisons
    // would be false and the NaN would be returned.
    if (!(niveau >= kPlancher)) return kPlancher; // below, or not comparable
    return niveau > plafond ? plafond : niveau;
}

float DetermineOffsetGain(int16_t BoardType) {
    switch (BoardType) {
    case 1:
    case 4:
        return 2.0f;
    case 5:
        return 17.0f;
    default:
        return 0.0f;
    }
}

// Pipes 0 to 3 give 1, 3, 5 and 7, and any other gives 0; callers use the result as an index into
// Carte.BoardInfoOut.
int16_t FirstAudioOfPipe(int16_t NoPipe) {
    return NoPipe >= 0 && NoPipe <= 3 ? int16_t(2 * NoPipe + 1) : int16_t(0);
}

// The types tested are ones LibBoardType words as LCM boards; 32 is left out. A pipe outside 0 to
// 3 is judged by entry 0.
bool PipeSansNiveauNumerique(int16_t NoPipe) {
    const int16_t type = Carte.BoardInfoOut.at(size_t(FirstAudioOfPipe(NoPipe))).BoardType;
    return type == 30 || type == 31 || (type >= 33 && type <= 36);
}

// Audios 1 and 2 give pair 0, 7 and 8 give pair 3. A number outside 1 to 8 also gives 0, so the
// caller cannot tell it from the first pair.
int16_t StereoPairOfAudio(int16_t audio) {
    return audio >= 1 && audio <= 8 ? int16_t((audio - 1) / 2) : int16_t(0);
}

// The levels must be in NiveauxPipe before the call, since the arguments name just the pipe and
// the kind (0 analog, 1 digital); another kind does nothing.
void ZEDOvudaPipeSetLevelOut(int16_t NoPipe, int16_t TypeNiveau) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:ZEDOvudaPipeSetLevelOut"), Procedure::Trace::Aucune);
    if (NoPipe < 0 || NoPipe > 3) return;
    RegleNiveauCarte(NoPipe, TypeNiveau, false);
}

void ZEDOvudaPipeSetLevelIn(int16_t NoPipe, int16_t TypeNiveau) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:ZEDOvudaPipeSetLevelIn"), Procedure::Trace::Aucune);
    if (NoPipe != 0) return;
    RegleNiveauCarte(NoPipe, TypeNiveau, true);
}

void DirectXPipeSetLevelOut(int16_t NoPipe) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:DirectXPipeSetLevelOut"), Procedure::Trace::Aucune);
    if (NoPipe < 0 || NoPipe > 3) return;
    const auto& n = NiveauxPipe[size_t(NoPipe)].Sortie;
    // Left and right are averaged into the single volume a stream takes: -10 and -12 give -11, and
    // a cart level of -3 then makes it -14.
    const int16_t volume = int16_t(ArrondiPair((double(n[AnalogiqueGauche]) + n[AnalogiqueDroite]) / 2.0));
    for (int16_t flux = 0; flux < 4; ++flux) {
        // The web stream keeps its own volume, set from its panel: the pipe's level is the carts'.
        const bool fluxWeb = NoPipe == PipeFluxWeb.Pipe && flux == PipeFluxWeb.Stream;
        int32_t r = 0;
        if (!fluxWeb) {
            // Each stream keeps its cart's own level on top of the pipe's.
            const int lig = LigneDuFlux(NoPipe, flux);
            const float niveauCartouche = lig > 0 ? float(Val(CelluleCarte(lig, ColCart::Level))) : 0.0f;
            r = Voisin<ServicesAudio>().StreamVolumeSet(NoPipe, flux, float(volume) + niveauCartouche);
        }
        // Here 0 is success. The skipped web stream leaves r at 0, so the pipe's log line is still
        // written when that stream is number 0.
        if (r != 0) {
            Voisin<ServicesAudio>().AfficherErreurRURidaza(
                r, NoPipe, flux, QStringLiteral("StreamVolumeSet"),
                QStringLiteral("Lib_PCX_ZQ:DirectXPipeSetLevelOut"), true);
        } else if (flux == 0) {
            TraceLog(-1, NoPipe, -1, QStringLiteral("Analog  Level set to : ") + QString::number(volume),
                     false, true);
        }
    }
}

void DirectXPipeSetLevelIn(int16_t NoPipe) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:DirectXPipeSetLevelIn"));
    if (NoPipe < 0 || NoPipe > 3) return;
    p.Etape(1, [&] {
        const auto& n = NiveauxPipe[size_t(NoPipe)].Entree;
        // The mean is shifted up by 100: -6 and -8 give -7, and the recorder receives 93.
        const int16_t niveau =
            int16_t(ArrondiPair((double(n[AnalogiqueGauche]) + n[AnalogiqueDroite]) / 2.0) + 100);
        Voisin<ServicesAudio>().NiveauEntreeRecorder(NoPipe, niveau);
    });
}

void CheckPipeLevel(int16_t direction, int16_t NoPipe, float& VuGauche, float& VuDroite, float& Autre1,
                    float& Autre2, float& NiveauGauche, float& NiveauDroite, int16_t mode) {
    if (!HandleZEDOvuda || (direction != 0 && direction != 1)) return;
    const bool entree = direction == 1;
    if (entree ? NoPipe != 0 : (NoPipe < 0 || NoPipe > 3)) return;
    const int32_t poignee = entree ? PCXPipeIn[0].PipeHandle : PCXPipeOut[size_t(NoPipe)].PipeHandle;
    RetourTOOL = HandleZEDOvuda->TOOLPipeGetVuMeter(poignee, direction, VuGauche, VuDroite, Autre1, Autre2);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, QStringLiteral("Lib_PCX_ZQ:CheckPipeLevel"),
                              entree ? QStringLiteral("TOOLPipeGetVuMeter |IN")
                                     : QStringLiteral("TOOLPipeGetVuMeter |OUT"),
                              true, true);
        return;
    }
    // Outputs, and inputs with mode -1, pass the meter on unchanged; mode 0 corrects it, and
    // another mode on an input leaves both levels as the caller set them.
    if (!entree || mode == -1) {
        NiveauGauche = VuGauche;
        NiveauDroite = VuDroite;
    } else if (mode == 0) {
        const LevelFeatures& l = Carte.LevelFeaturesIn[size_t(2 * NoPipe + 1)];
        const auto& lu = PCXPipeIn[0].NiveauxRelus;
        // Takes off the offset gain and the digital and analog levels last read back by
        // RegleNiveauCarte, then adds the maximum: a meter of -10 with offset 2, digital 0, analog
        // -5 and maximum 22 gives 15.
        NiveauGauche = VuGauche - l.OffsetGain - lu[2] - lu[0] + l.MaxLevel;
        NiveauDroite = VuDroite - l.OffsetGain - lu[3] - lu[1] + l.MaxLevel;
    }
}

int16_t StreamGetStatus(int16_t NoPipe, int16_t NoStream, int16_t direction, const QString&) {
    // While closing or without a card the answer is 0, whereas -1 marks an out-of-range stream or
    // output pipe, or a failed call.
    if (ApplicationEnFermeture || !HandleZEDOvuda) return 0;
    if (NoStream < 0 || NoStream > 23) return -1;
    const bool entree = direction != 0;
    if (!entree && (NoPipe < 0 || NoPipe > 3)) return -1;
    // When recording, NoPipe does not choose the pipe: entry 0 is used, and NoPipe serves only in
    // the underrun line.
    const int32_t poignee = entree ? PCXPipeIn[0].PipeHandle : PCXPipeOut[size_t(NoPipe)].PipeHandle;
    const int32_t masque = entree ? PCXPipeIn[0].StreamHwnd[size_t(NoStream)]
                                  : PCXPipeOut[size_t(NoPipe)].StreamHwnd[size_t(NoStream)];
    int16_t statut = 0;
    RetourTOOL = HandleZEDOvuda->TOOLStreamGetStatus(poignee, entree ? 1 : 0, masque, statut);
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(-1, QStringLiteral("Lib_PCX_ZQ:StreamGetStatus"),
                              QStringLiteral("TOOLStreamGetStatus"), false, true);
        return -1;
    }
    if (statut == 4) TraceLog(-1, NoPipe, NoStream, QStringLiteral("STREAM_UNDERRUN"), false, true);
    return statut;
}
