/*
 * Copies the sounds of marked cart rows into local folders and records each copy's path, date and
 * size in its row. GestionCopieEnLocal chooses the rows, limits the time spent and removes the
 * marks, while CopieLigne handles one row. The waveform cache follows its sound,
 * CheminCacheEnergie giving its path on both sides. Other handlers can run between two rows, so
 * each row is checked again when its turn comes.
 */
#include "carts/copie_locale.h"

#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString Appelant = QStringLiteral("FrmMain:GestionCopieEnLocal");
const QString Croix = QStringLiteral("++++++++++++++++++++");
// No progress window, files only, no question before a folder is made, no recursion.
constexpr int32_t DrapeauxCopie = 0x1284;
constexpr int64_t DureeMaxMs = 5000;

void Log(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void LogEncadre(const QString& texte) {
    Log(Croix);
    Log(texte);
    Log(Croix);
}

// Leaves the local columns of the row untouched when the source is absent, the old copy cannot be
// removed or the new one does not appear.
void CopieLigne(int ligne, int32_t taille) {
    TableurCartouches& t = Tableur();
    const QString source = t.TextMatrix(ligne, ColCart::Fichier);
    const int pipe = static_cast<int>(Val(t.TextMatrix(ligne, ColCart::Pipe)));
    if (!File_Exist(source, Appelant)) return;
    const EnregRepFicExt morceaux = EclateRepFicExt(source);
    // The pipe is held to the four folders: an empty cell gives folder 0 and a value of 7 gives
    // folder 3.
    const QString cible =
        DossierSonLocal[static_cast<size_t>(std::clamp(pipe, 0, 3))] + morceaux.Fichier + morceaux.Extension;
    Log(QStringLiteral("Delete (I): ") + cible);
    // The old copy goes first, because success is judged below by the target existing; a leftover
    // file would make a failed copy look done.
    File_Delete(cible);
    if (File_Exist(cible, Appelant)) {
        LogEncadre(QStringLiteral("Err: Unable to delete '%1'").arg(cible));
        return;
    }
    Log(QStringLiteral("Copy file: Start"));
    Log(QStringLiteral("File_Copy: %1 >> %2 /C").arg(source, cible));
    File_Copy(source, cible, DrapeauxCopie);
    if (!File_Exist(cible, Appelant)) {
        LogEncadre(QStringLiteral("Err: Unable to copy '%1' to '%2'").arg(source, cible));
        return;
    }
    Log(QStringLiteral("Copy file '%1' to '%2'").arg(source, cible));
    t.DefinitTextMatrix(ligne, ColCart::FichierLocal, cible);
    t.DefinitTextMatrix(ligne, ColCart::DateLocal, TexteDateCartouche(DateModificationFichier(cible)));
    // A call for every row has no one size for them all: each copy gives its own.
    t.DefinitTextMatrix(ligne, ColCart::TailleLocal,
                        QString::number(taille >= 0 ? int64_t{taille} : DerniereTailleFichier));
    const QString cache = CheminCacheEnergie(source), cacheLocal = CheminCacheEnergie(cible);
    if (File_Exist(cache, Appelant))
        File_Copy(cache, cacheLocal);
    else if (File_Exist(cacheLocal, Appelant))
        // The levels of the copy this one replaced, which a copy as long would be drawn with: the next
        // display builds them from this copy.
        File_Delete(cacheLocal);
}

} // namespace

QString CheminCacheEnergie(const QString& fichierSon) {
    const EnregRepFicExt& parts = EclateRepFicExt(fichierSon);
    const QString chemin = TrimBlancs(fichierSon);
    // Cuts by length, on the trimmed path so that trailing blanks do not shift the cut:
    // "Sons\a.s48" loses its last 4 characters and becomes "Sons\a.gpx".
    return chemin.left(chemin.size() - parts.Extension.size()) + QStringLiteral(".gpx");
}

void GestionCopieEnLocal(int16_t ligne, int32_t taille) {
    Procedure p(Appelant);
    if (LancementEnCours) {
        Log(QStringLiteral("Trying to copy files to local drive, but in Launch Cartridge |Copy cancelled"));
        return;
    }
    const int64_t debut = GetTickCount64();
    TableurCartouches& t = Tableur();
    const int premiere = ligne == -1 ? t.FixedRows() : ligne;
    const int derniere = ligne == -1 ? t.Rows() - 1 : ligne;
    for (int l = premiere; l <= derniere; ++l) {
        // Also ends a call made for a single row that is a heading or lies past the last row.
        if (l < t.FixedRows() || l >= t.Rows()) break;
        if (t.TextMatrix(l, ColCart::ACopier) == u"O") {
            p.Etape(10, [&] { CopieLigne(l, ligne == -1 ? -1 : taille); });
            // The mark goes whatever CopieLigne's outcome, so a failed row is not tried again
            // until it is marked anew.
            p.Etape(20, [&] { t.DefinitTextMatrix(l, ColCart::ACopier, QString()); });
        }
        Cede();
        // Tested between rows, so a copy under way is never cut short and the total can exceed the
        // limit by the length of one copy.
        if (std::llabs(GetTickCount64() - debut) > DureeMaxMs) break;
    }
}
