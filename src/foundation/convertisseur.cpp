#include "foundation/convertisseur.h"

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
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
    if (afficheMessage)
        p.Etape(30, [&] {
            MessageBoiteSimple(MessageConvertisseurAbsent(), BoutonsMsg::OK | BoutonsMsg::Critique,
                               TitreFenetrePrincipale());
        });
    return false;
}

bool ConvertitEnMp2(const QString& source, const QString& cible, int32_t frequence, bool attendre,
                    const QString& appelant) {
    int16_t genre = 0;
    QString programme;
    if (!ConvertSonDetermineVersion(genre, programme, false)) return false;
    const auto natifSource = CheminNatif(source), natifCible = CheminNatif(cible);
    const auto natifProgramme =
        programme.contains(u'\\') ? CheminNatif(programme) : std::optional<QString>(programme);
    if (!natifSource || !natifCible || !natifProgramme) return false;
    // "file:" keeps a name that starts with "-" from being taken for an option; the muxer is named
    // because the card's own extensions tell ffmpeg nothing.
    const QStringList arguments = {QStringLiteral("-nostdin"),
                                   QStringLiteral("-y"),
                                   QStringLiteral("-i"),
                                   QStringLiteral("file:") + *natifSource,
                                   QStringLiteral("-vn"),
                                   QStringLiteral("-c:a"),
                                   QStringLiteral("mp2"),
                                   QStringLiteral("-ar"),
                                   QString::number(frequence > 0 ? frequence : 48000),
                                   QStringLiteral("-f"),
                                   QStringLiteral("mp2"),
                                   QStringLiteral("file:") + *natifCible};
    Processus& processus = ProcessusCourant();
    const int64_t id = processus.Lance(*natifProgramme, arguments, {});
    if (id < 0) return false;
    if (!attendre) return true;
    while (processus.EnCours(id))
        Cede();
    return processus.CodeSortie(id).value_or(-1) == 0 && File_Exist(cible, appelant);
}
