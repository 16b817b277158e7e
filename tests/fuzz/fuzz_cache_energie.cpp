// The waveform cache's reader on any bytes as the ".gpx" file beside a frame sound.

#include "environnement_fuzz.h"

#include "carts/copie_locale.h"
#include "foundation/chemins.h"
#include "wall/cache_energie.h"

#include <QDir>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

const QString Son = QStringLiteral("C:\\Sons\\Fuzz.s48");

// The duration the cache says it was built for, so that the reader (not a rebuild) meets the bytes.
int32_t DureeDuCache(const QByteArray& octets) {
    bool ok = false;
    const qlonglong duree = octets.left(10).toLongLong(&ok);
    return ok && duree >= -999999999 && duree <= 999999999 ? static_cast<int32_t>(duree) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    QDir(RacineFuzz()).mkpath(QStringLiteral("C/Sons"));
    // Five frames of sound, their level bytes rising.
    QByteArray trames(5 * 768, '\0');
    for (int k = 0; k < 5; ++k)
        trames[k * 768 + 763] = static_cast<char>(k * 40);
    EcritFichierFuzz(*CheminNatif(Son), trames);
    const std::optional<QString> cache = CheminNatif(CheminCacheEnergie(Son));
    if (!cache) std::abort();
    const QByteArray octets = OctetsFuzz(data, size);
    EcritFichierFuzz(*cache, octets);

    ReinitialiseCacheEnergie();
    const int32_t duree = DureeDuCache(octets);
    for (int passage = 0; passage < 2; ++passage) {
        int32_t nb = -1;
        std::vector<uint8_t> niveaux;
        bool abandon = false;
        EnergieLit(nb, Son, duree, niveaux, abandon);
        // The sound is there, so it is never given up; its levels are 0..N whatever the cache held.
        if (abandon || nb < 0 || niveaux.size() != static_cast<size_t>(nb) + 1) std::abort();
    }
    return 0;
}
