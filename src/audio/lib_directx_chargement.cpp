// Loading a cart's sound into a stream of a player control.

#include "audio/declencheurs.h"
#include "audio/erreurs_player.h"
#include "audio/lib_directx.h"
#include "audio/lib_directx_commun.h"
#include "audio/son_tronque.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/vb.h"

#include <optional>

using namespace Lib_DirectX;

namespace {

const QString kSub = QStringLiteral("Lib_DirectX:DirectXOutLoadSound");

// The output slider the volume starts from; nothing when no volume is to be set (pre-listen with no
// output chosen). A pipe number that indexes no slider is an error of the step.
std::optional<float> NiveauDeDepart(int16_t NoLig, int16_t NoPipe) {
    // The range is checked on an int before the conversion to size_t, because the pipe may come
    // from a cart's cell or from a setting and could be negative.
    auto slider = [](int pipe) {
        if (pipe < 0 || pipe >= NbPipesSortie) throw ErreurVB(NumErreur::IndiceHorsLimites);
        return float(ReglagesPlayers.SliderAnalogLevelOut[size_t(pipe)]);
    };
    if (NoPipe < NbPipesSortie) return slider(NoPipe);
    switch (ReglagesPlayers.OptionPreEcoute) {
    case 0:
        // Pre-listen at the level of the pipe the cart itself is assigned to.
        return slider(int(Val(CelluleCarte(NoLig, ColCart::Pipe))));
    case 1:
        return slider(ReglagesPlayers.ComboPipePreEcoute);
    case 2:
        // No slider is involved: the cart's own level alone becomes the volume.
        return 0.0f;
    default:
        return std::nullopt;
    }
}

// The member's name travels with its code, so that an error report names the call really made,
// which depends on the control's version.
struct Appel_ {
    QString membre;
    int32_t code = 0;
};

// From version 7 the member called here takes only the fade-in, and fonduSortie is ignored; the
// older member takes both lengths in one call. With reset, the lengths given are ignored and zeros
// are sent.
Appel_ Lissage(int16_t NoPipe, int16_t NoStream, int32_t fondu, int32_t fonduSortie, bool reset) {
    if (VersionControleDirectX >= 7.0f)
        return {QStringLiteral("StreamVolumeSmoothingSet"), Appel(NoPipe, [&](Amp3dj& a) {
                    return a.StreamVolumeSmoothingSet(NoStream, 1, reset ? 0 : fondu, 1, 1);
                })};
    return {QStringLiteral("SetSmoothingTimeLength"), Appel(NoPipe, [&](Amp3dj& a) {
                return reset ? a.SetSmoothingTimeLength(NoStream, 0, 0)
                             : a.SetSmoothingTimeLength(NoStream, fondu, fonduSortie);
            })};
}

} // namespace

// The steps run in a fixed order: triggers, file, position, volume, smoothing. A failed load or
// seek ends the procedure at once, whereas a refused volume is reported and the smoothing is still
// set before the answer false.
bool DirectXOutLoadSound(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                         int32_t StartPos, int32_t FadeInDuration, float Level, int32_t FadeOutDuration) {
    if (ApplicationEnFermeture) return false;
    Procedure p(kSub);
    if (!FluxValide(NoPipe, NoStream, true, kSub)) return false;
    bool resultat = true;
    auto signale = [&](int32_t code, const QString& membre) {
        AfficherErreurRURidaza(code, NoPipe, NoStream, membre, kSub, true);
    };

    // Triggers belong to the stream, not to the file: any left from the sound before could fire at
    // its positions in the new one.
    for (int16_t genre = 0; genre < NbTypesTrigger; ++genre)
        TriggerRemove(NoPipe, NoStream, genre, true, kSub);

    // A path with no native form goes on as an empty text, leaving the outcome to the code
    // LoadSoundFast returns.
    const QString natif = CheminNatif(FichierSon).value_or(QString());
    const int32_t charge = Appel(NoPipe, [&](Amp3dj& a) { return a.LoadSoundFast(NoStream, natif); });
    if (charge != 0) {
        signale(charge, QStringLiteral("LoadSoundFast"));
        Log(NoPipe, NoStream, QStringLiteral("Err: File: ") + FichierSon);
        return false;
    }
    Log(NoPipe, NoStream,
        QStringLiteral("Sound loaded: ") + FichierSon + QLatin1Char(' ') + TexteChanson(NoLig));
    // A cart's file cut short is said now, before it plays as if whole (pre-listen only listens).
    if (NoPipe < NbPipesSortie)
        if (Amp3dj* a = Amp3dj1(NoPipe))
            SignaleSonTronque(NoLig, NoPipe, NoStream, FichierSon, a->LoadedLengths(NoStream));

    if (StartPos >= 1) {
        // The control's positions are on the file's time scale once the tempo is applied: at a
        // ratio of 1.25, a start at 10000 ms of played time becomes a seek to 8000. A ratio of 0
        // or less cannot divide, and the position is then used as given.
        int32_t position = StartPos;
        if (RatioPitch[size_t(NoPipe)] > 0.0f)
            position = int32_t(ArrondiEntier(double(StartPos) / double(RatioPitch[size_t(NoPipe)])));
        const int32_t r = Appel(NoPipe, [&](Amp3dj& a) { return a.SeekSound(NoStream, position); });
        if (r != 0) {
            signale(r, QStringLiteral("SeekSound"));
            resultat = false;
        }
    }
    // The sound stays loaded after a failed seek, but without its volume set, so the caller must
    // not start it.
    if (!resultat) return false;

    p.Etape(70, [&] {
        const std::optional<float> depart = NiveauDeDepart(NoLig, NoPipe);
        if (!depart) return;
        // Decibels add up: a slider at -6 with a cart level of -3 sets -9.
        const int32_t r = VolumeFlux(NoPipe, NoStream, *depart + Level);
        if (r != 0) {
            signale(r, QStringLiteral("StreamVolumeSet"));
            resultat = false;
        }
    });

    // The stream may still carry the smoothing of its previous sound, so it is cleared even when
    // this one has no fade. With no fade asked, a refused reset is reported without failing the
    // load.
    Appel_ dernier = Lissage(NoPipe, NoStream, 0, 0, true);
    if (dernier.code != 0) signale(dernier.code, dernier.membre);
    if (FadeInDuration >= 1 || FadeOutDuration >= 1) {
        // From version 7 the fade-out is given to the stop itself: only a fade-in makes a call here.
        if (VersionControleDirectX < 7.0f || FadeInDuration >= 1)
            dernier = Lissage(NoPipe, NoStream, FadeInDuration, FadeOutDuration, false);
        if (dernier.code != 0) {
            signale(dernier.code, dernier.membre);
            resultat = false;
        }
    }
    return resultat;
}
