#pragma once
// The notices this station sends unasked, each on its fixed link: a cart's status whenever it changes
// (link 2), a Ctrl or Alt key nothing used here (link 3), a cart's start on air with its song and time
// (link 4) and the on-air flag, raised at every start and lowered when the last playing cart stops
// (link 5). The first three write their message into their link's text box without marking the
// settings as changed, and send only to a target that is neither blank nor "127.0.0.1"; the flag sends
// to any target, this computer included, as long as link 5 has a text to append.

#include <QString>
#include <cstdint>

// In their own namespace: the state machine's hooks that they answer carry the same names.
namespace ReseauUDP {

// "<Cart:A1><Status:Loaded>"; logged whether or not it can be sent.
void SendUDPStatus(const QString& idCartouche, int16_t etat);
// "<Info:Keyboard><Keys:" + the six characters + ">".
void SendUDPInfoClavier(const QString& chaine);
// The on-air information of cart NoCartouche (0 to 31): its id, the station chosen in the settings
// (NoStation is not read), the song, the on-air time as text and the archive tag.
void SendUDPInfosOnAir(int16_t NoCartouche, int16_t NoStation, const QString& SongId,
                       const QString& TimingOnAir, bool Archiver);
// "<ON_AIR:ON>" (true) or "<ON_AIR:OFF>" followed by link 5's text.
void SendUDPONAIR(bool Sens);

// The recorded-song notice (or any text) to a notification target, through the planning socket.
void SendDataUDPPlanning(const QString& hote, const QString& port, const QString& donnees);

// The end of an outside conversion a planning program asked for (its song code and converted file, as
// the conversion noted them): nothing while closing or for a blank code; otherwise the song is read,
// updated from the new sound and its carts reloaded, and "<Info:Converted><Song:" + the code + ">" goes
// to every notification target.
void PlanningFinConvert(const QString& PlanningCodeMorceau, const QString& PlanningFichier);

} // namespace ReseauUDP
