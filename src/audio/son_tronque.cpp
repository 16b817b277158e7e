#include "audio/son_tronque.h"

#include "audio/voisins_carte.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"

#include <algorithm>
#include <cmath>

namespace {

// "Well short": more than a second and more than a tenth of the length expected, so that a stored
// duration rounded, or a header's estimate from the bit rate, never names a whole file.
constexpr double kEcartMinimumMs = 1000.0;
constexpr double kEcartMinimumPart = 0.1;

QString Ms(double ms) {
    return QString::number(std::llround(ms)) + QStringLiteral(" ms");
}

} // namespace

bool SignaleSonTronque(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                       const audioengine::SoundLengths& longueurs) {
    if (longueurs.decodedMs < 0) return false;
    const double enregistree = Val(CelluleCarte(NoLig, ColCart::Duree));
    const double attendue = std::max(longueurs.announcedMs, enregistree);
    const double ecart = attendue - longueurs.decodedMs;
    if (ecart <= kEcartMinimumMs || ecart <= attendue * kEcartMinimumPart) return false;
    const QString annonce = longueurs.announcedMs >= 0 ? Ms(longueurs.announcedMs) : QStringLiteral("none");
    const QString stockee = enregistree > 0 ? Ms(enregistree) : QStringLiteral("none");
    TraceLog(-1, NoPipe, NoStream,
             QStringLiteral("Err: cart %1: its sound file %2 is damaged: it holds %3 of sound, its header "
                            "gives %4 and the song's duration is %5")
                 .arg(NomCartouche(NoLig), FichierSon, Ms(longueurs.decodedMs), annonce, stockee),
             true, true);
    return true;
}
