#pragma once
// The settings store: every setting of the program lives in one control of the settings window, named
// as the window names it, and every subsystem reads the setting straight from that control
// (Setup().CheckComportement[0].Cochee(), Setup().ComboNbTranches.Texte(), ...). The store is one
// object for the whole run; the settings window (fenetre_setup.h) only shows and edits it.
//
// Setting a control from code runs its change action exactly as the operator's change would, so the
// load of the settings starts what the settings ask for (trace flags, links, pipes). While
// SetupEnChargement is raised the actions do not mark the settings as changed.

#include "foundation/controles.h"
#include "settings/controles_setup.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Procedure;
class QTcpSocket;
class QWidget;

class FrmSetup {
public:
    FrmSetup();
    ~FrmSetup();
    FrmSetup(const FrmSetup&) = delete;
    FrmSetup& operator=(const FrmSetup&) = delete;

    // ---- Flags -------------------------------------------------------------------------------------
    // Raised while the window's load runs: the change actions then mark nothing as changed.
    bool SetupEnChargement = false;
    // The operator changed a setting of the main file since the load or the last save.
    bool SetupModifie = false;
    // The same for the look, the web streams and the bank labels, each saved on its own.
    bool LookModifie = false;
    bool FluxWebModifie = false;
    bool BanqueModifie = false;
    // The conversion and card-recorder pages (kept by their subsystems) raise these; the store's save
    // and unload lower them once the page has saved itself.
    bool ConvertModifie = false;
    bool RecorderModifie = false;

    // ---- Station and wall ---------------------------------------------------------------------------
    ControleCombo ComboStation;                // station names 1 to 10; position = station - 1
    ControleCombo ComboNbTranches;             // "1" to "4" wall columns
    ControleCombo ComboNbCartouchesParTranche; // "1" to "8" carts per column

    // ---- Pipes 0 to 3 and the audio devices --------------------------------------------------------
    std::array<ControleCombo, 4> ComboPipeNbTranches; // "0" to "8" columns of the pipe
    std::array<ControleCombo, 4> ComboNatureTranche;  // "________", "DirectX", "ZEDOvuda"
    std::array<ControleCombo, 4> ComboPeripherique;   // output device (filled by the audio set-up)
    // CheckStream[p][j]: player stream j may be used on pipe p (the boxes CheckStream0 to CheckStream3).
    std::array<std::array<ControleCase, 4>, 4> CheckStream;
    std::array<ControleCombo, 4> ComboModeFonctionnement;  // "Normal", "Maitre", "Esclave"
    std::array<Controle, 4> CmdModeFonctionnementSettings; // the "Options..." buttons (enabled state)
    ControleCombo ComboNatureIn;                           // the recorder's back-end
    ControleOptions OptionPreEcoute{3};                    // where pre-listen plays
    std::array<ControleCombo, 2> ComboPipePreEcoute;       // element 0: "0" to "3"
    std::array<ControleCombo, 4> ComboForcerCarteOut;
    ControleCombo ComboForcerCarteIn;
    std::array<ControleCombo, 4> ComboClockNoBoardOut;
    std::array<ControleCombo, 4> ComboClockUEROut;
    ControleCombo ComboClockNoBoardIn;
    ControleCombo ComboClockUERIn;
    std::array<ControleCombo, 4> ComboSortieNumeriqueFormat;
    std::array<ControleCase, 4> CheckSortieNumerique;       // the pipe feeds a digital output
    std::array<ControleCombo, 4> ComboSortieNumeriqueClock; // the card's clock sources
    ControleCase CheckNumeriqueIn;                          // the record input is digital
    ControleCombo ComboDigitalInputSource;                  // the card's digital input sources
    ControleCombo ComboEntreeeNumeriqueClock;               // the record input's clock source
    ControleCombo cbCardType;
    ControleCombo ComboRecorderStartConditionOnStart;
    ControleCombo ComboRecorderStartConditionSeuilStart;
    ControleCombo ComboRecorderStartConditionSeuilEnd;
    ControleCombo ComboRecordFormatCompression;
    ControleCombo ComboRecordFormatLayer;
    ControleCombo ComboRecordFormatFrequence;
    ControleCombo ComboRecordFormatBitRate;
    // The card recorder's start condition (as soon as possible, on start, after the current one) and
    // overwrite policy (ask, erase, append, replace between two positions, cut from a position), with
    // the threshold durations and the positions in ms as typed.
    ControleOptions OptionRecorderStartCondition{3};
    ControleOptions OptionRecorderOverWrite{5};
    ControleTexte TexteRecorderStartConditionStartDuration;
    ControleTexte TexteRecorderStartConditionEndDuration;
    ControleTexte TexteRecorderStartPos;
    ControleTexte TexteRecorderEndPos;
    ControleTexte TexteRecorderStartPosCut;
    // The recorder page's labels the compression and trigger handlers enable or change: "Layer", the
    // bit rate's unit, the replace group's three and the threshold group's four.
    std::array<ControleLibelle, 13> Label5;
    ControleCombo ComboInputFormats;             // the recorder control's formats
    std::array<ControleListe, 2> ListeFormats;   // sound formats allowed in (0) and out (1)
    std::array<ControleCase, 4> CheckUsePCCodec; // the PC codecs per pipe
    ControleTexte TexteTailleBuffer;             // the player's buffer size
    ControleCombo ComboTramesParPeriode;         // the engine's frames per period, "64" to "1024"
    // The level sliders and the card's re-initialisation buttons; the card's set-up fills the clock
    // and source lists above and loads them at start.
    std::array<ControleCurseur, 4> SliderAnalogLevelOut{{{-100, 0}, {-100, 0}, {-100, 0}, {-100, 0}}};
    std::array<ControleCurseur, 4> SliderDigitalLevelOut{{{-110, 18}, {-110, 18}, {-110, 18}, {-110, 18}}};
    std::array<ControleBouton, 4> CommandReInitPipeOut; // "Re-Init carte son"
    ControleCombo ComboPeripheriqueIn;                  // the record input's device
    // The record levels: the analog one acts while it moves (its scroll), the digital one when the
    // operator lets it go (its click).
    ControleCurseur SliderAnalogLevelIn{-100, 0};
    ControleCurseur SliderDigitalLevelIn{-110, 18};
    ControleBouton CommandReInitPipeIn; // "Re-Init carte PCX"
    // The recorder control's lists for the chosen input device, which the audio set-up fills and ties:
    // its channels, its qualities for the chosen format and the format's characteristics, with their
    // labels (enabled state) and the format list's label.
    ControleCombo ComboCanalIn;
    ControleCombo ComboInputQuality;
    ControleCombo ComboFormatCaracteristiques;
    Controle LabelCanal;
    std::array<Controle, 1> LabelFormat;
    Controle LabelQualite;
    Controle LabelCaracteristiques;

    // ---- Behaviour ---------------------------------------------------------------------------------
    ControleListe ListeComportement;               // the 14 behaviour options
    std::array<ControleCase, 3> CheckComportement; // start without arming, always armed, Enter/middle click
    ControleCombo ComboModeStart;                  // what starts and stops carts
    ControleCombo ComboModeLink;                   // order of linked carts
    // The start/stop mode (0 to 7) the mode list's click sets from its item and the "start without
    // arming" box; 0 until the first click, and kept at the box's later changes until the next click.
    int16_t ModeStartStop = 0;

    // ---- Hot keys of the 32 carts and of arm-all (0) / disarm-all (1) ------------------------------
    std::array<QString, 32> LabelIdCartouche; // "A1" to "D8"
    std::array<ControleCase, 32> CheckCtrl;
    std::array<ControleCase, 32> CheckAlt;
    std::array<ControleCase, 32> CheckShift;
    std::array<ControleCombo, 32> ComboClavier; // "A" to "Z", "F1" to "F12"
    std::array<ControleCase, 2> CheckToutCtrl;
    std::array<ControleCase, 2> CheckToutAlt;
    std::array<ControleCase, 2> CheckToutShift;
    std::array<ControleCombo, 2> ComboToutClavier;

    // ---- Windows options ---------------------------------------------------------------------------
    std::array<ControleCase, 5> CheckComportemenWindows;
    ControleTexte TexteRebootTemporisation; // ms
    // The internet time server of the clock update: its address, the name the log gives it, its port.
    std::array<ControleTexte, 3> TexteServeurHeure;
    Controle LabelRebootTemporisation;      // "Tempo." (enabled state)
    Controle LabelRebootTemporisationUnite; // "ms"

    // ---- Log, folders, local copy, refresh, version ------------------------------------------------
    ControleListe ListeOptionsLog;     // "Mode Debug Log", "Mode Debug Ecran", files, Axia
    ControleTexte TexteLogNbMaxlignes; // log lines buffered, 1 to 1000
    ControleTexte TexteDureeMaxCopieLocal;
    std::array<ControleCase, 1> CheckSoundCopy;
    std::array<ControleTexte, 5> TexteDossiers; // sounds, log, broadcast history, advert log, local
    std::array<ControleCase, 2> CheckRefreshAuto;
    std::array<ControleCombo, 4> ComboRefreshAuto; // "__", "00" to "59"
    std::array<ControleCase, 3> CheckMAJVersion;
    ControleCombo ComboFormatVersion;

    // ---- GPIO and console --------------------------------------------------------------------------
    ControleCase CheckP8R8Presente;
    // The digital I/O card: its run button ("Active" while stopped, "Stop" while running, enabled while
    // the driver reports a card), the UniDAQ card's output (0) and input (1) port, the frames
    // "Etat des connecteurs", "Out" and "In" (enabled state), and its 16 inputs and 16 relays (ticked:
    // closed).
    ControleBouton CheckP8R8Active;
    std::array<ControleCombo, 2> ComboP8R8Port;
    std::array<Controle, 3> FrameP8R8;
    std::array<ControleCase, 16> ChckBoxP8R8In;
    std::array<ControleCase, 16> ChckBoxP8R8Out;
    ControleOptions OptionModeContact{6};
    std::array<ControleCase, 6> CheckPeriphContactImpulsion;
    // Input combos: 0-11 the card, 12-23 Axia, 24-35 Wheatstone; 3 a pipe (continuous, start, stop).
    std::array<ControleCombo, 36> ComboPeriphGPIO;
    std::array<ControleCase, 4> CheckContactSurOnAir;
    std::array<ControleCombo, 4> ComboContactOnAir; // the 184 outputs
    std::array<ControleCase, 1> CheckGPIOAxia;
    // Address, port (saved); the text "Envoyer" sends; the send mailbox (a text written into it goes
    // to the node, and the box is empty again).
    std::array<ControleTexte, 4> TexteGPIOAxia;
    std::array<Controle, 3> CommandGPIOAxia; // "Connecter", "Envoyer", "Déconnecter" (enabled state)
    // The Axia node's pins: item i is port i div 5 + 1, pin i mod 5 + 1 (ticked: "l", the contact closed).
    std::array<ControleCase, 40> CheckGPIOAxiaIn;
    std::array<ControleCase, 40> CheckGPIOAxiaOut;
    ControleLibelle LabelEtatGPIOAxia;  // "Connecté" / "Déconnecté"
    ControleListe ListeGPIOAxia{false}; // the lines received, stamped; the last one selected
    std::array<ControleCase, 1> CheckGPIOWheatstone;
    std::array<ControleTexte, 3> TexteGPIOWheatstone; // address, port (saved); the text "Envoyer" sends
    std::array<Controle, 3> CommandGPIOWheatstone;    // "Connecter", "Envoyer", "Déconnecter"
    // The Wheatstone desk's SLIO lines 1 to 32 (item i is line i + 1; ticked: the contact is closed).
    std::array<ControleCase, 32> CheckGPIOInOutWheatstone;
    ControleLibelle LabelEtatWheatstone;
    ControleListe ListeWheatstone{false}; // the link's log; the last line selected
    std::array<ControleCase, 1> CheckRAMICART;
    std::array<ControleTexte, 2> TexteRAMICartII;
    std::array<Controle, 2> CommandRAMICartII; // "Connecter", "Déconnecter"
    // The console's 32 buttons: column A to D, row 1 to 8; the picture shows the lamp.
    std::array<std::array<ControleBoutonLampe, 8>, 4> CmdRAMICol;

    // ---- Network links -----------------------------------------------------------------------------
    std::array<ControleTexte, 3> TexteComputerNameAdresse; // name, address, (empty)
    std::array<ControleTexte, 8> TexteUDPIPCibleAvertir;
    std::array<ControleTexte, 8> TexteUDPPortCibleAvertir;
    std::array<ControleTexte, 8> TexteUDPPortCibleAvertirRetour;
    std::array<ControleTexte, 4> TexteUDPIPSource;
    std::array<ControleTexte, 4> TexteUDPPortSource;
    std::array<ControleCase, 4> CheckReseau;
    // The last datagram each receive link took (shown only: never saved, no change action).
    std::array<ControleTexte, 4> TexteUDPDonneeRecues;
    // The peers each receive link accepts datagrams from: addresses or host names separated by blanks
    // or commas ("PostesAutorises_" i of "UDP_IN"). While the file has no such key (the flag below is
    // down) the link accepts its send target and the notification targets; a key present, even empty,
    // replaces that list. Typing in the box raises the flag.
    std::array<ControleTexte, 4> TexteUDPPostesAutorises;
    std::array<bool, 4> PostesAutorisesDefinis{};
    std::array<ControleTexte, 6> TexteUDPIPCible;
    std::array<ControleTexte, 6> TexteUDPPortCible;
    std::array<ControleTexte, 6> TexteUDPSend;
    std::array<ControleCase, 4> CheckInfosOnAirPulsaires;
    std::array<ControleCase, 4> CheckInfosOnAirPulsairesArchiver;

    // ---- FTP import rows ---------------------------------------------------------------------------
    std::array<ControleTexte, 4> TexteFTPServeur;
    std::array<ControleTexte, 4> TexteFTPNoPort;
    std::array<ControleTexte, 4> TexteFTPUser;
    std::array<ControleTexte, 4> TexteFTPPW;  // masked; kept protected in the file
    std::array<ControleCombo, 4> ComboFTPCnx; // "Active", "Passive"
    std::array<ControleTexte, 4> TexteFTPDossier;

    // ---- Look --------------------------------------------------------------------------------------
    std::array<ControleCouleur, 108> TexteCouleur; // the colour slots (those the look page names)
    std::array<ControleCase, 2> CheckBlocNote;     // italic, underlined
    ControleCase CheckCouleurParNature;
    ControleCombo ComboTaillePolice;   // lists' font size
    ControleCombo ComboTaillePoliceID; // cart ids' font size
    std::array<ControleCase, 4> CheckOngletsMenu;

    // ---- Web streams -------------------------------------------------------------------------------
    ControleCase CheckFluxWebActif;
    std::array<ControleTexte, 10> TexteFluxWebLibelle;
    std::array<ControleTexte, 10> TexteFluxWebAdresse;
    ControleCombo ComboFluxWebNoPipe; // "0" to "3"
    std::array<ControleCurseur, 1> SliderVolumeFluxWeb;

    // ---- Bank labels -------------------------------------------------------------------------------
    std::array<ControleTexte, 90> TexteLibBanque; // bank i + 1, at most 25 characters

    // The settings window while it exists: the owner of the pickers that its buttons open.
    QWidget* Fenetre = nullptr;
    // The window's caption: "Options: " and the main window's caption.
    QString Caption;

    // ---- Loads and saves ---------------------------------------------------------------------------
    // The window's load at start-up: sets the lists up, loads every page, then lets the log buffer run.
    void Form_Load();
    // The window's unload at program end: devices closed, desktop restored, the save questions, the
    // web streams' levels, the last log lines written.
    void Form_Unload();
    // The close box (mode 0) only hides the window: true, the unload is cancelled. Any other mode
    // (closing by code, the session ending) lets the unload go on.
    bool Form_QueryUnload(int mode);
    // "Enregistrer" saves whatever the flags say; "Fermer" hides the window.
    void CommandSave_Click();
    void CommandFermer_Click();
    // Every key pressed in the window goes to the main window's dispatcher (and on to the control);
    // a released key sets the held modifiers. Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
    void Form_KeyDown(int touche, int shift);
    void Form_KeyUp(int touche, int shift);
    // Creates the per-cart key rows and fills the lists whose items never change.
    void CreationDesObjets();
    // Fixes station slot 0's configuration folder and fills the remaining lists.
    void InitGeneral();
    // Loads the main settings file into the store and fills the derived tables.
    void InitSettings();
    void InitSettingsLook();
    bool SaveSettingsLook();
    void InitSettingsFluxWeb();
    bool SaveSettingsFluxWeb();
    void InitSettingsBanque();
    bool SaveSettingsBanque();
    // Writes every setting of the main file in its fixed order, lets the changed pages save
    // themselves and backs the settings folder up. A key that could not be written keeps
    // SetupModifie raised and tells the operator once.
    void SaveSettings();
    // Copies the settings folder into the computer's backup folder in station slot 0's configuration.
    void SaveSettingsBkp();
    // At start: clears what a backup killed in the middle left in this computer's backup folders.
    void NettoieSauvegardes();
    // The text to write as "FTP_Manuel"/"PW_" i: the password in its protected form. Nothing when it
    // could not be protected: the key is then left as it is (a password is never written in the clear).
    std::optional<QString> ValeurStockeeFTPPW(int ligne) const;

    // 1 for a true state (-1), 0 for anything else.
    static int16_t Selected2Value(int16_t etat);
    // The default colour of the song-list slots 100 to 107, 0 for any other slot.
    static int32_t DefaultColor(int16_t slot);

    // ---- Change actions ----------------------------------------------------------------------------
    void ComboStation_Click();
    void ComboNbTranches_Click();
    void ComboNbCartouchesParTranche_Click();
    void ComboNatureTranche_Click(int pipe);
    void ComboModeFonctionnement_Click(int pipe);
    // The pipe's "Options...": the operating-mode window, on the rows of the pipe's mode. The
    // window holds rows for every pipe, so the pipe is not passed on.
    void CmdModeFonctionnementSettings_Click(int pipe);
    void ComboNatureIn_Click();
    void ListeOptionsLog_Click();
    void TexteLogNbMaxlignes_Change();
    void CheckComportemenWindows_Click(int index);
    void CheckComportement_Click(int index);
    void CommandDossier_Click(int index);
    void ComboModeStart_Click();
    void OptionModeContact_Click(int index);
    void CheckGPIOAxia_Click();
    void CheckGPIOWheatstone_Click();
    void CheckRAMICART_Click();
    void CheckP8R8Presente_Click();
    void CommandGPIOAxia_Click(int index);
    void CommandGPIOWheatstone_Click(int index);
    void CommandRAMICartII_Click(int index);
    void cbCardType_Click();
    void ComboP8R8Port_Click(int index);
    void CheckP8R8Active_Click();
    void ChckBoxP8R8In_Click(int index);
    void ChckBoxP8R8Out_Click(int index);
    void CheckGPIOAxiaOut_Click(int index);
    void CheckGPIOInOutWheatstone_Click(int index);
    void CheckGPIOAxiaIn_Click(int index);
    void TexteGPIOAxia_Change(int index);
    void CmdRAMICol_Click(int colonne, int index);
    void CheckReseau_Click(int index);
    void SliderVolumeFluxWeb_Scroll(int element);
    void ComboPipeNbTranches_Click(int pipe);
    // Keeps the pipes' column counts within the wall's while the window is shown: the pipes after
    // the one that reaches the wall's count get none.
    void VerificationNbTranches();
    void SliderAnalogLevelOut_Scroll(int pipe);
    void SliderDigitalLevelOut_Scroll(int pipe);
    void ComboPeripherique_Click(int pipe);
    void CommandReInitPipeOut_Click(int pipe);
    void TexteFTPPW_Change(int ligne);
    // The FTP row's "..." button: the FTP window opened on the row, not connected, for no cart.
    void CommandFTPUpload_Click(int ligne);
    // The colour slot's "..." button opens the colour picker on it; "RAZ" puts every default back.
    void BtnCouleur_Click(int slot);
    void CommandRAZCouleurs_Click();
    // Hourly, while "Mettre à jour l'heure du poste via Internet" is ticked: a connection to the
    // time server's daytime service, logged. The system's time service keeps the clock; this only
    // checks that the server answers.
    void GestionHeurePosteViaInternet();
    // The time server connection's error: one framed log entry, and the connection closed.
    void WSInternetClock_Error(int numero, const QString& description);
    // The connection's state as the socket control numbers it: 0 closed ... 7 connected, 9 error.
    int EtatWSInternetClock() const;
    // The look, web-stream and bank pages' own flags.
    void MarqueLookModifie();
    void MarqueFluxWebModifie();
    void MarqueBanqueModifie();
    // Marks the settings as changed, unless they are being loaded.
    void MarqueModifie();

private:
    void CreeListesFixes();
    void BrancheEvenements();
    void BrancheEvenementsPages();
    void InitGeneralDossiersConfig(Procedure& p);
    void InitGeneralStations(Procedure& p);
    void InitGeneralListes(Procedure& p);
    void InitGeneralFormats(Procedure& p, const QString& fichier);

    void MigrationAncienneDisposition(const QString& fichier);
    void ChargeStationEtMur(Procedure& p, const QString& fichier);
    void ChargePipes(Procedure& p, const QString& fichier);
    void ChargeContactsOnAir(Procedure& p, const QString& fichier);
    void ChargeComportement(Procedure& p, const QString& fichier);
    void ChargeLogEtDossiers(Procedure& p, const QString& fichier);
    void ChargeModeLink(Procedure& p, const QString& fichier);
    void ChargeRefreshAuto(Procedure& p, const QString& fichier);
    void ChargeMAJVersion(Procedure& p, const QString& fichier);
    void ChargeRecorder(Procedure& p, const QString& fichier);
    void ChargeNumerique(Procedure& p, const QString& fichier);
    void ChargeInfosOnAir(Procedure& p, const QString& fichier);
    void ChargeLiensGPIO(Procedure& p, const QString& fichier);
    void ChargeContacts(Procedure& p, const QString& fichier);
    void ChargeTouches(Procedure& p, const QString& fichier);
    // "Start sans armement préalable" ticked unticks and greys what contradicts it (always armed carts,
    // the arm-all and disarm-all modifiers); unticked, it offers them again. The box's click and the
    // load, once the boxes it locks are read, apply it.
    void AppliqueStartSansArmement(Procedure& p);
    void ChargeWindows(Procedure& p, const QString& fichier);
    void RemplitTablesGPIO(Procedure& p);
    void ChargeLiensUDP(Procedure& p, const QString& fichier);
    void ChargeFTP(Procedure& p, const QString& fichier);
    void RemplitListeBanques(const std::array<QString, 90>& libelles);

    QTcpSocket& WSInternetClock();
    std::unique_ptr<QTcpSocket> wsInternetClock_;
    bool heureEnCours_ = false;

    // A stored password that could not be turned back, kept as stored until the operator types a new
    // one, so that a save on this machine does not destroy a value another machine may still read.
    std::array<QString, 4> pwIllisible_;
    bool verificationNbTranchesEnCours_ = false;
};

// The store of the run. It is created at first use; the log reads its buffer limit from it.
FrmSetup& Setup();

// A colour as plain RGB (red + 256 * green + 65536 * blue): system colours become the desktop's, -1 and
// any other value that is not a colour black.
int32_t CouleurRGB(int32_t couleur);

// What the save says when the disk did not take the whole settings file: the file's path on a line of
// its own, which a box as wide as the path shows whole.
QString TexteReglagesNonEnregistres(const QString& fichier);

// Puts a fresh store in place (a test's fresh start; the program keeps one store for its run).
void RemiseAZeroSetup();

// Where the key row of cart n (column n div 8, line n mod 8) stands in its frame, in twips: the label
// at the origin, the Ctrl, Alt and Shift boxes and the key combo 60 higher at the offsets below.
struct PlaceRaccourci {
    int gauche;
    int haut;
};
PlaceRaccourci OrigineRaccourci(int cartouche);
// The cart id its row shows, "A1" to "D8".
QString IdRaccourci(int cartouche);
constexpr int DecalageHautRaccourci = -60;
constexpr int DecalageCtrl = 300;
constexpr int DecalageAlt = 900;
constexpr int DecalageShift = 1440;
constexpr int DecalageTouche = 2220;
// On the keyboard page, in pixels: the rows' height (the boxes' own), the room kept above the first row
// and under the last, and how far in each id's caption stands; in twips, how far left of the design's
// place each key list stands.
constexpr int HauteurRangeeRaccourci = 22;
constexpr int MargeRangeesRaccourcis = 4;
constexpr int RetraitIdRaccourci = 3;
constexpr int RetraitToucheRaccourci = 60;

// Number of characters of a bank label.
constexpr int LongueurLibelleBanque = 25;
