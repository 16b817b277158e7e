// The backup of the settings folder after each save: every settings file of this studio's settings
// folder (not its writers' temporary files and locks) is copied into a folder named after the computer,
// in the base's shared configuration folder, so that a studio whose disk is lost can be set up again
// from the server. Each copy replaces the older one whole, and what a backup killed in the middle
// left there is cleared first.

#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/fichiers_settings.h"
#include "foundation/operations_fichiers.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QDir>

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
        if (const auto natif = CheminNatif(cible)) NettoieTemporairesAbandonnes(*natif);
        File_CopyContenuDossier(source, QStringLiteral("*.*"), cible,
                                DrapeauxFichier::CopieSilencieuse | DrapeauxFichier::CopieEntiere);
    });
}

void FrmSetup::NettoieSauvegardes() {
    const auto natif = CheminNatif(DossiersConfigStation[0]);
    if (DossiersConfigStation[0].trimmed().isEmpty() || !natif) return;
    // Each backup folder's temporaries name the machine that wrote them: another studio's stay.
    for (const QFileInfo& dossier : QDir(*natif).entryInfoList({QStringLiteral("Bkp_*")}, QDir::Dirs))
        NettoieTemporairesAbandonnes(dossier.filePath());
}
