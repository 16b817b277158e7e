/*
 * Measures files and disks, and writes byte counts as text. TailleDuFichier and EspaceLibreOctets
 * first turn the program's path text into a native path, while OctetsLibresNatif expects one
 * already native. The two free-space functions report failure differently, 0 in one and -1 in the
 * other, so callers cannot test them alike.
 */
#include "foundation/tailles_fichiers.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <array>
#include <sys/statvfs.h>

int64_t TailleDuFichier(const QString& chemin) {
    Procedure p(QStringLiteral("Lib_Systeme:TailleDuFichier"), Procedure::Trace::Aucune);
    int64_t taille = -1;
    p.Etape(10, [&] {
        if (AJoker(chemin)) return;
        const auto natif = CheminNatif(chemin);
        if (!natif) return;
        const FicheFichier fiche = FicheDe(*natif);
        if (!fiche.fichier || FautesCourantes().Faute(*natif, OperationFichier::Lecture)) return;
        taille = fiche.taille;
    });
    return taille;
}

QString LibSize(double octets) {
    Procedure p(QStringLiteral("Lib_Systeme:LibSize"), Procedure::Trace::Aucune);
    static const std::array<const char*, 9> unites = {" Octets", " Ko", " Mo", " Go", " To",
                                                      " Po",     " Eo", " Zo", " Yo"};
    size_t divisions = 0;
    // The unit is chosen before rounding: 1536 is divided once and gives 1.50 Ko, but 1023.999
    // stays undivided and rounds to 1024.00 Octets. A negative count is never divided.
    while (octets >= 1024 && divisions < unites.size() - 1) {
        octets /= 1024;
        ++divisions;
    }
    // Grouped thousands whatever the locale, as the size pattern "###,###,##0.00" asks.
    QLocale regional;
    regional.setNumberOptions(regional.numberOptions() & ~QLocale::OmitGroupSeparator);
    return regional.toString(octets, 'f', 2) + QLatin1String(unites[divisions]);
}

double EspaceLibreOctets(const QString& racine) {
    if (racine.trimmed().isEmpty()) return 0;
    const auto natif = CheminNatif(racine);
    if (!natif) return 0;
    const QStorageInfo disque(*natif);
    return disque.isValid() ? double(disque.bytesAvailable()) : 0;
}

int64_t OctetsLibresNatif(const QString& cheminNatif) {
    if (const std::optional<int64_t> impose = FautesCourantes().EspaceLibre(cheminNatif)) return *impose;
    QFileInfo lieu(cheminNatif);
    // statvfs fails on a missing path, so a file yet to be created is measured through its closest
    // existing parent; the root ends the climb.
    while (!lieu.exists() && !lieu.isRoot() && !lieu.filePath().isEmpty())
        lieu = QFileInfo(lieu.absolutePath());
    struct statvfs disque {};
    if (::statvfs(QFile::encodeName(lieu.absoluteFilePath()).constData(), &disque) != 0) return -1;
    // f_bavail counts blocks of f_frsize bytes, not of f_bsize.
    return static_cast<int64_t>(disque.f_bavail) * static_cast<int64_t>(disque.f_frsize);
}
