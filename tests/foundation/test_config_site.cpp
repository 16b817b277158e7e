/*
 * Checks how the site file is located, how the number and folders of the bases are read from it,
 * and how settings of an older layout are moved into the newer files. Each test prepares ini files
 * and registry values under the temporary root, calls one of the DetermineDossierConfig functions
 * and reads the files back. The move depends on the site file being absent, so the order of writes
 * and calls matters. The same entry point may also show a one-time advice about the desktop style,
 * which most tests here have to allow for.
 */
#include "foundation/config_site.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/systeme_info.h"
#include "platform/registry/registry.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

namespace {

const QString FichierSite = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");
const QString CleTheme = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager");

class ConfigSiteTest : public TestAvecRacine {
protected:
    void Ecrit(const QString& fichier, const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(fichier, section, cle, valeur));
    }
    QString Lit(const QString& fichier, const QString& section, const QString& cle) {
        // The marker is returned only for a missing key, so a key written blank can be told from
        // one that was not written.
        return LectureIni(fichier, section, cle, QStringLiteral("<absent>"));
    }
    // Sets the desktop style the code sees. "1" keeps the advice away; a test that does not call
    // this gets it, since no value counts as the classic style.
    void Theme(const QString& valeur) {
        Reg_SetValue(registry::HKEY_CURRENT_USER, CleTheme, QStringLiteral("ThemeActive"), valeur,
                     registry::REG_SZ);
    }
    // Counts the advice by the start of its text, so other questions do not disturb the number.
    // Each match adds 1 through the bool.
    int Conseils() const {
        int n = 0;
        for (const auto& q : Dialogues_().questions)
            n += q.texte.startsWith(QStringLiteral("Le poste utilise le style 'Windows standard'"));
        return n;
    }
};

TEST_F(ConfigSiteTest, OnVistaAndLaterNothingIsCreatedAndTheDefaultsHold) {
    // On this version the settings folder is not even created, and the functions below have to
    // answer with defaults from a file that does not exist.
    VersionWindows = 7;
    EXPECT_EQ(DetermineDossierConfig(), FichierSite);
    EXPECT_FALSE(racine.Existe("C:\\Quenbrel\\Velmora\\Settings"));
    EXPECT_EQ(DetermineDossierConfig_Bases_Nombre(FichierSite), 1);
    EXPECT_EQ(DetermineDossierConfig_Fichier(FichierSite, 1),
              QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
    EXPECT_EQ(DetermineDossierConfig_Bases_Dossier(FichierSite, 1),
              QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(ConfigSiteTest, TheFolderOfTheBaseInUseAndOfEachBase) {
    DossierApplication = QStringLiteral("C:\\Programme\\");
    Ecrit(FichierSite, "Base_01", "Dossier_Config_Global", "C:\\Bases\\Une");
    // A blank folder is a statement of its own: it gives an empty result, where a missing entry,
    // as for base 3, gives a default.
    Ecrit(FichierSite, "Base_02", "Dossier_Config_Global", "");
    EXPECT_EQ(DetermineDossierConfig_Fichier(FichierSite, 1), QStringLiteral("C:\\Bases\\Une\\"));
    // The default follows DossierApplication here, while DetermineDossierConfig_Bases_Dossier
    // falls back on the fixed Quenbrel path for the same missing entry, as checked below.
    EXPECT_EQ(DetermineDossierConfig_Fichier(FichierSite, 3), QStringLiteral("C:\\Programme\\Config\\"));
    EXPECT_EQ(DetermineDossierConfig_Fichier(FichierSite, 2), QString()) << "present and blank";
    EXPECT_EQ(DetermineDossierConfig_Bases_Dossier(FichierSite, 2), QString());

    // The folder in section Site is that of the base in use. DetermineDossierConfig_Fichier
    // prefers it to any base entry, so the base number no longer matters, even for a base 7 that
    // is not described.
    Ecrit(FichierSite, "Site", "Dossier_Config_Global", "D:\\Base2");
    for (int16_t base : {1, 2, 3, 7})
        EXPECT_EQ(DetermineDossierConfig_Fichier(FichierSite, base), QStringLiteral("D:\\Base2\\")) << base;
    // The per-base function looks at the base's own entry first. Base 1 keeps its own folder, base
    // 2 is blank and takes the folder in use, base 3 has no entry and takes the default.
    EXPECT_EQ(DetermineDossierConfig_Bases_Dossier(FichierSite, 1), QStringLiteral("C:\\Bases\\Une\\"));
    EXPECT_EQ(DetermineDossierConfig_Bases_Dossier(FichierSite, 2), QStringLiteral("D:\\Base2\\"));
    EXPECT_EQ(DetermineDossierConfig_Bases_Dossier(FichierSite, 3),
              QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
}

TEST_F(ConfigSiteTest, TheNumberOfBasesIsTheLeadingNumber) {
    // Leading blanks are skipped and reading stops at the first character that is no part of a
    // number, so " 2 bases" gives 2 and a word gives 0. Halves round to the even neighbour: 2.5
    // gives 2, 3.5 gives 4.
    const struct {
        const char* texte;
        int16_t nombre;
    } cas[] = {{"3", 3}, {" 2 bases", 2}, {"aucune", 0}, {"2.5", 2}, {"3.5", 4}, {"-1", -1}};
    for (const auto& c : cas) {
        Ecrit(FichierSite, "Site", "NbBase", QString::fromUtf8(c.texte));
        EXPECT_EQ(DetermineDossierConfig_Bases_Nombre(FichierSite), c.nombre) << c.texte;
    }
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    // Too large for the 16-bit result. The answer is 0, as for a text without a number, but this
    // case is reported as an incident.
    Ecrit(FichierSite, "Site", "NbBase", "99999");
    EXPECT_EQ(DetermineDossierConfig_Bases_Nombre(FichierSite), 0);
    EXPECT_EQ(ListeIncidents().NbItems(), 1) << "overflow reported";
}

TEST_F(ConfigSiteTest, WithoutAnOlderLayoutAMissingSiteFileIsLeftMissing) {
    // The style is settled first, because showing the advice would write its mark to the site
    // file, which this test expects to stay missing.
    Theme("1");
    EXPECT_EQ(DetermineDossierConfig(), FichierSite);
    EXPECT_TRUE(racine.Existe("C:\\Quenbrel\\Velmora\\Settings"));
    EXPECT_FALSE(racine.Existe(FichierSite));
    EXPECT_FALSE(racine.Existe("C:\\Quenbrel\\Velmora\\Config"));
}

TEST_F(ConfigSiteTest, AnOlderLayoutIsMovedOnce) {
    Theme("1");
    // Win.ini exists but says nothing about bases, so the move takes a single base in the default
    // folder.
    racine.EcritFichier("C:\\Windows\\Win.ini", "[Fenetres]\r\nA=1\r\n");
    const QString ancien = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\Qb_sys.ini");
    Ecrit(ancien, "Stations", "Nb_Max", "2");
    Ecrit(ancien, "Div_Radio", "Station_002", "Studio B");
    Ecrit(ancien, "Repertoires", "REPBTR", "D:\\Data\\");
    // ON in UNC_Actif makes the move read REPLOG from Repertoires_UNC instead of Repertoires, so
    // the log folder becomes the network one.
    Ecrit(ancien, "UNC_Actif", "REPLOG", "ON");
    Ecrit(ancien, "Repertoires_UNC", "REPLOG", "\\\\Serveur\\Logs\\");
    // One old value with two destinations: Dossier_Data_Backup in the base's section and Backup in
    // its settings folders.
    Ecrit(ancien, "Repertoires", "REPSAUVEGARDE", "D:\\Sauvegarde\\");
    // The old keys count slots from 00 and the new ones from 01, so JIN_00 becomes Jin_01. The old
    // prefix 000 stands for the kind now written Mus, so 000_03 becomes Mus_04.
    Ecrit(ancien, "Repertoire_Station_001", "JIN_00", "1:D:\\Sons\\Jin\\");
    Ecrit(ancien, "Repertoire_Station_001", "000_03", "0:D:\\Sons\\Mus\\");
    // Blanks only count as no folder, so no entry is written for it.
    Ecrit(ancien, "Repertoire_Station_001", "PUB_01", "   ");
    Ecrit(ancien, "UNC_Actif001", "LIN_00", "On"); // only "ON" selects the network form
    Ecrit(ancien, "Repertoire_Station_001", "LIN_00", "0:D:\\Sons\\Lin\\");
    Ecrit(ancien, "Repertoire_Station_UNC_001", "LIN_00", "1:\\\\Serveur\\Lin\\");
    // The older marks of a folder in use: the flag comes from the form read.
    Ecrit(ancien, "Repertoire_Station_001", "RUB_02", "O,D:\\Sons\\Rub\\");
    // The mark "O," holds no number, so the flag depends on where the value came from: 1 for this
    // network form, 0 for the local RUB_02 above.
    Ecrit(ancien, "UNC_Actif001", "INF_00", "ON");
    Ecrit(ancien, "Repertoire_Station_UNC_001", "INF_00", "O,\\\\Serveur\\Inf\\");

    EXPECT_EQ(DetermineDossierConfig(), FichierSite);
    EXPECT_EQ(Lit(FichierSite, "Site", "Lib"), QStringLiteral("Nom de la radio"));
    EXPECT_EQ(Lit(FichierSite, "Site", "Actif"), QStringLiteral("1"));
    EXPECT_EQ(Lit(FichierSite, "Site", "NbBase"), QStringLiteral("1"));
    EXPECT_EQ(Lit(FichierSite, "Site", "NoBase"), QStringLiteral("1"));
    EXPECT_EQ(Lit(FichierSite, "Base_01", "Dossier_Config_Global"),
              QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));

    const QString systeme = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\ZQ3_Systeme.ini");
    EXPECT_EQ(Lit(systeme, "Base_01", "Lib"), QStringLiteral("Nom de la radio"));
    EXPECT_EQ(Lit(systeme, "Base_01", "NbStation"), QStringLiteral("2"));
    EXPECT_EQ(Lit(systeme, "Base_01", "NoStation"), QStringLiteral("1"));
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Data"), QStringLiteral("D:\\Data\\"));
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Log"), QStringLiteral("\\\\Serveur\\Logs\\"));
    // No old entry was given for this folder, so the move writes the default instead of leaving
    // the key out.
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Log_Pub"), QStringLiteral("C:\\Kestrune\\Pub\\"));
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Local"), QStringLiteral("C:\\Quenbrel\\Velmora\\"));
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Data_Backup"), QStringLiteral("D:\\Sauvegarde\\"));
    EXPECT_EQ(Lit(systeme, "Base_01_Settings_Folders", "Backup"), QStringLiteral("D:\\Sauvegarde\\"));
    // Station 1 had no old name and gets a made-up one, while station 2 keeps its own.
    EXPECT_EQ(Lit(systeme, "Base_01_Station_01", "Lib"), QStringLiteral("Station 01"));
    EXPECT_EQ(Lit(systeme, "Base_01_Station_02", "Lib"), QStringLiteral("Studio B"));
    EXPECT_EQ(Lit(systeme, "Base_01_Station_02", "Actif"), QStringLiteral("1"));
    // These sections keep the old slot number and hold the bare folder, without the flag in front.
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Jin", "00"), QStringLiteral("D:\\Sons\\Jin\\"));
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Mus", "03"), QStringLiteral("D:\\Sons\\Mus\\"));
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Pub", "01"), QStringLiteral("<absent>"));
    // "On" is not "ON", so the local folder was taken although a network one was given.
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Lin", "00"), QStringLiteral("D:\\Sons\\Lin\\"));
    // The same values where the site loading reads them, flag kept, slots from 01.
    EXPECT_EQ(Lit(systeme, "Base_01_Sounds_Folders", "Jin_01"), QStringLiteral("1:D:\\Sons\\Jin\\"));
    EXPECT_EQ(Lit(systeme, "Base_01_Sounds_Folders", "Mus_04"), QStringLiteral("0:D:\\Sons\\Mus\\"));
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Rub", "02"), QStringLiteral("D:\\Sons\\Rub\\"));
    EXPECT_EQ(Lit(systeme, "Base_01_Sounds_Folders", "Rub_03"), QStringLiteral("0:D:\\Sons\\Rub\\"));
    EXPECT_EQ(Lit(systeme, "Dossiers_Sons_Inf", "00"), QStringLiteral("\\\\Serveur\\Inf\\"));
    EXPECT_EQ(Lit(systeme, "Base_01_Sounds_Folders", "Inf_01"), QStringLiteral("1:\\\\Serveur\\Inf\\"));

    // Once the file exists nothing is moved again.
    Ecrit(FichierSite, "Site", "NbBase", "1 (à la main)");
    // The old file is changed as well, so a second move would show up both in the site file and in
    // the system file.
    Ecrit(ancien, "Repertoires", "REPBTR", "E:\\Autre\\");
    DetermineDossierConfig();
    EXPECT_EQ(Lit(FichierSite, "Site", "NbBase"), QStringLiteral("1 (à la main)"));
    EXPECT_EQ(Lit(systeme, "Base_01", "Dossier_Data"), QStringLiteral("D:\\Data\\"));
}

TEST_F(ConfigSiteTest, SeveralOlderBasesEachGetTheirOwnFile) {
    Theme("1");
    const QString win = QStringLiteral("C:\\Windows\\Win.ini");
    // With a base count in Win.ini the move handles each base in turn, taking its folder and name
    // from there.
    Ecrit(win, "Quenbrel", "Nb_Base", "2");
    Ecrit(win, "Quenbrel", "Ini_Base_01", "C:\\B1\\");
    Ecrit(win, "Quenbrel", "Ini_Base_02", "C:\\B2\\");
    Ecrit(win, "Quenbrel", "Base_02", "Radio Deux");
    // Only a single base may take its name from the old radio name; with several, the name comes
    // from Win.ini.
    Ecrit("C:\\B2\\Qb_sys.ini", "Div_radio", "Nom_Radio", "Ignoré quand il y a plusieurs bases");
    DetermineDossierConfig();
    EXPECT_EQ(Lit(FichierSite, "Site", "NbBase"), QStringLiteral("2"));
    EXPECT_EQ(Lit(FichierSite, "Base_02", "Dossier_Config_Global"), QStringLiteral("C:\\B2\\"));
    // Base 1 has no name in Win.ini and gets "Base 01". Each file uses the section of the base's
    // own number, so the file in B2 holds Base_02.
    EXPECT_EQ(Lit("C:\\B1\\ZQ3_Systeme.ini", "Base_01", "Lib"), QStringLiteral("Base 01"));
    EXPECT_EQ(Lit("C:\\B2\\ZQ3_Systeme.ini", "Base_02", "Lib"), QStringLiteral("Radio Deux"));
}

TEST_F(ConfigSiteTest, TheDesktopStyleAdviceShowsOnceOnTheClassicStyle) {
    EXPECT_EQ(DetermineDossierConfig(), FichierSite);
    ASSERT_EQ(Conseils(), 1) << "no theme value counts as the classic style";
    const auto& q = Dialogues_().questions[0];
    EXPECT_EQ(q.texte,
              QStringLiteral("Le poste utilise le style 'Windows standard'\r\n\r\n"
                             "Pour une avoir une interface optimisée, nous vous conseillons d'utiliser un "
                             "style 'Windows XP'\r\n\r\n"
                             "Pour faire le changement,  cliquez droit sur le bureau de windows et "
                             "choisissez 'Propriétés'"));
    // The mask keeps only the icon part of the style, so the buttons are not checked here.
    EXPECT_EQ(q.style & 0x70, BoutonsMsg::Information);
    // The mark is what stops the advice from coming back on the second call below.
    EXPECT_EQ(Lit(FichierSite, "ThemeWindows", "Msg"), QStringLiteral("1"));
    DetermineDossierConfig();
    EXPECT_EQ(Conseils(), 1);
}

TEST_F(ConfigSiteTest, TheAdviceNeedsTheClassicStyleAndAMarkOfExactlyZero) {
    // The mark is compared as text: "00" stops the advice although its value is zero, and only "0"
    // or no mark lets it through. The style is read more loosely, since "0 " with a trailing blank
    // still counts as classic.
    const struct {
        const char* theme;
        const char* marque; // nullptr: absent
        int conseils;
    } cas[] = {{"1", nullptr, 0}, {"0", "1", 0}, {"0", "00", 0}, {"0", "0", 1}, {"0 ", nullptr, 1}};
    for (const auto& c : cas) {
        // Every case starts from an empty question list and an emptied site file, otherwise the
        // mark written by an earlier advice would silence the next one.
        Dialogues_().questions.clear();
        racine.EcritFichier(FichierSite, QByteArray());
        if (c.marque) Ecrit(FichierSite, "ThemeWindows", "Msg", QString::fromUtf8(c.marque));
        Theme(QString::fromUtf8(c.theme));
        DetermineDossierConfig();
        EXPECT_EQ(Conseils(), c.conseils) << c.theme << " / " << (c.marque ? c.marque : "absent");
    }
}

} // namespace
