// The backup of the settings folder after each save: every file of this studio's settings folder is
// copied into a folder named after the computer, in the base's shared configuration folder, so that a
// studio whose disk is lost can be set up again from the server.

#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_settings.h"
#include "foundation/operations_fichiers.h"
#include "foundation/vb.h"
#include "settings/setup.h"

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
        if (!source.isEmpty() && !cible.isEmpty())
            File_CopyContenuDossier(source, QStringLiteral("*.*"), cible, DrapeauxFichier::CopieSilencieuse);
    });
}
