// The bound of one download: what a server may send before the file is given up.

#include "foundation/tailles_fichiers.h"
#include "ftp/telechargement_ftp.h"

#include <algorithm>

BorneTelechargement BornePour(int64_t tailleListee, const QString& cheminNatif) {
    BorneTelechargement borne;
    if (tailleListee > 0 && tailleListee <= TailleMaxTelechargement)
        borne = {tailleListee, QStringLiteral("its listed size of %1 bytes").arg(tailleListee)};
    else if (tailleListee > 0)
        borne = {TailleMaxTelechargement,
                 QStringLiteral("the most taken of one file, %1 bytes (listed: %2 bytes)")
                     .arg(TailleMaxTelechargement)
                     .arg(tailleListee)};
    else
        borne = {
            TailleMaxTelechargement,
            QStringLiteral("the most taken without a listed size, %1 bytes").arg(TailleMaxTelechargement)};
    // A disk whose free space cannot be told bounds nothing: its writes still fail cleanly when it fills.
    const int64_t libre = OctetsLibresNatif(cheminNatif);
    if (libre < 0) return borne;
    const int64_t place = std::max<int64_t>(libre - MargeDisqueTelechargement, 0);
    if (place < borne.octets)
        borne = {place, QStringLiteral("the room left on its disk, %1 bytes (%2 bytes free, %3 kept free)")
                            .arg(place)
                            .arg(libre)
                            .arg(MargeDisqueTelechargement)};
    return borne;
}
