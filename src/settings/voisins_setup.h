#pragma once
// What the settings store asks of the subsystems built on top of it: the audio engines and their
// set-up, the GPIO and console links, the network links, the main window's lists, the desktop and the
// monitoring window, the recorder's and the conversion's pages, the colour picker and the FTP window.
// Each is a neighbour interface (foundation/voisins.h): its defaults log one line the first time each
// is called and do what a missing answer means, a few keep a small built-in answer (said in their
// comment); the subsystem that owns the service installs its own with InstalleVoisin at start-up,
// before the settings window loads, and the store reaches it through Voisin<...>().

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>
#include <optional>

class ControleCombo;
class QWidget;

// Levels of one pipe's output or of the record input, in dB (the left channel's; the right channel
// takes the same value when read back).
struct NiveauxSetup {
    float numerique = 0;
    float analogique = 0;
};

// The audio output engines and the audio device set-up.
class AudioSetup {
public:
    virtual ~AudioSetup() = default;
    // True once the sound card's tools are loaded and the program is registered with them.
    virtual bool ZEDOvudaEnregistre() const;
    // The sound card's outputs as its survey reports them, at most 8; 0 when no card was surveyed.
    virtual int PCXNbSorties() const;
    // Output type of a pipe 0 to 4: 1 the player, 2 the sound card, 0 not set up.
    virtual int TypeSortiePipe(int pipe) const;
    // The stream to use on the pipe, negative when none; with the web request set on the web-stream
    // pipe, the web stream's own stream.
    virtual int RechercheStreamLibre(int pipe, bool requeteFluxWeb);
    // Sets a player stream's volume (the operation's newer or older entry by the player's version);
    // 0 on success, else the player's error code.
    virtual int StreamVolumeSet(int pipe, int stream, float volume, int constante);
    // Reports a failed player call with its pipe, stream, operation and caller.
    virtual void AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                        const QString& appelant, bool versIncidents);
    // Registers the program with the sound card and surveys its outputs.
    virtual void InitGeneralZEDOvuda();
    // Sets the player outputs and pre-listen up (skipped while no pipe has an output type).
    virtual void InitSortiesDirectX();
    // A pipe's output type was chosen: sets the pipe up on that back-end.
    virtual void ComboNatureTranche_Click(int pipe);
    // The recorder's back-end was chosen: sets it up.
    virtual void ComboNatureIn_Click();
    // The main window's web-stream list chose a stream.
    virtual void ComboFluxWeb_Click(int element);

    // The device tables and levels that the settings file keeps. Nothing where the audio set-up
    // holds no value: the save then leaves the key as it is in the file.
    virtual std::optional<int16_t> DeviceDirectXPlayer(int pipe) const;
    virtual std::optional<int16_t> DevicePCXPlayer(int pipe) const;
    // Pipe 0 to 3, or -1 for the record input.
    virtual std::optional<NiveauxSetup> Niveaux(int pipe) const;
    // The levels read from the settings file when no pipe is on the card (both channels take them).
    virtual void DefinitNiveaux(int pipe, NiveauxSetup niveaux);
    // A pipe's output device was chosen.
    virtual void ComboPeripherique_Click(int pipe);
    // The output level sliders moved (whole dB).
    virtual void SliderAnalogLevelOut_Scroll(int pipe);
    virtual void SliderDigitalLevelOut_Scroll(int pipe);
    // The pipe's "Re-Init carte son" button.
    virtual void CommandReInitPipeOut_Click(int pipe);
    // Player 0 to 4 (4 pre-listen) plays on the null device for its saved device, missing from the
    // device list: the save leaves its device keys as the file holds them. False by default.
    virtual bool PeripheriqueAttendu(int player) const;
    // The audio page is shown: its device lists are read again as the machine has them now, each
    // keeping the device chosen by its name.
    virtual void ActualisePeripheriques();
};

// The GPIO and console links.
class LiensGPIO {
public:
    virtual ~LiensGPIO() = default;
    // The "Connecter" (index 0) buttons of the three links.
    virtual void CommandGPIOAxia_Click(int index);
    virtual void CommandGPIOWheatstone_Click(int index);
    virtual void CommandRAMICartII_Click(int index);
    // The links' "Actif" boxes and the card's presence box.
    virtual void CheckGPIOAxia_Click();
    virtual void CheckGPIOWheatstone_Click();
    virtual void CheckRAMICART_Click();
    virtual void CheckP8R8Presente_Click();
    // The start/stop mode and the contact mode: they set the mode word and enable the contact
    // controls of the device family in use.
    virtual void ComboModeStart_Click();
    virtual void OptionModeContact_Click(int index);
    // Every pipe's contact state forgets the input that held it and the carts its contacts started
    // and stopped.
    virtual void LibereContactsPipes();
    // Opens the digital I/O card at the end of the settings window's load.
    virtual void OuvreCarteES();
    // The card's controls: the card list (a UniDAQ card chosen), a port list (0 output, 1 input), the
    // run button, an input box (unticked: the input opened) and a relay box (the relays written).
    virtual void cbCardType_Click();
    virtual void ComboP8R8Port_Click(int index);
    virtual void CheckP8R8Active_Click();
    virtual void ChckBoxP8R8In_Click(int index);
    virtual void ChckBoxP8R8Out_Click(int index);
    // An Axia output pin's box, and a Wheatstone SLIO line's box (ticked: the line closed).
    virtual void CheckGPIOAxiaOut_Click(int index);
    virtual void CheckGPIOInOutWheatstone_Click(int index);
    // An Axia input pin's box (ticked: the contact closed); the Axia send mailbox written (index 3).
    virtual void CheckGPIOAxiaIn_Click(int index);
    virtual void TexteGPIOAxia_Change(int index);
    // A console button of the settings page: column 1 to 4 (A to D), index 0 to 7 (row 1 to 8).
    virtual void CmdRAMICol_Click(int colonne, int index);
    // At the settings window's unload: closes the RAMI console's TCP then UDP socket when it is
    // connected; stops the card's input poll; closes the second card driver when the card was opened
    // through it; closes the first card driver (always).
    virtual void FermeConsoleRAMI();
    virtual void ArreteScrutationCarteES();
    virtual void FermePiloteUniDAQ();
    virtual void FermePiloteP16R16();
};

// The station network links.
class LiensReseau {
public:
    virtual ~LiensReseau() = default;
    // After the settings load: the computer's name and address in the store, and every blank or
    // "0.0.0.0" receive address replaced by the computer's address.
    virtual void InitUDP();
    // A receive link's "Activer" box: binds or releases its socket (the store then marks the settings).
    virtual void CheckReseau_Click(int index);
    // A link's "Envoyer" button: its text to its target.
    virtual void BtnUDPSend_Click(int index);
    // Shows the operating-mode options window, not modal, owned by the settings window, turned to
    // tab 0 (the master rows) or 1 (the slave rows); -1 leaves its tab as it is.
    virtual void AfficheModeFonctionnement(int onglet);
    // The "Tester" button of the notification targets: the probe to every target filled in.
    virtual void CommandPlanningTestUDP_Click();
};

// The main window's lists that the settings pages fill. Until the main window loads, its lists are
// plain controls that nobody shows (the defaults, which log nothing).
class ListesFenetrePrincipale {
public:
    virtual ~ListesFenetrePrincipale() = default;
    // The bank list, item i = bank i + 1.
    virtual ControleCombo& ComboBanque();
    // The web-stream list (element 0), item i = stream i; a choice in it goes to the audio set-up.
    virtual ControleCombo& ComboFluxWeb();
};

// The main window, for the settings window's life.
class FenetrePrincipaleSetup {
public:
    virtual ~FenetrePrincipaleSetup() = default;
    // The main window's caption.
    virtual QString Caption() const;
    // Shows the settings window when hidden, hides it when shown (nothing while the program closes);
    // the main window also keeps itself on top or not as the behaviour options say.
    virtual void SwapAffichageFrmSetup();
};

// The desktop and the program's accessory windows.
class Bureau {
public:
    virtual ~Bureau() = default;
    // Shows or hides the desktop's taskbar (the foundation's, which can only log the request).
    virtual void AfficherBarreDeTache(bool afficher);
    // Loads and shows the monitoring window (owned by the main window), or unloads it.
    virtual void AfficheMoniteur(bool afficher);
};

// The settings pages that other subsystems keep: the recorder's and the conversion's. Each loads its
// own settings during the window's load, after the web streams.
class EnregistreurSetup {
public:
    virtual ~EnregistreurSetup() = default;
    virtual void InitSettingsRecorder();
    // The page's own save, run while RecorderModifie is raised; true when the page was written whole
    // (by default there is nothing to write).
    virtual bool SaveSettingsRecorder();
};
class ConversionSetup {
public:
    virtual ~ConversionSetup() = default;
    virtual void InitSettingsConvert();
    // Shows the outside converter's version.
    virtual void InitRegister();
    // The page's own save, run while ConvertModifie is raised; true when the page was written whole (by
    // default there is nothing to write).
    virtual bool SaveSettingsConvert();
    // The "Convert" tab's page, made for the settings window (which owns it); none by default, and
    // the window then has no such tab.
    virtual QWidget* PageConvert();
};

// The colour picker of the look page.
class SelecteurCouleur {
public:
    virtual ~SelecteurCouleur() = default;
    // The colour the operator chose, starting from the one given (Windows colour numbers: red + 256 *
    // green + 65536 * blue); nothing when the operator gave up. By default nothing, with one line in
    // the log: the colour picker installs itself at start-up.
    virtual std::optional<int32_t> ChoisitCouleur(QWidget* proprietaire, int32_t couleur);
};

// The FTP transfers: the FTP window opened on a settings row (the row's "..." button).
class ImportsFTP {
public:
    virtual ~ImportsFTP() = default;
    // Opens the FTP window on the row (0 to 3) for the cart (-1 for none); connects its browser at once
    // when asked. By default one line in the log: the FTP subsystem installs itself at start-up.
    virtual void FTPConnect(int16_t index, bool connecter, int16_t cartouche);
};
