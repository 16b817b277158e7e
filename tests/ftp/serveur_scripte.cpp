/*
 * Plays the server side of an FTP session from a table of canned replies. A line read on a control
 * connection is recorded first, then answered from the table, unless it asks for a passive port, a
 * file, a listing or a size, which have their own answers. A transfer needs two things that may
 * come in either order, the client's data connection and the RETR or LIST that fills it; whichever
 * comes second sets it going. It all runs on Qt signals, so the server answers only while its
 * thread processes events.
 */
#include "ftp/serveur_scripte.h"

ServeurScripte::ServeurScripte(bool salue) : salue_(salue) {
    reponses = {{"USER", "331 Password required."},
                {"PASS", "230 Logged in."},
                {"PWD", "257 \"/\" is the current directory."},
                {"FEAT", "211 No features."},
                {"AUTH", "500 AUTH not understood."},
                {"TYPE", "200 Type set."},
                {"MDTM", "550 Could not get file time."}};
    serveur_.listen(QHostAddress::LocalHost);
    QObject::connect(&serveur_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = serveur_.nextPendingConnection()) {
            if (salue_) s->write("220 Scripted server.\r\n");
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // One signal may bring several commands, and an unfinished line stays in the
                // socket's buffer until its end arrives.
                while (s->canReadLine())
                    Commande(s, s->readLine().trimmed());
            });
        }
    });
}

void ServeurScripte::Commande(QTcpSocket* controle, const QByteArray& ligne) {
    commandes << ligne;
    const qsizetype blanc = ligne.indexOf(' ');
    // A command without a blank is all verb: "PWD" gives an empty argument, "retr /a.mp2" gives
    // "RETR" and "/a.mp2".
    const QByteArray verbe = ligne.left(blanc < 0 ? ligne.size() : blanc).toUpper();
    const QByteArray argument = blanc < 0 ? QByteArray() : ligne.mid(blanc + 1);
    // An EPSV entry in the table wins, so a script can refuse passive mode. Otherwise each EPSV
    // opens a new listener; the one it replaces takes its data socket, a child, along, and
    // donnees_ turns null until the client connects again.
    if (verbe == "EPSV" && !reponses.contains("EPSV")) {
        passif_ = std::make_unique<QTcpServer>();
        passif_->listen(QHostAddress::LocalHost);
        QObject::connect(passif_.get(), &QTcpServer::newConnection, this, [this] {
            donnees_ = passif_->nextPendingConnection();
            Transfere();
        });
        controle->write("229 Entering Extended Passive Mode (|||" +
                        QByteArray::number(passif_->serverPort()) + "|)\r\n");
        return;
    }
    // The name alone: the client names each file by its whole path.
    const QByteArray nom = argument.mid(argument.lastIndexOf('/') + 1);
    if ((verbe == "RETR" && fichiers.contains(nom)) || verbe == "LIST") {
        enAttente_ = std::make_unique<Donnees>(verbe == "LIST" ? Donnees{liste} : fichiers.value(nom));
        controle_ = controle;
        Transfere();
        return;
    }
    if (verbe == "SIZE" && !reponses.contains("SIZE")) {
        controle->write(fichiers.contains(nom)
                            ? "213 " + QByteArray::number(fichiers.value(nom).octets.size()) + "\r\n"
                            : QByteArray("550 No such file.\r\n"));
        return;
    }
    if (verbe == "RETR") {
        controle->write("550 No such file.\r\n");
        return;
    }
    if (reponses.contains(verbe)) controle->write(reponses.value(verbe) + "\r\n");
}

void ServeurScripte::Transfere() {
    if (!enAttente_ || !donnees_ || !controle_) return;
    const Donnees d = *enAttente_;
    // Cleared before anything is sent, so that a later call cannot send the same transfer twice.
    enAttente_.reset();
    controle_->write("150 Opening data connection.\r\n");
    if (d.fin == Fin::SansFin) {
        envoyesSansFin = 0;
        // A megabyte at a time, topped up as the client takes it.
        QByteArray bloc;
        // Whole copies only: 5000 bytes repeat 210 times, which makes 1,050,000.
        while (!d.octets.isEmpty() && bloc.size() < (1 << 20))
            bloc += d.octets;
        QTcpSocket* donnees = donnees_;
        const auto complete = [this, donnees, bloc] {
            // The cap is tested before each write, so the total may pass it by less than one
            // block; after that the connection stays open and silent.
            while (donnees->bytesToWrite() < (4 << 20) && envoyesSansFin < PlafondSansFin) {
                donnees->write(bloc);
                envoyesSansFin += bloc.size();
            }
        };
        QObject::connect(donnees, &QTcpSocket::bytesWritten, donnees, complete);
        complete();
        return;
    }
    // With 5000 bytes and envoyes at 1000, the first 1000 go out.
    const qsizetype n = d.envoyes < 0 ? d.octets.size() : d.envoyes;
    donnees_->write(d.octets.left(n));
    donnees_->flush();
    // A stall leaves the data connection open and sends no closing reply, so the client has only
    // its own time-out to end the wait.
    if (d.fin == Fin::Bloquee) return;
    donnees_->disconnectFromHost();
    controle_->write(d.fin == Fin::Entiere ? "226 Transfer complete.\r\n"
                                           : "426 Connection closed; transfer aborted.\r\n");
}
