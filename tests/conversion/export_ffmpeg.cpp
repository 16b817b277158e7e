/*
 * Runs one export from start to end: it finds the converter, fills the request with the paths,
 * format and error file, then starts the conversion and waits for it. A missing converter or a
 * failed start gives false.
 */
#include "export_ffmpeg.h"

#include "conversion/convertisseur_son.h"
#include "conversion/ligne_commande.h"
#include "foundation/convertisseur.h"

bool ExporteParFfmpeg(const QString& source, const QString& cible, const QString& format,
                      const QString& qualite) {
    DemandeConversion d;
    int16_t genre = 0;
    if (!ConvertSonDetermineVersion(genre, d.programme, false)) return false;
    d.source = source;
    d.cible = cible;
    d.exportation = LitFormatExport(format, qualite);
    d.fichierErreur = FichierErreurPour(cible);
    d.appelant = QStringLiteral("Essai");
    ::Conversion conversion(d);
    if (!conversion.Demarre()) return false;
    conversion.Attends();
    return conversion.Reussie();
}
