/*
 * Two stateless text helpers, one for file names and one for path endings.
 */
#include "foundation/noms_fichiers.h"

#include <array>

QString NettoieNomFichier(const QString& texte) {
    static const std::array<QString, 12> interdits{
        QStringLiteral("\\"), QStringLiteral("/"),   QStringLiteral(":"),  QStringLiteral("*"),
        QStringLiteral("?"),  QStringLiteral("\""),  QStringLiteral("<"),  QStringLiteral(">"),
        QStringLiteral("|"),  QStringLiteral("..."), QStringLiteral(".."), QStringLiteral("%")};
    QString nom = texte;
    // "AC/DC: Live" becomes "AC DC  Live", with two blanks after DC. A text made only of forbidden
    // characters ends up empty.
    for (const QString& interdit : interdits)
        nom.replace(interdit, QStringLiteral(" "));
    return nom.trimmed();
}

QString AjouteSlash(const QString& chemin) {
    if (chemin.isEmpty() || chemin.endsWith(u'/')) return chemin;
    return chemin + u'/';
}
