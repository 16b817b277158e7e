/*
 * Builds the single settings store, fills the lists whose items are fixed, and ties each control's
 * event to the store's action. The first call to Setup() creates the store; its constructor fills
 * lists and defaults first and wires the events last, so the defaults set off no action. From then
 * on a change runs either a specific handler or one of four marking functions, each raising the
 * flag of one group of settings: main file, look, web streams, bank labels. Those functions do
 * nothing while SetupEnChargement is raised, so a load does not look like an edit. The log takes
 * its line limit from the same store through a callback.
 */
#include "settings/setup.h"

#include "foundation/log_lignes.h"
#include "settings/cles_setup.h"
#include "settings/periode_moteur.h"

#include <QTcpSocket>
#include <memory>

namespace {

// Returns the owning pointer itself by reference, so that Setup() can fill it and
// RemiseAZeroSetup() can empty it. The function-local static exists from the first call on.
std::unique_ptr<FrmSetup>& Instance() {
    static std::unique_ptr<FrmSetup> instance;
    return instance;
}

// "debut" to "fin" in plain decimal, or on "largeur" digits.
QStringList Nombres(int debut, int fin, int largeur = 0) {
    // Both bounds are included: Nombres(0, 3) gives "0" to "3", and Nombres(0, 15, 2) gives "00"
    // to "15", the zero filling the missing digit. When debut is above fin the list is empty.
    QStringList items;
    for (int n = debut; n <= fin; ++n)
        items << QStringLiteral("%1").arg(n, largeur, 10, QLatin1Char('0'));
    return items;
}

// Wires a control's event to an action.
void Sur(ControleCase& c, std::function<void()> f) {
    // The control holds one action only: wiring the same control a second time replaces the first
    // action instead of adding to it.
    c.SurClick = std::move(f);
}
void Sur(ControleCombo& c, std::function<void()> f) {
    c.SurClick = std::move(f);
}
void Sur(ControleListe& c, std::function<void()> f) {
    c.SurClick = std::move(f);
}
// A text box reports through SurChange, where the other controls wired by these overloads use
// SurClick.
void Sur(ControleTexte& c, std::function<void()> f) {
    c.SurChange = std::move(f);
}
// The group passes the index of the chosen option, which is dropped here. An action that needs the
// index must be set on SurClick directly, as OptionModeContact does.
void Sur(ControleOptions& c, std::function<void()> f) {
    c.SurClick = [f = std::move(f)](int) { f(); };
}
// Gives every control of the array its own copy of the same action, which therefore cannot tell
// which element changed. The overloads for single controls stand above so that the call in the
// loop finds them.
template <class C, std::size_t N> void Sur(std::array<C, N>& controles, const std::function<void()>& f) {
    for (C& c : controles)
        Sur(c, f);
}

} // namespace

// The pointer is still empty while the FrmSetup constructor runs, so nothing reached from that
// constructor may call Setup(): it would start building a second store.
FrmSetup& Setup() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<FrmSetup>();
        // Set once the store is in place, because the callback goes through Setup(). It looks the
        // store up at each read instead of keeping a pointer, so it stays valid after
        // RemiseAZeroSetup().
        DefinitSourceLimiteLog([] { return Setup().TexteLogNbMaxlignes.Texte(); });
    }
    return *instance;
}

// Destroys the store at once, but the new one is only built by the next call to Setup(), which may
// come from the log's callback. References obtained from Setup() earlier must not be used
// afterwards.
void RemiseAZeroSetup() {
    Instance().reset();
    DefinitSourceLimiteLog([] { return Setup().TexteLogNbMaxlignes.Texte(); });
}

// The order matters: SetupEnChargement is down here, so a default set after the wiring would run
// its change action and could mark the settings as changed before anything is loaded.
FrmSetup::FrmSetup() {
    CreeListesFixes();
    for (ControleCombo& c : ComboRefreshAuto)
        c.DefinitEditable(true);
    for (ControleTexte& t : TexteFTPPW)
        t.Masque = true;
    TexteRebootTemporisation.DefinitTexte(QStringLiteral("10000"));
    // Elements 0, 1 and 2 are the address, the name shown in the log and the port; 13 is the
    // standard port of the daytime service.
    TexteServeurHeure[0].DefinitTexte(QStringLiteral("time.nist.gov"));
    TexteServeurHeure[1].DefinitTexte(QStringLiteral("time.nist.gov"));
    TexteServeurHeure[2].DefinitTexte(QStringLiteral("13"));
    TexteLogNbMaxlignes.DefinitTexte(QStringLiteral("200"));
    LabelIdCartouche[0] = QStringLiteral("A1");
    SliderVolumeFluxWeb[0].DefinitValeur(30);
    for (int p = 0; p < 4; ++p) {
        CmdModeFonctionnementSettings[p].DefinitActive(false);
        CommandReInitPipeOut[p].DefinitCaption(QStringLiteral("Re-Init carte son"));
    }
    CommandReInitPipeIn.DefinitCaption(QStringLiteral("Re-Init carte PCX"));
    // The card's run button waits for the card's start.
    CheckP8R8Active.DefinitCaption(QStringLiteral("Active"));
    CheckP8R8Active.DefinitActive(false);
    BrancheEvenements();
    BrancheEvenementsPages();
}

// The lists that the window's definition fills.
void FrmSetup::CreeListesFixes() {
    Remplit(ComboTaillePolice, {"08", "10", "12", "14", "18", "24"});
    Remplit(ComboTaillePoliceID, {"08", "10", "12", "14", "18", "20", "22", "24"});
    Remplit(ComboFluxWebNoPipe, Nombres(0, 3));
    Remplit(ListeOptionsLog,
            {"Mode Debug Log", "Mode Debug Ecran", QString::fromUtf8("Tracer les vérifications de fichier"),
             "Tracer les GPIO Axia"});
    Remplit(ComboFormatVersion, {"dd/MM/yyyy hh:mm:ss", "dd/MM hh:mm:ss", "hh:mm:ss", "hh:mm", "ddd hh:mm"});
    Remplit(ComboPipePreEcoute[0], Nombres(0, 3));
    for (const int trames : TramesParPeriodePossibles)
        ComboTramesParPeriode.AjouteItem(QString::number(trames));
    // One list for the recorder and the four pipes, so a given position means the same back-end in
    // each of these combos.
    const QStringList natures{"________", "DirectX", "ZEDOvuda"};
    Remplit(ComboNatureIn, natures);
    Remplit(ComboForcerCarteIn, Nombres(0, 4));
    Remplit(ComboClockNoBoardIn, Nombres(0, 7));
    Remplit(ComboClockUERIn, Nombres(0, 7));
    Remplit(ComboEntreeeNumeriqueClock, cles_setup::HorlogesCarte);
    Remplit(ComboDigitalInputSource, cles_setup::SourcesNumeriques);
    for (int p = 0; p < 4; ++p) {
        // Here p is an FTP row, not a pipe; the loop serves both because there are four of each.
        Remplit(ComboFTPCnx[p], {"Active", "Passive"});
        // Starting at 0 makes the item's position equal to the number of columns: position 8 is
        // "8".
        Remplit(ComboPipeNbTranches[p], Nombres(0, 8));
        Remplit(ComboNatureTranche[p], natures);
        Remplit(ComboForcerCarteOut[p], Nombres(0, 4));
        Remplit(ComboClockNoBoardOut[p], Nombres(0, 7));
        Remplit(ComboClockUEROut[p], Nombres(0, 7));
        Remplit(ComboSortieNumeriqueFormat[p], {"AES/EBU", "SP/DIF"});
        Remplit(ComboContactOnAir[p], Nombres(0, 15, 2));
        Remplit(ComboSortieNumeriqueClock[p], cles_setup::HorlogesCarte);
    }
    // The number at the start of each text is the item's position, so the items must stay in this
    // order.
    Remplit(cbCardType, {"0: PCI-P16R16", "1: PCI-P8R8", "2: Not Support!"});
    Remplit(ComboRecorderStartConditionOnStart, {"Manuel", "Automatique"});
    Remplit(ComboRecorderStartConditionSeuilStart, {"-40", "-50", "-60", "-70"});
    Remplit(ComboRecorderStartConditionSeuilEnd, {"-40", "-50", "-60", "-70"});
    Remplit(ComboRecordFormatCompression, {"MPEG", QString::fromUtf8("Linéaire")});
    Remplit(ComboRecordFormatLayer, {"Layer 2", "Layer 3"});
    Remplit(ComboRecordFormatFrequence, {"48000", "44100"});
    Remplit(ComboRecordFormatBitRate, {"256"});
    // One text per element of Label5, in the same order. The loop below runs to Label5.size(), 13,
    // so a label added to the array needs its text here, or the loop would read past the end of
    // the table.
    const char* const libelles[] = {"Compression",
                                    "Layer",
                                    "KBits/s",
                                    "Fréquence",
                                    "Start position",
                                    "End position",
                                    "Start position",
                                    "Start",
                                    "End",
                                    "Durée associée au seuil",
                                    "Durée associée au seuil",
                                    "Start condition",
                                    "Overwrite"};
    for (size_t i = 0; i < Label5.size(); ++i)
        Label5[i].Definit(QString::fromUtf8(libelles[i]), 0);
}

// The main and behaviour pages' controls: the actions that do more than mark the settings as changed.
void FrmSetup::BrancheEvenements() {
    // The actions keep a bare pointer to the store. That holds because the store cannot be copied
    // and the controls carrying the actions are its own members, destroyed with it.
    auto marque = [this] { MarqueModifie(); };
    Sur(ComboStation, [this] { ComboStation_Click(); });
    Sur(ComboNbTranches, [this] { ComboNbTranches_Click(); });
    Sur(ComboNbCartouchesParTranche, [this] { ComboNbCartouchesParTranche_Click(); });
    Sur(ComboNatureIn, [this] { ComboNatureIn_Click(); });
    Sur(ListeOptionsLog, [this] { ListeOptionsLog_Click(); });
    Sur(TexteLogNbMaxlignes, [this] { TexteLogNbMaxlignes_Change(); });
    Sur(ComboModeStart, [this] { ComboModeStart_Click(); });
    // Set directly, since Sur would lose the option's index, which the handler needs.
    OptionModeContact.SurClick = [this](int i) { OptionModeContact_Click(i); };
    Sur(CheckGPIOAxia[0], [this] { CheckGPIOAxia_Click(); });
    Sur(CheckGPIOWheatstone[0], [this] { CheckGPIOWheatstone_Click(); });
    Sur(CheckRAMICART[0], [this] { CheckRAMICART_Click(); });
    Sur(CheckP8R8Presente, [this] { CheckP8R8Presente_Click(); });
    Sur(cbCardType, [this] { cbCardType_Click(); });
    CheckP8R8Active.SurClick = [this] { CheckP8R8Active_Click(); };
    // The index is captured by value, so each control keeps its own number after the loop has
    // ended.
    for (int i = 0; i < 2; ++i)
        Sur(ComboP8R8Port[i], [this, i] { ComboP8R8Port_Click(i); });
    for (int i = 0; i < 16; ++i) {
        Sur(ChckBoxP8R8In[i], [this, i] { ChckBoxP8R8In_Click(i); });
        Sur(ChckBoxP8R8Out[i], [this, i] { ChckBoxP8R8Out_Click(i); });
    }
    for (int i = 0; i < 40; ++i) {
        Sur(CheckGPIOAxiaOut[i], [this, i] { CheckGPIOAxiaOut_Click(i); });
        Sur(CheckGPIOAxiaIn[i], [this, i] { CheckGPIOAxiaIn_Click(i); });
    }
    Sur(TexteGPIOAxia[3], [this] { TexteGPIOAxia_Change(3); });
    // The handler takes the column from 1 and the row from 0: the button CmdRAMICol[2][5] calls
    // CmdRAMICol_Click(3, 5).
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 8; ++i)
            CmdRAMICol[c][i].SurClick = [this, c, i] { CmdRAMICol_Click(c + 1, i); };
    for (int i = 0; i < 32; ++i)
        Sur(CheckGPIOInOutWheatstone[i], [this, i] { CheckGPIOInOutWheatstone_Click(i); });
    // Only the count of four is shared: p is a pipe for the first two combos and CheckStream, a
    // network link for CheckReseau and an FTP row for TexteFTPPW.
    for (int p = 0; p < 4; ++p) {
        Sur(ComboNatureTranche[p], [this, p] { ComboNatureTranche_Click(p); });
        Sur(ComboModeFonctionnement[p], [this, p] { ComboModeFonctionnement_Click(p); });
        Sur(CheckReseau[p], [this, p] { CheckReseau_Click(p); });
        Sur(TexteFTPPW[p], [this, p] { TexteFTPPW_Change(p); });
        // CheckStream[p] is itself an array of four boxes, so the array form of Sur is chosen and
        // all four mark the settings.
        Sur(CheckStream[p], marque);
    }
    for (int i = 0; i < 3; ++i)
        Sur(CheckComportement[i], [this, i] { CheckComportement_Click(i); });
    for (int i = 0; i < 5; ++i)
        Sur(CheckComportemenWindows[i], [this, i] { CheckComportemenWindows_Click(i); });

    for (ControleCombo* c :
         {&ComboForcerCarteIn, &ComboClockNoBoardIn, &ComboClockUERIn, &ComboRecorderStartConditionOnStart,
          &ComboRecorderStartConditionSeuilStart, &ComboRecorderStartConditionSeuilEnd,
          &ComboRecordFormatCompression, &ComboRecordFormatLayer, &ComboRecordFormatFrequence,
          &ComboRecordFormatBitRate, &ComboInputFormats, &ComboModeLink, &ComboFormatVersion,
          &ComboEntreeeNumeriqueClock, &ComboDigitalInputSource})
        Sur(*c, marque);
    for (int p = 0; p < 4; ++p)
        Sur(ComboPipeNbTranches[p], [this, p] { ComboPipeNbTranches_Click(p); });
    for (int p = 0; p < 4; ++p) {
        Sur(ComboPeripherique[p], [this, p] { ComboPeripherique_Click(p); });
        SliderAnalogLevelOut[p].SurScroll = [this, p] { SliderAnalogLevelOut_Scroll(p); };
        SliderDigitalLevelOut[p].SurScroll = [this, p] { SliderDigitalLevelOut_Scroll(p); };
        CommandReInitPipeOut[p].SurClick = [this, p] { CommandReInitPipeOut_Click(p); };
    }
    Sur(ComboPipePreEcoute, marque);
    Sur(ComboForcerCarteOut, marque);
    Sur(ComboClockNoBoardOut, marque);
    Sur(ComboClockUEROut, marque);
    Sur(ComboSortieNumeriqueFormat, marque);
    Sur(ComboSortieNumeriqueClock, marque);
    Sur(CheckSortieNumerique, marque);
    Sur(CheckNumeriqueIn, marque);
    Sur(OptionPreEcoute, marque);
    Sur(ListeFormats, marque);
    Sur(CheckUsePCCodec, marque);
    Sur(TexteTailleBuffer, marque);
    Sur(ComboTramesParPeriode, marque);
    Sur(ListeComportement, marque);
    Sur(CheckCtrl, marque);
    Sur(CheckAlt, marque);
    Sur(CheckShift, marque);
    Sur(ComboClavier, marque);
    Sur(CheckToutCtrl, marque);
    Sur(CheckToutAlt, marque);
    Sur(CheckToutShift, marque);
    Sur(ComboToutClavier, marque);
    Sur(TexteRebootTemporisation, marque);
    Sur(TexteServeurHeure, marque);
    Sur(TexteDureeMaxCopieLocal, marque);
    Sur(CheckSoundCopy, marque);
    Sur(TexteDossiers, marque);
    Sur(CheckRefreshAuto, marque);
    Sur(ComboRefreshAuto, marque);
    Sur(CheckMAJVersion, marque);
}

// The contact, network, FTP, look, web-stream and bank pages.
void FrmSetup::BrancheEvenementsPages() {
    auto marque = [this] { MarqueModifie(); };
    Sur(CheckPeriphContactImpulsion, marque);
    Sur(ComboPeriphGPIO, marque);
    Sur(CheckContactSurOnAir, marque);
    Sur(ComboContactOnAir, marque);
    // The address and port only: the texts to send and the mailbox are not settings.
    for (int i = 0; i < 2; ++i) {
        Sur(TexteGPIOAxia[i], marque);
        Sur(TexteGPIOWheatstone[i], marque);
    }
    Sur(TexteRAMICartII, marque);
    Sur(TexteUDPIPCibleAvertir, marque);
    Sur(TexteUDPPortCibleAvertir, marque);
    Sur(TexteUDPIPSource, marque);
    Sur(TexteUDPPortSource, marque);
    Sur(TexteUDPIPCible, marque);
    Sur(TexteUDPPortCible, marque);
    Sur(TexteUDPSend, marque);
    for (int i = 0; i < 4; ++i)
        Sur(TexteUDPPostesAutorises[i], [this, i] {
            // Raised only by a change outside a load, even one that empties the box: an empty list
            // typed in box 2 still sets PostesAutorisesDefinis[2]. Without the test, filling the
            // box during a load would make a missing key look like a list that was given.
            if (!SetupEnChargement) PostesAutorisesDefinis[i] = true;
            MarqueModifie();
        });
    Sur(CheckInfosOnAirPulsaires, marque);
    Sur(CheckInfosOnAirPulsairesArchiver, marque);
    Sur(TexteFTPServeur, marque);
    Sur(TexteFTPNoPort, marque);
    Sur(TexteFTPUser, marque);
    Sur(ComboFTPCnx, marque);
    Sur(TexteFTPDossier, marque);

    // These controls raise LookModifie and leave SetupModifie alone, so a change of look does not
    // by itself mark the main file.
    auto look = [this] { MarqueLookModifie(); };
    Sur(CheckBlocNote, look);
    Sur(CheckCouleurParNature, look);
    Sur(ComboTaillePolice, look);
    Sur(ComboTaillePoliceID, look);
    Sur(CheckOngletsMenu, look);

    auto fluxWeb = [this] { MarqueFluxWebModifie(); };
    Sur(CheckFluxWebActif, fluxWeb);
    Sur(ComboFluxWebNoPipe, fluxWeb);
    Sur(TexteFluxWebLibelle, fluxWeb);
    Sur(TexteFluxWebAdresse, fluxWeb);
    SliderVolumeFluxWeb[0].SurScroll = [this] { SliderVolumeFluxWeb_Scroll(0); };

    // One flag covers all 90 labels; which of them changed is not recorded.
    Sur(TexteLibBanque, [this] { MarqueBanqueModifie(); });
}

// Only ever raises the flag, so calling it repeatedly is harmless. A handler that replaces the
// plain marking action must call it itself if its change is to count as an edit.
void FrmSetup::MarqueModifie() {
    if (!SetupEnChargement) SetupModifie = true;
}

void FrmSetup::MarqueLookModifie() {
    if (!SetupEnChargement) LookModifie = true;
}

void FrmSetup::MarqueFluxWebModifie() {
    if (!SetupEnChargement) FluxWebModifie = true;
}

void FrmSetup::MarqueBanqueModifie() {
    if (!SetupEnChargement) BanqueModifie = true;
}
