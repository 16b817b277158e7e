/*
 * Settles a song's drive in two steps: the given drive is kept if the folder table has an entry
 * for it, otherwise the folders in use are counted and the code's number picks one of them. Both
 * steps read the table through one accessor that raises an error on an index out of range.
 */
#include "foundation/lecteur_son.h"

#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

namespace {

const QString& DossierSon(int station, int typeSon, int lecteur) {
    if (station < 0 || station >= int(DossiersSonsStation.size()) || typeSon < 0 ||
        typeSon >= int(DossiersSonsStation[0].size()) || lecteur < 0 ||
        lecteur >= int(DossiersSonsStation[0][0].size()))
        throw ErreurVB(NumErreur::IndiceHorsLimites);
    return DossiersSonsStation[station][typeSon][lecteur];
}

} // namespace

QString CheckDrive(int16_t station, int16_t typeSon, const QString& lecteurDonne, const QString& codeSon) {
    Procedure p(QStringLiteral("Lib_Public:CheckDrive"), Procedure::Trace::Aucune);
    const QString lecteur = lecteurDonne.trimmed().isEmpty() ? QStringLiteral("0") : lecteurDonne;
    if (lecteur == u"-") return lecteur;

    bool utilisable = false;
    p.Etape(30, [&] {
        utilisable = InStrBinaire(QStringLiteral("0123456789"), lecteur) > 0 &&
                     !DossierSon(station, typeSon, int(Val(lecteur))).isEmpty();
    });
    if (utilisable) return lecteur;

    int nombre = 0;
    p.Etape(50, [&] {
        // Counting stops at the first gap: folders 0, 1 and 3 give 2.
        while (nombre < 10 && !DossierSon(station, typeSon, nombre).isEmpty())
            ++nombre;
    });
    if (nombre == 0) return QStringLiteral("0");
    // The code's first three characters are skipped: with 3 folders, "ABC0125" gives 125 % 3,
    // drive 2.
    const int64_t numero = ArrondiEntier(Val(codeSon.mid(3)));
    return N2S(double(numero % nombre), 1, 0, QStringLiteral("0"));
}
