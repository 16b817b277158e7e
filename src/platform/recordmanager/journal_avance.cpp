#include "platform/recordmanager/journal_avance.h"

#include "platform/recordmanager/journal_rm.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The log's layout (SQLite's "wal" format): a 32-byte header, then frames of a 24-byte header and a page.
constexpr size_t kEnTete = 32, kEnTeteTrame = 24;
constexpr uint32_t kMagique = 0x377f0682;
// The byte of the shared index ("-shm") that every connection to the file keeps a read lock on while it
// is open (SQLite's unix file system layer).
constexpr off_t kOctetConnexions = 128;

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// SQLite's running checksum of the log, over whole 8-byte steps, words in the order the magic says.
struct Somme {
    bool grandBout = false;
    uint32_t s1 = 0, s2 = 0;
    void Ajoute(const unsigned char* a, size_t n) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            s1 += (grandBout ? Be32(a + i) : Le32(a + i)) + s2;
            s2 += (grandBout ? Be32(a + i + 4) : Le32(a + i + 4)) + s1;
        }
    }
};

// Another program has the file open: its log is being written, not left.
bool EnUsage(const std::string& chemin) {
    const int fd = ::open((chemin + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock verrou {};
    verrou.l_type = F_WRLCK;
    verrou.l_whence = SEEK_SET;
    verrou.l_start = kOctetConnexions;
    verrou.l_len = 1;
    const bool tenu = ::fcntl(fd, F_GETLK, &verrou) == 0 && verrou.l_type != F_UNLCK;
    ::close(fd);
    return tenu;
}

bool LitTout(int fd, unsigned char* octets, size_t n) {
    size_t lus = 0;
    while (lus < n) {
        const ssize_t r = ::read(fd, octets + lus, n - lus);
        if (r <= 0) return false;
        lus += size_t(r);
    }
    return true;
}

// What SQLite will drop of the log read from fd: the frames past the last write it holds whole.
std::optional<std::string> Perte(int fd, int64_t taille) {
    if (taille == 0) return std::nullopt;
    unsigned char entete[kEnTete];
    if (taille < int64_t(kEnTete) || !LitTout(fd, entete, kEnTete))
        return "its header is cut short (" + std::to_string(taille) + " bytes)";
    const uint32_t magique = Be32(entete);
    const uint32_t page = Be32(entete + 8);
    Somme somme;
    somme.grandBout = (magique & 1) != 0;
    somme.Ajoute(entete, 24);
    if ((magique & ~1u) != kMagique || page < 512 || page > 65536 || (page & (page - 1)) != 0 ||
        somme.s1 != Be32(entete + 24) || somme.s2 != Be32(entete + 28))
        return std::string("its header is damaged: every write it held is lost");
    const size_t trame = kEnTeteTrame + page;
    std::vector<unsigned char> octets(trame);
    int64_t position = kEnTete;
    int64_t valides = 0, derniereEntiere = 0;
    std::optional<std::string> dechiree;
    while (position + int64_t(trame) <= taille && LitTout(fd, octets.data(), trame)) {
        if (std::equal(octets.begin() + 8, octets.begin() + 16, entete + 16)) {
            Somme suivante = somme;
            suivante.Ajoute(octets.data(), 8);
            suivante.Ajoute(octets.data() + kEnTeteTrame, page);
            if (suivante.s1 == Be32(octets.data() + 16) && suivante.s2 == Be32(octets.data() + 20)) {
                somme = suivante;
                ++valides;
                if (Be32(octets.data() + 4) != 0) derniereEntiere = valides;
                position += int64_t(trame);
                continue;
            }
            dechiree = "a write torn at its frame " + std::to_string(valides + 1);
        }
        // Frames of an earlier round of the log follow its last own one: they are no loss.
        break;
    }
    std::string perte;
    const auto ajoute = [&](const std::string& texte) { perte += (perte.empty() ? "" : ", ") + texte; };
    if (valides > derniereEntiere)
        ajoute(std::to_string(valides - derniereEntiere) + " pages of a write that never ended");
    if (dechiree) ajoute(*dechiree);
    const int64_t reste = taille - position;
    if (!dechiree && reste > 0 && reste < int64_t(trame))
        ajoute(std::to_string(reste) + " bytes of a write cut short at its end");
    if (perte.empty()) return std::nullopt;
    return perte;
}

} // namespace

std::optional<std::string> CoupeJournalAvance(const std::string& chemin) {
    const std::string journal = chemin + "-wal";
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat infos {};
    std::optional<std::string> perte;
    if (::fstat(fd, &infos) == 0 && !EnUsage(chemin)) perte = Perte(fd, infos.st_size);
    ::close(fd);
    return perte;
}

void SignaleJournalAvanceCoupe(const std::string& chemin) {
    static std::mutex verrou;
    static std::set<std::string> vus;
    std::scoped_lock l(verrou);
    if (!vus.insert(chemin).second) return;
    if (const auto perte = CoupeJournalAvance(chemin))
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: file %1: its write-ahead log was cut (%2): the writes past its "
                           "last whole one are lost, the file opens as it stood then")
                .arg(QFile::decodeName(chemin.c_str()), QString::fromStdString(*perte)));
}
