#include "foundation/cache_ini.h"

#include "foundation/log_lignes.h"
#include "foundation/octets_ini.h"

#include <QFile>
#include <QHash>
#include <atomic>
#include <mutex>
#include <sys/stat.h>

namespace {

// Enough for the program's few INI files; past it the memo starts again rather than grow.
constexpr int kFichiersGardes = 64;

struct Identite {
    dev_t device = 0;
    ino_t inode = 0;
    off_t taille = 0;
    int64_t secondes = 0;
    int64_t nanosecondes = 0;
    bool operator==(const Identite&) const = default;
};

struct Entree {
    Identite id;
    std::shared_ptr<const profile::ValueIndex> valeurs; // null: refused
};

struct Cache {
    std::mutex verrou;
    QHash<QString, Entree> entrees;
    std::atomic<int64_t> analyses{0};
};

Cache& LeCache() {
    static Cache c;
    return c;
}

Identite IdentiteDe(const struct stat& st) {
    return Identite{st.st_dev, st.st_ino, st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec),
                    static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

LectureFichierIni Resultat(const std::shared_ptr<const profile::ValueIndex>& valeurs) {
    return valeurs ? LectureFichierIni{EtatIni::Lu, valeurs} : LectureFichierIni{EtatIni::Refuse, nullptr};
}

void Garde(const QString& natif, const Identite& id, std::shared_ptr<const profile::ValueIndex> valeurs) {
    Cache& c = LeCache();
    std::scoped_lock l(c.verrou);
    if (c.entrees.size() >= kFichiersGardes) c.entrees.clear();
    c.entrees.insert(natif, Entree{id, std::move(valeurs)});
}

void Journalise(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// What is wrong with a file's text, one line each.
void SignaleDommages(const QString& natif, const TexteIni& t) {
    if (t.nul) Journalise(QStringLiteral("Err: LectureIni: NUL characters in the file (damaged): ") + natif);
    if (t.plusLongue > LongueurLigneSuspecteIni)
        Journalise(QStringLiteral("Err: LectureIni: A line of %1 characters in the file (damaged): %2")
                       .arg(t.plusLongue)
                       .arg(natif));
}

std::shared_ptr<const profile::ValueIndex> Analyse(const QString& natif, QFile& f) {
    LeCache().analyses.fetch_add(1, std::memory_order_relaxed);
    const TexteIni t = DecoupeIni(f.read(TailleMaxIni + 1));
    SignaleDommages(natif, t);
    return std::make_shared<const profile::ValueIndex>(t.lignes);
}

} // namespace

LectureFichierIni LitFichierIni(const QString& natif) {
    // The system's own stat: QFile::exists can answer false for a moment while another writer renames
    // a new file over this one, and the file would read as defaults.
    struct stat st {};
    if (::stat(QFile::encodeName(natif).constData(), &st) != 0) return {};
    QFile f(natif);
    if (!f.open(QIODevice::ReadOnly) || ::fstat(f.handle(), &st) != 0) return {EtatIni::Illisible, nullptr};
    const Identite id = IdentiteDe(st);
    {
        Cache& c = LeCache();
        std::scoped_lock l(c.verrou);
        if (const auto e = c.entrees.constFind(natif); e != c.entrees.constEnd() && e->id == id)
            return Resultat(e->valeurs);
    }
    if (st.st_size > TailleMaxIni) {
        Journalise(QStringLiteral("Err: LectureIni: File of %1 bytes refused (over 4 MiB), keys read as "
                                  "their defaults: %2")
                       .arg(static_cast<qint64>(st.st_size))
                       .arg(natif));
        Garde(natif, id, nullptr);
        return Resultat(nullptr);
    }
    auto valeurs = Analyse(natif, f);
    Garde(natif, id, valeurs);
    return Resultat(valeurs);
}

void OublieFichierIni(const QString& natif) {
    Cache& c = LeCache();
    std::scoped_lock l(c.verrou);
    c.entrees.remove(natif);
}

int64_t AnalysesIni() {
    return LeCache().analyses.load(std::memory_order_relaxed);
}
