/*
 * Tells whether a path text names something present, and lists a folder's entries that match a
 * wildcard pattern. Both File_Exist forms go to Existe, differing in the procedure name their
 * errors are reported under; it tidies the text and asks Present, which takes the pattern route
 * when the name holds a wildcard and the single-file route otherwise. An error on the way is
 * reported and counts as absent.
 */
#include "foundation/existence_fichier.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/memo_fichiers.h"
#include "foundation/tailles_fichiers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool Present(const QString& chemin, bool nonVide) {
    // Without a "\" barre is -1: the name is then the whole text, and a pattern is sought in ".".
    const auto barre = chemin.lastIndexOf(u'\\');
    const QString nom = chemin.mid(barre + 1);
    if (AJoker(nom)) {
        // The pattern is matched in the folder; a pattern's size cannot be read, so nonVide keeps it.
        const auto dossier = CheminNatif(barre >= 0 ? chemin.left(barre + 1) : QStringLiteral("."));
        return dossier && !EntreesSelonMotif(*dossier, nom, false).isEmpty();
    }
    const auto natif = CheminNatif(chemin);
    if (!natif || !FicheDe(*natif).existe) return false;
    return !nonVide || TailleDuFichier(chemin) != 0;
}

bool Existe(const QString& nomProcedure, const QString& cheminDonne, bool nonVide) {
    Procedure p(nomProcedure, Procedure::Trace::Aucune);
    const QString garde = cheminDonne.trimmed();
    if (garde.isEmpty()) return false;
    QString chemin = garde;
    // Spaces before a dot are dropped one per pass, so "son  .wav" takes two passes to become
    // "son.wav".
    if (chemin.contains(u' '))
        while (chemin.contains(QStringLiteral(" .")))
            chemin.replace(QStringLiteral(" ."), QStringLiteral("."));

    bool present = false;
    p.Etape(40, [&] { present = Present(chemin, nonVide); });
    // The text as given gets its own try, since a file's real name may hold the space removed
    // above.
    if (!present && chemin != garde) p.Etape(50, [&] { present = Present(garde, nonVide); });
    return present;
}

} // namespace

bool AJoker(const QString& texte) {
    return texte.contains(u'*') || texte.contains(u'?');
}

QStringList EntreesSelonMotif(const QString& dossierNatif, const QString& motif, bool fichiersSeuls) {
    // Only "*" and "?" are wildcards ("[" is a plain character), and "*.*" is every name, dotted or not.
    QString expression = QRegularExpression::escape(motif == u"*.*" ? QStringLiteral("*") : motif);
    // Escaping comes first, so the replacements look for the escaped wildcards: "son?.wav" becomes
    // "son\?\.wav", then "son.\.wav", where the name's own dot stays literal.
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"))
        .replace(QStringLiteral("\\?"), QStringLiteral("."));
    const QRegularExpression filtre(QRegularExpression::anchoredPattern(expression),
                                    QRegularExpression::CaseInsensitiveOption);
    // Hidden and system entries count too; without these filters entryList would leave them out.
    QDir::Filters genres = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (!fichiersSeuls) genres |= QDir::Dirs;
    const QDir dossier(dossierNatif);
    QStringList sortie;
    for (const QString& nom : dossier.entryList(genres, QDir::Name))
        if (filtre.match(nom).hasMatch()) sortie << dossier.filePath(nom);
    return sortie;
}

bool File_Exist(const QString& chemin, const QString&, bool nonVide) {
    return Existe(QStringLiteral("Lib_Systeme:File_Exist"), chemin, nonVide);
}

bool File_Exist(const QString& chemin, const QString&, bool, const QString&, bool nonVide) {
    return Existe(QStringLiteral("Lib_Main:File_Exist"), chemin, nonVide);
}
