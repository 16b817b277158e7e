#pragma once
// What the cart state machine asks of the subsystems above it: the wall that shows the carts, the main
// window, the GPIO and console links, the station network, the running order and broadcast history,
// and the recorder panel. One class per subsystem, each method named as the procedure it stands for;
// the answering subsystem derives from it and installs its object once at start-up with
// InstalleVoisin (foundation/voisins.h): the wall in InstalleMur, the main window in
// InstalleEntretienFenetre, the others with their subsystem. The state machine calls Voisin<C>(). A
// method nothing answers yet logs one line the first time it is called and does nothing (a question
// answers "no", an empty text or 0).

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

// The wall: each cart's tile, its level fader and labels, and the recorder panel's labels.
class MurMachine {
public:
    virtual ~MurMachine() = default;
    // The first part of a state's look (0 empty, 1 loaded, 2 armed, 3 on air, 4 played) on the cart's
    // tile, before the status peers are told: the artist, title and chrono colours and the artist
    // label's drag mode.
    virtual void AfficheTextesEtatCartouche(int16_t NoCartouche, int16_t Etat);
    // The rest of it, once they are told: focus border, empty face, play images, level fader, active
    // parts and, with ChangerLook, the background picture and waveform colour.
    virtual void AfficheEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook);
    // The cart's recording marker shown or hidden (repainted only when it changes).
    virtual void MarqueEnregistrementCartouche(int16_t NoCartouche, bool visible);
    // The recorder panel's marker: shown while any cart shows its own.
    virtual void MarqueurEnregistreur();
    // The recorder panel's song labels emptied.
    virtual void VideEnregistreur();
    // The caption of the cart's id label ("A1" ...).
    virtual QString LabelIdCartouche(int16_t NoCartouche);
    // The cart's armed-order caption: its place (from 1) in its pipe's armed queue.
    virtual void NumeroteCartoucheArmee(int16_t NoCartouche, int numero);
    // The cart's Link label underlined or not.
    virtual void SouligneLienCartouche(int16_t NoCartouche, bool souligne);
    // The cart's Edit label shows the active-link colour: the cue editor follows this cart.
    virtual bool LabelStartCartoucheActif(int16_t NoCartouche);
    // The tool tip of the cart's play image and armed-order label.
    virtual void InfoBullePlay(int16_t NoCartouche, const QString& texte);
    // Writes the cart's level label; its change applies the level to the cart's player (also an equal
    // level while PvBForceLevelChange is raised).
    virtual void EcritLabelCartoucheLevel(int16_t NoCartouche, const QString& texte);
    // The cart's "Edit" label clicked: the cue editor moves to the cart.
    virtual void LabelStartCartouche_Click(int16_t NoCartouche);
    // A click on the cart's grey play image, as the wall takes it: its handler's entry, then the start
    // command. Unanswered, the start command alone.
    virtual void ImagePlayGris_Click(int16_t NoCartouche);
    // The cart's play time shown again from its row.
    virtual void AfficheDureeDeJeuCartouche(int16_t NoCartouche);
    // The cart face drawn again from its row (Sens true), or its graphic part hidden.
    virtual void AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens);
    // A cart button's action (8 eject, 10 the idle play image ...).
    virtual void GestionBtn(int16_t NoCartouche, int16_t code);
};

// The main window.
class FenetreMachine {
public:
    virtual ~FenetreMachine() = default;
    // Quitting was confirmed: the cart tiles keep their look.
    virtual bool QuitterDemande();
};

// The GPIO and console links.
class GPIOMachine {
public:
    virtual ~GPIOMachine() = default;
    // Raises a pipe's on-air output: relay 0..15 of the digital I/O card, Axia output 0..39,
    // Wheatstone output 0..31.
    virtual void LeveSortieP8R8(int16_t relais);
    virtual void LeveSortieAxia(int16_t sortie);
    virtual void LeveSortieWheatstone(int16_t sortie);
    // Switches the pipe's on-air output kept in the row off, unless another stream of the pipe is on
    // air; then empties columns 76 and 77 of the row.
    virtual void GestionFinContactContinu(int16_t pipe, int16_t flux, int16_t lig, const QString& sub);
    // The operator's stop: the pipe's cart started by a contact becomes none.
    virtual void OublieCartoucheContactPipe(int16_t pipe);
    // The RAMI console: its link is connected; a button's lamp (wall column 1..4, line 1..8) is lit;
    // the lamp switched and its message sent, without the console-press action on the cart.
    virtual bool ConsoleRAMIConnectee();
    virtual bool LampeRAMIAllumee(int16_t colonne, int16_t ligne);
    virtual void BasculeLampeRAMI(int16_t colonne, int16_t ligne);
};

// The station network's messages.
class ReseauMachine {
public:
    virtual ~ReseauMachine() = default;
    // "<ON_AIR:ON>" (true) or "<ON_AIR:OFF>" (false) on the on-air flag link.
    virtual void SendUDPONAIR(bool onAir);
    // The on-air notice to the playout stations: cart, station (list index), song id (8 characters),
    // on-air date-time, archive flag.
    virtual void SendUDPInfosOnAir(int16_t cartouche, int16_t station, const QString& idMorceau,
                                   const QString& timing, bool archiver);
    // The cart's state to the status peer ("A1", 0 empty ...).
    virtual void SendUDPStatus(const QString& idCartouche, int16_t etat);
    // "Play" or "Stop" to the slave stations of the cart's pipe.
    virtual void GestionMaitreEsclave(int16_t cartouche, const QString& action, int16_t banque);
};

// What the take-off path keeps of a cart's play for the broadcast history, taken from its cart-table row
// before an Eject option can empty it: pipe (7), stream (8), song code (14), title (18), on-air start
// (71) and planned end (72), as the cells hold them.
struct DiffusionCartouche {
    int16_t cartouche = -1;
    QString pipe, flux, code, titre, debut, fin;
    // The play's and the planned lengths in whole seconds as the tick count timed them; -1 when the
    // start was not timed so (the lengths are then read from the on-air times).
    int64_t jouees = -1, prevues = -1;
    // The cart's sound file when it was named cut short: the planned length is then the song's stored
    // duration, not what the file holds.
    QString fichierTronque;
};

// The running order and the broadcast history.
class ConducteurMachine {
public:
    virtual ~ConducteurMachine() = default;
    // The running-order window is shown.
    virtual bool ConducteurAffiche();
    // Colours the running-order row of the key and writes its mark.
    virtual void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque);
    // Records the broadcast of a cart leaving the air, from what the take-off path kept of its row.
    virtual void ReconciliationHistorisation(const DiffusionCartouche& diffusion);
};

// The recorder panel.
class EnregistreurMachine {
public:
    virtual ~EnregistreurMachine() = default;
    // The code of the song the panel holds, empty when none.
    virtual QString CodeMorceauEnregistreur();
};
