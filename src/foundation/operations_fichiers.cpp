/*
 * Runs file copies, moves, renames and deletions through ExecuteOperationFichier and turns each
 * non-zero result into a worded log line. An Operation value carries the kind of work, and the
 * shared routines ask it for flags, checks, wording and labels, so the public functions only
 * choose a kind and a name. Single files go through UnFichier, which refuses wildcards and absent
 * sources before any work; folder contents go through ContenuDossier, which lists the matching
 * files first and then handles them one by one. A refusal before the work gives a warning, and a
 * failed operation gives a line with its number.
 */
#include "foundation/operations_fichiers.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/execution_fichiers.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/tailles_fichiers.h"
#include "foundation/textes.h"
#include "platform/profile/whole_file.h"

#include <QFileInfo>
#include <span>

using Genre = GenreOperationFichier;

namespace {

// How a result is worded: resultat 0 stands for every number not listed before it.
struct Libelle {
    int32_t resultat;
    const char* prefixe;
    const char* mots;
    bool versIncidents;
};

// Each table must end with its 0 row: JournaliseEchec takes the last row when no number matches. A
// copy that fails with 112 therefore reads "File_Copy: Err: 112 |Source: ...".
constexpr Libelle kCopie[] = {{32, "File_Copy: Err: ", " |File in use. Source: ", true},
                              {1026, "File_Copy: Err: ", " |Source file missing. Source: ", true},
                              {1223, "File_Copy: Err: ", " |Cancelled. Source: ", true},
                              {14, "File_Copy: Err: ", " |Out of memory. Source: ", true},
                              {0, "File_Copy: Err: ", " |Source: ", true}};
// Only deletions have a row for 2, worded as a warning; in the other tables 2 falls to the 0 row.
constexpr Libelle kSuppression[] = {{2, "File_Delete: Warning: ", " |File not found: ", false},
                                    {32, "File_Delete: Warning: ", " |File in use: ", false},
                                    {1026, "File_Delete: Err: ", " |Source file missing: ", false},
                                    {1223, "File_Delete: Warning: ", " |Cancelled: File: ", false},
                                    {0, "File_Delete: Err: ", " |", true}};
constexpr Libelle kDeplacement[] = {{32, "File_Move: Err: ", " |File in use: ", true},
                                    {1026, "File_Move: Err: ", " |Source file missing: ", false},
                                    {1223, "File_Move: Err: ", " |Cancelled. File: ", false},
                                    {0, "File_Move: Err: ", " |File: ", true}};
// Only renames word 183 apart, as their target must not exist yet.
constexpr Libelle kRenommage[] = {{183, "File_Rename: Err: ", " |Target file already exists: Source: ", true},
                                  {32, "File_Rename: Err: ", " |File in use: Source: ", true},
                                  {1026, "File_Rename: Err: ", " |Source file missing: ", false},
                                  {1223, "File_Rename: Err: ", " |Cancelled: Source: ", false},
                                  {0, "File_Rename: Err: ", " |Source: ", true}};

// What distinguishes one kind of operation from another sits here, so that UnFichier and
// ContenuDossier can stay common to them. The name is held a second time in the tables' prefixes:
// the two must agree for warnings and failures to carry the same label.
struct Operation {
    Genre genre;
    QString nom; // "File_Copy"
    QString appelant;

    bool AUneCible() const { return genre != Genre::Suppression; }
    // Copies, moves and renames refuse an empty source file; a deletion takes it.
    bool NonVide() const { return genre != Genre::Suppression; }

    // The bits are summed, not or-ed, so the caller's flags must come without the ones added here.
    // A copy given CopieSilencieuse passes on 4740 + 16 = 4756; a move given 0 passes on 64 + 128
    // = 192.
    int32_t Drapeaux(int32_t donnes) const {
        switch (genre) {
        case Genre::Copie:
        case Genre::Renommage:
            return donnes + DrapeauxFichier::OuiATout;
        case Genre::Deplacement:
            return donnes + DrapeauxFichier::Annulable + DrapeauxFichier::FichiersSeuls;
        case Genre::Suppression:
            // Flags given for a deletion replace the default set whole, they do not add to it: 0
            // becomes 1168, but 4 stays 4.
            return donnes == 0 ? DrapeauxFichier::SuppressionDefaut : donnes;
        }
        // Reached only by a value outside the four kinds; the switch has no default, so a new kind
        // needs its own case here and in Libelles.
        return donnes;
    }

    // The span refers to tables that live as long as the program, so a row's address stays valid
    // after the call.
    std::span<const Libelle> Libelles() const {
        switch (genre) {
        case Genre::Copie:
            return kCopie;
        case Genre::Suppression:
            return kSuppression;
        case Genre::Deplacement:
            return kDeplacement;
        case Genre::Renommage:
            return kRenommage;
        }
        return kCopie;
    }

    // Empty for kinds other than a rename, so it can be appended to a line without a test.
    QString Sub() const {
        return genre == Genre::Renommage ? QStringLiteral(" |Sub: ") + appelant : QString();
    }

    void Avertit(const QString& texte) const {
        TraceLog(-1, -1, -1, QStringLiteral("Warning: ") + nom + QStringLiteral(": ") + texte + Sub(), false,
                 true);
    }

    // Expects a non-zero result: 0 would match the catch-all row and be logged as an error.
    void JournaliseEchec(int32_t resultat, const QString& source, const QString& cible) const {
        const auto libelles = Libelles();
        const Libelle* l = &libelles.back();
        for (const Libelle& candidat : libelles)
            if (candidat.resultat == resultat) {
                l = &candidat;
                break;
            }
        // Moves and deletions name the source alone; copies add the target, and renames the target
        // and the caller.
        QString reste = source;
        if (genre == Genre::Copie)
            reste += QStringLiteral("  Target: ") + cible;
        else if (genre == Genre::Renommage)
            reste += QStringLiteral(" |Target: ") + cible + Sub();
        TraceLog(-1, -1, -1,
                 QLatin1String(l->prefixe) + QString::number(resultat) + QLatin1String(l->mots) + reste,
                 l->versIncidents, true);
        // The free space is asked for by drive, taken as the first three characters:
        // "D:\Sons\a.wav" gives "D:\". A network target starts with "\\" and has no such drive, so
        // it is left out.
        if (genre == Genre::Copie && !cible.startsWith(QStringLiteral("\\\\"))) {
            const QString racine = cible.left(3);
            TraceLog(-1, -1, -1,
                     QStringLiteral("Free space for ") + racine + QStringLiteral(": ") +
                         LibSize(EspaceLibreOctets(racine)),
                     false, true);
        }
    }

    // A rename puts its caller in front, as in "Caller>Lib_Systeme:File_Rename"; the other kinds
    // give only the part after ">".
    QString NomProcedure() const {
        const QString nomSysteme = QStringLiteral("Lib_Systeme:") + nom;
        return genre == Genre::Renommage ? appelant + u'>' + nomSysteme : nomSysteme;
    }
};

// The checks before any disk work: a name, no wildcard. False when the operation must not go on.
bool NomsAcceptes(const Operation& op, const QString& source, const QString& cible) {
    if (source.trimmed().isEmpty()) {
        op.Avertit(QStringLiteral("File name null"));
        return false;
    }
    // Remembered so that the warning names the refused path; when both names hold a wildcard, the
    // source is the one named. A deletion has an empty target, which is not looked at.
    const bool sourceRefusee = !SansJoker(source);
    if (sourceRefusee || (op.AUneCible() && !SansJoker(cible))) {
        op.Avertit(QStringLiteral("Wildcard refused: ") + (sourceRefusee ? source : cible));
        return false;
    }
    return true;
}

// A missing source is logged, but for a waveform cache (".gpx"), which often does not exist yet.
void SourceIntrouvable(const Operation& op, const QString& source) {
    if (!source.contains(QStringLiteral(".gpx"))) op.Avertit(QStringLiteral("File not found: ") + source);
}

// The name checks come before the existence check, so a pattern is reported as refused and not as
// a missing file.
bool UnFichier(const Operation& op, const QString& source, const QString& cible, int32_t drapeaux) {
    Procedure p(op.NomProcedure(), Procedure::Trace::Aucune);
    if (!NomsAcceptes(op, source, cible)) return false;
    // An empty file refused here for a copy, move or rename gets the same "File not found" warning
    // as a missing one.
    if (!File_Exist(source, QStringLiteral("Lib_Systeme:") + op.nom, op.NonVide())) {
        SourceIntrouvable(op, source);
        return false;
    }
    // Starts as a failure, so a step that ends before assigning it cannot read as success.
    int32_t resultat = ResultatFichier::ErreurGenerale;
    if (!p.Etape(40, [&] {
            // A source without a native path counts as missing: 1026 goes through the same wording
            // as a number returned by the operation. The source is trimmed here, while the log
            // lines show it as given.
            const auto natif = CheminNatif(source.trimmed());
            resultat = natif ? ExecuteOperationFichier(op.genre, *natif, cible, op.Drapeaux(drapeaux))
                             : ResultatFichier::SourceManquante;
        }))
        return false;
    if (resultat != 0) op.JournaliseEchec(resultat, source, cible);
    return resultat == 0;
}

// Does not use NomsAcceptes, which would refuse the pattern itself, and makes its own checks
// instead. The return is true only when at least one file matched and every one succeeded.
bool ContenuDossier(const Operation& op, const QString& dossier, const QString& motif,
                    const QString& dossierCible, int32_t drapeaux) {
    Procedure p(op.NomProcedure() + QStringLiteral("ContenuDossier"), Procedure::Trace::Aucune);
    const QString base = AjouteBackslash(dossier.trimmed());
    const QString source = base + motif;
    const QString cible = AjouteBackslash(dossierCible.trimmed());
    if (base.isEmpty() || motif.trimmed().isEmpty()) {
        op.Avertit(QStringLiteral("File name null"));
        return false;
    }
    // Wildcards are allowed in the pattern only. A "\" there could lead into another folder, so it
    // is refused; "*" and "?" are taken out before the test, so "*.w?v" is checked as ".wv".
    if (!SansJoker(base) || motif.contains(u'\\') || !SansJoker(QString(motif).remove(u'*').remove(u'?')) ||
        (op.AUneCible() && !SansJoker(cible))) {
        op.Avertit(QStringLiteral("Wildcard refused: ") + source);
        return false;
    }
    QStringList fichiers;
    // The result of this step is not tested: a folder without a native path, or a listing that
    // fails, leaves the list empty and ends in the warning below.
    p.Etape(30, [&] {
        if (const auto natif = CheminNatif(base)) fichiers = EntreesSelonMotif(*natif, motif, true);
        // A writer's temporary file or lock belongs where it is: it is never copied or moved away.
        if (op.AUneCible())
            fichiers.removeIf([](const QString& f) {
                // The entries are full native paths, while these rules look at the bare file name.
                // A deletion skips this filter and takes such files too.
                const QString nom = QFileInfo(f).fileName();
                return profile::IsTemporaryName(nom) || profile::IsLockName(nom);
            });
    });
    if (fichiers.isEmpty()) {
        SourceIntrouvable(op, source);
        return false;
    }
    // The list was complete before the first file is touched, so files made or removed by the loop
    // do not alter it. Nothing is undone on failure: if the second of three files fails, the first
    // stays done and the third is left alone.
    for (const QString& natif : fichiers) {
        int32_t resultat = ResultatFichier::ErreurGenerale;
        if (!p.Etape(50, [&] {
                resultat = ExecuteOperationFichier(op.genre, natif, cible, op.Drapeaux(drapeaux));
            }))
            return false;
        if (resultat != 0) {
            // The path is rebuilt from the caller's folder and the file's name, so the log shows
            // the program's form of path rather than the native one.
            op.JournaliseEchec(resultat, base + QFileInfo(natif).fileName(), cible);
            return false;
        }
    }
    return true;
}

// The caller label is needed only for renames, where it enters the log lines and the procedure
// name.
Operation Op(Genre genre, const char* nom, const QString& appelant = {}) {
    return Operation{genre, QLatin1String(nom), appelant};
}

} // namespace

bool File_Copy(const QString& source, const QString& cible, int32_t drapeaux) {
    return UnFichier(Op(Genre::Copie, "File_Copy"), source, cible, drapeaux);
}

// The empty target is never checked, since AUneCible is false for a deletion.
bool File_Delete(const QString& chemin, int32_t drapeaux) {
    return UnFichier(Op(Genre::Suppression, "File_Delete"), chemin, {}, drapeaux);
}

bool File_Move(const QString& source, const QString& cible, int32_t drapeaux) {
    return UnFichier(Op(Genre::Deplacement, "File_Move"), source, cible, drapeaux);
}

bool File_Rename(const QString& source, const QString& cible, int32_t drapeaux, const QString& appelant) {
    return UnFichier(Op(Genre::Renommage, "File_Rename", appelant), source, cible, drapeaux);
}

// Uses the single copy's name, so failures of both read alike in the log; only the procedure name
// gains "ContenuDossier".
bool File_CopyContenuDossier(const QString& dossier, const QString& motif, const QString& dossierCible,
                             int32_t drapeaux) {
    return ContenuDossier(Op(Genre::Copie, "File_Copy"), dossier, motif, dossierCible, drapeaux);
}

bool File_MoveContenuDossier(const QString& dossier, const QString& motif, const QString& dossierCible,
                             int32_t drapeaux) {
    return ContenuDossier(Op(Genre::Deplacement, "File_Move"), dossier, motif, dossierCible, drapeaux);
}

// Flags 0 become SuppressionDefaut for each file, through Drapeaux.
bool File_DeleteContenuDossier(const QString& dossier, const QString& motif, int32_t drapeaux) {
    return ContenuDossier(Op(Genre::Suppression, "File_Delete"), dossier, motif, {}, drapeaux);
}
