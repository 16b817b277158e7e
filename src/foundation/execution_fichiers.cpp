#include "foundation/execution_fichiers.h"

#include "foundation/chemins.h"
#include "foundation/memo_fichiers.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "platform/profile/finished_file.h"
#include "platform/profile/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Genre = GenreOperationFichier;

namespace {

fs::path Fs(const QString& natif) {
    return fs::path(QFile::encodeName(natif).toStdString());
}

int32_t Resultat(const std::error_code& e) {
    switch (e.value()) {
    case 0:
        return 0;
    case ENOENT:
    case ENOTDIR:
        return ResultatFichier::FichierIntrouvable;
    case EACCES:
    case EPERM:
    case EROFS:
        return ResultatFichier::AccesRefuse;
    case ENOMEM:
        return ResultatFichier::MemoireInsuffisante;
    case EBUSY:
    case ETXTBSY:
        return ResultatFichier::FichierOccupe;
    case ENOSPC:
    case EDQUOT:
        return ResultatFichier::DisquePlein;
    case EEXIST:
    case ENOTEMPTY:
        return ResultatFichier::CibleExiste;
    default:
        return ResultatFichier::ErreurGenerale;
    }
}

OperationFichier FauteSource(Genre genre) {
    switch (genre) {
    case Genre::Copie:
        return OperationFichier::Copie;
    case Genre::Suppression:
        return OperationFichier::Suppression;
    default:
        return OperationFichier::Renommage;
    }
}

// Native target path: a copy or a move into a folder keeps the source's name; a rename that only
// changes the letter case (found as the source itself) takes the new spelling.
std::optional<QString> CibleNative(Genre genre, const QString& natifSource, const QString& cible) {
    auto natif = CheminNatif(cible);
    if (!natif) return std::nullopt;
    const QFileInfo source(natifSource);
    if (genre == Genre::Renommage) {
        if (*natif == natifSource)
            return source.dir().filePath(cible.mid(cible.lastIndexOf(u'\\') + 1).trimmed());
        return natif;
    }
    if (cible.trimmed().endsWith(u'\\') || QFileInfo(*natif).isDir())
        return *natif + u'/' + source.fileName();
    return natif;
}

int32_t PrepareDossierCible(const QString& natifCible, int32_t drapeaux) {
    const QString dossier = QFileInfo(natifCible).absolutePath();
    if (QFileInfo(dossier).isDir()) return 0;
    if (!(drapeaux & (DrapeauxFichier::OuiATout | DrapeauxFichier::CreeDossiers)))
        return ResultatFichier::Annule;
    if (const int32_t faute = FautesCourantes().Faute(dossier, OperationFichier::CreationDossier))
        return faute;
    std::error_code e;
    fs::create_directories(Fs(dossier), e);
    return Resultat(e);
}

// Copies and keeps the modification time, as the system's copy does. A partial new file is removed; a
// file that was there before is never removed.
int32_t Copie(const fs::path& source, const fs::path& cible) {
    std::error_code e;
    const bool existait = fs::exists(fs::symlink_status(cible, e));
    fs::copy_file(source, cible, fs::copy_options::overwrite_existing, e);
    if (e) {
        std::error_code ignore;
        if (!existait) fs::remove(cible, ignore);
        return Resultat(e);
    }
    fs::last_write_time(cible, fs::last_write_time(source, e), e);
    return 0;
}

// A copy lands as any other file of its folder: a new one with the mode an ordinary new file gets
// there, a replaced one with its own; the copy alone would give it the source's (a sound private to
// the machine that recorded it would stay unreadable to the others).
int32_t CopieCommeFichierDuDossier(const fs::path& source, const fs::path& cible) {
    struct stat avant {};
    const bool existait = ::stat(cible.c_str(), &avant) == 0;
    if (const int32_t r = Copie(source, cible)) return r;
    // A file system that keeps no modes (a share mounted with fixed ones) is taken as it is.
    (void)::chmod(cible.c_str(), existait ? (avant.st_mode & 07777) : profile::OrdinaryFileMode());
    return 0;
}

int32_t Deplace(const fs::path& source, const fs::path& cible) {
    std::error_code e;
    fs::rename(source, cible, e);
    if (e.value() != EXDEV) return Resultat(e);
    if (const int32_t r = Copie(source, cible)) return r;
    fs::remove(source, e);
    return Resultat(e);
}

int32_t VersCible(Genre genre, const QString& natifSource, const QString& cible, int32_t drapeaux) {
    const auto natifCible = CibleNative(genre, natifSource, cible);
    if (!natifCible) return ResultatFichier::CheminInvalide;
    if (const int32_t r = PrepareDossierCible(*natifCible, drapeaux)) return r;
    if (const int32_t faute = FautesCourantes().Faute(*natifCible, OperationFichier::Ecriture)) return faute;
    const fs::path source = Fs(natifSource), destination = Fs(*natifCible);
    std::error_code e;
    if (fs::exists(fs::symlink_status(destination, e))) {
        if (genre == Genre::Renommage) return natifSource == *natifCible ? 0 : ResultatFichier::CibleExiste;
        if (fs::equivalent(source, destination, e)) return ResultatFichier::MemeFichier;
        if (!(drapeaux & DrapeauxFichier::OuiATout)) return ResultatFichier::Annule;
    }
    if (genre == Genre::Copie && (drapeaux & DrapeauxFichier::CopieEntiere)) {
        const int erreur = profile::CopyWhole(natifSource, *natifCible);
        return Resultat(std::error_code(erreur, std::generic_category()));
    }
    // A move keeps the file's own mode, as a rename does.
    return genre == Genre::Copie ? CopieCommeFichierDuDossier(source, destination)
                                 : Deplace(source, destination);
}

} // namespace

int32_t ExecuteOperationFichier(Genre genre, const QString& natifSource, const QString& cible,
                                int32_t drapeaux) {
    // Whatever the outcome, what was learnt of the files may no longer hold.
    OublieFichiersMemorises();
    const auto apres = qScopeGuard([] { OublieFichiersMemorises(); });
    if (!QFileInfo(natifSource).isFile())
        return QFileInfo::exists(natifSource) ? ResultatFichier::CheminInvalide
                                              : ResultatFichier::FichierIntrouvable;
    if (const int32_t faute = FautesCourantes().Faute(natifSource, FauteSource(genre))) return faute;
    if (genre != Genre::Suppression) return VersCible(genre, natifSource, cible, drapeaux);
    std::error_code e;
    fs::remove(Fs(natifSource), e);
    return Resultat(e);
}
