// The tag readers of outside sound files on any bytes: the ID3v2 frame finder, the text mending, the
// number reader, and the whole reader on the bytes as an MPEG file.

#include "environnement_fuzz.h"

#include "conversion/tags_son.h"
#include "foundation/chemins.h"

#include <QDir>

namespace {
const QString Fichier = QStringLiteral("C:\\Sons\\Fuzz.mp3");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    const QByteArray octets = OctetsFuzz(data, size);
    GetID3v2(octets, QByteArrayLiteral("TIT2"), 7, 11, 3);
    GetID3v2(octets, QByteArrayLiteral("TPE1"), 7, 11, 4);
    GetID3v2(octets, QByteArrayLiteral("TT2"), 5, 7, 2);
    CorrigeTag(octets);
    ValTexte(octets);

    QDir(RacineFuzz()).mkpath(QStringLiteral("C/Sons"));
    EcritFichierFuzz(*CheminNatif(Fichier), octets);
    GetID3v1(Fichier);
    return 0;
}
