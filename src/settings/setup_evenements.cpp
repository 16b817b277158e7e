// The change actions of the main settings pages that do more than mark the settings as changed.

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/raccourci_demarrage.h"
#include "foundation/selection_dossier.h"
#include "foundation/vb.h"
#include "settings/modes_start_stop.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

#include <QWidget>

void FrmSetup::ComboStation_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboStation_Click"));
    p.Etape(10, [&] { NoStationBase[0] = static_cast<int16_t>(ComboStation.ListIndex() + 1); });
    MarqueModifie();
}

// The pipes below the column count can be given an output type and a device.
void FrmSetup::ComboNbTranches_Click() {
    const int colonnes = ComboNbTranches.ListIndex();
    for (int p = 0; p < 4; ++p) {
        ComboNatureTranche[p].DefinitActive(colonnes >= p);
        ComboPeripherique[p].DefinitActive(colonnes >= p);
    }
    MarqueModifie();
}

// The wall keeps its size until the next start: the choice is only a change of the settings. A failure is
// reported under this handler's own name, as every handler's is.
void FrmSetup::ComboNbCartouchesParTranche_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboNbCartouchesParTranche_Click"));
    p.Etape(10, [&] { MarqueModifie(); });
}

void FrmSetup::ComboNatureTranche_Click(int pipe) {
    Voisin<AudioSetup>().ComboNatureTranche_Click(pipe);
    MarqueModifie();
}

// The "Options..." button of a master or slave pipe.
void FrmSetup::ComboModeFonctionnement_Click(int pipe) {
    const int mode = ComboModeFonctionnement[pipe].ListIndex();
    // A list left without a choice leaves the button as it was.
    if (mode >= 0 && mode <= 2) CmdModeFonctionnementSettings[pipe].DefinitActive(mode != 0);
    MarqueModifie();
}

void FrmSetup::CmdModeFonctionnementSettings_Click(int pipe) {
    Procedure p(QStringLiteral("FrmSetup:CmdModeFonctionnementSettings_Click"));
    p.Etape(10, [&] {
        const int mode = ComboModeFonctionnement[pipe].ListIndex();
        Voisin<LiensReseau>().AfficheModeFonctionnement(mode == 1 ? 0 : mode == 2 ? 1 : -1);
    });
}

void FrmSetup::ComboPipeNbTranches_Click(int) {
    VerificationNbTranches();
    MarqueModifie();
}

void FrmSetup::VerificationNbTranches() {
    if (verificationNbTranchesEnCours_) return;
    verificationNbTranchesEnCours_ = true;
    double somme = 0;
    for (const ControleCombo& c : ComboPipeNbTranches)
        somme += Val(c.Texte());
    const double colonnes = Val(ComboNbTranches.Texte());
    if (Fenetre && Fenetre->isVisible() && colonnes < somme) {
        double cumul = 0;
        for (int p = 0; p < 4; ++p) {
            cumul += Val(ComboPipeNbTranches[p].Texte());
            if (cumul < colonnes) continue;
            for (int q = p + 1; q < 4; ++q)
                ComboPipeNbTranches[q].DefinitTexte(QStringLiteral("0"));
            break;
        }
    }
    verificationNbTranchesEnCours_ = false;
}

// The device is the back-end's to note; the level sliders act on the pipe at once.
void FrmSetup::ComboPeripherique_Click(int pipe) {
    Voisin<AudioSetup>().ComboPeripherique_Click(pipe);
    MarqueModifie();
}

void FrmSetup::SliderAnalogLevelOut_Scroll(int pipe) {
    Voisin<AudioSetup>().SliderAnalogLevelOut_Scroll(pipe);
    MarqueModifie();
}

void FrmSetup::SliderDigitalLevelOut_Scroll(int pipe) {
    Voisin<AudioSetup>().SliderDigitalLevelOut_Scroll(pipe);
    MarqueModifie();
}

void FrmSetup::CommandReInitPipeOut_Click(int pipe) {
    Voisin<AudioSetup>().CommandReInitPipeOut_Click(pipe);
}

void FrmSetup::ComboNatureIn_Click() {
    Voisin<AudioSetup>().ComboNatureIn_Click();
    MarqueModifie();
}

void FrmSetup::ListeOptionsLog_Click() {
    Procedure p(QStringLiteral("FrmSetup:ListeOptionsLog_Click"), Procedure::Trace::Aucune);
    p.Etape(10, [&] { TraceProcLog = ListeOptionsLog.Selectionne(0); });
    p.Etape(20, [&] {
        if (ListeOptionsLog.Selectionne(1)) {
            Voisin<Bureau>().AfficheMoniteur(true);
            TraceProcEcran = true;
        } else {
            TraceProcEcran = false;
            Voisin<Bureau>().AfficheMoniteur(false);
        }
    });
    p.Etape(30, [&] { TraceGPIOAxia = ListeOptionsLog.Selectionne(3); });
    MarqueModifie();
}

// Keeps the log buffer between 1 and 1000 lines; the new text runs this again, which then accepts it.
void FrmSetup::TexteLogNbMaxlignes_Change() {
    Procedure p(QStringLiteral("FrmSetup:TexteLogNbMaxlignes_Change"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] {
        const double lignes = Val(TexteLogNbMaxlignes.Texte());
        if (lignes < 1)
            TexteLogNbMaxlignes.DefinitTexte(QStringLiteral("1"));
        else if (lignes > 1000)
            TexteLogNbMaxlignes.DefinitTexte(QStringLiteral("1000"));
    });
    MarqueModifie();
}

// A Windows option takes effect at once, also when the load sets it. The start-up entry follows box 0
// whichever of boxes 0 and 4 is clicked; a grey box 0 leaves it alone.
void FrmSetup::CheckComportemenWindows_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CheckComportemenWindows_Click"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        switch (index) {
        case 0:
        case 4: {
            const int etat = CheckComportemenWindows[0].Valeur();
            if (etat != 0 && etat != 1) return;
            const int32_t attente = Entier32(TexteRebootTemporisation.Texte());
            // An entry that could not be written leaves the box unticked: the station would not start
            // by itself after a log-on, whatever the box said.
            if (!CreateShortCutStartUp(etat == 1 ? -1 : 0, attente, QString()) && etat == 1)
                CheckComportemenWindows[0].DefinitValeur(0);
            break;
        }
        case 2:
            AfficherBureau(CheckComportemenWindows[2].Cochee() ? 0 : -1);
            break;
        case 3:
            Voisin<Bureau>().AfficherBarreDeTache(!CheckComportemenWindows[3].Cochee());
            break;
        default:
            break;
        }
    });
    MarqueModifie();
}

// The folder picker starts on the folder shown; giving up changes nothing.
void FrmSetup::CommandDossier_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CommandDossier_Click"));
    QString choisi = QStringLiteral("*");
    p.Etape(10, [&] { choisi = FolderSelect(Fenetre, TexteDossiers[index].Texte()); });
    p.Etape(20, [&] {
        if (choisi != QStringLiteral("*")) TexteDossiers[index].DefinitTexte(choisi);
    });
}

// Ticking "start without arming" locks out what contradicts it: always armed carts and the modifiers
// of the arm-all and disarm-all keys.
void FrmSetup::CheckComportement_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CheckComportement_Click"));
    if (index == 0) AppliqueStartSansArmement(p);
    MarqueModifie();
}

void FrmSetup::AppliqueStartSansArmement(Procedure& p) {
    const bool verrouille = CheckComportement[0].Cochee();
    p.Etape(10, [&] {
        if (verrouille) CheckComportement[1].DefinitValeur(0);
        CheckComportement[1].DefinitActive(!verrouille);
    });
    for (int i = 0; i < 2; ++i)
        p.Etape(20, [&] {
            for (ControleCase* c : {&CheckToutCtrl[i], &CheckToutAlt[i], &CheckToutShift[i]}) {
                if (verrouille) c->DefinitValeur(0);
                c->DefinitActive(!verrouille);
            }
            ComboToutClavier[i].DefinitActive(!verrouille);
        });
}

void FrmSetup::ComboModeStart_Click() {
    Voisin<LiensGPIO>().ComboModeStart_Click();
    // Set here only: the box's later changes wait for the next click on the list. A refused index
    // runs no click, so a damaged file leaves the mode at its 0.
    ModeStartStop =
        ModeStartStopDeLaListe(ComboModeStart.ListIndex(), CheckComportement[0].Cochee(), ModeStartStop);
    MarqueModifie();
}

void FrmSetup::OptionModeContact_Click(int index) {
    Voisin<LiensGPIO>().OptionModeContact_Click(index);
    MarqueModifie();
}

void FrmSetup::CheckGPIOAxia_Click() {
    Voisin<LiensGPIO>().CheckGPIOAxia_Click();
    MarqueModifie();
}

void FrmSetup::CheckGPIOWheatstone_Click() {
    Voisin<LiensGPIO>().CheckGPIOWheatstone_Click();
    MarqueModifie();
}

void FrmSetup::CheckRAMICART_Click() {
    Voisin<LiensGPIO>().CheckRAMICART_Click();
    MarqueModifie();
}

void FrmSetup::CheckP8R8Presente_Click() {
    Voisin<LiensGPIO>().CheckP8R8Presente_Click();
    MarqueModifie();
}

void FrmSetup::CommandGPIOAxia_Click(int index) {
    Voisin<LiensGPIO>().CommandGPIOAxia_Click(index);
}

void FrmSetup::CommandGPIOWheatstone_Click(int index) {
    Voisin<LiensGPIO>().CommandGPIOWheatstone_Click(index);
}

void FrmSetup::CommandRAMICartII_Click(int index) {
    Voisin<LiensGPIO>().CommandRAMICartII_Click(index);
}

// The card's controls and the links' output and line boxes are live state, not settings: their
// events mark nothing as changed.
void FrmSetup::cbCardType_Click() {
    Voisin<LiensGPIO>().cbCardType_Click();
}

void FrmSetup::ComboP8R8Port_Click(int index) {
    Voisin<LiensGPIO>().ComboP8R8Port_Click(index);
}

void FrmSetup::CheckP8R8Active_Click() {
    Voisin<LiensGPIO>().CheckP8R8Active_Click();
}

void FrmSetup::ChckBoxP8R8In_Click(int index) {
    Voisin<LiensGPIO>().ChckBoxP8R8In_Click(index);
}

void FrmSetup::ChckBoxP8R8Out_Click(int index) {
    Voisin<LiensGPIO>().ChckBoxP8R8Out_Click(index);
}

void FrmSetup::CheckGPIOAxiaOut_Click(int index) {
    Voisin<LiensGPIO>().CheckGPIOAxiaOut_Click(index);
}

void FrmSetup::CheckGPIOInOutWheatstone_Click(int index) {
    Voisin<LiensGPIO>().CheckGPIOInOutWheatstone_Click(index);
}

void FrmSetup::CheckGPIOAxiaIn_Click(int index) {
    Voisin<LiensGPIO>().CheckGPIOAxiaIn_Click(index);
}

void FrmSetup::TexteGPIOAxia_Change(int index) {
    Voisin<LiensGPIO>().TexteGPIOAxia_Change(index);
}

void FrmSetup::CmdRAMICol_Click(int colonne, int index) {
    Voisin<LiensGPIO>().CmdRAMICol_Click(colonne, index);
}

void FrmSetup::CheckReseau_Click(int index) {
    Voisin<LiensReseau>().CheckReseau_Click(index);
    MarqueModifie();
}
