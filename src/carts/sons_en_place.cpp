#include "carts/sons_en_place.h"

#include "carts/copie_locale.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "platform/profile/finished_file.h"
#include "platform/profile/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString PrefixeEnregistrement = QStringLiteral("~rec_");
// Copies set aside by older runs: the song's previous sound, whole.
const QStringList SuffixesAparte = {QStringLiteral(".old"), QStringLiteral(".precedent")};
const QString SuffixeCopie = QStringLiteral(".tmp");

// What a writer leaves beside a sound carries its machine and process ("<machine>-<pid>"): a studio
// sharing the folder may be writing its own at this moment, so only those of this machine's stopped
// writers are removed. Group 1 is the machine, group 2 the process.
const QRegularExpression& MotifEnregistrement() {
    static const QRegularExpression motif(QStringLiteral(R"(^~rec_([A-Za-z0-9_]*)-(\d+)_.+$)"));
    return motif;
}
const QRegularExpression& MotifCopie() {
    static const QRegularExpression motif(QStringLiteral(R"(^\..+\.([A-Za-z0-9_]*)-(\d+)\.tmp$)"));
    return motif;
}

// The folder part of a station or native path, with its separator.
qsizetype FinDossier(const QString& chemin) {
    return std::max(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/')) + 1;
}

void Ligne(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

QString Erreur(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

void DossierSurDisque(const QByteArray& fichier) {
    const int fd = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(fichier)).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A sound file's name: a name and an extension.
bool NomDeSon(const QString& nom) {
    const int point = nom.lastIndexOf(u'.');
    return point > 0 && point < nom.size() - 1;
}

} // namespace

bool MetSonEnPlace(const QString& fini, const QString& son, const QString& appelant) {
    const auto de = CheminNatif(fini), vers = CheminNatif(son);
    if (!de || !vers) return false;
    if (const int code = profile::PlaceFinishedFile(*de, *vers, profile::FinishedSync::Yes)) {
        Ligne(appelant + QStringLiteral(": ") + son + QStringLiteral(" not replaced by ") + fini +
              QStringLiteral(": ") + Erreur(code));
        return false;
    }
    // The waveform cache beside the sound held the levels of the sound just replaced, and a cache is
    // rebuilt only when its length differs: removed, so that the next display reads the new sound.
    const QString cache = CheminCacheEnergie(son);
    if (File_Exist(cache, appelant)) File_Delete(cache);
    return true;
}

QString SonEnregistreAcote(const QString& son) {
    const qsizetype dossier = FinDossier(son);
    return son.left(dossier) + PrefixeEnregistrement + profile::WriterMark() + u'_' + son.mid(dossier);
}

QString CopieSonAcote(const QString& son) {
    const qsizetype dossier = FinDossier(son);
    return son.left(dossier) + u'.' + son.mid(dossier) + u'.' + profile::WriterMark() + SuffixeCopie;
}

void RepriseSonsDossier(const QString& dossier, const QList<QRegularExpression>& autresEcrivains) {
    const auto natif = CheminNatif(dossier);
    if (!natif) return;
    QDir d(*natif);
    if (!d.exists()) return;
    // One listing of the folder: a station's sound folder can hold tens of thousands of files.
    const QStringList noms = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& nom : noms) {
        // The recordings, the copies beside a sound and the whole-file writes' temporaries (a copy
        // killed while it was written), then the other writers'.
        QRegularExpressionMatch ecrivain;
        for (const QRegularExpression* motif :
             {&MotifEnregistrement(), &MotifCopie(), &profile::TemporaryPattern()})
            if (!ecrivain.hasMatch()) ecrivain = motif->match(nom);
        for (qsizetype i = 0; i < autresEcrivains.size() && !ecrivain.hasMatch(); ++i)
            ecrivain = autresEcrivains[i].match(nom);
        if (ecrivain.hasMatch()) {
            if (profile::LeftByStoppedWriter(ecrivain) && profile::RemoveWhole(d.filePath(nom)))
                Ligne(QStringLiteral("Leftover removed: ") + dossier + nom);
            continue;
        }
        QString son;
        for (const QString& suffixe : SuffixesAparte)
            if (nom.endsWith(suffixe)) son = nom.chopped(suffixe.size());
        // Only what the writers leave beside a sound file is theirs.
        if (!NomDeSon(son)) continue;
        const QString chemin = d.filePath(nom), cible = d.filePath(son);
        const QFileInfo sonActuel(cible);
        const bool manquant = !sonActuel.exists() || (sonActuel.isFile() && sonActuel.size() == 0);
        if (manquant && QFileInfo(chemin).size() > 0) {
            if (::rename(QFile::encodeName(chemin).constData(), QFile::encodeName(cible).constData()) == 0) {
                DossierSurDisque(QFile::encodeName(cible));
                Ligne(QStringLiteral("Sound put back from ") + dossier + nom + QStringLiteral(": ") +
                      dossier + son);
            } else {
                Ligne(QStringLiteral("Sound not put back from ") + dossier + nom + QStringLiteral(": ") +
                      Erreur(errno));
            }
            continue;
        }
        if (QFile::remove(chemin))
            Ligne(QStringLiteral("Leftover removed: ") + dossier + nom);
        else
            Ligne(QStringLiteral("Leftover not removed: ") + dossier + nom);
    }
}

void RepriseSonsMorceaux(const QList<QRegularExpression>& autresEcrivains) {
    QSet<QString> vus;
    for (const auto& station : DossiersSonsStation)
        for (const auto& genre : station)
            for (const QString& dossier : genre) {
                if (dossier.trimmed().isEmpty()) continue;
                const QString d = dossier.endsWith(u'\\') ? dossier : dossier + u'\\';
                if (vus.contains(d.toLower())) continue;
                vus.insert(d.toLower());
                RepriseSonsDossier(d, autresEcrivains);
            }
}
