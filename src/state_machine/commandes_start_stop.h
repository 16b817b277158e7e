#pragma once
// The start and stop commands of a cart (its play images, keys, the RAMI console, remote commands,
// the always-armed arming): they arm, start, disarm or stop it by its state and the start/stop
// mode. The contact handlers find their cart with DetermineCartoucheSelonEtat.

#include <QString>
#include <cstdint>

namespace Machine {

// The start command. ForcerUnLock -1: disarm an armed cart. NoStream: the stream to arm on (-1 a free
// one). TestCtrlDown -1: a held Ctrl turns the command into arm or disarm. ForcerPlay non-zero: acts
// as the mouse mode without arming, whatever the mode (armed if need be, then started).
void ClickBtnPlayGris(int16_t NoCartouche, int16_t& ForcerUnLock, int16_t& NoStream, int16_t& TestCtrlDown,
                      int16_t& ForcerPlay);

// The start command as a click on the idle play image makes it: no forced disarm, a free stream, a
// held Ctrl read, no forced play.
void ClickBtnPlayGris(int16_t NoCartouche);

// An arm that never starts: the always-armed option's arming (a cart loaded, or back from the air on
// NoStream) and a remote arm command. A loaded or played cart is armed as its mode's first command arms
// it, in every mode but the Wheatstone contacts'; an armed or on-air cart is left as it is. The start
// command would start the cart it arms in the modes without arming.
void ArmeSansDemarrer(int16_t NoCartouche, int16_t& NoStream);
// The same on a free stream.
void ArmeSansDemarrer(int16_t NoCartouche);

// The stop command. ForcerStop -1: stops whatever the mode.
void ClickBtnPlayJaune(int16_t NoCartouche, int16_t& ForcerStop);
// The stop command as a click on the lit play image makes it (by the mode).
void ClickBtnPlayJaune(int16_t NoCartouche);

// What a start command does to a cart by its state and the mode. ForcerDesarmement -1: an armed
// cart is disarmed. The result of the arming, start or disarm run (-1 done), 0 otherwise.
int16_t GestionArmementCartouche(int16_t NoLig, int16_t ForcerDesarmement, int16_t& NoStream);

// The first cart (in cart-index order) of the pipe in the state, -1 when none.
int16_t DetermineCartoucheSelonEtat(int16_t NoPipe, int16_t Etat, const QString& SubAppelant);

} // namespace Machine
