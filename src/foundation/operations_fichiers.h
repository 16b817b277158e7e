#pragma once
// Copying, moving, renaming and deleting files. Each failure becomes one log line of fixed wording that
// names the operation's result number; nothing is shown to the operator.
//
// The flags are those of the system's file operation. Nobody is asked anything: a question the system
// would have asked (replace a file, make a missing target folder) is answered yes only when the flags
// answer it beforehand (OuiATout, or CreeDossiers for folders); otherwise the operation stops as
// cancelled. The single-file operations act on one file: a name with a wildcard is refused with a
// warning, and whole folders' contents go through the *ContenuDossier operations.
//
// A fault injected through FautesCourantes() (Copie, Suppression or Renommage on the source, Ecriture on
// the target, CreationDossier on a target folder) is the operation's result number.

#include <QString>
#include <cstdint>

namespace DrapeauxFichier {
constexpr int32_t Silencieux = 0x0004;        // no progress window (none is ever shown)
constexpr int32_t OuiATout = 0x0010;          // replace existing targets, make missing folders
constexpr int32_t Annulable = 0x0040;         // keep an undo record: not kept, deletions are final
constexpr int32_t FichiersSeuls = 0x0080;     // patterns act on files only (always so here)
constexpr int32_t CreeDossiers = 0x0200;      // make missing target folders
constexpr int32_t SansFenetreErreur = 0x0400; // no error window (none is ever shown)
constexpr int32_t SansRecursion = 0x1000;     // no sub-folders (never entered here)
// Our own, beyond the system's: the copy replaces the target whole (written beside it, synced, renamed
// over it), so that a crash never leaves a target cut; for the program's own small files.
constexpr int32_t CopieEntiere = 0x40000000;
// The callers' usual sets.
constexpr int32_t CopieSilencieuse = 4740;
constexpr int32_t CopieSilencieuseSansErreur = 5764;
constexpr int32_t SuppressionDefaut = 1168;
} // namespace DrapeauxFichier

// Result numbers of the operations, as their log lines name them; 0 is success.
namespace ResultatFichier {
constexpr int32_t FichierIntrouvable = 2;
constexpr int32_t AccesRefuse = 5;
constexpr int32_t MemoireInsuffisante = 14;
constexpr int32_t ErreurGenerale = 31;
constexpr int32_t FichierOccupe = 32;
constexpr int32_t DisquePlein = 112;
constexpr int32_t MemeFichier = 113;
constexpr int32_t CheminInvalide = 124; // a target that cannot be placed, or a source that is a folder
constexpr int32_t CibleExiste = 183;
constexpr int32_t SourceManquante = 1026;
constexpr int32_t Annule = 1223;
} // namespace ResultatFichier

// Copies a non-empty file; a target that is a folder (or ends with "\") receives it under its own name.
// Existing targets are replaced; the copy keeps the source's modification time. After a failure the free
// space of the target's drive is logged.
bool File_Copy(const QString& source, const QString& cible, int32_t drapeaux = 0);

// Deletes a file (an empty one too). Flags 0 stand for SuppressionDefaut.
bool File_Delete(const QString& chemin, int32_t drapeaux = 0);

// Moves a non-empty file, as File_Copy places it.
bool File_Move(const QString& source, const QString& cible, int32_t drapeaux = 0);

// Renames a non-empty file; an existing target is never replaced. The caller label (its qualified name)
// is written in the log lines and names the error reports.
bool File_Rename(const QString& source, const QString& cible, int32_t drapeaux, const QString& appelant);

// The same operations on every file of a folder whose name matches a pattern ("*.*" for all), files
// only, no sub-folders, and never a writer's temporary file or lock file (a copy or a move leaves
// them); the first failure is logged and ends the operation.
bool File_CopyContenuDossier(const QString& dossier, const QString& motif, const QString& dossierCible,
                             int32_t drapeaux = 0);
bool File_MoveContenuDossier(const QString& dossier, const QString& motif, const QString& dossierCible,
                             int32_t drapeaux = 0);
bool File_DeleteContenuDossier(const QString& dossier, const QString& motif, int32_t drapeaux = 0);
