// The tag readers of outside sound files on any bytes: the ID3v2 frame walk and text decoding of every
// version, the text mending, the number reader, and the whole reader on the bytes as an MPEG file.

#include "conversion/tags_son.h"
#include "environnement_fuzz.h"
#include "foundation/chemins.h"

#include <QDir>

namespace {
const QString Fichier = QStringLiteral("C:\\Sons\\Fuzz.mp3");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    const QByteArray octets = OctetsFuzz(data, size);
    for (const int version : {2, 3, 4}) {
        const QList<TrameId3v2> trames = TramesId3v2(octets, version, 0x40);
        for (const TrameId3v2& trame : trames.mid(0, 8))
            GetID3v2(trames, trame.Identifiant, version);
        TramesId3v2(octets, version, 0);
    }
    CorrigeTag(octets);
    CorrigeTag(QString::fromUtf8(octets));
    ValTexte(octets);

    QDir(RacineFuzz()).mkpath(QStringLiteral("C/Sons"));
    EcritFichierFuzz(*CheminNatif(Fichier), octets);
    GetID3v1(Fichier);
    return 0;
}
