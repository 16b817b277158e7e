#pragma once
// A scripted FTP server on 127.0.0.1, for the replies a real server does not give on demand: it greets
// (unless told not to), answers the commands of its table by their verb and leaves any other command
// unanswered. With a data channel (EPSV), RETR and LIST send the script's bytes and end as told: whole,
// cut short by a "426" reply, stalled, or never (the bytes sent over and over as fast as the client
// reads them, up to a cap so that a test that fails still ends).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class ServeurScripte : public QObject {
public:
    enum class Fin { Entiere, Coupee, Bloquee, SansFin };
    // The most an endless transfer sends before it stops as a stalled one.
    static constexpr qint64 PlafondSansFin = qint64{512} << 20;
    struct Donnees {
        QByteArray octets;
        Fin fin = Fin::Entiere;
        qsizetype envoyes = -1; // bytes sent before a cut or a stall; -1 for all
    };

    explicit ServeurScripte(bool salue = true);
    QString TextePort() const { return QString::number(serveur_.serverPort()); }

    // What RETR of a name and LIST send on the data channel.
    QMap<QByteArray, Donnees> fichiers;
    QByteArray liste;

    QList<QByteArray> commandes;           // every command received, in order
    qint64 envoyesSansFin = 0;             // bytes an endless transfer handed to its socket
    QMap<QByteArray, QByteArray> reponses; // by verb

private:
    void Commande(QTcpSocket* controle, const QByteArray& ligne);
    // Sends the pending transfer once the data connection and its command are both there.
    void Transfere();

    bool salue_;
    QTcpServer serveur_;
    std::unique_ptr<QTcpServer> passif_;
    QPointer<QTcpSocket> donnees_;
    QPointer<QTcpSocket> controle_;
    std::unique_ptr<Donnees> enAttente_;
};
