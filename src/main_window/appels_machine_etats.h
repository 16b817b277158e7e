#pragma once
// What the cart state machine calls of the subsystems that are not built yet (station network, GPIO
// and console links, running order and broadcast history, cue editor, wall fader and level label).
// Each is a hook that its owner installs at start-up; until then it does nothing, and tests put
// recording doubles in its place. The network's status and master/slave hooks, the wall's button
// dispatcher and face drawing are the cart table's own (carts/services_cartouches.h).

#include <QString>
#include <cstdint>
#include <functional>

// ---- Station network messaging --------------------------------------------------------------------
// "<ON_AIR:ON>" (true) or "<ON_AIR:OFF>" (false) on the on-air flag link.
inline std::function<void(bool onAir)> SendUDPONAIR;
// The on-air notice to the playout stations: cart, station (list index), song id (8 characters),
// on-air date-time, archive flag.
inline std::function<void(int16_t cartouche, int16_t station, const QString& idMorceau, const QString& timing,
                          bool archiver)>
    SendUDPInfosOnAir;

// The on-air notice to the playout stations is in use (main settings file, set at start-up).
inline bool PbBSendInfoOnAirPulsaires = false;

// ---- GPIO and console links -----------------------------------------------------------------------
// Raises a pipe's on-air output: relay 0..15 of the digital I/O card, Axia output 0..39, Wheatstone
// output 0..31 (an index outside the family's range is the caller's error).
inline std::function<void(int16_t relais)> LeveSortieP8R8;
inline std::function<void(int16_t sortie)> LeveSortieAxia;
inline std::function<void(int16_t sortie)> LeveSortieWheatstone;
// Switches the pipe's on-air output kept in the row off, unless another stream of the pipe is on air;
// then empties columns 76 and 77 of the row.
inline std::function<void(int16_t pipe, int16_t flux, int16_t lig, const QString& sub)>
    GestionFinContactContinu;
// The operator's stop: the pipe's cart started by a contact becomes none.
inline std::function<void(int16_t pipe)> OublieCartoucheContactPipe;
// The RAMI console: its link is connected; a button's lamp (wall column 1..4, line 1..8) is lit; the
// lamp switched and its message sent to the console, without the console-press action on the cart;
// the button pressed last (column, line; 0 when none).
inline std::function<bool()> ConsoleRAMIConnectee;
inline std::function<bool(int16_t colonne, int16_t ligne)> LampeRAMIAllumee;
inline std::function<void(int16_t colonne, int16_t ligne)> BasculeLampeRAMI;
inline std::function<void(int16_t& colonne, int16_t& ligne)> DernierBoutonRAMI;

// ---- Running order and broadcast history ----------------------------------------------------------
// The running-order window is shown.
inline std::function<bool()> ConducteurAffiche;
// Colours the running-order row of the key and writes its mark.
inline std::function<void(const QString& cle, uint32_t couleur, const QString& marque)> ConducteurColorise;
// Records the broadcast of a cart leaving the air (from its on-air times and song).
inline std::function<void(int16_t cartouche)> ReconciliationHistorisation;

// ---- Wall and cue editor (the editor's open flag is FrmStartOuvert, audio/voisins_carte.h)
// -------------------------------------------------------------------------- The cart's level fader hidden
// for an empty cart, else shown as the level display says.
inline std::function<void(int16_t cartouche, int16_t etat)> AfficherNiveauxCartouche;
// Writes the cart's level label; its change event applies the level to the cart's player (also an
// equal level while PvBForceLevelChange is raised).
inline std::function<void(int16_t cartouche, const QString& texte)> EcritLabelCartoucheLevel;
// The cart's "Edit" label clicked: the cue editor moves to the cart.
inline std::function<void(int16_t cartouche)> LabelStartCartouche_Click;
