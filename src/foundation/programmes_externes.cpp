/*
 * Opens a document or folder through the desktop and expresses the outcome as a shell result code.
 * Both public openers go through Ouvre, which checks the verb, the path, the file's existence and
 * its kind, in that order, before it asks ProcessusCourant() to open it. A result of 32 or less
 * becomes an ErreurVB by way of ErreurPour and ErreurResultatShell. The two differ in what
 * follows: ShellEx answers only yes or no, while ExecuterProgrammeExterne shows the failure to the
 * operator and returns the code.
 */
#include "foundation/programmes_externes.h"

#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/version.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Keeps the shell code recoverable from the error number: result 31 gives BaseErreurComposant +
// 1079.
int32_t ErreurComposant(int32_t resultat) {
    return static_cast<int32_t>(BaseErreurComposant + 1048 + resultat);
}

// Files that the desktop would run rather than show: programs, libraries, scripts, launchers.
bool EstProgramme(const QFileInfo& info) {
    if (info.isDir()) return false;
    // Compared through inherits(), so a type derived from one of these is refused as well as the
    // type itself.
    static const QStringList genres = {QStringLiteral("application/x-executable"),
                                       QStringLiteral("application/x-sharedlib"),
                                       QStringLiteral("application/x-shellscript"),
                                       QStringLiteral("application/x-desktop"),
                                       QStringLiteral("application/x-ms-dos-executable"),
                                       QStringLiteral("application/x-msdownload"),
                                       QStringLiteral("application/x-msi"),
                                       QStringLiteral("application/x-bat"),
                                       QStringLiteral("application/java-archive"),
                                       QStringLiteral("application/x-perl"),
                                       QStringLiteral("text/x-python3"),
                                       QStringLiteral("text/x-python")};
    const QMimeType genre = QMimeDatabase().mimeTypeForFile(info);
    for (const QString& g : genres)
        if (genre.inherits(g)) return true;
    // An executable file of no known kind is taken as a program; a known document on a share that
    // marks every file executable is not.
    return info.isExecutable() && genre.isDefault();
}

// Blanks around the verb and its case do not matter, so " Open " passes. Another verb, such as
// "print", makes Ouvre answer 31 without looking at the file.
bool VerbeOuvre(const QString& verbe) {
    const QString v = verbe.trimmed();
    return v.isEmpty() || v.compare(u"open", Qt::CaseInsensitive) == 0 ||
           v.compare(u"explore", Qt::CaseInsensitive) == 0;
}

// The shell's result for opening the path text; a program is refused with error 70.
int32_t Ouvre(const QString& fichier, const QString& verbe, const QString& source) {
    if (!VerbeOuvre(verbe)) return ShellSansAssociation;
    const auto natif = CheminNatif(fichier);
    if (!natif) return ShellCheminIntrouvable;
    const QFileInfo info(*natif);
    // The parent folder decides the code: a missing file in an existing folder gives 2, a missing
    // folder gives 3.
    if (!info.exists()) return info.dir().exists() ? ShellFichierIntrouvable : ShellCheminIntrouvable;
    // This leaves by exception, not by a result code, so the callers' test against 32 is skipped
    // and the error keeps its own number and text.
    if (EstProgramme(info))
        throw ErreurVB(NumErreur::PermissionRefusee,
                       QStringLiteral("Ouverture refusée: ce fichier est un programme"), source);
    // The opener answers only true or false, so a refusal of whatever cause becomes 31, and
    // success becomes 42, above the limit of 32 that the callers test.
    return ProcessusCourant().OuvreDocument(*natif) ? ShellReussi : ShellSansAssociation;
}

ErreurVB ErreurPour(int32_t resultat, const QString& source) {
    const ErreurShell e = ErreurResultatShell(resultat);
    return ErreurVB(e.numero, e.message, source);
}

} // namespace

// Meant for failures only: a success such as 42 would fall into the default case and get an error
// text too. Codes with a classic error number use it, so 2 gives 53; the others go through
// ErreurComposant and keep the shell code in their number.
ErreurShell ErreurResultatShell(int32_t resultat) {
    switch (resultat) {
    case 0:
    case 8:
        return {7, QStringLiteral("Dépassement de mémoire")};
    case 2:
        return {53, QStringLiteral("Fichier non trouvé")};
    case 3:
        return {76, QStringLiteral("Chemin d'accès non trouvé")};
    case 5:
    case 26:
        return {75, QStringLiteral("Violation de partage: Erreur d'accès au Dossier/Fichier")};
    case 11:
        return {ErreurComposant(resultat), QStringLiteral("Cet exécutable est invalide ou corrompu")};
    case 27:
    case 31:
        return {ErreurComposant(resultat),
                QStringLiteral("Il n'y a aucune application associée à ce type de fichier")};
    case 28:
        return {286, QStringLiteral("Le fichier ne peut être ouvert car le délai d'attente est dépassé. "
                                    "Réessayez plus tard")};
    case 29:
        return {285, QStringLiteral("Le fichier ne peut être ouvert car la transaction DDE a échoué. "
                                    "Réessayez plus tard")};
    case 30:
        return {285, QStringLiteral("Le fichier ne peut être ouvert car l'application est occupée. "
                                    "Réessayez plus tard")};
    case 32:
        return {48, QStringLiteral("Le fichier dll ne peut être trouvé")};
    default:
        return {ErreurComposant(resultat),
                QStringLiteral("Erreur à l'ouverture ou l'impression du fichier sélectionné")};
    }
}

bool ShellEx(const QString& fichier, int32_t, const QString&, const QString&, const QString& verbe,
             QWidget*) {
    Procedure p(QStringLiteral("Lib_Systeme:ShellEx"), Procedure::Trace::Aucune);
    const QString source = NomExecutable() + QStringLiteral(".ShellEx");
    bool accepte = false;
    p.Etape(20, [&] {
        const int32_t resultat = Ouvre(fichier, verbe, source);
        if (resultat <= 32) throw ErreurPour(resultat, source);
        // Reached only when nothing was thrown, so a refused program and a failed result both
        // leave the answer false.
        accepte = true;
    });
    return accepte;
}

int32_t ExecuterProgrammeExterne(QWidget*, const QString& verbe, const QString& fichier, const QString&,
                                 const QString&, int32_t) {
    Procedure p(QStringLiteral("Lib_Systeme:ExecuterProgrammeExterne"), Procedure::Trace::Aucune);
    const QString source = NomExecutable() + QStringLiteral(".ExecuterProgrammeExterne");
    // The value returned when Ouvre throws before giving a result: a refused program therefore
    // answers 5, whereas a missing file answers 2 because the assignment is made before the throw
    // below.
    int32_t resultat = ShellAccesRefuse;
    const auto erreur = Essaie([&] {
        resultat = Ouvre(fichier, verbe, source);
        if (resultat <= 32) throw ErreurPour(resultat, source);
    });
    if (!erreur) return resultat;
    p.Signale(30, *erreur);
    // The path is shown as the caller gave it, not in its native form.
    MessageBoiteSimple(erreur->Description() + QStringLiteral("\r\n\r\n") + fichier, BoutonsMsg::Critique,
                       TitreFenetrePrincipale());
    return resultat;
}
