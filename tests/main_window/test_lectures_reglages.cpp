// What the foundation reads from the settings in the running program: the program started on the demo
// station as its main starts it, then the restart path's wait taken from the settings' "RebootTempo",
// and the log header's address taken from the settings window's address box; the registry's keys that
// the start reads; and a main settings file cut short by a crash read back whole from its last whole copy.

#include "carts/services_cartouches.h"
#include "compte_syncs.h"
#include "foundation/cache_ini.h"
#include "foundation/dossiers.h"
#include "foundation/ecriture_differee.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "foundation/verrous.h"
#include "main_window/branchement_mur.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/station_chargement.h"
#include "platform/registry/registry.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstring>

namespace {

TEST_F(ChargementStationTest, TheRestartWaitsAsTheSettingsSay) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("Windows"), QStringLiteral("RebootTempo"),
                            QStringLiteral("4500")));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    ApplicationTerminate(true);
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_TRUE(
        racine.LitFichier("C:\\xdg\\autostart\\Velmora - Rotalier.desktop").contains(" /Wait=4500\n"));
}

TEST_F(ChargementStationTest, TheLogHeaderShowsTheAddressOfTheSettingsWindow) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    FrmSetup& s = ::Setup();
    EXPECT_EQ(s.TexteComputerNameAdresse[1].Texte(), GetHostName()) << "filled by the start";
    QString aujourdhui;
    TraceLogForce(aujourdhui);
    const auto entete = [&](const QString& date) {
        const QStringList lignes =
            QString::fromLatin1(racine.LitFichier(DossierLog + date + QStringLiteral(".Log")))
                .split(QStringLiteral("\r\n"));
        return lignes.size() > 5 ? lignes[5] : QString();
    };
    EXPECT_TRUE(entete(aujourdhui).endsWith(QStringLiteral(" |") + GetHostName()))
        << "the start's header: " << entete(aujourdhui).toStdString();
    // The box as the operator may correct it: the next day's header says what it shows.
    s.TexteComputerNameAdresse[1].DefinitTexte(QStringLiteral("192.0.2.44"));
    Horloge_().maintenant = Horloge_().maintenant.addDays(1);
    TraceLog(-1, -1, -1, QStringLiteral("le lendemain"), false, false);
    QString date;
    TraceLogForce(date);
    EXPECT_TRUE(entete(date).endsWith(QStringLiteral(" |192.0.2.44"))) << entete(date).toStdString();
}

TEST_F(ChargementStationTest, TheStartsRegistryReadsCreateTheirKey) {
    // A machine whose registry holds nothing yet.
    QFile::remove(FichierRegistre());
    ASSERT_FALSE(QFile::exists(FichierRegistre()));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    // The desktop theme's key, read by the log header, the configuration lookup and the start, is
    // created by the first read, with no values.
    const QByteArray registre = racine.LitFichier(QStringLiteral("Registre.ini"));
    EXPECT_TRUE(registre.contains("[HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n"))
        << registre.toStdString();
    EXPECT_FALSE(registre.contains("ThemeActive")) << registre.toStdString();
    QString lu = QStringLiteral("avant");
    EXPECT_EQ(Reg_GetValue(registry::HKEY_CURRENT_USER,
                           QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                           QStringLiteral("ThemeActive"), lu),
              0);
    EXPECT_EQ(lu, QString());
}

// The main settings file cut, as a crash in the middle of its write or a lost tail leaves it: in the
// middle of a line, between a line's CR and its LF, or just after a line's CR LF (where its lines still
// read whole). The start names it damaged, keeps it aside, takes every key it lost from the copy kept at
// the last whole read, and the file holds them all again.
struct CasCoupeReglages {
    const char* nom;
    const char* apres;  // the cut falls right after this text of the file
    qsizetype decalage; // characters past it
    const char* dommage;
};

class ReglagesCoupes : public ChargementStationTest,
                       public ::testing::WithParamInterface<CasCoupeReglages> {};

TEST_P(ReglagesCoupes, ASettingsFileCutIsMendedFromItsLastWholeCopy) {
    const CasCoupeReglages& c = GetParam();
    const QString principal = NomFichierSettings();
    ASSERT_TRUE(
        EcritureIniLot(principal, {CleIni{QStringLiteral("UDP_IN"), QStringLiteral("Port_1"), "4107"},
                                   CleIni{QStringLiteral("UDP_OUT"), QStringLiteral("IP_2"), "192.0.2.7"}}));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QByteArray entier = racine.LitFichier(principal);
    const qsizetype coupe = entier.indexOf(c.apres) + qsizetype(std::strlen(c.apres)) + c.decalage;
    ASSERT_GE(entier.indexOf(c.apres), 0);
    ASSERT_LT(coupe, entier.indexOf("[UDP_IN]"));
    const QByteArray tronque = entier.left(coupe);
    racine.EcritFichier(principal, tronque);

    ListeLog().Vide();
    Relance();
    ASSERT_TRUE(Charge());
    FrmSetup& s = ::Setup();
    EXPECT_EQ(s.TexteUDPPortSource[1].Texte(), "4107");
    EXPECT_EQ(s.TexteUDPIPCible[2].Texte(), "192.0.2.7");
    const QString natif = racine.Natif(principal);
    QString date;
    TraceLogForce(date);
    const QString journal =
        QString::fromLatin1(racine.LitFichier(DossierLog + date + QStringLiteral(".Log")));
    const auto contient = [&](const QString& texte) { return journal.contains(texte); };
    EXPECT_TRUE(contient(QStringLiteral("Err: LectureIni: Settings file damaged (") + c.dommage))
        << journal.toStdString();
    EXPECT_TRUE(contient(QStringLiteral("Taken from the last whole copy: ") + natif + " [UDP_IN] Port_1"));
    EXPECT_TRUE(contient(QStringLiteral("Taken from the last whole copy: ") + natif + " [UDP_OUT] IP_2"));
    EXPECT_FALSE(
        contient(QStringLiteral("Taken from the last whole copy: ") + natif + " [PeripheriquesAudio]"))
        << "what the cut left is kept";
    // The file holds its keys again, without the fragment; what the cut left is kept aside.
    const QByteArray apres = racine.LitFichier(principal);
    EXPECT_TRUE(apres.contains("[UDP_IN]\r\n") && apres.contains("Port_1=4107\r\n")) << apres.toStdString();
    EXPECT_FALSE(apres.contains("\r\nD\r\n")) << apres.toStdString();
    EXPECT_TRUE(apres.endsWith("\r\n"));
    EXPECT_EQ(apres.count('\r'), apres.count("\r\n")) << "no CR without its LF";
    const QFileInfo info(CopieEntiereIni(natif));
    const QStringList cote =
        QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".Damaged-*")}, QDir::Files);
    ASSERT_EQ(cote.size(), 1);
    QFile f(info.absolutePath() + u'/' + cote[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), tronque);
    // The copy kept whole: it still holds what the cut took.
    QFile copie(info.filePath());
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    const QByteArray copieLue = copie.readAll();
    EXPECT_TRUE(copieLue.contains("Port_1=4107\r\n") && copieLue.contains("IP_2=192.0.2.7\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Coupes, ReglagesCoupes,
                         ::testing::Values(CasCoupeReglages{"in_a_line", "Device=0", -7, "line "},
                                           CasCoupeReglages{"between_cr_and_lf", "Device=0\r", 0,
                                                            "its last line ends with a CR without its LF"},
                                           CasCoupeReglages{"just_after_a_crlf", "Device=0\r\n", 0,
                                                            "it lacks "}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A slow disk never holds the wall: what the running program saves of its settings (the settings
// window's save and its backup, a window's place, the bank shown, the import folders) is synced by the
// settings' writer thread, never by the main thread, and is on the disk once the writes it asked for
// are over.
TEST_F(ChargementStationTest, TheSettingsSyncsLeaveTheMainThread) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const std::string dossier = QFile::encodeName(racine.Natif(DossierDesSettings)).toStdString();
    const int64_t avant = NombreSyncsDe(dossier, true);
    FrmSetup& s = ::Setup();
    s.TexteUDPPortSource[1].DefinitTexte(QStringLiteral("4109"));
    s.SetupModifie = true;
    s.SaveSettings();
    PositionFeuilleSauvegarde(fenetre.get());
    ChangementBanque();
    ASSERT_TRUE(EcritureIni(NomFichierSettings(QStringLiteral("_Dossiers")), QStringLiteral("Dossiers"),
                            QStringLiteral("2"), QStringLiteral("C:\\Imports\\")));
    EXPECT_EQ(NombreSyncsDe(dossier, true) - avant, 0) << "syncs of the settings on the main thread";
    AttendEcrituresIni();
    EXPECT_GT(NombreSyncsDe(dossier), 0) << "the writer synced them";
    EXPECT_EQ(NombreSyncsDe(dossier, true) - avant, 0);
    EXPECT_TRUE(racine.LitFichier(NomFichierSettings()).contains("Port_1=4109\r\n"));
    EXPECT_TRUE(
        racine.LitFichier(NomFichierSettings(QStringLiteral("_Dossiers"))).contains("2=C:\\Imports\\\r\n"));
    EXPECT_TRUE(racine.LitFichier(DossierDesSettings + QStringLiteral("Copies\\ZQ3_Rotalier.Ini"))
                    .contains("Port_1=4109\r\n"))
        << "the copy follows";
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Not written")).isEmpty());
}

// A slow disk never holds a read: the main settings file cut in its last line by a crash, while keys
// written behind for it hang on their sync. A read of the file gives the keys waiting and what the disk
// holds, at once; once the sync is done, the first read mends the file from its last whole copy.
TEST_F(ChargementStationTest, ASettingsReadNeverWaitsForAHeldSync) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const QString principal = NomFichierSettings();
    ASSERT_TRUE(EcritureIni(principal, QStringLiteral("UDP_IN"), QStringLiteral("Port_1"), "4107"));
    AttendEcrituresIni();
    const QByteArray entier = racine.LitFichier(principal);
    ASSERT_TRUE(entier.endsWith("\r\n"));
    racine.EcritFichier(principal, entier + "[Coupee]\r\nCle=val");
    const QFileInfo natif(racine.Natif(principal));
    RetientSyncs(QFile::encodeName(natif.absolutePath() + QStringLiteral("/.") + natif.fileName() + u'.')
                     .toStdString());
    ASSERT_TRUE(EcritureIni(principal, QStringLiteral("UDP_OUT"), QStringLiteral("IP_2"), "192.0.2.7"));
    for (int k = 0; k < 6000 && SyncsRetenues() == 0; ++k)
        QThread::msleep(10);
    ASSERT_EQ(SyncsRetenues(), 1) << "the write holds on its sync";
    EXPECT_EQ(LectureIni(principal, QStringLiteral("UDP_OUT"), QStringLiteral("IP_2"), {}), "192.0.2.7");
    EXPECT_EQ(LectureIni(principal, QStringLiteral("UDP_IN"), QStringLiteral("Port_1"), {}), "4107");
    EXPECT_EQ(SyncsRetenues(), 1) << "a read waited for the held sync";
    RelacheSyncs();
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(principal, QStringLiteral("UDP_IN"), QStringLiteral("Port_1"), {}), "4107");
    const QByteArray apres = racine.LitFichier(principal);
    EXPECT_TRUE(apres.endsWith("\r\n")) << "mended";
    EXPECT_TRUE(apres.contains("IP_2=192.0.2.7\r\n"));
}

// A slow disk never holds the first start: on a machine whose registry holds nothing yet, the start's
// reads create their keys (the desktop theme's, the option and bank locks') while the disk hangs on the
// registry's sync. The start ends all the same, every read sees the keys, the main thread syncs nothing
// of the registry, and once the disk is back the file holds them.
TEST_F(ChargementStationTest, AFirstStartNeverWaitsForTheRegistrysSync) {
    QFile::remove(FichierRegistre());
    const QFileInfo registre(FichierRegistre());
    const int64_t principal = NombreSyncsDe("Registre.ini", true);
    RetientSyncs(
        QFile::encodeName(registre.absolutePath() + QStringLiteral("/.Registre.ini.")).toStdString());
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    const registry::Registry lecteur(FichierRegistre());
    registry::Key cle;
    EXPECT_EQ(lecteur.RegOpenKeyExA(registry::HKEY_LOCAL_MACHINE, CleVerrou(GenreVerrou::Banque, 89), &cle),
              registry::ERROR_SUCCESS);
    EXPECT_EQ(lecteur.RegOpenKeyExA(
                  registry::HKEY_CURRENT_USER,
                  QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"), &cle),
              registry::ERROR_SUCCESS);
    for (int k = 0; k < 6000 && SyncsRetenues() == 0; ++k)
        QThread::msleep(10);
    EXPECT_EQ(SyncsRetenues(), 1) << "the registry's write holds on its sync";
    EXPECT_FALSE(QFile::exists(FichierRegistre())) << "on the disk before its sync";
    // A value written meanwhile is read back at once.
    EXPECT_EQ(Reg_SetValue(registry::HKEY_LOCAL_MACHINE, CleVerrou(GenreVerrou::Options, 0),
                           QStringLiteral("PW"), QStringLiteral("*"), registry::REG_SZ),
              0);
    QString lu;
    EXPECT_EQ(Reg_GetValue(registry::HKEY_LOCAL_MACHINE, CleVerrou(GenreVerrou::Options, 0),
                           QStringLiteral("PW"), lu),
              0);
    EXPECT_EQ(lu, QStringLiteral("*"));
    RelacheSyncs();
    AttendEcrituresIni();
    const QByteArray fichier = racine.LitFichier(QStringLiteral("Registre.ini"));
    EXPECT_TRUE(fichier.contains("[HKLM\\" + CleVerrou(GenreVerrou::Banque, 89).toLatin1() + "]\r\n"));
    EXPECT_TRUE(fichier.contains("[HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n"));
    EXPECT_TRUE(fichier.contains("\"PW\"=sz:\"*\"\r\n"));
    EXPECT_EQ(NombreSyncsDe("Registre.ini", true), principal) << "a sync of the registry on the main thread";
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Not written")).isEmpty());
}

// A settings file's rewrite waits for its own two syncs, no more: the new bytes before their rename and
// the folder after it. Its lock is never synced, and its last whole copy, which follows it, is put in
// place without a sync of its own.
TEST_F(ChargementStationTest, ASettingsRewriteSyncsItsNewBytesAndItsFolderOnly) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    AttendEcrituresIni();
    const QString principal = NomFichierSettings();
    const QFileInfo natif(racine.Natif(principal));
    const std::string dossier = QFile::encodeName(natif.absolutePath()).toStdString();
    const std::string temporaire =
        QFile::encodeName(natif.absolutePath() + QStringLiteral("/.") + natif.fileName() + u'.')
            .toStdString();
    const int64_t tous = NombreSyncsDe(dossier), nouveaux = NombreSyncsDe(temporaire),
                  verrou = NombreSyncsDe(".lock"), copies = NombreSyncsDe(dossier + "/Copies");
    ASSERT_TRUE(EcritureIni(principal, QStringLiteral("UDP_IN"), QStringLiteral("Port_1"), "4111"));
    AttendEcrituresIni();
    EXPECT_EQ(NombreSyncsDe(temporaire) - nouveaux, 1) << "the new bytes, before their rename";
    EXPECT_EQ(NombreSyncsDe(dossier) - tous, 2) << "the new bytes, then the folder";
    EXPECT_EQ(NombreSyncsDe(".lock") - verrou, 0) << "a lock synced";
    EXPECT_EQ(NombreSyncsDe(dossier + "/Copies") - copies, 0) << "the copy synced";
    EXPECT_TRUE(racine.LitFichier(principal).contains("Port_1=4111\r\n"));
    EXPECT_TRUE(racine.LitFichier(DossierDesSettings + QStringLiteral("Copies\\ZQ3_Rotalier.Ini"))
                    .contains("Port_1=4111\r\n"))
        << "the copy follows";
}

// The end's keys go to the disk together: each settings file it saves (the import folders, the window's
// place) is rewritten once, at the end's wait for them, and none is synced by the main thread.
TEST_F(ChargementStationTest, TheEndWritesEachFileItSavesOnce) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    AttendEcrituresIni();
    FinProgramme = [](int32_t) {};
    fenetre->show();
    fenetre->resize(910, 650);
    PvLLargeurMenu = 3400;
    DossiersImport[2] = QStringLiteral("C:\\Imports\\Fin\\");
    const auto temporaire = [&](const char* suffixe) {
        const QFileInfo f(racine.Natif(NomFichierSettings(QString::fromLatin1(suffixe))));
        return QFile::encodeName(f.absolutePath() + QStringLiteral("/.") + f.fileName() + u'.').toStdString();
    };
    const std::string positions = temporaire("_Positions"), dossiers = temporaire("_Dossiers");
    const std::string reglages = QFile::encodeName(racine.Natif(DossierDesSettings)).toStdString();
    const int64_t avantPositions = NombreSyncsDe(positions), avantDossiers = NombreSyncsDe(dossiers),
                  principal = NombreSyncsDe(reglages, true);
    QuitterDemande = true;
    TimerMain_Timer();
    ASSERT_TRUE(ApplicationEnFermeture);
    EXPECT_EQ(NombreSyncsDe(positions) - avantPositions, 1) << "the window's place written more than once";
    EXPECT_EQ(NombreSyncsDe(dossiers) - avantDossiers, 1);
    EXPECT_EQ(NombreSyncsDe(reglages, true), principal);
    EXPECT_TRUE(racine.LitFichier(NomFichierSettings(QStringLiteral("_Dossiers")))
                    .contains("2=C:\\Imports\\Fin\\\r\n"));
    EXPECT_TRUE(racine.LitFichier(NomFichierSettings(QStringLiteral("_Positions")))
                    .contains("Frm_Main_PvLLargeurMenu=3400\r\n"));
}

} // namespace
