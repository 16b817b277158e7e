#pragma once
// The received-command interpreter: what other stations, master stations and planning programs ask of
// this one. It is the change event of a mailbox (boites_arrivee.h): actions on a cart ("<Do:Load>",
// "UnLoad", "Lock", "UnLock", "Play", "Stop"), on the web stream ("<Cart:Web>") and on the bank
// ("Change"), the wall's size on request ("SendCfg"), notices that a song changed and remote keys
// ("<Info:...>"). It reads the cart table and reaches the carts, the banks and the keyboard only
// through CommandesReseau, which tests replace with a double.
//
// Beyond the plain command set: a remote Load or UnLoad is refused on a locked bank, a remote Change
// while a cart plays (a log line, never the wall's question box, which would hold the interpreter), a
// remote Load of an outside sound; a Change without a bank number does nothing; remote keys are
// replayed only from the link's accepted peers; every received text is escaped in the log.

#include <QString>
#include <QStringList>
#include <cstdint>

// What the interpreter does to the rest of the program. The default of each method is the program's
// own procedure.
class CommandesReseau {
public:
    virtual ~CommandesReseau() = default;
    // The click on a cart's idle play image (-1 for a set flag); stream -1, TestCtrlDown 0.
    virtual void ClickBtnPlayGris(int16_t NoCartouche, int16_t ForcerUnLock, int16_t NoStream,
                                  int16_t TestCtrlDown, int16_t ForcerPlay);
    // The arm of a loaded or played cart that never starts it, whatever the start/stop mode.
    virtual void ArmeSansDemarrer(int16_t NoCartouche);
    // The click on a playing cart's play image, the stop forced (-1).
    virtual void ClickBtnPlayJaune(int16_t NoCartouche, int16_t ForcerStop);
    // The wall's button dispatcher: 8 ejects the cart, 19 and 23 play and stop the web stream.
    virtual void GestionBtn(int16_t NoCartouche, int16_t code);
    // The cart's face drawn again after a load.
    virtual void AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens);
    // The cart's loading mailbox: a song code loads the cart.
    virtual void EcritLabelCartoucheCode(int16_t NoCartouche, const QString& code);
    // The refresh mailbox: every cart holding the song reads it again.
    virtual void EcritLabelCodeMorceauAMettreAJour(const QString& code);
    // The bank list's selection (0 to 89), which switches the wall.
    virtual void DefinitIndexListeBanques(int16_t banque);
    // The web-stream list's selection (from 0).
    virtual void ChoisitFluxWeb(int index);
    // A received key replayed, only from one of the peers; false when refused or garbled.
    virtual bool RejoueClavierReseau(const QString& touches, const QString& expediteur,
                                     const QStringList& pairs);
};

CommandesReseau& Commandes();
// Installs a double; nullptr puts the program's own procedures back. The caller keeps ownership.
void InstalleCommandesReseau(CommandesReseau* commandes);

// The change event of mailbox i (0 to 5): interprets the text it holds, answers "SendCfg" on link i,
// then empties the mailbox.
void LabelDataArrivalUDP_Change(int index);
