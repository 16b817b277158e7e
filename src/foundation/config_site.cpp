/*
 * Locates the site settings file and answers from it how many bases there are and where a base's
 * configuration folder lies. When VersionWindows is outside 6 to 11, asking for the path also
 * checks the folder, migrates an older layout if the file is missing, and may show the
 * desktop-style advice. The readers take the path as an argument and read the file again on each
 * call, so nothing is cached here.
 */
#include "foundation/config_site.h"

#include "foundation/boites_messages.h"
#include "foundation/config_site_migration.h"
#include "foundation/dossiers.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/registre.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/registry/registry.h"

namespace {

const QString Site = QStringLiteral("Site");
const QString ConfigGlobal = QStringLiteral("Dossier_Config_Global");

// The versions whose site file is written by hand or by the base choice, never migrated.
bool VersionSansMigration() {
    return VersionWindows >= 6 && VersionWindows <= 11;
}

bool StyleClassique() {
    QString valeur;
    Reg_GetValue(registry::HKEY_CURRENT_USER,
                 QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                 QStringLiteral("ThemeActive"), valeur);
    // If the registry read leaves valeur empty, Val gives 0 and the desktop counts as classic.
    return Val(valeur) == 0;
}

void ConseilStyleBureau(const QString& fichierSite) {
    if (!StyleClassique()) return;
    // The Msg key remembers that the advice was given: an absent key reads as "0" and lets the box
    // appear, and the "1" written after the box silences it from then on.
    if (LectureIni(fichierSite, QStringLiteral("ThemeWindows"), QStringLiteral("Msg"), QStringLiteral("0")) !=
        u"0")
        return;
    const QString conseil =
        QStringLiteral("Le poste utilise le style 'Windows standard'\r\n\r\n"
                       "Pour une avoir une interface optimisée, nous vous conseillons d'utiliser un style "
                       "'Windows XP'\r\n\r\n"
                       "Pour faire le changement,  cliquez droit sur le bureau de windows et choisissez "
                       "'Propriétés'");
    MessageBoiteSimple(conseil, BoutonsMsg::Information, TitreFenetrePrincipale());
    EcritureIni(fichierSite, QStringLiteral("ThemeWindows"), QStringLiteral("Msg"), QStringLiteral("1"));
}

} // namespace

QString SectionBase(int32_t numero) {
    return QStringLiteral("Base_") + N2S(numero, 2, 0, QStringLiteral("0"));
}

QString DetermineDossierConfig() {
    Procedure p(QStringLiteral("Lib_Public:DetermineDossierConfig"));
    const QString fichier = DossierApplication + QStringLiteral("Settings\\ZQ3_Config.ini");
    p.Etape(10, [&] {
        // Called for its effect on VersionWindows, where 0 means not yet determined. It must come
        // before VersionSansMigration, which would take 0 for a version that needs the migration.
        if (VersionWindows == 0) GetOSDisplayString();
    });
    if (!VersionSansMigration()) {
        p.Etape(30, [&] { VerificationEtCreationRepertoire(EclateRepFicExt(fichier).Repertoire, true); });
        p.Etape(40, [&] {
            // This return leaves only the current step: an existing file skips the migration, but
            // the style advice below still runs.
            if (File_Exist(fichier, QStringLiteral("Lib_Public:DetermineDossierConfig"), false)) return;
            // Without the older layout there is nothing to move: the readers' defaults hold.
            if (AncienneConfigurationPresente()) MigreAncienneConfiguration(fichier);
        });
        p.Etape(60, [&] { ConseilStyleBureau(fichier); });
    }
    return fichier;
}

QString DetermineDossierConfig_Fichier(const QString& fichierSite, int16_t base) {
    Procedure p(QStringLiteral("Lib_Public:DetermineDossierConfig_Fichier"));
    QString dossier;
    p.Etape(10, [&] {
        dossier = LectureIni(fichierSite, Site, ConfigGlobal, QString());
        if (dossier.trimmed().isEmpty())
            dossier = LectureIni(fichierSite, SectionBase(base), ConfigGlobal,
                                 DossierApplication + QStringLiteral("Config\\"));
    });
    return AjouteBackslash(dossier);
}

QString DetermineDossierConfig_Bases_Dossier(const QString& fichierSite, int16_t base) {
    Procedure p(QStringLiteral("Lib_Public:DetermineDossierConfig_Bases_Dossier"));
    QString dossier;
    p.Etape(10, [&] {
        // The order is the reverse of DetermineDossierConfig_Fichier: here the base's own entry
        // wins over the site-wide one.
        dossier = LectureIni(fichierSite, SectionBase(base), ConfigGlobal,
                             QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
        if (dossier.trimmed().isEmpty()) dossier = LectureIni(fichierSite, Site, ConfigGlobal, QString());
    });
    return AjouteBackslash(dossier);
}

int16_t DetermineDossierConfig_Bases_Nombre(const QString& fichierSite) {
    Procedure p(QStringLiteral("Lib_Public:DetermineDossierConfig_Bases_Nombre"));
    int16_t nombre = 0;
    p.Etape(10, [&] {
        const double valeur =
            Val(LectureIni(fichierSite, Site, QStringLiteral("NbBase"), QStringLiteral("1")));
        // The range is tested before the cast, with bounds that suit rounding halves to the even
        // neighbour: -32768.5 would give -32768, which fits, while 32767.5 would give 32768, which
        // does not.
        if (valeur < -32768.5 || valeur >= 32767.5) throw ErreurVB(NumErreur::Debordement);
        nombre = static_cast<int16_t>(ArrondiEntier(valeur));
    });
    return nombre;
}
