#include "wall/cache_energie.h"

#include "carts/services_cartouches.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/audioengine/card_file.h"
#include "platform/audioengine/frame_levels.h"
#include "platform/profile/finished_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace {
constexpr int TailleTrame = 768;
constexpr int TailleEnregistrement = 4096;
constexpr int NiveauxParEnregistrement = 4000;
constexpr int DebutNiveaux = 30;
// A stored duration this close to the caller's is the same sound.
constexpr int64_t EcartDureeToleree = 48;

std::mt19937& Generateur() {
    static std::mt19937 generateur(20161226u);
    return generateur;
}

// The sound cannot be reached: the caller treats it as missing.
struct CheminIntrouvable {};

bool ErreurDeChemin(int32_t numero) {
    return numero == NumErreur::NomFichierIncorrect || numero == NumErreur::FichierIntrouvable ||
           numero == NumErreur::CheminIntrouvable;
}

QString CheminNatifAccessible(const QString& texte, bool doitExister) {
    const std::optional<QString> natif = CheminNatif(texte);
    if (!natif) throw CheminIntrouvable{};
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture)) {
        if (ErreurDeChemin(faute)) throw CheminIntrouvable{};
        throw ErreurVB(faute);
    }
    if (doitExister && !FicheDe(*natif).fichier) throw CheminIntrouvable{};
    if (!FicheDe(QFileInfo(*natif).absolutePath()).dossier) throw CheminIntrouvable{};
    return *natif;
}

bool LuDepuisTrames(const QString& fichierSon) {
    const QString extension = EclateRepFicExt(fichierSon).Extension.toLower();
    return extension == QLatin1String(".s48") ||
           (extension == QLatin1String(".mp2") && CheckToujoursConvertir);
}

// What a 10-character field can hold: "-999999999" to "9999999999". A value beyond is held at the
// nearest end, so that a field never takes 11 characters and shifts the rest of its record.
constexpr int64_t kMinNombre10 = -999999999, kMaxNombre10 = 9999999999;

QByteArray Nombre10(int64_t valeur) {
    return N2S(static_cast<double>(std::clamp(valeur, kMinNombre10, kMaxNombre10)), 10, 0,
               QStringLiteral("0"))
        .toLatin1();
}

// A field of the file, or nothing when it holds no number within [bas, haut] (a damaged file).
std::optional<int64_t> LitNombre10(const QByteArray& octets, qsizetype debut, int64_t bas, int64_t haut) {
    if (debut < 0 || debut + 10 > octets.size()) return std::nullopt;
    const double valeur = Val(QString::fromLatin1(octets.mid(debut, 10)));
    if (!(valeur >= static_cast<double>(bas) && valeur <= static_cast<double>(haut))) return std::nullopt;
    return static_cast<int64_t>(valeur);
}

// A frame count that a sound could have: whatever the file says, the levels fit in memory.
constexpr int64_t kMaxTrames = std::numeric_limits<int32_t>::max();

int64_t NbEnregistrementsPour(int64_t n) {
    return (n + NiveauxParEnregistrement - 1) / NiveauxParEnregistrement;
}

// What the cache holds at its start: the stored duration and whether the file is whole (a length that
// fits its frame count exactly). A half-written or cut file is rebuilt rather than read past its end.
struct EnteteCache {
    int64_t duree = 0;
    bool entier = true;
};

EnteteCache LitEntete(const QString& natifCache) {
    EnteteCache entete;
    QFile fichier(natifCache);
    if (!fichier.exists() || !fichier.open(QIODevice::ReadOnly)) return entete;
    const QByteArray debut = fichier.read(30);
    const int64_t longueur = fichier.size();
    if (debut.isEmpty()) return entete;
    const std::optional<int64_t> duree = LitNombre10(debut, 0, kMinNombre10, kMaxNombre10);
    const std::optional<int64_t> n = LitNombre10(debut, 10, 0, kMaxTrames);
    entete.duree = duree.value_or(0);
    // A field out of range is a damaged cache: rebuilt, never read.
    entete.entier = duree && n && longueur == NbEnregistrementsPour(*n) * TailleEnregistrement;
    return entete;
}

uint8_t Niveau(int a, int b) {
    const double niveau = ArrondiPair((static_cast<double>(a + b) / 2.0) * 100.0 / 65535.0);
    return static_cast<uint8_t>(std::clamp(niveau, 0.0, 255.0));
}

// How the levels of a sound are found.
enum class LectureCache {
    Substitut, // no levels in the file: a placeholder
    Trames,    // the level bytes at the end of each 768-byte block, as every station reads an ".s48"
    Carte,     // the level bytes of each frame the card writer wrote, whatever its size (44.1 kHz too)
};

QByteArray Enregistrement(int32_t duree, int64_t n, const QByteArray& niveaux) {
    QByteArray enreg = Nombre10(duree) + Nombre10(n) + Nombre10(niveaux.size()) + niveaux;
    enreg.append(DebutNiveaux + NiveauxParEnregistrement - enreg.size(), ' ');
    enreg.append(TailleEnregistrement - enreg.size(), '\0');
    return enreg;
}

// A sound this long or longer (8 minutes of ".s48") is read on the platform's thread while the event
// loop runs: a long programme's first waveform (345 MB for three hours) never stalls the program.
constexpr qint64 SeuilSonLong = 16 * 1024 * 1024;

void EcritOuEchoue(QFile& fichier, const QByteArray& octets) {
    if (fichier.write(octets) != octets.size())
        throw ErreurVB(NumErreur::PermissionRefusee, fichier.errorString());
}

// The levels of the sound's frames, read in pieces and written record after record into `cache`: what
// is held in memory does not grow with the sound. The frame count N of every record is the file's
// size in blocks for an ".s48", known beforehand; for card frames it is known at the end only, and
// written into every record then.
void EcritNiveauxDuSon(const QString& natifSon, LectureCache lecture, int32_t duree, QFile& cache) {
    const qint64 taille = QFileInfo(natifSon).size();
    const bool blocs = lecture == LectureCache::Trames;
    const int64_t annonce = blocs ? ArrondiEntier(static_cast<double>(taille) / TailleTrame) : 0;
    const bool sonLong = taille >= SeuilSonLong;
    audioengine::FrameLevelScan lecteur(natifSon,
                                        blocs ? audioengine::FrameLevelScan::Frames::Blocks768
                                              : audioengine::FrameLevelScan::Frames::CardHeaders,
                                        annonce, sonLong);
    int64_t n = 0;
    QByteArray niveaux;
    niveaux.reserve(NiveauxParEnregistrement);
    std::vector<audioengine::CardFrameLevels> morceau;
    for (;;) {
        if (!lecteur.take(morceau)) {
            if (lecteur.done()) break;
            CedeJusqua(TickCession() + 50); // woken as soon as the next piece is read
            continue;
        }
        for (const audioengine::CardFrameLevels& t : morceau) {
            niveaux.append(static_cast<char>(Niveau(t.left, t.right)));
            if (++n % NiveauxParEnregistrement == 0) {
                EcritOuEchoue(cache, Enregistrement(duree, annonce, niveaux));
                niveaux.clear();
            }
        }
        if (sonLong) Cede();
    }
    if (!lecteur.error().isEmpty())
        throw ErreurVB(blocs ? NumErreur::PermissionRefusee : NumErreur::ErreurES, lecteur.error());
    if (!blocs && n == 0) throw ErreurVB(NumErreur::ErreurES, QStringLiteral("not a card sound file"));
    if (!niveaux.isEmpty()) EcritOuEchoue(cache, Enregistrement(duree, annonce, niveaux));
    if (n == annonce) return;
    for (int64_t k = 0; k < NbEnregistrementsPour(n); ++k) {
        if (!cache.seek(k * TailleEnregistrement + 10))
            throw ErreurVB(NumErreur::PermissionRefusee, cache.errorString());
        EcritOuEchoue(cache, Nombre10(n));
    }
}

// Caches being built now, by native path: a face redrawn while the event loop runs under a long
// sound's build shows the placeholder meanwhile, rather than reading the sound a second time.
QSet<QString>& CachesEnConstruction() {
    static QSet<QString> caches;
    return caches;
}

// Builds the whole cache from the sound's frames into a temporary file of its own and puts it in place in
// one rename, so that a reader (or a second station rebuilding the same cache) never meets a
// half-written file.
void Reconstruit(const QString& natifSon, const QString& natifCache, int32_t duree, LectureCache lecture) {
    if (const int32_t faute = FautesCourantes().Faute(natifCache, OperationFichier::Ecriture))
        throw ErreurVB(faute);
    // A temporary file of this process beside the cache, renamed over it: no sync of its own, since a
    // cache lost in a crash is built again.
    static int numero = 0;
    const QString temporaire =
        natifCache + QStringLiteral(".%1.%2.tmp").arg(QCoreApplication::applicationPid()).arg(++numero);
    QFile cache(temporaire);
    if (!cache.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErreurVB(NumErreur::PermissionRefusee, cache.errorString());
    CachesEnConstruction().insert(natifCache);
    try {
        EcritNiveauxDuSon(natifSon, lecture, duree, cache);
        cache.close();
    } catch (...) {
        CachesEnConstruction().remove(natifCache);
        cache.remove();
        throw;
    }
    CachesEnConstruction().remove(natifCache);
    // Made as any new file of the folder is (0666 less the umask): where no cache stands yet, it takes
    // the cache's place as it is; a cache replaced passes its own mode on to it.
    const QByteArray cible = QFile::encodeName(natifCache);
    struct stat ancien {};
    const bool nouveau = ::lstat(cible.constData(), &ancien) != 0 && errno == ENOENT;
    const bool place =
        nouveau ? ::rename(QFile::encodeName(temporaire).constData(), cible.constData()) == 0
                : profile::PlaceFinishedFile(temporaire, natifCache, profile::FinishedSync::No) == 0;
    if (!place) {
        QFile::remove(temporaire);
        throw ErreurVB(NumErreur::PermissionRefusee, QStringLiteral("cache not put in place"));
    }
    // Only the cache changed, in its sound's folder: the switch's other look-ups stand.
    OublieFichierMemorise(natifCache);
}

void LitCache(const QString& cheminCache, const QString& natifCache, int32_t& nb,
              std::vector<uint8_t>& valeurs) {
    QFile fichier(natifCache);
    QByteArray octets;
    if (fichier.open(QIODevice::ReadOnly)) octets = fichier.readAll();
    const int64_t nbEnreg = ArrondiEntier(static_cast<double>(octets.size()) / TailleEnregistrement);
    // Never more levels than the file's records can hold (it may have changed since its header was read).
    const int64_t n = std::min(LitNombre10(octets, 10, 0, kMaxTrames).value_or(0),
                               std::max<int64_t>(nbEnreg, 1) * NiveauxParEnregistrement);
    valeurs.assign(static_cast<size_t>(n) + 1, 0);
    CopieCacheEnergie& copie = DernierCacheEnergie();
    copie.Chemin = cheminCache;
    copie.N = static_cast<int32_t>(n);
    copie.Niveaux.assign(valeurs.size(), 0);

    size_t index = 1;
    for (int64_t k = 0; k < nbEnreg; ++k) {
        const qsizetype debut = static_cast<qsizetype>(k * TailleEnregistrement);
        const int64_t compte =
            std::clamp<int64_t>(LitNombre10(octets, debut + 20, kMinNombre10, kMaxNombre10).value_or(0), 0,
                                NiveauxParEnregistrement);
        for (int64_t j = 0; j < compte && index < valeurs.size(); ++j) {
            const qsizetype pos = debut + DebutNiveaux + static_cast<qsizetype>(j);
            if (pos >= octets.size()) break;
            const uint8_t niveau = std::max<uint8_t>(1, static_cast<uint8_t>(octets[pos]));
            valeurs[index] = niveau;
            copie.Niveaux[index] = niveau;
            ++index;
        }
    }
    nb = static_cast<int32_t>(n);
}

void Substitut(int32_t duree, int32_t& nb, std::vector<uint8_t>& valeurs) {
    const int64_t n = std::max<int64_t>(0, ArrondiEntier(static_cast<double>(duree) / 24.0));
    valeurs.resize(static_cast<size_t>(n) + 1);
    std::uniform_real_distribution<double> tirage(0.0, 1.0);
    for (uint8_t& v : valeurs)
        v = static_cast<uint8_t>(std::floor(tirage(Generateur()) * 40.0));
    nb = static_cast<int32_t>(n);
}
} // namespace

namespace {
// A cache file as the disk holds it now: two looks that agree in all of it saw the same bytes.
struct IdentiteFichier {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t taille = -1;
    int64_t modifie = 0, change = 0; // ns
    bool operator==(const IdentiteFichier&) const = default;
};

std::optional<IdentiteFichier> Identite(const QString& natif) {
    struct stat st {};
    if (::stat(QFile::encodeName(natif).constData(), &st) != 0) return std::nullopt;
    constexpr int64_t Ns = 1000000000;
    return IdentiteFichier{st.st_dev, st.st_ino, st.st_size,
                           static_cast<int64_t>(st.st_mtim.tv_sec) * Ns + st.st_mtim.tv_nsec,
                           static_cast<int64_t>(st.st_ctim.tv_sec) * Ns + st.st_ctim.tv_nsec};
}

// A file changed less than this before it was looked at may change again under the same date (file
// systems that keep dates to 2 s): its content is not kept, it is read each time.
constexpr int64_t EcartDateSure = 2100000000;

bool DateSure(const IdentiteFichier& id) {
    const int64_t maintenant = HorlogeCourante().Maintenant().toMSecsSinceEpoch() * 1000000;
    return maintenant - std::max(id.modifie, id.change) >= EcartDateSure;
}

// The caches read, by native path, with the file as it was when read: a bank shown again reads none of
// its caches again while each stands unchanged on disk. Kept within a bound.
struct CacheLu {
    IdentiteFichier identite;
    EnteteCache entete;
    int32_t n = 0;
    std::vector<uint8_t> niveaux;
};
QHash<QString, CacheLu>& CachesLus() {
    static QHash<QString, CacheLu> caches;
    return caches;
}
constexpr qsizetype CachesLusMax = 256;

const CacheLu* CacheLuIntact(const QString& natifCache, const std::optional<IdentiteFichier>& id) {
    const QHash<QString, CacheLu>& caches = CachesLus();
    const auto it = caches.constFind(natifCache);
    if (!id || it == caches.constEnd() || !(it->identite == *id)) return nullptr;
    return &*it;
}

void GardeCacheLu(const QString& natifCache, const std::optional<IdentiteFichier>& id,
                  const EnteteCache& entete, int32_t n, const std::vector<uint8_t>& niveaux) {
    QHash<QString, CacheLu>& caches = CachesLus();
    if (!id || !DateSure(*id)) {
        caches.remove(natifCache);
        return;
    }
    if (caches.size() >= CachesLusMax) caches.clear();
    caches.insert(natifCache, CacheLu{*id, entete, n, niveaux});
}
} // namespace

CopieCacheEnergie& DernierCacheEnergie() {
    static CopieCacheEnergie copie;
    return copie;
}

namespace {
void JournalIntrouvable(const QString& NomFichierSon) {
    TraceLog(-1, -1, -1, QStringLiteral("Err: Path: ") + NomFichierSon, false, true);
}
} // namespace

bool DossierSonIntrouvable(const QString& NomFichierSon) {
    try {
        CheminNatifAccessible(TrimBlancs(NomFichierSon), false);
    } catch (const CheminIntrouvable&) {
        JournalIntrouvable(NomFichierSon);
        return true;
    } catch (const ErreurVB&) {
        // Another fault: not a folder that is missing.
    }
    return false;
}

namespace {
void Lit(int32_t& NbEchantillonLu, const QString& NomFichierSon, int32_t Duration,
         std::vector<uint8_t>& EnergieValue, bool& Abandon, LectureCache lecture, bool refait) {
    Procedure p(QStringLiteral("FrmMain:EnergieLit"));
    Abandon = false;
    const QString cheminCache = CheminCacheEnergie(NomFichierSon);
    QString natifSon, natifCache;
    try {
        natifSon = CheminNatifAccessible(TrimBlancs(NomFichierSon), true);
        natifCache = CheminNatifAccessible(cheminCache, false);
    } catch (const CheminIntrouvable&) {
        JournalIntrouvable(NomFichierSon);
        Abandon = true;
        return;
    } catch (const ErreurVB& e) {
        p.Signale(10, e);
        return;
    }

    if (lecture == LectureCache::Substitut) {
        p.Etape(80, [&] { Substitut(Duration, NbEchantillonLu, EnergieValue); });
        return;
    }
    // The file looked at before it is read: a change made while it is read shows at the next look.
    std::optional<IdentiteFichier> identite = Identite(natifCache);
    const CacheLu* connu = CacheLuIntact(natifCache, identite);
    EnteteCache entete;
    if (connu)
        entete = connu->entete;
    else
        p.Etape(30, [&] { entete = LitEntete(natifCache); });
    if (!entete.entier)
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: EnergieLit: damaged waveform cache, rebuilt: ") + cheminCache, false,
                 true);
    const bool reconstruit =
        refait || std::llabs(entete.duree - Duration) > EcartDureeToleree || !entete.entier;
    if (reconstruit && CachesEnConstruction().contains(natifCache)) {
        p.Etape(80, [&] { Substitut(Duration, NbEchantillonLu, EnergieValue); });
        return;
    }
    if (reconstruit) {
        bool fait = false;
        p.Etape(60, [&] {
            Reconstruit(natifSon, natifCache, Duration, lecture);
            fait = true;
        });
        // What is kept of it is the file as rebuilt, header included.
        connu = nullptr;
        identite = Identite(natifCache);
        if (fait) p.Etape(30, [&] { entete = LitEntete(natifCache); });
        // A file whose frames carry no levels of the card writer: no cache of it is read or kept.
        if (!fait && lecture == LectureCache::Carte) {
            p.Etape(80, [&] { Substitut(Duration, NbEchantillonLu, EnergieValue); });
            return;
        }
    }
    const CopieCacheEnergie& copie = DernierCacheEnergie();
    if (!reconstruit && !copie.Chemin.isEmpty() && copie.Chemin == cheminCache) {
        NbEchantillonLu = copie.N;
        EnergieValue = copie.Niveaux;
        return;
    }
    if (connu && !reconstruit) {
        NbEchantillonLu = connu->n;
        EnergieValue = connu->niveaux;
        CopieCacheEnergie& derniere = DernierCacheEnergie();
        derniere.Chemin = cheminCache;
        derniere.N = connu->n;
        derniere.Niveaux = connu->niveaux;
        return;
    }
    bool lu = false;
    p.Etape(70, [&] {
        LitCache(cheminCache, natifCache, NbEchantillonLu, EnergieValue);
        lu = true;
    });
    if (lu) GardeCacheLu(natifCache, identite, entete, NbEchantillonLu, EnergieValue);
}
} // namespace

void EnergieLit(int32_t& NbEchantillonLu, const QString& NomFichierSon, int32_t Duration,
                std::vector<uint8_t>& EnergieValue, bool& Abandon) {
    const LectureCache lecture =
        LuDepuisTrames(NomFichierSon) ? LectureCache::Trames : LectureCache::Substitut;
    Lit(NbEchantillonLu, NomFichierSon, Duration, EnergieValue, Abandon, lecture, false);
}

void EnergieLitCopie(int32_t& NbEchantillonLu, const QString& NomFichierSon, int32_t Duration,
                     std::vector<uint8_t>& EnergieValue, bool& Abandon, bool Refait) {
    const bool s48 = EclateRepFicExt(NomFichierSon).Extension.toLower() == QLatin1String(".s48");
    Lit(NbEchantillonLu, NomFichierSon, Duration, EnergieValue, Abandon,
        s48 ? LectureCache::Trames : LectureCache::Carte, Refait);
}

void OublieCachesEnergieLus() {
    CachesLus().clear();
    DernierCacheEnergie() = CopieCacheEnergie();
}

void ReinitialiseCacheEnergie() {
    OublieCachesEnergieLus();
    Generateur().seed(20161226u);
}
