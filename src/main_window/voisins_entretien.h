#pragma once
// What the main timer's chores, the list timer and the shutdown call of the subsystems that are not
// built yet (recorder panel, GPIO relays, running order, planning conversions, song lists, editors and
// accessory windows). Each owner installs its procedure here; until then the step does nothing (a
// window counts as closed), and tests put recording doubles in.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// ---- Flags and dates the neighbours raise -----------------------------------------------------------
// The running order has a line ahead: refresh it when its time comes.
inline bool ConducteurRafraichir = false;
inline QDateTime ConducteurProchaineLigne;
// An outside conversion ended (raised by the conversion's 500 ms watch).
inline bool ConversionTerminee = false;

struct VoisinsEntretienT {
    // ---- Recorder panel (element 0) ---------------------------------------------------------------------
    // The record length limit in ms (empty or 0: none) and the file being recorded.
    std::function<QString()> LabelRecordMaxDuration;
    std::function<QString()> LabelRecordFichierSon;
    // The two VU bars: mode 0 analog, 1 digital; levels in whole dB.
    std::function<void(int16_t recorder, int16_t mode, int32_t gauche, int32_t droite)> AfficherVuMetre;

    // ---- GPIO and console links ------------------------------------------------------------------------
    // The settings window's relay box unticked: its click sends the 16 relays to the card.
    std::function<void(int32_t relais)> DecocheRelaisP8R8;
    // The RAMI console: a button's lamp message sent and its cart acted on (Data_Sended).
    std::function<void(int16_t colonne, int16_t ligne)> DataSendedRAMI;

    // ---- Running order and broadcast history -------------------------------------------------------------
    std::function<void()> ConducteurDetermineLignesJouees;
    std::function<void()> ConducteurAfficherElementsDiffuses;
    // The broadcast-history grid rebuilt at a change of day.
    std::function<void()> InitNouveauJour;

    // ---- Station network messaging ----------------------------------------------------------------------
    std::function<void()> PlanningFinConvert;

    // ---- Windows unloaded at program end (open flag, unload) ----------------------------------------------
    std::function<bool()> FrmMorceauOuvert;
    std::function<void()> DechargeFrmMorceau;
    std::function<void()> DechargeFrmConducteur;
    std::function<void()> DechargeFrmPitch;
    std::function<bool()> FrmRechercheDureeOuvert;
    std::function<void()> DechargeFrmRechercheDuree;
    std::function<bool()> FrmListeRechercheOuvert;
    std::function<void()> DechargeFrmListeRecherche;
    std::function<void()> DechargeFrmSetupModeFonctionnement;

    // ---- Menu and accessory windows -----------------------------------------------------------------------
    // Puts the program in stand-by: the tray icon with the tip; every visible window hidden when asked.
    std::function<void(bool toutMasquer, const QString& infobulle)> MiseEnVeille;
    // The start box: loaded, its selected entry, its selection set.
    std::function<bool()> FrmStartBoxOuvert;
    std::function<int16_t()> IndexStartBox;
    std::function<int16_t()> NbEntreesStartBox;
    std::function<void(int16_t index)> DefinitIndexStartBox;
};
inline VoisinsEntretienT VoisinsEntretien;

// Back to the state of a fresh start (tests).
void ReinitialiseVoisinsEntretien();
