/*
 * Rewrites the older layout as the site file plus one ZQ3_Systeme.ini per base.
 * MigreAncienneConfiguration reads Win.ini, fills [Site], then runs MigreBase for each base, which
 * writes the base's identity and passes the same pair of old and new files to the folder, station
 * and sound steps. Folders exist in a local and a network form, and a flag per key decides which
 * one is read. Keys already present in the new files are overwritten, so the caller first checks
 * that the site file is missing.
 */
#include "foundation/config_site_migration.h"

#include "foundation/config_site.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version.h"

#include <algorithm>

namespace {

// Each kind of sound is written twice, to the older section and to the one the site loading reads,
// hence two destinations for one old prefix.
struct GenreAncien {
    const char16_t* code;    // the old key's prefix
    const char16_t* section; // the section the older migration wrote
    const char16_t* cle;     // the key prefix that the site loading reads
};
// For base 1, old key "JIN_00" goes to key "00" of [Dossiers_Sons_Jin] and to "Jin_01" of
// [Base_01_Sounds_Folders].
constexpr GenreAncien GenresSons[] = {
    {u"000", u"Dossiers_Sons_Mus", u"Mus_"}, {u"JIN", u"Dossiers_Sons_Jin", u"Jin_"},
    {u"LIN", u"Dossiers_Sons_Lin", u"Lin_"}, {u"RUB", u"Dossiers_Sons_Rub", u"Rub_"},
    {u"INF", u"Dossiers_Sons_Inf", u"Inf_"}, {u"PUB", u"Dossiers_Sons_Pub", u"Pub_"},
    {u"PRE", u"Dossiers_Sons_Pre", u"Pre_"}, {u"TMP", u"Dossiers_Sons_Tmp", u"Tmp_"}};

// The default is a QString because some defaults are the program's own folder, known only at run
// time; the table is therefore built inside MigreDossiers.
struct DossierAncien {
    const char16_t* ancienne;
    const char16_t* nouvelle;
    QString defaut;
};

QString Deux(int n) {
    return N2S(n, 2, 0, QStringLiteral("0"));
}
QString Trois(int n) {
    return N2S(n, 3, 0, QStringLiteral("0"));
}

QString WinIni() {
    return AjouteBackslash(GetWinDir()) + QStringLiteral("Win.ini");
}

// A flag selects the network form only when it reads exactly "ON" (its default is "0FF"); reseau, when
// given, tells which form was read.
QString SelonDrapeau(const QString& fichier, const QString& sectionDrapeau, const QString& sectionLocale,
                     const QString& sectionReseau, const QString& cle, const QString& defaut,
                     bool* reseau = nullptr) {
    const bool unc = LectureIni(fichier, sectionDrapeau, cle, QStringLiteral("0FF")) == u"ON";
    if (reseau) *reseau = unc;
    // Only the chosen section is consulted: when the flag is "ON" but the key is missing from the
    // network section, the result is the default, not the local value.
    return LectureIni(fichier, unc ? sectionReseau : sectionLocale, cle, defaut);
}

// A sound folder's cell as the site loading reads it: "1:" for a network folder or "0:", then the folder.
// An old value whose two first characters are another mark ("O,C:\Sons\") gets the flag of the form
// it was read from.
QString CelluleSon(const QString& valeur, bool reseau) {
    const QStringView drapeau = QStringView(valeur).left(2);
    if (drapeau == u"0:" || drapeau == u"1:") return valeur;
    // The two-character mark is replaced, not kept: "O,C:\Sons\" read from the network section
    // becomes "1:C:\Sons\", and from the local section "0:C:\Sons\".
    return (reseau ? QStringLiteral("1:") : QStringLiteral("0:")) + valeur.mid(2);
}

// Each folder has its own flag under [UNC_Actif], so one base can mix local and network folders.
// Unlike the sound folders, these values are copied whole, with no mark to strip.
void MigreDossiers(const QString& ancien, const QString& systeme, const QString& section) {
    const QString app = DossierApplication;
    const DossierAncien dossiers[] = {
        {u"REPLOG", u"Dossier_Log", QStringLiteral("C:\\Kestrune\\")},
        {u"REPLOGPUB", u"Dossier_Log_Pub", QStringLiteral("C:\\Kestrune\\Pub\\")},
        {u"REPBLOCNOTES", u"Dossier_Notes", QStringLiteral("C:\\Quenbrel\\Velmora\\Notes\\")},
        {u"REPLOCAL", u"Dossier_Local", app},
        {u"REPPARTAGE", u"Dossier_Shared", app},
        {u"REPBTR", u"Dossier_Data", QStringLiteral("C:\\BTRieve\\Data\\")},
        {u"REPSAUVEGARDE", u"Dossier_Data_Backup", QStringLiteral("C:\\BTRieve\\Data\\")}};
    for (const DossierAncien& d : dossiers) {
        const QString valeur =
            SelonDrapeau(ancien, QStringLiteral("UNC_Actif"), QStringLiteral("Repertoires"),
                         QStringLiteral("Repertoires_UNC"), QString::fromUtf16(d.ancienne), d.defaut);
        EcritureIni(systeme, section, QString::fromUtf16(d.nouvelle), valeur);
        // The site loading reads the backup folder here.
        if (QStringView(d.ancienne) == u"REPSAUVEGARDE")
            EcritureIni(systeme, section + QStringLiteral("_Settings_Folders"), QStringLiteral("Backup"),
                        valeur);
    }
}

void MigreStations(const QString& ancien, const QString& systeme, int base, int stations) {
    // Section names carry the station in two digits, hence the limit of 99. A count of zero or
    // less writes no station.
    for (int s = 1; s <= std::min(stations, 99); ++s) {
        const QString section = SectionBase(base) + QStringLiteral("_Station_") + Deux(s);
        // The old key has three digits and the new section two: for base 1, station 4 is read from
        // "Station_004" and written to [Base_01_Station_04], named "Station 04" when the old file
        // has no name for it.
        EcritureIni(systeme, section, QStringLiteral("Lib"),
                    LectureIni(ancien, QStringLiteral("Div_Radio"), QStringLiteral("Station_") + Trois(s),
                               QStringLiteral("Station ") + Deux(s)));
        EcritureIni(systeme, section, QStringLiteral("Actif"), QStringLiteral("1"));
    }
}

// Each old value carries a two-character mark ("1:D:\Sons\Jin\", "O,D:\Sons\Jin\"): the older sections
// get the folder alone, and the section that the site loading reads gets it with its flag, in slots 01
// to 10.
void MigreSons(const QString& ancien, const QString& systeme, int base) {
    // The old sections end in the base number on three digits, so base 2 reads its flags from
    // [UNC_Actif002] and its folders from [Repertoire_Station_002] or
    // [Repertoire_Station_UNC_002].
    const QString bbb = Trois(base);
    for (const GenreAncien& g : GenresSons)
        for (int n = 0; n <= 9; ++n) {
            const QString cle = QString::fromUtf16(g.code) + u'_' + Deux(n);
            bool reseau = false;
            const QString valeur = SelonDrapeau(
                ancien, QStringLiteral("UNC_Actif") + bbb, QStringLiteral("Repertoire_Station_") + bbb,
                QStringLiteral("Repertoire_Station_UNC_") + bbb, cle, QString(), &reseau);
            // An absent or blank old folder writes nothing in either section, leaving its slot
            // without a key.
            if (valeur.trimmed().isEmpty()) continue;
            EcritureIni(systeme, QString::fromUtf16(g.section), Deux(n), valeur.mid(2));
            // Old numbers run from 0 to 9 and slots from 1 to 10, hence n + 1; the older section
            // above keeps the number unshifted.
            EcritureIni(systeme, SectionBase(base) + QStringLiteral("_Sounds_Folders"),
                        QString::fromUtf16(g.cle) + Deux(n + 1), CelluleSon(valeur, reseau));
        }
}

void MigreBase(const QString& fichierSite, const QString& win, int base, int nombre, QString dossier) {
    // A single base uses the folder found by MigreAncienneConfiguration. With several, that folder
    // is replaced by the base's own entry in Win.ini, "Ini_Base_02" for base 2.
    if (nombre > 1)
        dossier =
            LectureIni(win, QStringLiteral("Quenbrel"), QStringLiteral("Ini_Base_") + Deux(base), QString());
    const QString ancien = dossier + QStringLiteral("Qb_sys.ini");
    const QString systeme = dossier + QStringLiteral("ZQ3_Systeme.ini");
    const QString section = SectionBase(base);
    const int stations = static_cast<int>(
        Val(LectureIni(ancien, QStringLiteral("Stations"), QStringLiteral("Nb_Max"), QStringLiteral("1"))));
    // A single base takes the radio's name from its own Qb_sys.ini; with several, the names come
    // from Win.ini, with "Base 02" as the default for base 2.
    const QString nom =
        nombre == 1 ? LectureIni(ancien, QStringLiteral("Div_radio"), QStringLiteral("Nom_Radio"),
                                 QStringLiteral("Nom de la radio"))
                    : LectureIni(win, QStringLiteral("Quenbrel"), QStringLiteral("Base_") + Deux(base),
                                 QStringLiteral("Base ") + Deux(base));
    EcritureIni(systeme, section, QStringLiteral("Lib"), nom);
    EcritureIni(systeme, section, QStringLiteral("Actif"), QStringLiteral("1"));
    EcritureIni(systeme, section, QStringLiteral("NbStation"), QString::number(stations));
    EcritureIni(systeme, section, QStringLiteral("NoStation"), QStringLiteral("1"));
    // The migration writes no site-wide folder in [Site], so DetermineDossierConfig_Fichier falls
    // through to this entry to find the base's folder.
    EcritureIni(fichierSite, section, QStringLiteral("Dossier_Config_Global"), dossier);
    MigreDossiers(ancien, systeme, section);
    MigreStations(ancien, systeme, base, stations);
    MigreSons(ancien, systeme, base);
}

} // namespace

bool AncienneConfigurationPresente() {
    return File_Exist(WinIni(), QStringLiteral("Lib_Public:DetermineDossierConfig"), false);
}

void MigreAncienneConfiguration(const QString& fichierSite) {
    const QString win = WinIni();
    const QString quenbrel = QStringLiteral("Quenbrel");
    const bool reseau =
        LectureIni(win, quenbrel, QStringLiteral("UNC_Actif"), QStringLiteral("0FF")) == u"ON";
    const QString dossier = AjouteBackslash(
        LectureIni(win, quenbrel, reseau ? QStringLiteral("INI_VELMORA_UNC") : QStringLiteral("INI_VELMORA"),
                   DossierApplication + QStringLiteral("Config\\")));
    // An absent or zero Nb_Base still gives one base, which MigreBase then treats as the
    // single-base layout.
    const int nombre = std::max(
        1, static_cast<int>(Val(LectureIni(win, quenbrel, QStringLiteral("Nb_Base"), QStringLiteral("0")))));

    const QString site = QStringLiteral("Site");
    // The site takes the radio's name from the main folder's Qb_sys.ini. With one base, MigreBase
    // reads the same key of the same file, so site and base share that name.
    EcritureIni(fichierSite, site, QStringLiteral("Lib"),
                LectureIni(dossier + QStringLiteral("Qb_sys.ini"), QStringLiteral("Div_radio"),
                           QStringLiteral("Nom_Radio"), QStringLiteral("Nom de la radio")));
    EcritureIni(fichierSite, site, QStringLiteral("Actif"), QStringLiteral("1"));
    // DetermineDossierConfig_Bases_Nombre reads this count back.
    EcritureIni(fichierSite, site, QStringLiteral("NbBase"), QString::number(nombre));
    EcritureIni(fichierSite, site, QStringLiteral("NoBase"), QStringLiteral("1"));
    for (int base = 1; base <= std::min(nombre, 99); ++base)
        MigreBase(fichierSite, win, base, nombre, dossier);
}
