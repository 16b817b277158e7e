/*
 * Runs the loading of a site from end to end and checks what it leaves behind. Each test writes
 * ini entries and files under a temporary root, queues answers for the message boxes and folder
 * pickers or installs a scripted choice window, then calls the loading. The answers must be in
 * place before that call, since the questions are asked while it runs. The results are then read
 * from the globals it fills, chiefly InfosBases[0], from the ini files it writes back, and from
 * the recorded log, incidents and questions.
 */
#include "foundation/chargement_site.h"
#include "foundation/choix_base.h"
#include "foundation/controles.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "platform/registry/registry.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QWidget>

namespace {

// The path InitGeneralSite puts in FichierConfigSite, so entries written here before the call are
// the ones the loading reads.
const QString FichierSite = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");

// The base choice window, answered by the test.
class ChoixBaseScripte : public FenetreChoixBase {
public:
    // The answer is a function that gets the list while the window counts as open. It plays the
    // user: it picks a line, or sets ChoixBase to -1 to abandon.
    explicit ChoixBaseScripte(std::function<void(ControleCombo&)> reponse) : reponse_(std::move(reponse)) {}
    ControleCombo& ComboBase() override { return liste; }
    // Stands in for the modal loop. What the loading put in the list is copied to the statics
    // before the answer runs, because the answer may move the selection.
    void AfficheModal() override {
        lignesVues = liste.Items();
        preselection = liste.ListIndex();
        // With no wait box set, the test on the pointer stops first and the result is false, the
        // same as for a hidden box.
        attenteVisible = BoiteAttente() && BoiteAttente()->isVisible();
        reponse_(liste);
    }
    ControleCombo liste;
    // Static because the window belongs to the code that asked for it through the factory; the
    // tests read these values after the call, without holding the window.
    inline static QStringList lignesVues;
    // -2 is neither a line index nor the usual -1 for no selection, so a window that was not shown
    // cannot pass for one that preselected a line.
    inline static int preselection = -2;
    // Starts at true, so that a check for false does not pass on the start value alone.
    inline static bool attenteVisible = true;

private:
    std::function<void(ControleCombo&)> reponse_;
};

// "Valider" on a line: the base the line names.
void Valide(ControleCombo& liste, int ligne) {
    liste.DefinitListIndex(ligne);
    // The base comes from the line's data, not from its index, because a base without a folder has
    // no line. With base 1 left out, index 1 stands for base 3.
    ChoixBase = static_cast<int16_t>(liste.ItemData(ligne));
}

// Fixture for the loading tests: it adds logging, a settled desktop style and short helpers for
// ini entries, base files and scripted answers to the temporary root.
class ChargementSiteTest : public TestAvecRacine {
protected:
    void SetUp() override {
        // The base set-up goes first, so the values below are set on top of the state it prepares.
        TestAvecRacine::SetUp();
        // Several tests look for lines in the log, which needs logging turned on.
        LogActif = true;
        // No desktop-style advice: the studio's site has answered it.
        Reg_SetValue(registry::HKEY_CURRENT_USER,
                     QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                     QStringLiteral("ThemeActive"), QStringLiteral("1"), registry::REG_SZ);
    }
    // ASSERT_TRUE leaves only this helper when a write fails: the failure is recorded, but the
    // calling test goes on.
    void Ecrit(const QString& fichier, const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(fichier, section, cle, valeur));
    }
    // The default text tells a missing key from one that is present and blank, a difference the
    // loading itself depends on.
    QString Lit(const QString& fichier, const QString& section, const QString& cle) {
        return LectureIni(fichier, section, cle, QStringLiteral("<absent>"));
    }
    // Writes the system file of one base and puts its database file in the data folder, so that
    // the loading finds it and asks nothing. Both folders must end with a backslash, since names
    // are joined to them directly. The section number is a choice of the caller and need not be
    // the base's number in the site file.
    void Base(const QString& dossier, int section, const QString& nom, const QString& donnees) {
        const QString systeme = dossier + QStringLiteral("ZQ3_Systeme.ini");
        // Padded to two digits: 2 gives Base_02, 10 gives Base_10.
        const QString s = QStringLiteral("Base_%1").arg(section, 2, 10, QChar(u'0'));
        // An empty name leaves the key out altogether instead of writing a blank one, which lets a
        // test see the name made up for a nameless base.
        if (!nom.isEmpty()) Ecrit(systeme, s, "Lib", nom);
        Ecrit(systeme, s, "Dossier_Data", donnees);
        racine.EcritFichier(donnees + QStringLiteral("FRAD000.bt6"), "base");
    }
    void Repond(std::function<void(ControleCombo&)> reponse) {
        // The answer is captured by copy, because the factory is called after this helper has
        // returned.
        InstalleFenetreChoixBase([reponse] { return std::make_unique<ChoixBaseScripte>(reponse); });
    }
    // Gives the texts of one kind of question in the order they were asked, so message boxes and
    // folder pickers can be checked apart.
    QStringList Questions(const QString& genre) const {
        QStringList sortie;
        for (const auto& q : Dialogues_().questions)
            if (q.genre == genre) sortie << q.texte;
        return sortie;
    }
};

TEST_F(ChargementSiteTest, AFreshSiteGetsTheDefaultTreeAndOneBase) {
    // A fresh root holds no database, so exactly one question comes. Non keeps the folder as it is
    // and lets the loading go on.
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    ChoixBaseScripte::lignesVues = {QStringLiteral("<none>")};
    Repond([](ControleCombo&) { FAIL() << "one base: no choice"; });
    EXPECT_TRUE(InitGeneralSite());

    EXPECT_EQ(FichierConfigSite, FichierSite);
    EXPECT_EQ(NombreBases, 1);
    EXPECT_EQ(TableDossiersConfig[0], QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\"));
    EXPECT_EQ(DossierSettingsLocal, QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\_Local\\"));
    const InfoBase& b = InfosBases[0];
    EXPECT_EQ(b.Lib, QStringLiteral("Base 1"));
    EXPECT_FALSE(b.Actif);
    EXPECT_EQ(b.NbStation, 1);
    EXPECT_EQ(b.RepLog, QStringLiteral("C:\\Kestrune\\"));
    EXPECT_EQ(b.RepLogHisto, QStringLiteral("C:\\Kestrune\\Histo_ZQ3_Rotalier\\"));
    EXPECT_EQ(b.RepLogPub, QStringLiteral("C:\\Kestrune\\Pub\\"));
    EXPECT_EQ(b.RepLocal, QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\_Local\\"));
    EXPECT_EQ(b.RepPartage, QStringLiteral("C:\\Quenbrel\\Velmora\\Shared\\"));
    EXPECT_EQ(b.RepData, QStringLiteral("C:\\ZQ_Data\\"));
    EXPECT_EQ(b.RepBackup, QStringLiteral("C:\\ZQ_Data\\_Bkp\\"));
    // The first index is the slot, the second the kind of sound. Without any entry, kind 0 falls
    // back to Musique and kind 7 to Autre.
    EXPECT_EQ(b.DossiersSons[0][0].Dossier, QStringLiteral("C:\\ZQ_Sons\\Musique\\"));
    EXPECT_EQ(b.DossiersSons[9][7].Dossier, QStringLiteral("C:\\ZQ_Sons\\Autre\\"));
    EXPECT_EQ(b.Stations[0].Lib, QStringLiteral("Station 1"));
    // With one station only the first entry gets a default name; the next one stays empty.
    EXPECT_EQ(b.Stations[1].Lib, QString());
    // Nothing in the test created these folders, so finding them shows that the loading makes its
    // default folders as well as naming them.
    for (const char* dossier :
         {"C:\\Quenbrel\\Velmora\\Config", "C:\\Quenbrel\\Velmora\\Settings\\_Local",
          "C:\\Kestrune\\Histo_ZQ3_Rotalier", "C:\\Kestrune\\Pub", "C:\\Quenbrel\\Velmora\\Shared",
          "C:\\ZQ_Data\\_Bkp", "C:\\ZQ_Sons\\Musique", "C:\\ZQ_Sons\\Autre"})
        EXPECT_TRUE(racine.Existe(dossier)) << dossier;
    EXPECT_TRUE(TextesLog().contains("Local_Folder: C:\\Quenbrel\\Velmora\\Settings\\_Local\\"));
    EXPECT_TRUE(TextesLog().contains("Data_Folder: C:\\ZQ_Data\\"));
    EXPECT_EQ(
        Questions("MsgBox"),
        QStringList{"Impossible de trouver la base de données pour la base: Base 1\r\n\r\n"
                    "Fichier 'C:\\ZQ_Data\\FRAD000.bt6' non trouvé\r\n\r\n"
                    "Voulez-vous rechercher manuellement la localisation de la base de données Velmora ?"});
    // The mask keeps the button group and the icon of the style and drops other bits, such as the
    // one for the default button.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x77, BoutonsMsg::OuiNonAnnuler | BoutonsMsg::Question);
    // Falling back to defaults and missing the database are ordinary cases and must not be
    // reported as incidents. The texts are printed on failure to show which one came up.
    EXPECT_EQ(ListeIncidents().NbItems(), 0) << ListeIncidents().Items().join('\n').toStdString();
}

TEST_F(ChargementSiteTest, OneBaseIsReadFromItsSystemFile) {
    // A drive letter is mapped only when the root has a folder for it; without this line the D:
    // folders below could not be created.
    racine.CreeDossier("D:\\");
    // Written without a closing backslash, like the local, log and backup folders below; the
    // loading must add it before joining file names.
    Ecrit(FichierSite, "Base_01", "Dossier_Config_Global", "C:\\Stations\\Radio");
    Ecrit(FichierSite, "Site", "Settings_Local_Folder", "C:\\Local");
    const QString systeme = QStringLiteral("C:\\Stations\\Radio\\ZQ3_Systeme.ini");
    Base("C:\\Stations\\Radio\\", 1, "Radio Velmora", "C:\\Donnees\\");
    Ecrit(systeme, "Base_01", "Actif", "1");
    Ecrit(systeme, "Base_01", "NbStation", "2");
    Ecrit(systeme, "Base_01", "Dossier_Log", "C:\\Logs");
    Ecrit(systeme, "Base_01_Settings_Folders", "Backup", "C:\\Secours");
    Ecrit(systeme, "Base_01_Station_02", "Lib", "Studio B");
    // -1 counts as true just as 1 does for the base above.
    Ecrit(systeme, "Base_01_Station_02", "Actif", "-1");
    const QString sons = QStringLiteral("Base_01_Sounds_Folders");
    // The key gives kind and slot, the value a flag and a folder. Jin_01 lands in
    // DossiersSons[0][1], slot 1 less one and kind 1, and its leading "1:" sets UNC. Tmp_10 lands
    // in [9][7] in the same way.
    Ecrit(systeme, sons, "Jin_01", "1:D:\\Jingles");
    Ecrit(systeme, sons, "Jin_02", "D:\\Jingles");
    Ecrit(systeme, sons, "Mus_01", "0:d:\\jingles\\");
    // The root holds no such share. The flag must still be kept, and the folder that cannot be
    // reached must not raise an incident.
    Ecrit(systeme, sons, "Tmp_10", "1:\\\\Serveur\\Sons\\Tmp\\");
    Ecrit(systeme, sons, "Pre_03", "0:");

    EXPECT_TRUE(InitGeneralSite());
    const InfoBase& b = InfosBases[0];
    EXPECT_EQ(TableDossiersConfig[0], QStringLiteral("C:\\Stations\\Radio\\"));
    EXPECT_EQ(DossierSettingsLocal, QStringLiteral("C:\\Local\\"));
    EXPECT_TRUE(racine.Existe("C:\\Local"));
    EXPECT_EQ(b.Lib, QStringLiteral("Radio Velmora"));
    EXPECT_TRUE(b.Actif);
    EXPECT_EQ(b.NbStation, 2);
    EXPECT_EQ(b.RepLogHisto, QStringLiteral("C:\\Logs\\Histo_ZQ3_Rotalier\\"));
    EXPECT_EQ(b.RepData, QStringLiteral("C:\\Donnees\\"));
    EXPECT_EQ(b.RepBackup, QStringLiteral("C:\\Secours\\"));
    EXPECT_EQ(b.Stations[1].Lib, QStringLiteral("Studio B"));
    EXPECT_TRUE(b.Stations[1].Actif);
    EXPECT_FALSE(b.Stations[0].Actif);

    const auto& jin1 = b.DossiersSons[0][1];
    EXPECT_TRUE(jin1.UNC);
    EXPECT_EQ(jin1.Dossier, QStringLiteral("D:\\Jingles\\"));
    const auto& jin2 = b.DossiersSons[1][1];
    EXPECT_FALSE(jin2.UNC);
    EXPECT_EQ(jin2.Dossier, QStringLiteral("C:\\ZQ_Sons\\Autre\\"))
        << "a value without its flag gives the default";
    EXPECT_EQ(b.DossiersSons[0][0].Dossier, QStringLiteral("d:\\jingles\\"));
    EXPECT_TRUE(b.DossiersSons[9][7].UNC);
    EXPECT_EQ(b.DossiersSons[2][5].Dossier, QStringLiteral("\\")) << "\"0:\" and a closing backslash";
    EXPECT_TRUE(racine.Existe("D:\\jingles")) << "made once, in the first spelling met";
    EXPECT_TRUE(Questions("MsgBox").isEmpty()) << "the database is there";
    EXPECT_EQ(ListeIncidents().NbItems(), 0) << ListeIncidents().Items().join('\n').toStdString();
}

TEST_F(ChargementSiteTest, TheChoiceListsTheBasesWithAFolderAndLoadsTheOneChosen) {
    Ecrit(FichierSite, "Site", "NbBase", "3");
    // Present but blank, which is not the same as missing: a missing key would give the default
    // folder and so a line in the list, whereas a blank one leaves the base out.
    Ecrit(FichierSite, "Base_01", "Dossier_Config_Global", "");
    Ecrit(FichierSite, "Base_02", "Dossier_Config_Global", "C:\\Bases\\B2\\");
    Ecrit(FichierSite, "Base_03", "Dossier_Config_Global", "C:\\Bases\\B3\\");
    Base("C:\\Bases\\B2\\", 2, "Radio Deux", "C:\\Donnees2\\");
    // Base 3 of the site describes itself in section Base_01 of its own file, while base 2 above
    // uses section Base_02. The list must find the name in both cases.
    Base("C:\\Bases\\B3\\", 1, "Radio Trois", "C:\\Donnees3\\");
    Repond([](ControleCombo& liste) { Valide(liste, 1); });

    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(ChoixBaseScripte::lignesVues, QStringList({"Radio Deux", "Radio Trois"}));
    EXPECT_EQ(ChoixBaseScripte::preselection, 0);
    // The second line is base 3, not base 2.
    EXPECT_EQ(Lit(FichierSite, "Site", "Dossier_Config_Global"), QStringLiteral("C:\\Bases\\B3\\"));
    EXPECT_EQ(Lit(FichierSite, "Site", "NoBase"), QStringLiteral("3"));
    EXPECT_EQ(TableDossiersConfig[0], QStringLiteral("C:\\Bases\\B3\\"));
    // The chosen base becomes the only one: it is loaded at index 0 and ChoixBase is moved to 0 to
    // match, whatever its number in the site file was.
    EXPECT_EQ(NombreBases, 1);
    EXPECT_EQ(ChoixBase, 0);
    EXPECT_EQ(InfosBases[0].Lib, QStringLiteral("Radio Trois"))
        << "read from section Base_01 of base 3's file";
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Donnees3\\"));
    EXPECT_EQ(InfosBases[1].RepData, QString()) << "one base only is loaded";
}

TEST_F(ChargementSiteTest, AChosenBaseWhoseFileHasOnlyItsOwnSectionIsReadFromIt) {
    Ecrit(FichierSite, "Site", "NbBase", "3");
    for (int b = 1; b <= 3; ++b)
        Ecrit(FichierSite, QStringLiteral("Base_0%1").arg(b), "Dossier_Config_Global",
              QStringLiteral("C:\\Bases\\B%1\\").arg(b));
    // As the move of an older layout writes it: the base's own number only.
    Base("C:\\Bases\\B3\\", 3, "Radio Trois", "C:\\Donnees3\\");
    // The fallback has to cover the derived sections too, not just the main one; otherwise the
    // base would load with default sound folders.
    Ecrit("C:\\Bases\\B3\\ZQ3_Systeme.ini", "Base_03_Sounds_Folders", "Jin_01", "1:D:\\Jingles\\");
    racine.CreeDossier("D:\\");
    Repond([](ControleCombo& liste) { Valide(liste, 2); });

    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(InfosBases[0].Lib, QStringLiteral("Radio Trois"));
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Donnees3\\"));
    EXPECT_EQ(InfosBases[0].DossiersSons[0][1].Dossier, QStringLiteral("D:\\Jingles\\"));
    EXPECT_TRUE(TextesLog().contains(
        "Warning: C:\\Bases\\B3\\ZQ3_Systeme.ini has no [Base_01]: the base is read from [Base_03]"));
}

TEST_F(ChargementSiteTest, TheChoicePreselectsTheBaseInUseAndNamesEachBase) {
    Ecrit(FichierSite, "Site", "NbBase", "3");
    // Written without the closing backslash that the entry of base 2 has. The two must still be
    // taken as the same folder, or no line would be preselected.
    Ecrit(FichierSite, "Site", "Dossier_Config_Global", "C:\\Bases\\B2");
    for (int b = 1; b <= 3; ++b)
        Ecrit(FichierSite, QStringLiteral("Base_0%1").arg(b), "Dossier_Config_Global",
              QStringLiteral("C:\\Bases\\B%1\\").arg(b));
    Base("C:\\Bases\\B1\\", 1, "Radio Une", "C:\\Donnees1\\");
    // Base 2's file has only section Base_01, so its name is taken from there. Base 3's file has
    // only its own section and no name, which gives the made-up "Base 03".
    Base("C:\\Bases\\B2\\", 1, "Nom de Base_01", "C:\\Donnees2\\");
    Base("C:\\Bases\\B3\\", 3, "", "C:\\Donnees3\\");
    QWidget attente;
    attente.show();
    DefinitBoiteAttente(&attente);
    // Confirms whatever line was preselected, so the base number saved afterwards depends on the
    // preselection being right.
    Repond([](ControleCombo& liste) { Valide(liste, liste.ListIndex()); });

    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(ChoixBaseScripte::lignesVues, QStringList({"Radio Une", "Nom de Base_01", "Base 03"}));
    EXPECT_EQ(ChoixBaseScripte::preselection, 1);
    EXPECT_FALSE(ChoixBaseScripte::attenteVisible) << "the please-wait box steps aside";
    // The box is hidden only while the choice is open and must be back on screen for the rest of
    // the loading.
    EXPECT_TRUE(attente.isVisible());
    EXPECT_EQ(Lit(FichierSite, "Site", "NoBase"), QStringLiteral("2"));
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Donnees2\\"));
}

TEST_F(ChargementSiteTest, AbandoningTheChoiceEndsTheProgramBeforeAnythingIsLoaded) {
    Ecrit(FichierSite, "Site", "NbBase", "2");
    Ecrit(FichierSite, "Base_02", "Dossier_Config_Global", "C:\\Bases\\B2\\");
    // Set by hand, because the choice comes before any base has given its log folder.
    DossierLog = QStringLiteral("C:\\Logs\\");
    racine.CreeDossier("C:\\Logs");
    TraceLog(-1, -1, -1, QStringLiteral("avant le choix"), false, false);
    // -1 is the mark of an abandoned choice.
    Repond([](ControleCombo&) { ChoixBase = -1; });

    EXPECT_FALSE(InitGeneralSite());
    // The end of the program is only recorded here, so control comes back to InitGeneralSite,
    // which must still return false and load nothing more.
    EXPECT_EQ(Processus_().fins, QList<int32_t>{CodeSortieEchec});
    EXPECT_EQ(InfosBases[0].Lib, QString());
    EXPECT_FALSE(TextesLog().join('\n').contains("Local_Folder"));
    EXPECT_FALSE(racine.Existe("C:\\Quenbrel\\Velmora\\Settings\\_Local"));
    // An abandoned choice must not change the base remembered in the site file.
    EXPECT_EQ(Lit(FichierSite, "Site", "NoBase"), QStringLiteral("<absent>"));
    EXPECT_TRUE(racine.LitFichier("C:\\Logs\\20161226.Log").contains("avant le choix"))
        << "the log is written first";
}

TEST_F(ChargementSiteTest, WithoutAChoiceWindowTheBaseInUseIsKept) {
    Ecrit(FichierSite, "Site", "NbBase", "2");
    Ecrit(FichierSite, "Site", "Dossier_Config_Global", "C:\\Bases\\B2\\");
    Ecrit(FichierSite, "Base_01", "Dossier_Config_Global", "C:\\Bases\\B1\\");
    Ecrit(FichierSite, "Base_02", "Dossier_Config_Global", "C:\\Bases\\B2\\");
    Base("C:\\Bases\\B2\\", 1, "Radio Deux", "C:\\Donnees2\\");
    // No choice window has been installed. The base in use is found by comparing the site's folder
    // with the folder of each base, which gives base 2, and the loading goes on with a warning.
    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(InfosBases[0].Lib, QStringLiteral("Radio Deux"));
    EXPECT_TRUE(TextesLog().contains("Warning: no base choice window: base 2 kept"));
}

TEST_F(ChargementSiteTest, TheDatabaseIsSoughtUntilFoundOrLeft) {
    // Base also creates the database file, which is removed again below. The data folder therefore
    // exists but lacks its database.
    Base("C:\\Quenbrel\\Velmora\\Config\\", 1, "Radio", "C:\\Vide\\");
    racine.EcritFichier("C:\\Vrai\\FRAD000.bt6", "base");
    QFile::remove(racine.Natif("C:\\Vide\\FRAD000.bt6"));
    racine.CreeDossier("C:\\Autre");
    // Each Oui opens the folder picker once. The first picker is cancelled, the second gives a
    // folder without the database, the third the right one, so three questions are asked and the
    // loop ends without a fourth.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui, ReponseMsg::Oui};
    Dialogues_().reponsesTexte = {std::nullopt, QStringLiteral("C:\\Autre"), QStringLiteral("C:\\Vrai")};

    EXPECT_TRUE(InitGeneralSite());
    const QStringList questions = Questions("MsgBox");
    ASSERT_EQ(questions.size(), 3);
    EXPECT_TRUE(questions[0].contains("Fichier 'C:\\Vide\\FRAD000.bt6' non trouvé"));
    EXPECT_TRUE(questions[1].contains("Fichier 'C:\\Vide\\FRAD000.bt6' non trouvé"))
        << "the picker was cancelled";
    // A picked folder replaces the data folder at once, even without a database in it, so the next
    // question names the new place.
    EXPECT_TRUE(questions[2].contains("Fichier 'C:\\Autre\\FRAD000.bt6' non trouvé"));
    QStringList departs;
    for (const auto& q : Dialogues_().questions)
        if (q.genre == "ChoixDossier") departs << q.texte;
    // The data folder is handed over without its backslash, so the picker opens on its parent.
    EXPECT_EQ(departs, QStringList({"C:", "C:", "C:"}));
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Vrai\\"));
    // The folder is written to the system file once the database has been found in it, so the next
    // start asks nothing.
    EXPECT_EQ(Lit("C:\\Quenbrel\\Velmora\\Config\\ZQ3_Systeme.ini", "Base_01", "Dossier_Data"),
              QStringLiteral("C:\\Vrai\\"));
}

TEST_F(ChargementSiteTest, AFolderWithoutTheDatabaseIsUsedButNotWritten) {
    Base("C:\\Quenbrel\\Velmora\\Config\\", 1, "Radio", "C:\\Vide\\");
    QFile::remove(racine.Natif("C:\\Vide\\FRAD000.bt6"));
    // Oui picks C:\Autre, which has no database, so the question comes again; Non then ends the
    // search. The picked folder stays in memory while the file keeps the old one.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Non};
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Autre")};
    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Autre\\"));
    EXPECT_EQ(Lit("C:\\Quenbrel\\Velmora\\Config\\ZQ3_Systeme.ini", "Base_01", "Dossier_Data"),
              QStringLiteral("C:\\Vide\\"));
    EXPECT_EQ(InfosBases[0].RepBackup, QStringLiteral("C:\\ZQ_Data\\_Bkp\\")) << "the loading went on";
}

// Annuler differs from Non: Non goes on without the database, Annuler ends the program and makes
// the loading return false.
TEST_F(ChargementSiteTest, CancelAtTheDatabaseQuestionEndsTheProgram) {
    Dialogues_().reponsesMsg = {ReponseMsg::Annuler};
    EXPECT_FALSE(InitGeneralSite());
    EXPECT_EQ(Processus_().fins, QList<int32_t>{CodeSortieEchec});
    EXPECT_EQ(InfosBases[0].RepBackup, QString()) << "nothing after the question";
}

TEST_F(ChargementSiteTest, AChosenBaseBeyondTheTableIsRefused) {
    Ecrit(FichierSite, "Site", "NbBase", "25");
    // The site declares 25 bases, but 20 lies outside the table. The error is caught inside the
    // function: the caller gets an empty text and one incident is reported.
    EXPECT_EQ(DetermineFichierSysteme(20), QString());
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(
        "Err:9 (Subscript out of range)  Source:Lib_Site:DetermineFichierSysteme"));
}

} // namespace
