#pragma once
// The Axia GPIO link: one TCP connection to an Axia GPIO node. The node reports its ports' pins in
// text lines; every change of an input pin ticks or unticks its box, whose click reports the contact.
// The output boxes are sent to the node as one command per port. All of it runs on the user-interface
// thread and re-enters itself through the yields of its sends and of the carts it starts.
//
// The lines read are handled in slices (file_tranches.h), in their order, with what the node's closing
// of the connection does after the lines it sent before: a block of tens of thousands of lines lets
// the wall live between two slices and ends as if it had been read at once.

#include "foundation/journal_borne.h"
#include "gpio/file_tranches.h"
#include "platform/sockets/winsock.h"

#include <QObject>
#include <QString>

namespace Gpio {

class LienAxia : public QObject {
    Q_OBJECT
public:
    LienAxia();
    ~LienAxia() override;

    // The "Actif" box: enables the buttons and text boxes; opens or closes nothing.
    void CheckGPIOAxia_Click();
    // 0 "Connecter", 1 "Envoyer", 2 "Déconnecter"; nothing unless "Actif" is ticked.
    void CommandGPIOAxia_Click(int index);
    // Index 3, the send mailbox: a non-blank text goes to the node and the box is emptied.
    void TexteGPIOAxia_Change(int index);
    // An input box changed, whoever changed it: ticked reports the contact closed, unticked opened.
    void CheckGPIOAxiaIn_Click(int index);

    sockets::Winsock& Socket() { return socket_; }

    // Lines read and not handled yet (a long block waits for the next turns of the event loop).
    size_t LignesEnAttente() const { return recues_.EnAttente(); }

private:
    // A line as read, or the end of a read, or the node's closing of the connection: handled in order.
    struct Recu {
        enum class Genre { Ligne, FinLecture, Fermeture };
        Genre genre = Genre::Ligne;
        QString ligne;
        int numero = 0;
        int dernier = 0;
    };

    void SocketConnect();
    void SocketClose();
    void SocketError(int32_t numero, const QString& description);
    void SocketDataArrival(qint64 octets);
    // Reads and queues everything waiting on the socket; false when nothing was.
    bool LitAttente(qint64 octets);
    void LitTexte(const QString& recu, qint64 octets);
    void Traite(Recu& recu);
    void LitLigne(const QString& ligne, int numero, int dernier);
    void FinLecture();
    void Ferme();
    void Deconnecte();
    void AjouteListe(const QString& ligne);
    // The batch of lines ends: how many were left out of the log, in one line.
    void TermineLot();

    sockets::Winsock socket_;
    // A BEGIN ... END block may span data events; a line may arrive in pieces. Both start afresh at each
    // connection.
    bool bloc_ = false;
    QString reste_;
    // The node's address as the connection has it: the log lines its lines cause count against it.
    QString pair_;
    // The log lines of the lines received: a block's, or else a read's.
    JournalBorne lot_;
    FileTranches<Recu> recues_;
};

} // namespace Gpio
