/*
 * Makes the hidden temporaries of a conversion and removes those that ended writers left behind.
 * Names built on creation must fit the pattern at the end, since the removal finds files by it
 * alone. A set of folders already cleared in this run lets a target folder be skipped when it was
 * done before.
 */
#include "conversion/temporaires_conversion.h"

#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "platform/profile/whole_file.h"

#include <QDir>
#include <QSet>
#include <QTemporaryFile>

namespace {

// The native folders cleared in this run.
QSet<QString>& Nettoyes() {
    static QSet<QString> dossiers;
    return dossiers;
}

} // namespace

std::optional<QString> CreeTemporaireConversion(const QString& dossierNatif, const QString& nomCible,
                                                const QString& suffixe) {
    QTemporaryFile f(dossierNatif + QStringLiteral("/.") + nomCible + u'.' + profile::WriterMark() +
                     QStringLiteral(".XXXXXX") + suffixe);
    // Without this the file would be deleted when f goes out of scope, and the caller would get
    // the path of nothing.
    f.setAutoRemove(false);
    if (!f.open()) return std::nullopt;
    const QString chemin = f.fileName();
    f.close();
    return chemin;
}

namespace {

void Nettoie(const QString& dossierNatif) {
    // The absolute path is the key, so a relative and an absolute spelling of one folder count
    // once.
    Nettoyes().insert(QDir(dossierNatif).absolutePath());
    for (const QString& fichier :
         profile::RemoveAbandonedWriterFiles(dossierNatif, MotifTemporaireConversion()))
        TraceLog(-1, -1, -1,
                 QStringLiteral("Warning: Convert: temporary file of a stopped conversion removed: ") +
                     fichier,
                 false, true);
}

} // namespace

void NettoieTemporairesConversion(const QStringList& dossiers) {
    for (const QString& dossier : dossiers) {
        if (dossier.trimmed().isEmpty()) continue;
        const auto natif = CheminNatif(dossier);
        // A folder that does not exist is not recorded, so NettoieDossierCible can still clear it
        // later.
        if (natif && QDir(*natif).exists()) Nettoie(*natif);
    }
}

void NettoieDossierCible(const QString& dossierNatif) {
    if (!dossierNatif.isEmpty() && !Nettoyes().contains(QDir(dossierNatif).absolutePath()))
        Nettoie(dossierNatif);
}

bool EstTemporaireConversion(const QString& nom) {
    return MotifTemporaireConversion().match(nom).hasMatch();
}

const QRegularExpression& MotifTemporaireConversion() {
    // For ".a.mp2.PC1-1234.aB3xYz.tmp" the captures are "PC1" and "1234"; the target's name may
    // itself hold dots.
    static const QRegularExpression motif(
        QStringLiteral(R"(^\..+\.([A-Za-z0-9_]*)-(\d+)\.[A-Za-z0-9]{6}\.(tmp|pcm|log)$)"));
    return motif;
}
