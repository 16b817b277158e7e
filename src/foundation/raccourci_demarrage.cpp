/*
 * Writes or removes the desktop entry that starts the program with the session.
 * CreateShortCutStartUp first works out the entry's path, then either has EcritEntree write the
 * text built by ContenuEntree or deletes the file. The Exec line passes through two layers in a
 * fixed order: ArgumentExec quotes each argument, then EchappeValeurEntree escapes the finished
 * value.
 */
#include "foundation/raccourci_demarrage.h"

#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <algorithm>

namespace {

// Bounds in milliseconds: a delay of 0 is written as 1000, and one of 300000 as 120000.
constexpr int32_t DelaiMin = 1000;
constexpr int32_t DelaiMax = 120000;

QString DossierNatifApplication() {
    QString natif = CheminNatif(DossierApplication).value_or(QString());
    // Trailing slashes go, but the size test keeps a lone "/", which would otherwise become an
    // empty path.
    while (natif.size() > 1 && natif.endsWith(u'/'))
        natif.chop(1);
    return natif;
}

// The program itself is started: the program's folder is the station's tree, which holds no
// executable of this system.
QByteArray ContenuEntree(int32_t delaiMs) {
    // The arguments are quoted separately and joined by a bare blank, so the blank still separates
    // them. "/Wait=5000" holds no reserved character and stays unquoted.
    const QString exec = ArgumentExec(QCoreApplication::applicationFilePath()) + u' ' +
                         ArgumentExec(QStringLiteral("/Wait=") + QString::number(delaiMs));
    // chopped(8) takes ".desktop" off the file name, which leaves "Velmora - Rotalier" as the
    // displayed name.
    const QStringList lignes = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=") + EchappeValeurEntree(NomRaccourciDemarrage.chopped(8)),
        QStringLiteral("Comment=Lancer le Rotalier Velmora"),
        QStringLiteral("Exec=") + EchappeValeurEntree(exec),
        QStringLiteral("Path=") + EchappeValeurEntree(DossierNatifApplication()),
        QStringLiteral("Icon=ZQ3_Rotalier"),
        QStringLiteral("Terminal=false"),
    };
    return (lignes.join(u'\n') + u'\n').toUtf8();
}

// The system's sharing violation: the entry's file is in use.
constexpr int32_t ViolationPartage = -2147024864;

// False when the file is in use (logged by the caller, not reported); any other failure is raised.
bool EcritEntree(const QString& lien, int32_t delaiMs) {
    const auto natif = CheminNatif(lien);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    // Asked before the file is touched; 0 means go on. A sharing violation returns false for the
    // caller to log, and another number is raised with its description.
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Ecriture)) {
        if (faute == ViolationPartage) return false;
        throw ErreurVB(faute, DescriptionErreur(faute) + QStringLiteral(": ") + lien);
    }
    // QSaveFile writes to a temporary file and replaces the entry only at commit(), so a failed
    // open or write leaves an earlier entry intact.
    QSaveFile fichier(*natif);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(ContenuEntree(delaiMs)) < 0 || !fichier.commit())
        throw ErreurVB(NumErreur::PermissionRefusee, fichier.errorString() + QStringLiteral(": ") + lien);
    return true;
}

} // namespace

QString ArgumentExec(const QString& argument) {
    static const QString reserves = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString sortie = argument;
    if (std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserves.contains(c); })) {
        sortie.clear();
        for (const QChar c : argument) {
            // Inside the quotes only these four characters take a backslash: a$b becomes "a\$b",
            // and EchappeValeurEntree later doubles that backslash.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') sortie += u'\\';
            sortie += c;
        }
        sortie = u'"' + sortie + u'"';
    }
    // A single "%" would begin a field code in an Exec line. The doubling applies to quoted and
    // unquoted arguments alike.
    return sortie.replace(u'%', QStringLiteral("%%"));
}

QString EchappeValeurEntree(const QString& valeur) {
    QString sortie;
    // One pass over the source text, so the backslashes added here are not escaped again.
    for (const QChar c : valeur) {
        switch (c.unicode()) {
        case u'\\':
            sortie += QStringLiteral("\\\\");
            break;
        case u'\n':
            sortie += QStringLiteral("\\n");
            break;
        case u'\r':
            sortie += QStringLiteral("\\r");
            break;
        case u'\t':
            sortie += QStringLiteral("\\t");
            break;
        default:
            sortie += c;
        }
    }
    return sortie;
}

bool CreateShortCutStartUp(int16_t mode, int32_t delaiMs, const QString& contexte) {
    Procedure p(contexte + QStringLiteral(">Lib_Systeme:CreateShortCutStartUp"), Procedure::Trace::Aucune);
    QString lien;
    p.Etape(10, [&] {
        const QString dossier = AjouteBackslash(GetSpecialFolderLocation(CSIDL_STARTUP));
        if (dossier.isEmpty()) throw ErreurVB(NumErreur::CheminIntrouvable);
        lien = dossier + NomRaccourciDemarrage;
    });
    // Still empty when step 10 failed; no file may be written or deleted without a full path.
    if (lien.isEmpty()) return false;
    const int32_t delai = std::clamp(delaiMs, DelaiMin, DelaiMax);
    // Modes -1 and 0 start at false, so a step cut short by an error answers false; mode 1, for
    // instance, answers true with nothing touched.
    bool fait = mode != -1 && mode != 0;
    if (mode == -1) {
        p.Etape(20, [&] {
            // Comes before the write because QSaveFile does not create a missing folder.
            VerificationEtCreationRepertoire(GetSpecialFolderLocation(CSIDL_STARTUP), true);
            fait = EcritEntree(lien, delai);
            if (!fait)
                TraceLog(-1, -1, -1, QStringLiteral("Err: Unable to create the shortcut: ") + lien, false,
                         true);
        });
    } else if (mode == 0) {
        p.Etape(30, [&] {
            const QString nom = QStringLiteral("Lib_Systeme:CreateShortCutStartUp");
            if (File_Exist(lien, nom, false)) File_Delete(lien, 0);
            // The answer comes from looking again, not from the deletion itself, so an entry that
            // was already absent counts as success.
            fait = !File_Exist(lien, nom, false);
        });
    }
    return fait;
}
