/*
 * Answers the calls that the settings window makes to its neighbours: audio, GPIO links, network,
 * main window, recorder and conversion. Most methods pass their own name to NonRepondu and return
 * a fixed neutral value, chosen so that the calling page stops early or carries on without a
 * result. A few do real work: the two main-window lists are held here as static controls, InitUDP
 * fills boxes of the FrmSetup reached through Setup(), and audio errors go to the log. The colour
 * picker and the FTP connection log their first call only, each with a static flag.
 */
#include "settings/voisins_setup.h"

#include "foundation/barre_taches.h"
#include "foundation/controles.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/reseau.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QWidget>

ControleCombo& ListesFenetrePrincipale::ComboBanque() {
    // The combo is built on the first call and lives until the program ends, so every caller gets
    // the same list whichever ListesFenetrePrincipale object it asks, and may keep the reference.
    static ControleCombo combo;
    return combo;
}

ControleCombo& ListesFenetrePrincipale::ComboFluxWeb() {
    static ControleCombo combo;
    // The static initialiser runs once, before the list is first handed out, so no caller sees it
    // without its click handler. Later calls do not set SurClick again, so a handler put there
    // since then stays. The comma expression exists only to give the bool its value.
    [[maybe_unused]] static const bool lie = (
        combo.SurClick = [] { Voisin<AudioSetup>().ComboFluxWeb_Click(0); }, true);
    return combo;
}

bool AudioSetup::ZEDOvudaEnregistre() const {
    NonRepondu("AudioSetup::ZEDOvudaEnregistre");
    return false;
}

int AudioSetup::PCXNbSorties() const {
    NonRepondu("AudioSetup::PCXNbSorties");
    return 0;
}

int AudioSetup::TypeSortiePipe(int pipe) const {
    NonRepondu("AudioSetup::TypeSortiePipe");
    // SliderVolumeFluxWeb_Scroll goes on only when the type is 1, so with 0 it leaves before it
    // looks for a stream.
    return 0;
}

int AudioSetup::RechercheStreamLibre(int pipe, bool requeteFluxWeb) {
    NonRepondu("AudioSetup::RechercheStreamLibre");
    // A negative number means no stream: 0 would be taken as a real one, since
    // SliderVolumeFluxWeb_Scroll gives up only below 0.
    return -1;
}

int AudioSetup::StreamVolumeSet(int pipe, int stream, float volume, int constante) {
    NonRepondu("AudioSetup::StreamVolumeSet");
    // Zero is the success code; the volume slider reports any other result through
    // AfficherErreurRURidaza.
    return 0;
}

void AudioSetup::InitGeneralZEDOvuda() {
    NonRepondu("AudioSetup::InitGeneralZEDOvuda");
}

void AudioSetup::InitSortiesDirectX() {
    NonRepondu("AudioSetup::InitSortiesDirectX");
}

void AudioSetup::ComboNatureTranche_Click(int pipe) {
    NonRepondu("AudioSetup::ComboNatureTranche_Click");
}

void AudioSetup::ComboNatureIn_Click() {
    NonRepondu("AudioSetup::ComboNatureIn_Click");
}

void AudioSetup::ComboFluxWeb_Click(int element) {
    NonRepondu("AudioSetup::ComboFluxWeb_Click");
}

std::optional<int16_t> AudioSetup::DeviceDirectXPlayer(int pipe) const {
    NonRepondu("AudioSetup::DeviceDirectXPlayer");
    // An empty optional, not 0, lets a caller tell "no device known" from device number 0.
    return std::nullopt;
}

std::optional<int16_t> AudioSetup::DevicePCXPlayer(int pipe) const {
    NonRepondu("AudioSetup::DevicePCXPlayer");
    return std::nullopt;
}

bool AudioSetup::PeripheriqueAttendu(int player) const {
    NonRepondu("AudioSetup::PeripheriqueAttendu");
    return false;
}

void AudioSetup::ActualisePeripheriques() {
    NonRepondu("AudioSetup::ActualisePeripheriques");
}

std::optional<NiveauxSetup> AudioSetup::Niveaux(int pipe) const {
    NonRepondu("AudioSetup::Niveaux");
    return std::nullopt;
}

// The levels passed in are not kept: Niveaux still answers with an empty optional afterwards.
void AudioSetup::DefinitNiveaux(int pipe, NiveauxSetup niveaux) {
    NonRepondu("AudioSetup::DefinitNiveaux");
}

void AudioSetup::ComboPeripherique_Click(int pipe) {
    NonRepondu("AudioSetup::ComboPeripherique_Click");
}

void AudioSetup::SliderAnalogLevelOut_Scroll(int pipe) {
    NonRepondu("AudioSetup::SliderAnalogLevelOut_Scroll");
}

void AudioSetup::SliderDigitalLevelOut_Scroll(int pipe) {
    NonRepondu("AudioSetup::SliderDigitalLevelOut_Scroll");
}

void AudioSetup::CommandReInitPipeOut_Click(int pipe) {
    NonRepondu("AudioSetup::CommandReInitPipeOut_Click");
}

// The text given to NonRepondu is the method's name written by hand, so renaming a method means
// changing both. The index is not passed on, so calls for different buttons give the same text.
void LiensGPIO::CommandGPIOAxia_Click(int index) {
    NonRepondu("LiensGPIO::CommandGPIOAxia_Click");
}

void LiensGPIO::CommandGPIOWheatstone_Click(int index) {
    NonRepondu("LiensGPIO::CommandGPIOWheatstone_Click");
}

void LiensGPIO::CommandRAMICartII_Click(int index) {
    NonRepondu("LiensGPIO::CommandRAMICartII_Click");
}

void LiensGPIO::CheckGPIOAxia_Click() {
    NonRepondu("LiensGPIO::CheckGPIOAxia_Click");
}

void LiensGPIO::CheckGPIOWheatstone_Click() {
    NonRepondu("LiensGPIO::CheckGPIOWheatstone_Click");
}

void LiensGPIO::CheckRAMICART_Click() {
    NonRepondu("LiensGPIO::CheckRAMICART_Click");
}

void LiensGPIO::CheckP8R8Presente_Click() {
    NonRepondu("LiensGPIO::CheckP8R8Presente_Click");
}

void LiensGPIO::ComboModeStart_Click() {
    NonRepondu("LiensGPIO::ComboModeStart_Click");
}

void LiensGPIO::OptionModeContact_Click(int index) {
    NonRepondu("LiensGPIO::OptionModeContact_Click");
}

void LiensGPIO::LibereContactsPipes() {
    NonRepondu("LiensGPIO::LibereContactsPipes");
}

void LiensGPIO::OuvreCarteES() {
    NonRepondu("LiensGPIO::OuvreCarteES");
}

void LiensGPIO::cbCardType_Click() {
    NonRepondu("LiensGPIO::cbCardType_Click");
}

void LiensGPIO::ComboP8R8Port_Click(int index) {
    NonRepondu("LiensGPIO::ComboP8R8Port_Click");
}

void LiensGPIO::CheckP8R8Active_Click() {
    NonRepondu("LiensGPIO::CheckP8R8Active_Click");
}

void LiensGPIO::ChckBoxP8R8In_Click(int index) {
    NonRepondu("LiensGPIO::ChckBoxP8R8In_Click");
}

void LiensGPIO::ChckBoxP8R8Out_Click(int index) {
    NonRepondu("LiensGPIO::ChckBoxP8R8Out_Click");
}

void LiensGPIO::CheckGPIOAxiaOut_Click(int index) {
    NonRepondu("LiensGPIO::CheckGPIOAxiaOut_Click");
}

void LiensGPIO::CheckGPIOInOutWheatstone_Click(int index) {
    NonRepondu("LiensGPIO::CheckGPIOInOutWheatstone_Click");
}

void LiensGPIO::CheckGPIOAxiaIn_Click(int index) {
    NonRepondu("LiensGPIO::CheckGPIOAxiaIn_Click");
}

void LiensGPIO::TexteGPIOAxia_Change(int index) {
    NonRepondu("LiensGPIO::TexteGPIOAxia_Change");
}

void LiensGPIO::CmdRAMICol_Click(int colonne, int index) {
    NonRepondu("LiensGPIO::CmdRAMICol_Click");
}

// Neither OuvreCarteES nor the closing methods from here to FermePiloteP16R16 handle a device
// themselves; each only calls NonRepondu.
void LiensGPIO::FermeConsoleRAMI() {
    NonRepondu("LiensGPIO::FermeConsoleRAMI");
}

void LiensGPIO::ArreteScrutationCarteES() {
    NonRepondu("LiensGPIO::ArreteScrutationCarteES");
}

void LiensGPIO::FermePiloteUniDAQ() {
    NonRepondu("LiensGPIO::FermePiloteUniDAQ");
}

void LiensGPIO::FermePiloteP16R16() {
    NonRepondu("LiensGPIO::FermePiloteP16R16");
}

void LiensReseau::CheckReseau_Click(int index) {
    NonRepondu("LiensReseau::CheckReseau_Click");
}

void LiensReseau::BtnUDPSend_Click(int index) {
    NonRepondu("LiensReseau::BtnUDPSend_Click");
}

void LiensReseau::AfficheModeFonctionnement(int onglet) {
    NonRepondu("LiensReseau::AfficheModeFonctionnement");
}

void LiensReseau::CommandPlanningTestUDP_Click() {
    NonRepondu("LiensReseau::CommandPlanningTestUDP_Click");
}

void Bureau::AfficheMoniteur(bool afficher) {
    NonRepondu("Bureau::AfficheMoniteur");
}

// Unlike its neighbours this one does its job, because a failed audio call must leave a trace.
// Each arg() fills the lowest marker left, so the calls must stay in the order operation, code,
// caller. Code 5 from the volume slider gives "Err: StreamVolumeSet: 5 (Source:
// FrmSetup:SliderVolumeFluxWeb_Scroll)".
void AudioSetup::AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                        const QString& appelant, bool versIncidents) {
    TraceLog(-1, static_cast<int16_t>(pipe), static_cast<int16_t>(stream),
             QStringLiteral("Err: %1: %2 (Source: %3)").arg(operation).arg(code).arg(appelant), versIncidents,
             true);
}

// Boxes 0 and 1 must be filled first: the loop copies box 1 into the source addresses, and
// SaveSettingsBkp later builds its backup folder's name from both, so changing what goes into them
// changes that folder.
void LiensReseau::InitUDP() {
    Procedure p(QStringLiteral("FrmSetup:InitUDP"));
    FrmSetup& s = Setup();
    p.Etape(10, [&] { s.TexteComputerNameAdresse[0].DefinitTexte(ComputerName()); });
    p.Etape(20, [&] { s.TexteComputerNameAdresse[1].DefinitTexte(GetHostName()); });
    for (ControleTexte& adresse : s.TexteUDPIPSource)
        p.Etape(30, [&] {
            const QString a = TrimBlancs(adresse.Texte());
            if (a.isEmpty() || adresse.Texte() == QStringLiteral("0.0.0.0"))
                adresse.DefinitTexte(s.TexteComputerNameAdresse[1].Texte());
        });
    p.Etape(40, [&] { s.TexteComputerNameAdresse[2].DefinitTexte({}); });
}

// The leading :: picks the global function; without it the method would call itself without end.
void Bureau::AfficherBarreDeTache(bool afficher) {
    ::AfficherBarreDeTache(afficher);
}

// Until the colour picker is installed there is no dialog to ask: the slot keeps its colour.
std::optional<int32_t> SelecteurCouleur::ChoisitCouleur(QWidget*, int32_t) {
    // The flag outlives the call, so repeated clicks on colour buttons give one log line per run.
    static bool signale = false;
    if (!signale)
        TraceLog(-1, -1, -1, QStringLiteral("SelecteurCouleur:ChoisitCouleur: no colour picker installed"),
                 false, true);
    signale = true;
    // On an empty answer BtnCouleur_Click writes the starting colour back through CouleurRGB, so a
    // slot holding -1 becomes 0, and it still marks the look as modified.
    return std::nullopt;
}

void ImportsFTP::FTPConnect(int16_t index, bool, int16_t) {
    // One flag serves all rows: if row 2 is asked first and row 5 next, only row 2 is logged.
    static bool signale = false;
    if (!signale)
        TraceLog(-1, -1, -1, QStringLiteral("ImportsFTP::FTPConnect: not answered (row %1)").arg(index),
                 false, true);
    signale = true;
}

QString FenetrePrincipaleSetup::Caption() const {
    return TitreFenetrePrincipale();
}

// Without a main window there is nothing to keep on top: the settings window only shows or hides.
void FenetrePrincipaleSetup::SwapAffichageFrmSetup() {
    // During shutdown the window is left as it is, so a late call cannot bring it back on screen.
    if (ApplicationEnFermeture) return;
    QWidget* fenetre = Setup().Fenetre;
    // The window pointer can be null, and isVisible() below would then be called on nothing.
    if (!fenetre) return;
    fenetre->setVisible(!fenetre->isVisible());
}

void EnregistreurSetup::InitSettingsRecorder() {
    NonRepondu("EnregistreurSetup::InitSettingsRecorder");
}

bool EnregistreurSetup::SaveSettingsRecorder() {
    NonRepondu("EnregistreurSetup::SaveSettingsRecorder");
    // A save method's false means that values did not reach the disk, as in SaveSettingsLook;
    // nothing is written here, so nothing failed.
    return true;
}

void ConversionSetup::InitSettingsConvert() {
    NonRepondu("ConversionSetup::InitSettingsConvert");
}

void ConversionSetup::InitRegister() {
    NonRepondu("ConversionSetup::InitRegister");
}

bool ConversionSetup::SaveSettingsConvert() {
    NonRepondu("ConversionSetup::SaveSettingsConvert");
    return true;
}

// Null means that there is no conversion page, so a caller must test the pointer before using it.
QWidget* ConversionSetup::PageConvert() {
    return nullptr;
}
