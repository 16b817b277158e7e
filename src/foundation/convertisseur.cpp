/*
 * Finds the audio converter by trying a command-line program first and the automation form second.
 * The path comes from the setting or, when that is blank, from a search of the PATH, and counts
 * only if the file exists.
 */
#include "foundation/convertisseur.h"

#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"

#include <QStandardPaths>

namespace {

const QString NomQualifie = QStringLiteral("Lib_Public:ConvertSonDetermineVersion");

// The path text of the converter to try.
QString CheminAEssayer() {
    const QString reglage = CheminConvertisseurReglage.trimmed();
    // A leading slash marks a native path, which is converted to path text; other settings are
    // taken as path text already. A setting that leads nowhere does not fall back to the PATH
    // search.
    if (reglage.startsWith(u'/')) return TexteDepuisNatif(reglage);
    if (!reglage.isEmpty()) return reglage;
    const QString trouve = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return trouve.isEmpty() ? QString() : TexteDepuisNatif(trouve);
}

} // namespace

QString MessageConvertisseurAbsent() {
    return QStringLiteral("ffmpeg n'est pas installé sur ce poste. Le Converter ne peut fonctionner");
}

bool ConvertSonDetermineVersion(int16_t& genre, QString& chemin, bool afficheMessage) {
    Procedure p(NomQualifie);
    bool trouve = false;
    p.Etape(10, [&] { chemin = CheminAEssayer(); });
    p.Etape(20,
            [&] { trouve = !chemin.isEmpty() && File_Exist(chemin, NomQualifie, true, QString(), false); });
    if (trouve) {
        genre = GenreConvertisseur::LigneDeCommande;
        return true;
    }
    if (ConvertisseurAutomationPresent) {
        genre = GenreConvertisseur::Automation;
        // Replaces the path that was tried; this is a marker, not a file.
        chemin = QStringLiteral("automation");
        return true;
    }
    // Reached only when both forms have failed; the box does not alter the result.
    if (afficheMessage)
        p.Etape(30, [&] {
            MessageBoiteSimple(MessageConvertisseurAbsent(), BoutonsMsg::OK | BoutonsMsg::Critique,
                               TitreFenetrePrincipale());
        });
    return false;
}
