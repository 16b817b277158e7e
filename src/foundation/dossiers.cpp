/*
 * Answers whether a folder exists and makes its missing levels on demand. FolderFound looks in its
 * memory first, then on the disk; a folder not found there goes through
 * VerificationEtCreationRepertoire, which walks the path from the top and hands its levels to
 * TraiteNiveau, and the disk is then asked again. Both share DossiersConnus, whose sets hold only
 * keys made by CleDossier, so a path has to be turned into its key before it is looked up.
 */
#include "foundation/dossiers.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool EstDossier(const QString& dossier) {
    const auto natif = CheminNatif(dossier);
    if (!natif) throw ErreurVB(NumErreur::NomFichierIncorrect);
    return QFileInfo(*natif).isDir();
}

// The plain make-directory: fails with 75 (access) or 76 (parent missing), as the runtime's would.
void CreeDossier(const QString& dossier) {
    const auto natif = CheminNatif(dossier);
    if (!natif) throw ErreurVB(NumErreur::NomFichierIncorrect);
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::CreationDossier))
        throw ErreurVB(faute);
    const bool fait = QDir().mkdir(*natif);
    // Done before the outcome is tested: the throw below would otherwise skip it and leave file
    // facts remembered from before the attempt.
    OublieFichiersMemorises();
    if (!fait)
        throw ErreurVB(QFileInfo(QFileInfo(*natif).absolutePath()).isDir() ? NumErreur::ErreurAccesChemin
                                                                           : NumErreur::CheminIntrouvable);
}

bool EstErreurDossier(int32_t numero) {
    return numero == NumErreur::NomFichierIncorrect || numero == NumErreur::ErreurAccesChemin ||
           numero == NumErreur::CheminIntrouvable;
}

// One level of the walk; false stops it.
bool TraiteNiveau(Procedure& p, const QString& niveau, bool signale) {
    const QString cle = CleDossier(niveau);
    // A failed test counts as absent: 52, 75 and 76 silently, another number after a report under
    // step 40.
    auto existe = [&] {
        bool oui = false;
        if (auto e = Essaie([&] { oui = EstDossier(niveau); }); e && !EstErreurDossier(e->Numero()))
            p.Signale(40, *e);
        return oui;
    };
    if (existe()) {
        DossiersConnus.faits.insert(cle);
        return true;
    }
    if (auto e = Essaie([&] { CreeDossier(niveau); })) {
        if (EstErreurDossier(e->Numero()))
            TraceLog(-1, -1, -1, QStringLiteral("Err: Folder not found: ") + niveau, false, true);
        else
            p.Signale(50, *e);
    }
    // The walk goes on below a level that could not be made if its path holds "$" or it is already
    // in echecs. A level just made is not added to faits here; a later walk that finds it existing
    // does that.
    if (existe() || niveau.contains(u'$') || DossiersConnus.echecs.contains(cle)) return true;
    if (signale)
        TraceLog(-1, -1, -1, QStringLiteral("Folder '") + niveau + QStringLiteral("' not found"), false,
                 true);
    DossiersConnus.echecs.insert(cle);
    return false;
}

} // namespace

QString CleDossier(const QString& dossier) {
    QString t = dossier.trimmed();
    t.replace(u'/', u'\\');
    return AjouteBackslash(t).toCaseFolded();
}

bool FolderFound(const QString& dossier, bool) {
    Procedure p(QStringLiteral("Lib_Systeme:FolderFound"), Procedure::Trace::Aucune);
    if (dossier.trimmed().isEmpty()) return false;
    const QString cle = CleDossier(dossier);
    if (DossiersConnus.trouves.contains(cle)) return true;
    if (DossiersConnus.manquants.contains(cle)) return false;

    // An unreachable drive or share (52) is simply missing.
    bool injoignable = false;
    auto existe = [&](int32_t ligne) {
        bool oui = false;
        if (auto e = Essaie([&] { oui = EstDossier(dossier); })) {
            if (e->Numero() == NumErreur::NomFichierIncorrect)
                injoignable = true;
            else
                p.Signale(ligne, *e);
        }
        return oui;
    };
    bool trouve = existe(30);
    // An unreachable path skips the creation and goes straight to manquants, so its next check
    // costs no disk access.
    if (!trouve && !injoignable) {
        VerificationEtCreationRepertoire(dossier, true);
        trouve = existe(40);
    }
    (trouve ? DossiersConnus.trouves : DossiersConnus.manquants).insert(cle);
    return trouve;
}

void VerificationEtCreationRepertoire(const QString& cheminDonne, bool signale) {
    Procedure p(QStringLiteral("Lib_Systeme:VerificationEtCreationRepertoire"), Procedure::Trace::Aucune);
    QString chemin = NomFichierValide(cheminDonne);
    if (chemin.trimmed().isEmpty()) return;
    chemin = AjouteBackslash(chemin);
    if (DossiersConnus.faits.contains(CleDossier(chemin)) || chemin == DossiersConnus.dernier) return;

    const bool reseau = chemin.startsWith(QStringLiteral("\\\\"));
    int barres = 0;
    for (qsizetype i = 0; i < chemin.size(); ++i) {
        if (chemin[i] != u'\\') continue;
        ++barres;
        // For "\\srv\son\a\" the levels "\", "\\" and "\\srv\" are skipped, then "\\srv\son\" and
        // "\\srv\son\a\" are tried.
        const QString niveau = chemin.left(i + 1);
        // Drive roots and the leading "\\" are never made; nor is a network path's server level.
        if (niveau.size() <= 3 || (reseau && barres == 3)) continue;
        if (!TraiteNiveau(p, niveau, signale)) break;
    }
    // Set even when the walk stopped early, so that the same text given again at once is not
    // walked twice.
    DossiersConnus.dernier = chemin;
}
