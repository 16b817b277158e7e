/*
 * Compares the length actually decoded with the longest one expected, and when it is far shorter
 * marks the cart and logs both lengths.
 */
#include "audio/son_tronque.h"

#include "audio/voisins_carte.h"
#include "foundation/log_lignes.h"
#include "foundation/sons_tronques.h"
#include "foundation/vb.h"

#include <algorithm>

bool SignaleSonTronque(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                       const audioengine::SoundLengths& longueurs) {
    // A negative decoded length gives nothing to compare, so no verdict is made.
    if (longueurs.decodedMs < 0) return false;
    const double enregistree = Val(CelluleCarte(NoLig, ColCart::Duree));
    // With 180000 announced and 200000 stored, 200000 is expected.
    const double attendue = std::max(longueurs.announcedMs, enregistree);
    if (!SonBienPlusCourt(longueurs.decodedMs, attendue)) return false;
    // Rows count from 1 here and from 0 in the marking call.
    MarqueSonTronque(NoLig - 1, FichierSon, enregistree > 0 ? enregistree : longueurs.announcedMs);
    TraceLog(-1, NoPipe, NoStream,
             TexteSonTronque(NomCartouche(NoLig), FichierSon, longueurs.decodedMs,
                             QStringLiteral("its header gives %1 and the song's duration is %2")
                                 .arg(TexteDureeSon(longueurs.announcedMs),
                                      TexteDureeSon(enregistree > 0 ? enregistree : -1))),
             true, true);
    return true;
}
