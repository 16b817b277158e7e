// The load of the main settings file in its three shapes: no file, the older layout of the wall keys,
// and the current layout. Every key of the table below gives its default with no file and its present
// value with either layout.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/tables_setup.h"
#include "support/lignes_log.h"

#include <QRegularExpression>

namespace {

using Lecteur = QString (*)(FrmSetup&);

// One row serves the three shapes: the value is written under its section and key, then the member
// is read as text and compared. The present text differs from the written one where the load
// converts it: station "3" becomes list index 2, since the file counts from 1 and the list from 0,
// and 300 frames per period come up as "256".
struct Cle {
    const char* section;
    const char* cle;
    const char* valeur;    // written in the file
    const char* parDefaut; // the member with no file
    const char* present;   // the member with the value above
    Lecteur membre;
    bool mur = false; // a wall key: the older layout holds it in "General" under other keys
};

// Members are compared as text, so that numbers, captions and paths can share one table.
QString N(int n) {
    return QString::number(n);
}
// Joins the four boxes in the form the file uses: "0101" means boxes 1 and 3 ticked, 0 and 2
// clear.
QString Cases(const std::array<ControleCase, 4>& c) {
    QString t;
    for (const ControleCase& x : c)
        t += N(x.Valeur());
    return t;
}
// Writes a shortcut as its three modifiers, a colon and the key. The file holds six characters per
// shortcut, three modifier digits and a three-digit key code: "010112001090" gives "010:F1" for
// the first and "001:Z" for the second. Shortcut 31 lies beyond the end of that text, hence "000:"
// with no key.
QString Touche(const ControleCase& ctrl, const ControleCase& alt, const ControleCase& shift,
               const ControleCombo& c) {
    return N(ctrl.Valeur()) + N(alt.Valeur()) + N(shift.Valeur()) + u':' + c.Texte();
}

// clang-format off
const Cle kCles[] = {
    {"General_Out", "NoStation", "3", "0", "2", [](FrmSetup& s) { return N(s.ComboStation.ListIndex()); }, true},
    {"General_Out", "NbTranches", "3", "3", "2", [](FrmSetup& s) { return N(s.ComboNbTranches.ListIndex()); }, true},
    {"General_Out", "NbCartouchesParTranche", "6", "8", "6", [](FrmSetup& s) { return s.ComboNbCartouchesParTranche.Texte(); }, true},
    {"General_Out", "CopieLocalDureeMax", "120", "600", "120", [](FrmSetup& s) { return s.TexteDureeMaxCopieLocal.Texte(); }, true},
    {"General_Out", "ForcerArmer", "0", "1", "0", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(0)); }, true},
    {"General_Out", "Pipe_0_NbTranches", "2", "4", "2", [](FrmSetup&) { return N(NbTranchesPipe[0]); }, true},
    {"General_Out", "Pipe_1_NbTranches", "1", "0", "1", [](FrmSetup& s) { return N(s.ComboPipeNbTranches[1].ListIndex()); }, true},
    {"General_Out", "Pipe_0_Nature", "2", "1", "2", [](FrmSetup& s) { return N(s.ComboNatureTranche[0].ListIndex()); }, true},
    {"General_Out", "Pipe_1_Nature", "1", "1", "1", [](FrmSetup& s) { return N(s.ComboNatureTranche[1].ListIndex()); }, true},
    {"General_Out", "Pipe_3_Nature", "0", "1", "0", [](FrmSetup& s) { return N(s.ComboNatureTranche[3].ListIndex()); }},
    {"General_Out", "Pipe_1_Stream_2", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckStream[1][2].Valeur()); }},
    {"General_Out", "Pipe_2_Fonctionnement", "1", "0", "1", [](FrmSetup& s) { return N(s.ComboModeFonctionnement[2].ListIndex()); }},
    {"General_Out", "Pipe_1_Contact_Actif", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckContactSurOnAir[1].Valeur()); }},
    {"General_Out", "Pipe_1_Contact_NoPeriph", "60", "P8R8: 00", "SLIO: 005", [](FrmSetup& s) { return s.ComboContactOnAir[1].Texte(); }},
    {"General_Out", "StartLierCartoucheOnAir", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(1)); }},
    {"General_Out", "LastOnAir", "0", "1", "0", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(2)); }},
    {"General_Out", "VisualiserNote", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(3)); }},
    {"Peripheriques", "FaireTopage", "0", "1", "0", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(4)); }},
    {"General_Out", "FlashTitre", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(5)); }},
    {"General_Out", "PlayAll", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(6)); }},
    {"General_Out", "DirectXActivationDifferee", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(7)); }},
    {"General_Out", "RotalierAuDessus", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(8)); }},
    {"General_Out", "AfficherHeure", "0", "1", "0", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(9)); }},
    {"General_Out", "AfficherMenuFlottant", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(10)); }},
    {"General_Out", "RechercheContient", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(11)); }},
    {"General_Out", "NePasMettreEnSolo", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(12)); }},
    {"General_Out", "LancerSuiteParEnter", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeComportement.Selectionne(13)); }},
    {"General_Out", "DebugLog", "True", "0", "1", [](FrmSetup& s) { return N(s.ListeOptionsLog.Selectionne(0)); }},
    {"General_Out", "DebugLogEcr", "true", "0", "1", [](FrmSetup& s) { return N(s.ListeOptionsLog.Selectionne(1)); }},
    {"General_Out", "LogFile", "1", "0", "1", [](FrmSetup& s) { return N(s.ListeOptionsLog.Selectionne(2)); }},
    {"General_Out", "LogNbMaxLigBuffer", "350", "200", "350", [](FrmSetup& s) { return s.TexteLogNbMaxlignes.Texte(); }},
    {"SoundCopy", "Actif", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckSoundCopy[0].Valeur()); }},
    {"General_Out", "DossierSpecifiqueSons", "D:\\Sons\\", "", "D:\\Sons\\", [](FrmSetup& s) { return s.TexteDossiers[0].Texte(); }},
    {"General_Out", "DossierSpecifiqueLog", "E:\\Log", "", "E:\\Log", [](FrmSetup& s) { return s.TexteDossiers[1].Texte(); }},
    {"General_Out", "DossierSpecifiqueHistoDiffusion", "F:\\H", "", "F:\\H", [](FrmSetup& s) { return s.TexteDossiers[2].Texte(); }},
    {"General_Out", "DossierSpecifiqueLogPub", "G:\\Pub", "", "G:\\Pub", [](FrmSetup& s) { return s.TexteDossiers[3].Texte(); }},
    {"General_Out", "DossierSpecifiqueLocal", "H:\\Local", "", "H:\\Local", [](FrmSetup& s) { return s.TexteDossiers[4].Texte(); }},
    {"Link", "ModeLink", "1", "0", "1", [](FrmSetup& s) { return N(s.ComboModeLink.ListIndex()); }},
    {"Refresh_Auto", "Rubrique", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckRefreshAuto[0].Valeur()); }},
    {"Refresh_Auto", "Information", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckRefreshAuto[1].Valeur()); }},
    {"Refresh_Auto", "Timing_1", "30", "__", "30", [](FrmSetup& s) { return s.ComboRefreshAuto[1].Texte(); }},
    {"MAJ_Version", "Rubrique", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckMAJVersion[0].Valeur()); }},
    {"MAJ_Version", "Information", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckMAJVersion[1].Valeur()); }},
    {"MAJ_Version", "Musique", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckMAJVersion[2].Valeur()); }},
    {"MAJ_Version", "Format", "3", "dd/MM/yyyy hh:mm:ss", "hh:mm", [](FrmSetup& s) { return s.ComboFormatVersion.Texte(); }},
    {"ZEDOvuda_Recorder_00", "Device", "2", "0", "2", [](FrmSetup&) { return N(PCXRecorder[0]); }},
    {"DirectX_Recorder_00", "Device", "1", "0", "1", [](FrmSetup&) { return N(DirectXRecorder[0].Device); }},
    {"DirectX_Recorder_00", "Channel", "1", "0", "1", [](FrmSetup&) { return N(DirectXRecorder[0].Channel); }},
    {"DirectX_Recorder_00", "Format", "3", "1", "3", [](FrmSetup&) { return N(DirectXRecorder[0].Format); }},
    {"DirectX_Recorder_00", "Quality", "2", "0", "2", [](FrmSetup&) { return N(DirectXRecorder[0].Quality); }},
    {"DirectX_Recorder_00", "LibQuality", "128 kbps", "", "128 kbps", [](FrmSetup&) { return DirectXRecorder[0].LibQuality; }},
    {"DirectX_Recorder_00", "Characteristic", "1", "0", "1", [](FrmSetup&) { return N(DirectXRecorder[0].Characteristic); }},
    {"In", "Nature", "2", "0", "2", [](FrmSetup& s) { return N(s.ComboNatureIn.ListIndex()); }},
    {"PreEcoute", "Value", "2", "0", "2", [](FrmSetup& s) { return N(s.OptionPreEcoute.Choisi()); }},
    {"PreEcoute", "Pipe", "3", "0", "3", [](FrmSetup& s) { return N(s.ComboPipePreEcoute[0].ListIndex()); }},
    {"Peripheriques", "CartePresente", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckP8R8Presente.Valeur()); }},
    {"InfosOnAIr", "Value", "0101", "1111", "0101", [](FrmSetup& s) { return Cases(s.CheckInfosOnAirPulsaires); }},
    {"InfosOnAIrArchiver", "Value", "1000", "0000", "1000", [](FrmSetup& s) { return Cases(s.CheckInfosOnAirPulsairesArchiver); }},
    {"PeripheriquesGPIOAxia", "Actif", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckGPIOAxia[0].Valeur()); }},
    {"PeripheriquesGPIOAxia", "IPAdresse", "10.0.0.5", "", "10.0.0.5", [](FrmSetup& s) { return s.TexteGPIOAxia[0].Texte(); }},
    {"PeripheriquesGPIOAxia", "IPPort", "9393", "93", "9393", [](FrmSetup& s) { return s.TexteGPIOAxia[1].Texte(); }},
    {"PeripheriquesGPIOWheatstone", "Actif", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckGPIOWheatstone[0].Valeur()); }},
    {"PeripheriquesGPIOWheatstone", "IPAdresse", "10.0.0.6", "", "10.0.0.6", [](FrmSetup& s) { return s.TexteGPIOWheatstone[0].Texte(); }},
    {"PeripheriquesGPIOWheatstone", "IPPort", "55000", "55776", "55000", [](FrmSetup& s) { return s.TexteGPIOWheatstone[1].Texte(); }},
    {"RAMICartridgeII", "IpAddress", "10.0.0.7", "192.168.1.230", "10.0.0.7", [](FrmSetup& s) { return s.TexteRAMICartII[0].Texte(); }},
    {"RAMICartridgeII", "IpPort", "4000", "4687", "4000", [](FrmSetup& s) { return s.TexteRAMICartII[1].Texte(); }},
    {"Peripheriques", "CheckComportement", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckComportement[0].Valeur()); }},
    {"Peripheriques", "OptionModeStartStop", "3", "2", "3", [](FrmSetup& s) { return N(s.ComboModeStart.ListIndex()); }},
    {"Peripheriques", "OptionModeContact", "3", "0", "3", [](FrmSetup& s) { return N(s.OptionModeContact.Choisi()); }},
    {"Peripheriques", "CheckPeriphContactImpulsionStart", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckPeriphContactImpulsion[0].Valeur()); }},
    {"Peripheriques", "CheckPeriphContactImpulsionStopWheatstone", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckPeriphContactImpulsion[5].Valeur()); }},
    {"Peripheriques", "ComboPeriphGPIO_16", "13", "________", "Prt: 3 Cnx: 3", [](FrmSetup& s) { return s.ComboPeriphGPIO[16].Texte(); }},
    {"Peripheriques", "ComboPeriphGPIO_30", "5", "________", "SLIO: 005", [](FrmSetup& s) { return s.ComboPeriphGPIO[30].Texte(); }},
    {"Clavier", "Keys", "010112001090", "110:A", "010:F1", [](FrmSetup& s) { return Touche(s.CheckCtrl[0], s.CheckAlt[0], s.CheckShift[0], s.ComboClavier[0]); }},
    {"Clavier", "Keys", "010112001090", "110:B", "001:Z", [](FrmSetup& s) { return Touche(s.CheckCtrl[1], s.CheckAlt[1], s.CheckShift[1], s.ComboClavier[1]); }},
    {"Clavier", "Keys", "010112001090", "101:H", "000:", [](FrmSetup& s) { return Touche(s.CheckCtrl[31], s.CheckAlt[31], s.CheckShift[31], s.ComboClavier[31]); }},
    {"Clavier", "KeysAll_0", "100065", "000:F11", "100:A", [](FrmSetup& s) { return Touche(s.CheckToutCtrl[0], s.CheckToutAlt[0], s.CheckToutShift[0], s.ComboToutClavier[0]); }},
    {"Clavier", "KeysAll_1", "001113", "000:F12", "001:F2", [](FrmSetup& s) { return Touche(s.CheckToutCtrl[1], s.CheckToutAlt[1], s.CheckToutShift[1], s.ComboToutClavier[1]); }},
    {"Peripheriques", "ToujoursArmer", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckComportement[1].Valeur()); }},
    {"Peripheriques", "EnterToPause", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckComportement[2].Valeur()); }},
    {"Windows", "RebootTempo", "20000", "10000", "20000", [](FrmSetup& s) { return s.TexteRebootTemporisation.Texte(); }},
    {"Windows", "MAJTimingInternet", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckComportemenWindows[1].Valeur()); }},
    {"Windows", "MasquerBarreTache", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckComportemenWindows[3].Valeur()); }},
    {"UDP_Avertir", "IP_3", "studio3", "", "studio3", [](FrmSetup& s) { return s.TexteUDPIPCibleAvertir[3].Texte(); }},
    {"UDP_Avertir", "Port_3", "5000", "", "5000", [](FrmSetup& s) { return s.TexteUDPPortCibleAvertir[3].Texte(); }},
    {"UDP_IN", "IP_1", "192.168.1.20", "", "192.168.1.20", [](FrmSetup& s) { return s.TexteUDPIPSource[1].Texte(); }},
    {"UDP_IN", "Port_1", "2000", "97", "2000", [](FrmSetup& s) { return s.TexteUDPPortSource[1].Texte(); }},
    {"UDP_IN", "Actif_1", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckReseau[1].Valeur()); }},
    {"UDP_OUT", "IP_5", "10.1.1.1", "127.0.0.1", "10.1.1.1", [](FrmSetup& s) { return s.TexteUDPIPCible[5].Texte(); }},
    {"UDP_OUT", "Port_5", "3000", "101", "3000", [](FrmSetup& s) { return s.TexteUDPPortCible[5].Texte(); }},
    {"UDP_OUT", "Chaine_5", "<ONAIR:1>", "", "<ONAIR:1>", [](FrmSetup& s) { return s.TexteUDPSend[5].Texte(); }},
    {"FTP_Manuel", "Serveur_2", "  ftp.studio.lan  ", "", "ftp.studio.lan", [](FrmSetup& s) { return s.TexteFTPServeur[2].Texte(); }},
    {"FTP_Manuel", "NoPort_2", "2121", "", "2121", [](FrmSetup& s) { return s.TexteFTPNoPort[2].Texte(); }},
    {"FTP_Manuel", "User_2", "antenne", "", "antenne", [](FrmSetup& s) { return s.TexteFTPUser[2].Texte(); }},
    {"FTP_Manuel", "PW_2", "motdepasse", "", "motdepasse", [](FrmSetup& s) { return s.TexteFTPPW[2].Texte(); }},
    {"FTP_Manuel", "Cnx_2", "1", "0", "1", [](FrmSetup& s) { return N(s.ComboFTPCnx[2].ListIndex()); }},
    {"FTP_Manuel", "Dossier_2", "/entrees", "", "/entrees", [](FrmSetup& s) { return s.TexteFTPDossier[2].Texte(); }},
    {"DirectX", "BufferSize", "800", "500", "800", [](FrmSetup& s) { return s.TexteTailleBuffer.Texte(); }},
    {"PeripheriquesAudio", "TramesParPeriode", "300", "128", "256", [](FrmSetup& s) { return s.ComboTramesParPeriode.Texte(); }},
    {"PCCodecs", "Use_2", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckUsePCCodec[2].Valeur()); }},
    {"Formats", "Out", "101", "010000", "101000", [](FrmSetup& s) {
         // Reads the six formats in list order. The file's "101" covers just the first three, and
         // the others come out unticked: "101000".
         QString t;
         for (int i = 0; i < 6; ++i) t += N(s.ListeFormats[1].Selectionne(i));
         return t; }},
    {"Couleur", "Selection_Texte", "255", "16777215", "255", [](FrmSetup& s) { return N(s.TexteCouleur[100].Couleur()); }},
    {"Couleur", "TV_Fond", "65280", "11726847", "65280", [](FrmSetup& s) { return N(s.TexteCouleur[107].Couleur()); }},
    {"Couleur", "Cart_Recorder_Fond", "1", "13082737", "1", [](FrmSetup& s) { return N(s.TexteCouleur[12].Couleur()); }},
    {"Couleur", "LienActif", "2", "65535", "2", [](FrmSetup& s) { return N(s.TexteCouleur[21].Couleur()); }},
    {"Couleur", "Spectre_General", "3", "16748574", "3", [](FrmSetup& s) { return N(s.TexteCouleur[25].Couleur()); }},
    {"Couleur", "Nature_Inf", "4", "0", "4", [](FrmSetup& s) { return N(s.TexteCouleur[35].Couleur()); }},
    {"Couleur", "Flux_Web_Fond", "5", "5994870", "5", [](FrmSetup& s) { return N(s.TexteCouleur[37].Couleur()); }},
    {"Couleur", "BlocNote_Souligne", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckBlocNote[1].Valeur()); }},
    {"Couleur", "Nature_Use", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckCouleurParNature.Valeur()); }},
    {"Police", "Taille", "2", "08", "12", [](FrmSetup& s) { return s.ComboTaillePolice.Texte(); }},
    {"Police", "TailleID", "7", "20", "24", [](FrmSetup& s) { return s.ComboTaillePoliceID.Texte(); }},
    {"Onglet", "0", "1", "0", "1", [](FrmSetup& s) { return N(s.CheckOngletsMenu[0].Valeur()); }},
    {"Onglet", "3", "0", "1", "0", [](FrmSetup& s) { return N(s.CheckOngletsMenu[3].Valeur()); }},
};
// clang-format on

enum class Forme { Aucune, Ancienne, Actuelle };

// Runs the same table against the three shapes. With no file the defaults are expected; the two
// layouts must lead to the same present values, which shows that the migration of the wall keys
// loses nothing that the table covers.
class ChargementTroisFormes : public TestSetup, public ::testing::WithParamInterface<Forme> {
protected:
    // The older layout: the wall's keys in "General", one pipe per old column, each column's type.
    void EcritAncienneDisposition() {
        // These five keys have the same name in both layouts, so their values are taken from the
        // table. The pipes' counts and natures have no such twin and are derived from the columns
        // written below.
        for (const char* cle :
             {"NoStation", "NbTranches", "NbCartouchesParTranche", "CopieLocalDureeMax", "ForcerArmer"})
            for (const Cle& c : kCles)
                if (QLatin1String(c.cle) == QLatin1String(cle)) Ecrit("General", cle, c.valeur);
        // Columns 0 and 1 belong to pipe 0 and column 2 to pipe 1, which gives the counts 2 and 1
        // in the table. Pipe 0 takes nature 2 from its later column, not 1 from its first.
        const char* tranches[][3] = {{"0", "0", "1"}, {"0", "1", "2"}, {"1", "2", "1"}};
        for (int c = 0; c < 3; ++c) {
            Ecrit("General", QStringLiteral("Tranche_%1_Pipe").arg(c), tranches[c][0]);
            Ecrit("General", QStringLiteral("Tranche_%1_Nature").arg(c), tranches[c][2]);
        }
    }
};

TEST_P(ChargementTroisFormes, EveryKeyGivesItsDefaultOrItsValue) {
    if (GetParam() == Forme::Ancienne) EcritAncienneDisposition();
    // In the older shape the wall rows are left out of "General_Out": a station number there would
    // stop the migration, and the old keys would not be tried at all.
    if (GetParam() != Forme::Aucune)
        for (const Cle& c : kCles)
            if (!(c.mur && GetParam() == Forme::Ancienne)) Ecrit(c.section, c.cle, c.valeur);
    Charge();
    // Charge does not call this part of the load, so it is run here before the table is checked.
    // SetupEnChargement is already down by then, and the settings must still not be marked as
    // changed.
    s().InitSettingsLook();
    // The checks do not stop at the first difference, so one run names each wrong key by its
    // section and key.
    for (const Cle& c : kCles)
        EXPECT_EQ(c.membre(s()), QString::fromUtf8(GetParam() == Forme::Aucune ? c.parDefaut : c.present))
            << c.section << "/" << c.cle;
    // An incident here would mean that the load refused a value of the table, even if the member
    // happened to end up right.
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join('\n').toStdString();
    EXPECT_FALSE(s().SetupModifie);
}

// The no-file case comes from writing nothing: the temporary root starts without a main settings
// file.
INSTANTIATE_TEST_SUITE_P(Formes, ChargementTroisFormes,
                         ::testing::Values(Forme::Aucune, Forme::Ancienne, Forme::Actuelle));

TEST_F(TestSetup, AFirstRunWritesTheWallKeysOfTheOlderLayout) {
    // Nothing is written first, so the values below come from the load itself.
    Charge();
    const QString f = FichierPrincipal();
    // The station is stored as "1" where the table's default is list index 0, and the column count
    // as "4" where it is index 3: the file holds counts and numbers, the lists hold positions.
    // With no column naming a pipe, the four go to pipe 0.
    const std::pair<const char*, const char*> attendus[] = {{"NoStation", "1"},
                                                            {"NbTranches", "4"},
                                                            {"NbCartouchesParTranche", "8"},
                                                            {"CopieLocalDureeMax", "600"},
                                                            {"Image", "0"},
                                                            {"ForcerArmer", "1"},
                                                            {"IDCartouche", "1"},
                                                            {"Pipe_0_NbTranches", "4"},
                                                            {"Pipe_1_NbTranches", "0"},
                                                            {"Pipe_2_NbTranches", "0"},
                                                            {"Pipe_3_NbTranches", "0"}};
    // The question mark is returned for a missing key, so a key that was not written shows up as a
    // difference.
    for (const auto& [cle, valeur] : attendus)
        EXPECT_EQ(LectureIni(f, "General_Out", cle, "?"), valeur) << cle;
    // No old column gives a nature, so no nature key is written. The pipes get their default of 1
    // at the load, without it being stored.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(LectureIni(f, "General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), "?"), "?");
}

TEST_F(TestSetup, AnOldFileGivesEachPipeItsColumnsAndTheLastNatureOfThem) {
    Ecrit("General", "NbTranches", "4");
    // Column 0 goes to pipe 0 and columns 1 to 3 to pipe 1, which makes the counts 1, 3, 0 and 0.
    const char* pipes[] = {"0", "1", "1", "1"};
    const char* natures[] = {"2", "1", "", "1"};
    for (int c = 0; c < 4; ++c) {
        Ecrit("General", QStringLiteral("Tranche_%1_Pipe").arg(c), pipes[c]);
        // An empty entry means that no key is written. Column 2 therefore has no nature, and pipe
        // 1 must still end with the 1 of its other columns.
        if (*natures[c]) Ecrit("General", QStringLiteral("Tranche_%1_Nature").arg(c), natures[c]);
    }
    Charge();
    EXPECT_EQ(NbTranchesPipe, (std::array<int16_t, 4>{1, 3, 0, 0}));
    EXPECT_EQ(LectureIni(FichierPrincipal(), "General_Out", "Pipe_0_Nature", "?"), "2");
    EXPECT_EQ(LectureIni(FichierPrincipal(), "General_Out", "Pipe_1_Nature", "?"), "1");
    // The nature reaches the list as well as the file, so the migrated keys are read back within
    // the same load.
    EXPECT_EQ(s().ComboNatureTranche[0].ListIndex(), 2);
}

// The migration's keys land in the file byte for byte as one write per key, in its order, would have
// put them: from an empty file, and from an old file whose columns give pipes and natures.
class MigrationEnDeuxEcritures : public TestSetup, public ::testing::WithParamInterface<bool> {};

TEST_P(MigrationEnDeuxEcritures, TheMigrationWritesTheFileAsOneWritePerKeyWould) {
    // The second file is the yardstick: it starts with the same bytes as the main file and then
    // receives the expected keys one by one.
    const QString reference = NomFichierSettings(QStringLiteral("_Reference"));
    const bool ancien = GetParam();
    // In the old file column 0 feeds pipe 0 and columns 1 and 2 feed pipe 2. Column 0 has no
    // nature, and the two columns of pipe 2 disagree, 1 against 3.
    racine.EcritFichier(FichierPrincipal(), ancien ? "[General]\r\nNbTranches=3\r\nImage=1\r\n"
                                                     "Tranche_0_Pipe=0\r\nTranche_1_Pipe=2\r\n"
                                                     "Tranche_2_Pipe=2\r\nTranche_1_Nature=1\r\n"
                                                     "Tranche_2_Nature=3\r\n"
                                                   : "");
    // Copied before Charge, because the migration changes the main file.
    racine.EcritFichier(reference, racine.LitFichier(FichierPrincipal()));
    Charge();
    // The order of this list counts, since the files are compared byte by byte: it must follow the
    // order in which the migration puts its keys. The counts follow from the columns, 1 for pipe 0
    // and 2 for pipe 2 with the old file, and 4 for pipe 0 with the empty one.
    const QStringList cles{"NoStation=1",
                           "NbTranches=" + QString(ancien ? "3" : "4"),
                           "NbCartouchesParTranche=8",
                           "CopieLocalDureeMax=600",
                           "Image=" + QString(ancien ? "1" : "0"),
                           "ForcerArmer=1",
                           "IDCartouche=1",
                           "Pipe_0_NbTranches=" + QString(ancien ? "1" : "4"),
                           "Pipe_1_NbTranches=0",
                           "Pipe_2_NbTranches=" + QString(ancien ? "2" : "0"),
                           "Pipe_3_NbTranches=0"};
    // The nature comes last and with the old file only. Pipe 2 gets 3, from the later of its two
    // columns; pipe 0 gets no key, as its column has no nature.
    for (const QString& cle : ancien ? cles + QStringList{"Pipe_2_Nature=3"} : cles) {
        const auto egal = cle.indexOf(u'=');
        // A failed write here would spoil the yardstick, so the test stops instead of comparing
        // against it.
        ASSERT_TRUE(EcritureIni(reference, "General_Out", cle.left(egal), cle.mid(egal + 1)));
    }
    // Comparing bytes also covers what a reading of the keys would hide: their order, the line
    // ends and the old section left in place.
    EXPECT_EQ(racine.LitFichier(FichierPrincipal()), racine.LitFichier(reference));
}

// False starts from the empty file, true from the old one.
INSTANTIATE_TEST_SUITE_P(DepuisRienOuUnAncienFichier, MigrationEnDeuxEcritures, ::testing::Bool());

TEST_F(TestSetup, AStationNumberInTheNewSectionStopsTheMigrationForGood) {
    // A station number in "General_Out" is the sign that the migration has been done. Station 2 is
    // then kept, as list index 1, and the 7 of the older section is ignored.
    Ecrit("General_Out", "NoStation", "2");
    Ecrit("General", "NoStation", "7");
    Ecrit("General", "NbTranches", "1");
    Charge();
    EXPECT_EQ(s().ComboStation.ListIndex(), 1);
    // The old column count is not carried over either: the migration is skipped as a whole, not
    // key by key.
    EXPECT_EQ(LectureIni(FichierPrincipal(), "General_Out", "NbTranches", "?"), "?");
    // With the migration skipped, nothing writes the pipes' counts, and a missing count reads as
    // 0. The default of 4 for pipe 0 in the table therefore comes from the migration, not from the
    // reading.
    EXPECT_EQ(NbTranchesPipe, (std::array<int16_t, 4>{0, 0, 0, 0}));
}

TEST_F(TestSetup, AnEmptyStationNumberMigratesAgain) {
    // A key that is present but empty counts as no station number, so the old station 5 is taken
    // and shown as list index 4.
    Ecrit("General_Out", "NoStation", "");
    Ecrit("General", "NoStation", "5");
    Charge();
    EXPECT_EQ(s().ComboStation.ListIndex(), 4);
}

// The actions that the load starts, in its order, and none of them marks the settings as changed.
TEST_F(TestSetup, TheLoadRunsTheChangeActionsInItsOrderWithoutMarkingAChange) {
    // The whole table is written in the current layout, so that the load has values that differ
    // from the defaults to act on.
    for (const Cle& c : kCles)
        Ecrit(c.section, c.cle, c.valeur);
    // The table has no row for this key. Without it the two RAMICART calls in the list below would
    // not be expected.
    Ecrit("RAMICartridgeII", "Actif", "1");
    Ecrit("Windows", "MasquerBarreTache", "1");
    Charge();
    // ComboModeStart_Click(3) comes from the loaded mode. The GPIO double answers it by calling
    // OptionModeContact_Click(2) itself, the first option of family 1; the call with 3 that
    // follows carries the choice held in the file. A change in the double can therefore alter this
    // list without any change in the load.
    const QStringList attendus{"ComboNatureTranche_Click(0)",
                               "ComboNatureTranche_Click(1)",
                               "ComboNatureTranche_Click(2)",
                               "ComboNatureTranche_Click(3)",
                               "AfficheMoniteur(0)",
                               "AfficheMoniteur(1)",
                               "AfficheMoniteur(1)",
                               "ComboNatureIn_Click",
                               "CheckP8R8Presente_Click",
                               "CheckGPIOAxia_Click",
                               "CommandGPIOAxia_Click(0)",
                               "CheckGPIOWheatstone_Click",
                               "CommandGPIOWheatstone_Click(0)",
                               "CheckRAMICART_Click",
                               "CommandRAMICartII_Click(0)",
                               "ComboModeStart_Click(3)",
                               "OptionModeContact_Click(2)",
                               "OptionModeContact_Click(3)",
                               "AfficherBarreDeTache(0)",
                               "LibereContactsPipes",
                               "CheckReseau_Click(1)"};
    // The full lists are compared, so an extra, missing or moved call fails the test. When a step
    // is added to the load, its call has to be put at its place here.
    EXPECT_EQ(voisins.journal.appels, attendus);
    EXPECT_TRUE(voisins.journal.appelsSetupModifie.isEmpty());
    EXPECT_FALSE(s().SetupModifie);
    // The program-wide station number counts from 1, as the file does, while the list shows the
    // same station at index 2.
    EXPECT_EQ(NoStationBase[0], 3);
    // The log options are written "True" and "true" in the table: both spellings must be
    // understood.
    EXPECT_TRUE(TraceProcLog);
    EXPECT_TRUE(TraceProcEcran);
}

TEST_F(TestSetup, TheSameActionsAfterTheLoadMarkTheSettingsAsChanged) {
    // Charge lowers SetupEnChargement before it returns. That is the one difference from the
    // previous test, and it turns the same kind of list change into a marked one.
    Charge();
    s().ComboModeFonctionnement[1].DefinitListIndex(2);
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_TRUE(s().CmdModeFonctionnementSettings[1].Active());
}

// "Normal" disables the pipe's "Options..." button; a list left without a choice leaves it as it was.
TEST_F(TestSetup, TheOperatingModeWithoutAChoiceLeavesItsOptionsButton) {
    Charge();
    ControleCombo& mode = s().ComboModeFonctionnement[1];
    // The button is first brought to the enabled state, and this is asserted, as the next step is
    // about keeping it.
    mode.DefinitListIndex(1);
    ASSERT_TRUE(s().CmdModeFonctionnementSettings[1].Active());
    // The empty choice is tried from both states, enabled here and disabled further down. A
    // handler that set the button either way for index -1 would fail one of the two.
    mode.DefinitListIndex(-1);
    EXPECT_TRUE(s().CmdModeFonctionnementSettings[1].Active());
    mode.DefinitListIndex(0);
    EXPECT_FALSE(s().CmdModeFonctionnementSettings[1].Active());
    mode.DefinitListIndex(-1);
    EXPECT_FALSE(s().CmdModeFonctionnementSettings[1].Active());
}

TEST_F(TestSetup, RefusedValuesAreReportedAndTheLoadGoesOn) {
    // This valid station number keeps the migration from running, so the refused values below are
    // read as they stand in "General_Out".
    Ecrit("General_Out", "NoStation", "4");
    Ecrit("General_Out", "NbTranches", "9");
    Ecrit("General_Out", "Pipe_2_NbTranches", "12");
    Ecrit("Link", "ModeLink", "7");
    // This good value shows that the load did not stop at the refused ones: it must still reach
    // its box.
    Ecrit("FTP_Manuel", "Dossier_3", "/fin");
    Charge();
    const QStringList incidents = TextesIncidents();
    // Three values are out of range, 9 columns, 12 for pipe 2 and link mode 7, and each must give
    // one incident. The list is printed on failure to show which one is missing or extra.
    ASSERT_EQ(incidents.size(), 3) << incidents.join('\n').toStdString();
    for (const QString& ligne : incidents)
        EXPECT_TRUE(ligne.contains("Source:FrmSetup:InitSettings:")) << ligne.toStdString();
    EXPECT_EQ(s().ComboNbTranches.Texte(), "2");
    // The program-wide count keeps the file's 12 although the list has no such entry and stays
    // without a choice at -1. The list and the count may therefore disagree after a refused value.
    EXPECT_EQ(NbTranchesPipe[2], 12);
    EXPECT_EQ(s().ComboPipeNbTranches[2].ListIndex(), -1);
    // The refused link mode leaves the list on its default, index 0.
    EXPECT_EQ(s().ComboModeLink.ListIndex(), 0);
    EXPECT_EQ(s().TexteFTPDossier[3].Texte(), "/fin");
}

TEST_F(TestSetup, TheWindowsLoadRunsEveryPageThenTheDevicesAndStartsTheLog) {
    // Lowered first, so that finding it up at the end proves that the load raised it.
    LogActif = false;
    s().Form_Load();
    const QStringList& appels = voisins.journal.appels;
    // These are landmarks, not the full list: other calls may come between them, as long as these
    // keep their order. The two ends matter most, the card's set-up ahead of the pages' actions
    // and the network after the rest.
    const QStringList ordre{"InitGeneralZEDOvuda",  "ComboNatureTranche_Click(0)",
                            "LibereContactsPipes",  "ComboFluxWeb_Click(0)",
                            "InitSettingsRecorder", "InitSettingsConvert",
                            "InitRegister",         "InitSortiesDirectX",
                            "OuvreCarteES",         "InitUDP"};
    // Starting from -1 makes a missing call fail as well: indexOf then gives -1, which is not
    // greater than the previous position.
    int avant = -1;
    for (const QString& appel : ordre) {
        const int ici = appels.indexOf(appel);
        EXPECT_GT(ici, avant) << appel.toStdString() << "\n" << appels.join('\n').toStdString();
        avant = ici;
    }
    EXPECT_TRUE(voisins.journal.appelsSetupModifie.isEmpty());
    EXPECT_FALSE(s().SetupModifie);
    // Here Form_Load handles the flag itself, whereas Charge does it for the tests that call the
    // parts one by one.
    EXPECT_FALSE(s().SetupEnChargement);
    EXPECT_TRUE(LogActif);
    // The main window's own lists are filled by this load too, 90 banks and 10 web streams,
    // through the lists double.
    EXPECT_EQ(voisins.listes.banques.NbItems(), 90);
    EXPECT_EQ(voisins.listes.fluxWeb.NbItems(), 10);
    // The Axia exchanges are traced from the start, "Tracer les GPIO Axia" unticked: the next click in
    // the list sets the trace to that item.
    EXPECT_TRUE(TraceGPIOAxia);
    EXPECT_FALSE(s().ListeOptionsLog.Selectionne(3));
    // Ticking item 2 runs the action of the whole list, which also copies the unticked item 3 into
    // the trace flag.
    s().ListeOptionsLog.DefinitSelectionne(2, true);
    EXPECT_FALSE(TraceGPIOAxia);
    // The address comes from the network double, which shows that InitUDP ran and that nothing
    // overwrote the field after it.
    EXPECT_EQ(s().TexteComputerNameAdresse[1].Texte(), "192.168.10.21");
}

TEST_F(TestSetup, WithoutAnOutputTypeTheLoadSetsNeitherTheCardNorThePlayersUp) {
    // The four pipes are set because one without a key takes nature 1. The previous test writes no
    // nature, and both set-ups run there.
    for (int p = 0; p < 4; ++p)
        Ecrit("General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), "0");
    s().Form_Load();
    EXPECT_FALSE(voisins.journal.appels.contains("InitGeneralZEDOvuda"));
    EXPECT_FALSE(voisins.journal.appels.contains("InitSortiesDirectX"));
    // The flag tells the rest of the program that no pipe plays through DirectX, in step with the
    // set-up not having been called.
    EXPECT_TRUE(SansPipeDirectX);
    // The input and output card does not depend on the pipes' outputs and is opened all the same.
    EXPECT_TRUE(voisins.journal.appels.contains("OuvreCarteES"));
}

// A file that ticks "start without arming" and the boxes it forbids (always armed carts, the arm-all
// and disarm-all modifiers) comes up as the window allows: those unticked and greyed, the shortcuts'
// keys kept. Without "start without arming" they come up as the file says, and can be changed.
struct CasSansArmement {
    // Value written for the first behaviour box: "1" starts without arming, "0" does not.
    const char* sansArmer;
    int toujoursArmees; // as loaded
    int modificateurs;  // each modifier box as loaded
    // Whether the always-armed box, the modifiers and the key lists can be changed once loaded.
    bool actives;
};
class ChargementSansArmement : public TestSetup, public ::testing::WithParamInterface<CasSansArmement> {};

TEST_P(ChargementSansArmement, TheLoadAppliesTheWindowsRule) {
    const CasSansArmement& c = GetParam();
    Ecrit("Peripheriques", "CheckComportement", c.sansArmer);
    // The forbidden boxes are ticked in the file in both cases, so the outcome depends on the
    // first behaviour box alone.
    Ecrit("Peripheriques", "ToujoursArmer", "1");
    // The three modifiers are ticked, followed by the key code: 065 is "A", and 066 on the next
    // line is "B".
    Ecrit("Clavier", "KeysAll_0", "111065");
    Ecrit("Clavier", "KeysAll_1", "111066");
    Charge();
    // The box that sets the rule is itself left as the file gives it.
    EXPECT_EQ(s().CheckComportement[0].Valeur(), QByteArray(c.sansArmer).toInt());
    EXPECT_EQ(s().CheckComportement[1].Valeur(), c.toujoursArmees);
    EXPECT_EQ(s().CheckComportement[1].Active(), c.actives);
    for (int i = 0; i < 2; ++i) {
        // Pointers are used so that the loop looks at the store's own boxes and not at copies.
        for (const ControleCase* m : {&s().CheckToutCtrl[i], &s().CheckToutAlt[i], &s().CheckToutShift[i]}) {
            EXPECT_EQ(m->Valeur(), c.modificateurs) << i;
            EXPECT_EQ(m->Active(), c.actives) << i;
        }
        EXPECT_EQ(s().ComboToutClavier[i].Active(), c.actives) << i;
        // The key stays even where its list is greyed, so the shortcut is not lost while the rule
        // applies: "A" for the first, "B" for the second.
        EXPECT_EQ(s().ComboToutClavier[i].Texte(), i == 0 ? "A" : "B");
    }
    // Unticking the forbidden boxes changes what the file said, but it is part of the load and
    // must be neither marked as a change nor reported as an incident.
    EXPECT_FALSE(s().SetupModifie);
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join('\n').toStdString();
}

// With "1" the boxes come up unticked and greyed; with "0" they come up ticked, as in the file,
// and can be changed.
INSTANTIATE_TEST_SUITE_P(Boites, ChargementSansArmement,
                         ::testing::Values(CasSansArmement{"1", 0, 0, false},
                                           CasSansArmement{"0", 1, 1, true}));

} // namespace
