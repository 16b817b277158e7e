/*
 * Keeps one process-wide memo of path placements and file facts, which serves just the thread that
 * opened the outermost scope. FicheDe reads through it: a stored answer is returned, otherwise the
 * disk is asked and the result kept. NatifMemorise and MemoriseNatif only look up and store, so
 * placing a path is left to their caller. Without an open scope on the calling thread, storing and
 * forgetting do nothing.
 */
#include "foundation/memo_fichiers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <sys/stat.h>
#include <thread>

namespace {

struct Memo {
    int profondeur = 0;
    std::thread::id fil;
    QHash<QString, QString> natifs;
    QHash<QString, FicheFichier> fiches;
    CompteMemoFichiers comptes;
};

Memo& LeMemo() {
    static Memo memo;
    return memo;
}

bool Actif() {
    const Memo& m = LeMemo();
    return m.profondeur > 0 && m.fil == std::this_thread::get_id();
}

// One stat answers every question asked of a path (links followed, as an existence test follows them).
FicheFichier Lit(const QString& natif) {
    FicheFichier f;
    struct stat st {};
    // An empty path or a failed stat, whatever its cause, gives the default record: nothing
    // exists, size 0, null date.
    if (natif.isEmpty() || ::stat(QFile::encodeName(natif).constData(), &st) != 0) return f;
    f.existe = true;
    f.dossier = S_ISDIR(st.st_mode);
    f.fichier = S_ISREG(st.st_mode);
    f.taille = static_cast<int64_t>(st.st_size);
    // Nanoseconds are cut to whole milliseconds: 5 s and 250999999 ns give 5250.
    f.date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                            st.st_mtim.tv_nsec / 1000000);
    return f;
}

} // namespace

PorteeMemoFichiers::PorteeMemoFichiers() {
    Memo& m = LeMemo();
    // A scope opened on another thread while the main thread holds one leaves that one alone.
    if (m.profondeur > 0 && m.fil != std::this_thread::get_id()) return;
    if (m.profondeur++ == 0) m.fil = std::this_thread::get_id();
}

PorteeMemoFichiers::~PorteeMemoFichiers() {
    Memo& m = LeMemo();
    if (m.profondeur == 0 || m.fil != std::this_thread::get_id()) return;
    // Only the two maps are emptied; the counters run on across scopes.
    if (--m.profondeur == 0) {
        m.natifs.clear();
        m.fiches.clear();
    }
}

FicheFichier FicheDe(const QString& natif) {
    if (!Actif()) return Lit(natif);
    Memo& m = LeMemo();
    if (const auto it = m.fiches.constFind(natif); it != m.fiches.constEnd()) {
        ++m.comptes.evitees;
        return it.value();
    }
    ++m.comptes.faites;
    // An absent file is remembered as well, so one created during the scope stays unseen until it
    // is forgotten.
    return m.fiches.insert(natif, Lit(natif)).value();
}

std::optional<QString> NatifMemorise(const QString& texte) {
    if (!Actif()) return std::nullopt;
    Memo& m = LeMemo();
    if (const auto it = m.natifs.constFind(texte); it != m.natifs.constEnd()) {
        ++m.comptes.evitees;
        return it.value();
    }
    return std::nullopt;
}

void MemoriseNatif(const QString& texte, const QString& natif) {
    if (Actif()) LeMemo().natifs.insert(texte, natif);
}

void OublieFichiersMemorises() {
    if (!Actif()) return;
    Memo& m = LeMemo();
    m.natifs.clear();
    m.fiches.clear();
}

void OublieFichierMemorise(const QString& natif) {
    if (!Actif()) return;
    Memo& m = LeMemo();
    m.fiches.remove(natif);
    // Its folder's date moved with it.
    m.fiches.remove(QFileInfo(natif).absolutePath());
}

CompteMemoFichiers ComptesMemoFichiers() {
    return LeMemo().comptes;
}
