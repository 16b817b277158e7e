#include "foundation/cache_ini.h"

#include "foundation/chemins.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/octets_ini.h"
#include "foundation/seams.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/whole_file.h"
#include "platform/profile/write_behind.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // The bytes each settings file's last whole copy is known to hold: a save and the read after it
    // find the copy made once, without reading it again.
    QHash<QString, QByteArray> copies;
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

// One of the program's own settings files (the family in the settings folder).
bool EstFichierSettings(const QString& natif) {
    if (DossierDesSettings.trimmed().isEmpty()) return false;
    const auto dossier = CheminNatif(DossierDesSettings);
    if (!dossier) return false;
    const QFileInfo f(natif);
    return QDir::cleanPath(f.absolutePath()) == QDir::cleanPath(*dossier) &&
           f.fileName().startsWith(QStringLiteral("ZQ3_Rotalier"), Qt::CaseInsensitive) &&
           f.suffix().compare(QStringLiteral("Ini"), Qt::CaseInsensitive) == 0;
}

bool Entier(const TexteIni& t) {
    return !t.nul && t.plusLongue <= LongueurLigneSuspecteIni && !DommageIni(t);
}

// Where a damaged settings file is kept as it was: beside its copy, named after the moment it was found.
QString NomDeCote(const QString& natif) {
    const QString base = CopieEntiereIni(natif) + QStringLiteral(".Damaged-") +
                         HorlogeCourante().Maintenant().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nom = base;
    for (int i = 2; QFileInfo::exists(nom); ++i)
        nom = base + u'-' + QString::number(i);
    return nom;
}

QByteArray LitCopie(const QString& natif) {
    QFile f(CopieEntiereIni(natif));
    return f.open(QIODevice::ReadOnly) ? f.read(TailleMaxIni + 1) : QByteArray();
}

// The bytes of the file's last whole copy: those it is known to hold, else read (and then known).
QByteArray CopieConnue(const QString& natif) {
    Cache& c = LeCache();
    {
        std::scoped_lock l(c.verrou);
        if (const auto e = c.copies.constFind(natif); e != c.copies.constEnd()) return *e;
    }
    const QByteArray copie = LitCopie(natif);
    if (!copie.isEmpty()) {
        std::scoped_lock l(c.verrou);
        c.copies.insert(natif, copie);
    }
    return copie;
}

// The copy's file holds the bytes last known as the file's copy (rewritten only when it holds others):
// whatever order the writer thread meets the copies asked for, the newest is the one left. On the
// writer thread. It is put in place whole but not synced: the file it copies is on the disk already,
// and a power cut that takes the copy's last write leaves the former copy, or none (each of which a
// read judges the file against as it is), so that the file's own syncs are the only ones its write,
// and the end, wait for.
void EcritCopie(const QString& natif) {
    Cache& c = LeCache();
    QByteArray octets;
    {
        std::scoped_lock l(c.verrou);
        octets = c.copies.value(natif);
    }
    const QString copie = CopieEntiereIni(natif);
    if (octets.isEmpty() || LitCopie(natif) == octets ||
        FautesCourantes().Faute(copie, OperationFichier::Ecriture) != 0)
        return;
    QDir().mkpath(QFileInfo(copie).absolutePath());
    (void)profile::ReplaceWhole(copie, octets, {}, profile::Durability::WriteBackStarted);
}

// The bytes become the file's last whole copy: known at once, and written on the settings' writer
// thread (now when the caller is that thread, else behind it), so that the main thread never waits on
// the copy's syncs.
void FaitLaCopie(const QString& natif, const QByteArray& octets, bool surLEcrivain) {
    Cache& c = LeCache();
    {
        std::scoped_lock l(c.verrou);
        if (c.copies.value(natif) == octets) return;
        c.copies.insert(natif, octets);
    }
    if (surLEcrivain)
        EcritCopie(natif);
    else
        profile::AfterWritesBehind([natif] {
            EcritCopie(natif);
            return QString();
        });
}

// A settings file that does not read whole: named in the log, kept aside as it is, and mended in its
// place from its last whole copy, so that the keys the cut took are neither lost now nor written over at
// the next save. The bytes now in the file.
QByteArray RepareSettings(const QString& natif, const QByteArray& octets, const QString& dommage) {
    Journalise(QStringLiteral("Err: LectureIni: Settings file damaged (%1): %2").arg(dommage, natif));
    const QString cote = NomDeCote(natif);
    QDir().mkpath(QFileInfo(cote).absolutePath());
    if (FautesCourantes().Faute(cote, OperationFichier::Ecriture) != 0 ||
        profile::ReplaceWhole(cote, octets) != 0) {
        Journalise(QStringLiteral("Err: LectureIni: The damaged settings file could not be kept aside, "
                                  "left as it is: ") +
                   natif);
        return octets;
    }
    Journalise(QStringLiteral("Warning: LectureIni: Damaged settings file kept as: ") + cote);
    const QByteArray copie = CopieConnue(natif);
    if (copie.isEmpty()) {
        Journalise(QStringLiteral("Warning: LectureIni: No whole copy to take its lost keys from: ") + natif);
        return octets;
    }
    QStringList reprises;
    const QByteArray repare = RepareIni(octets, copie, reprises);
    bool remplace = false;
    const auto fait = profile::RewriteFile(natif, [&](const QByteArray& actuel, bool) {
        remplace = actuel == octets;
        return remplace ? repare : actuel;
    });
    if (fait != profile::Rewrite::Done || !remplace) {
        Journalise(QStringLiteral("Err: LectureIni: The damaged settings file could not be mended: ") +
                   natif);
        return octets;
    }
    for (const QString& r : reprises)
        Journalise(
            QStringLiteral("Warning: LectureIni: Taken from the last whole copy: %1 %2").arg(natif, r));
    return repare;
}

// What makes a settings file's text not whole; a cut at a line's end leaves lines that read whole, and
// what the file lacks of its copy tells it.
std::optional<QString> DommageSettings(const QString& natif, const TexteIni& t) {
    if (auto dommage = DommageIni(t)) return dommage;
    return DommageIniSelonCopie(t, CopieConnue(natif));
}

// The values of the file's bytes; refait: the file was mended in the meantime (its identity
// is no longer the one read).
std::shared_ptr<const profile::ValueIndex> Analyse(const QString& natif, QFile& f, bool& refait) {
    LeCache().analyses.fetch_add(1, std::memory_order_relaxed);
    QByteArray octets = f.read(TailleMaxIni + 1);
    TexteIni t = DecoupeIni(octets);
    SignaleDommages(natif, t);
    if (!t.nul && t.plusLongue <= LongueurLigneSuspecteIni && EstFichierSettings(natif)) {
        auto dommage = DommageSettings(natif, t);
        // Keys written behind may be rewriting the file, or may have just replaced it under this read
        // with the copy already theirs: it is judged on what they leave, against the copy they leave,
        // never waiting for them. While they wait, the values read stand, not kept, a read seeing the
        // waiting keys over them, and the first read after their write judges the file; a write that
        // ended under this read is read again at once.
        if (dommage && !profile::WritesPending(natif)) {
            QFile relu(natif);
            if (relu.open(QIODevice::ReadOnly)) {
                const QByteArray maintenant = relu.read(TailleMaxIni + 1);
                if (maintenant != octets) {
                    refait = true;
                    octets = maintenant;
                    t = DecoupeIni(octets);
                    dommage = DommageSettings(natif, t);
                }
            }
        }
        if (dommage && profile::WritesPending(natif)) {
            refait = true;
            return std::make_shared<const profile::ValueIndex>(t.lignes);
        }
        if (dommage) {
            const QByteArray maintenant = RepareSettings(natif, octets, *dommage);
            refait = refait || maintenant != octets;
            if (refait) t = DecoupeIni(maintenant);
        } else {
            GardeCopieIni(natif, octets);
        }
    }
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
    bool refait = false;
    auto valeurs = Analyse(natif, f, refait);
    if (!refait) Garde(natif, id, valeurs);
    return Resultat(valeurs);
}

QString CopieEntiereIni(const QString& natif) {
    const QFileInfo f(natif);
    return f.absolutePath() + QStringLiteral("/Copies/") + f.fileName();
}

namespace {

// A write made over a file cut at a line's end keeps what the cut took out of the copy: the next read
// mends it from there. One made from no file has nothing of the copy to keep.
void GardeSiEntier(const QString& natif, const QByteArray& octets, bool surAbsent, bool surLEcrivain) {
    const TexteIni t = DecoupeIni(octets);
    if (octets.isEmpty() || !Entier(t) || (!surAbsent && DommageIniSelonCopie(t, CopieConnue(natif)))) return;
    FaitLaCopie(natif, octets, surLEcrivain);
}

} // namespace

void GardeCopieIni(const QString& natif, const QByteArray& octets, bool surAbsent) {
    if (EstFichierSettings(natif)) GardeSiEntier(natif, octets, surAbsent, false);
}

void GardeCopieSettingsIni(const QString& natif, const QByteArray& octets, bool surAbsent) {
    GardeSiEntier(natif, octets, surAbsent, true);
}

bool EstFichierSettingsIni(const QString& natif) {
    return EstFichierSettings(natif);
}

void RemplaceCopieIni(const QString& natif, const QByteArray& octets) {
    if (octets.isEmpty() || !EstFichierSettings(natif) || !Entier(DecoupeIni(octets))) return;
    FaitLaCopie(natif, octets, false);
}

void OublieFichierIni(const QString& natif) {
    Cache& c = LeCache();
    std::scoped_lock l(c.verrou);
    c.entrees.remove(natif);
}

int64_t AnalysesIni() {
    return LeCache().analyses.load(std::memory_order_relaxed);
}
