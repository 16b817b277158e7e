// The backup of the settings folder after each save: every settings file of this studio's settings
// folder (not its writers' temporary files and locks) is copied into a folder named after the computer,
// in the base's shared configuration folder, so that a studio whose disk is lost can be set up again
// from the server. Each copy replaces the older one whole, and what a backup killed in the middle
// left there is cleared first. The copies are made behind the save, on the settings' writer thread.

#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/fichiers_settings.h"
#include "foundation/operations_fichiers.h"
#include "foundation/vb.h"
#include "platform/profile/whole_file.h"
#include "platform/profile/write_behind.h"
#include "settings/setup.h"

#include <QDir>
#include <cstring>

namespace {

// Every file of the folder (not its sub-folders, not its writers' temporary files and locks) copied whole
// into the target folder; what could not be, one failure line (empty when all were).
QString CopieDossierEntier(const QString& source, const QString& cible) {
    if (!QDir().mkpath(cible)) return cible + QStringLiteral(": the backup folder could not be made");
    QStringList echecs;
    for (const QFileInfo& f : QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (profile::IsTemporaryName(f.fileName()) || profile::IsLockName(f.fileName())) continue;
        if (const int erreur = profile::CopyWhole(f.filePath(), QDir(cible).filePath(f.fileName())))
            echecs << f.fileName() + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(erreur)) +
                          u')';
    }
    return echecs.isEmpty()
               ? QString()
               : cible + QStringLiteral(": backup copies not made: ") + echecs.join(QStringLiteral(", "));
}

} // namespace

void FrmSetup::SaveSettingsBkp() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsBkp"), Procedure::Trace::EcranSeul);
    QString source;
    p.Etape(10, [&] { source = EclateRepFicExt(NomFichierSettings()).Repertoire; });
    QString cible;
    p.Etape(20, [&] {
        const QString nom = TrimBlancs(TexteComputerNameAdresse[0].Texte() + u'_' +
                                       QString(TexteComputerNameAdresse[1].Texte()).replace(u'.', u'_'));
        cible =
            EclateRepFicExt(NomFichierSettingsBis(0, QStringLiteral("Bkp_") + nom + u'\\', {})).Repertoire;
    });
    p.Etape(30, [&] {
        if (source.isEmpty() || cible.isEmpty()) return;
        const auto natifSource = CheminNatif(source);
        const auto natifCible = CheminNatif(cible);
        if (!natifSource || !natifCible) return;
        NettoieTemporairesAbandonnes(*natifCible);
        // Behind the settings' own writes, on their writer's thread: the copies are those of the files
        // as this save wrote them, and the main thread never waits on their syncs.
        profile::AfterWritesBehind(
            [de = *natifSource, vers = *natifCible] { return CopieDossierEntier(de, vers); });
    });
}

void FrmSetup::NettoieSauvegardes() {
    const auto natif = CheminNatif(DossiersConfigStation[0]);
    if (DossiersConfigStation[0].trimmed().isEmpty() || !natif) return;
    // Each backup folder's temporaries name the machine that wrote them: another studio's stay.
    for (const QFileInfo& dossier : QDir(*natif).entryInfoList({QStringLiteral("Bkp_*")}, QDir::Dirs))
        NettoieTemporairesAbandonnes(dossier.filePath());
}
