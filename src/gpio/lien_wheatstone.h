#pragma once
// The Wheatstone SLIO link: one TCP connection to a Wheatstone desk, used as a plain text line (no
// telnet negotiation). At connection the link asks how many SLIO lines there are and subscribes to
// each, up to the 128 lines the program has a use for (a larger count is logged); every line event
// then ticks or unticks that line's box, whose click reports the contact. A keep-alive asks the count
// every 30 s and reopens a dropped connection.
//
// The messages read are handled in slices (file_tranches.h), in their order, and the desk's closing
// of the connection after the messages it sent before: a read of tens of thousands of events lets the
// wall live between two slices.

#include "gpio/file_tranches.h"
#include "platform/sockets/winsock.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace Gpio {

class LienWheatstone : public QObject {
    Q_OBJECT
public:
    // The connection's states as the link reads them.
    enum Etat { Ferme = 0, Connexion = 1, Connecte = 2, Fermeture = 3, Autre = 4 };

    LienWheatstone();
    ~LienWheatstone() override;

    // The "Actif" box: enables the buttons and text boxes; opens or closes nothing.
    void CheckGPIOWheatstone_Click();
    // 0 "Connecter", 1 "Envoyer", 2 "Déconnecter"; nothing unless "Actif" is ticked.
    void CommandGPIOWheatstone_Click(int index);
    // The keep-alive's tick (its timer calls this).
    void TimerWheatstone_Timer();

    Etat EtatConnexion() const;
    bool WheatstoneConnecte() const { return connecte_; }
    int32_t NbLignesSLIO() const { return nbLignes_; }
    QTimer& Timer() { return timer_; }
    sockets::Winsock& Socket() { return socket_; }
    // Messages read and not handled yet.
    size_t MessagesEnAttente() const { return recus_.EnAttente(); }

private:
    // A message as read, or the end of a read (its text for the list), or the desk's closing.
    struct Recu {
        enum class Genre { Message, FinLecture, Fermeture };
        Genre genre = Genre::Message;
        QString texte;
    };

    void Connecter();
    void Deconnecter();
    void Envoie(const QString& texte);
    void EtatChange(Etat etat);
    void SocketError(int32_t numero, const QString& description);
    void Receive();
    // Reads and queues the messages waiting on the socket; false when nothing was.
    bool LitAttente();
    void Traite(Recu& recu);
    void LitMessage(const QString& message);
    // The desk's answer to the line count, held to the lines the program uses.
    void LitCompte(const QString& valeur);
    void AjouteListe(const QString& texte);

    sockets::Winsock socket_;
    QTimer timer_;
    bool connecte_ = false;
    // The lines to subscribe: the desk's count, never more than the program uses.
    int32_t nbLignes_ = 0;
    // A count beyond those lines already logged, as the desk sent it.
    QString compteSignale_;
    // A message still arriving: it is read once its ">" has come.
    QString reste_;
    // The desk's address as the connection has it: the log lines its messages cause count against it.
    QString pair_;
    FileTranches<Recu> recus_;
};

} // namespace Gpio
