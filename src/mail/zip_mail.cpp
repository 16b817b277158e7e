/*
 * Turns a list of path texts into one archive on disk and reports the outcome as a code, 0 for
 * success. Zip fills a fresh Cls_ZipFiles, whose MakeZipFile checks the count and passes list,
 * name and options to RunZipDll, which converts the paths and calls the writer. The writer's texts
 * come back through DLLPrnt into the global DernierMessageZip. That text is shared by all builds,
 * so it must be read before another one starts.
 */
#include "mail/zip_mail.h"

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "platform/zip/zip_writer.h"

namespace {

constexpr int kLongueurMaxMessage = 4097;

} // namespace

// First index whose text matches, letter case aside, or -1. AddFile and RemoveFile both search
// through it, so they agree on what counts as the same path.
qsizetype Cls_ZipFiles::Position(const QString& chemin) const {
    for (qsizetype i = 0; i < fichiers_.size(); ++i)
        if (fichiers_[i].compare(chemin, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Cls_ZipFiles::AddFile(const QString& chemin) {
    Procedure p(QStringLiteral("Cls_ZipFiles:AddFile"), Procedure::Trace::EcranSeul);
    if (Position(chemin) >= 0)
        throw ErreurVB(ErreurZipFichierExiste, QStringLiteral("Le fichier existe déjà dans le Zip"),
                       QStringLiteral("Ajoût de fichiers"));
    fichiers_.append(chemin);
}

void Cls_ZipFiles::RemoveFile(const QString& chemin) {
    Procedure p(QStringLiteral("Cls_ZipFiles:RemoveFile"), Procedure::Trace::EcranSeul);
    const qsizetype position = Position(chemin);
    if (position >= 0) {
        fichiers_.removeAt(position);
        return;
    }
    p.Signale(20, NumErreur::AppelInvalide);
    p.Signale(30, ErreurZipFichierAbsent, QStringLiteral("Le fichier n'existe pas dans le Zip"),
              QStringLiteral("Suppression de fichier"));
}

int32_t Cls_ZipFiles::MakeZipFile() {
    Procedure p(QStringLiteral("Cls_ZipFiles:MakeZipFile"), Procedure::Trace::EcranSeul);
    int32_t resultat = ResultatZipEchec;
    // The step yields false when its body throws, so 99 files pass and 100 stop here. RunZipDll,
    // which empties the messages, is then not reached; hence the assignment rather than an append.
    const bool pret = p.Etape(10, [&] {
        if (fichiers_.size() > NombreMaxFichiersZip) {
            // The reason of this build, not the messages of the one before.
            DernierMessageZip = QStringLiteral("zip error: %1 files, at most %2 go in one archive\n")
                                    .arg(fichiers_.size())
                                    .arg(NombreMaxFichiersZip);
            throw ErreurVB(NumErreur::IndiceHorsLimites);
        }
    });
    if (!pret) return ResultatZipEchec;
    const OptionsZip options{true, RecurseFolders(), UpdatingZip()};
    if (!p.Etape(20, [&] { resultat = RunZipDll(fichiers_, zipFileName_, options); }))
        return ResultatZipEchec;
    return resultat;
}

int32_t DLLPrnt(const QString& texte) {
    Procedure p(QStringLiteral("CodeModule_Zip:DLLPrnt"), Procedure::Trace::EcranSeul);
    // The limit applies to one call's text, not to the total gathered.
    p.Etape(10, [&] { DernierMessageZip += texte.left(kLongueurMaxMessage); });
    p.Etape(20, [] { Cede(); });
    return 0;
}

int32_t RunZipDll(const QStringList& noms, const QString& archive, const OptionsZip& options) {
    Procedure p(QStringLiteral("CodeModule_Zip:RunZipDll"), Procedure::Trace::EcranSeul);
    DernierMessageZip.clear();
    // A writer that cannot be reached is a failure too, never a success.
    int32_t resultat = ResultatZipEchec;
    const auto erreur = Essaie([&] {
        // Converted before the names: a bad archive path ends the build with the result still at
        // -99.
        const std::optional<QString> cible = CheminNatif(archive);
        if (!cible)
            throw ErreurVB(NumErreur::NomFichierIncorrect, QStringLiteral("Bad archive path: ") + archive);
        QStringList natifs;
        for (const QString& nom : noms) {
            // A name that cannot be converted costs a warning and its own place in the archive;
            // the others still go in.
            if (const std::optional<QString> natif = CheminNatif(nom))
                natifs << *natif;
            else
                DLLPrnt(QStringLiteral("  zip warning: name not matched: ") + nom + u'\n');
        }
        const zipwriter::Options choix{options.nomsSansDossiers, options.recursion, options.miseAJour};
        resultat = zipwriter::Archive(*cible, natifs, choix, [](const QString& m) { DLLPrnt(m); });
    });
    if (erreur) {
        p.Signale(10, *erreur);
        DernierMessageZip += QStringLiteral("zip error: ") + erreur->Description() + u'\n';
    }
    return resultat;
}

int32_t Zip(const QString& archive, const QStringList& lignes, bool messages) {
    Procedure p(QStringLiteral("Lib_Public:Zip"), Procedure::Trace::EcranSeul);
    Cls_ZipFiles zip;
    zip.DefinitZipFileName(archive);
    zip.DefinitUpdatingZip(false);
    int ligne = 100;
    // Rows have their own step numbers from 100, and a refused one does not stop the loop: with
    // "a.wav" then "A.WAV", step 101 fails and the archive is built from the first alone.
    for (const QString& chemin : lignes)
        p.Etape(ligne++, [&] { zip.AddFile(chemin); });
    const int32_t resultat = zip.MakeZipFile();
    if (resultat != 0) {
        if (messages) MessageBoite(zip.GetLastMessage(), BoutonsMsg::Critique, TitreFenetrePrincipale());
        return resultat;
    }
    if (messages)
        MessageBoite(QStringLiteral("Fichier: ") + archive + QStringLiteral(" créé"), BoutonsMsg::Information,
                     TitreFenetrePrincipale());
    return resultat;
}
