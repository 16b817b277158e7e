#pragma once
// A peer written for the GPIO link tests: a plain Qt TCP server on a loopback address that takes the
// link's connections, records every byte received and writes what the test gives it. The newest
// connection is the one it talks on.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// Drives the event loop until the condition holds; false when the bound passed first (the bound is
// only there so that a failing test ends).
inline bool JusquaTcp(const std::function<bool()>& condition, int borneMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > borneMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class PairTcp : public QObject {
public:
    explicit PairTcp(const QString& adresse = QStringLiteral("127.0.0.2")) : adresse_(adresse) {
        serveur_.listen(QHostAddress(adresse), 0);
        port_ = serveur_.serverPort();
        QObject::connect(&serveur_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                ++connexions;
                client_ = s;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    const QByteArray octets = s->readAll();
                    recu += octets;
                    if (surRecu) surRecu(octets);
                });
            }
        });
    }
    int Port() const { return port_; }
    QString PortTexte() const { return QString::number(Port()); }
    bool Connecte() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    void Envoie(const QByteArray& octets) {
        if (!client_) return;
        client_->write(octets);
        client_->flush();
    }
    // Closes the connection from the peer's side.
    void Ferme() {
        if (client_) client_->disconnectFromHost();
    }
    void Arrete() { serveur_.close(); }
    // Listens again on its address and port after Arrete: a peer that comes up late.
    bool Reprend() { return serveur_.listen(QHostAddress(adresse_), static_cast<quint16>(port_)); }
    bool AttendRecu(const QByteArray& octets) {
        return JusquaTcp([&] { return recu.contains(octets); });
    }
    bool AttendTaille(qsizetype taille) {
        return JusquaTcp([&] { return recu.size() >= taille; });
    }

    QByteArray recu;
    int connexions = 0;
    // Answers as the peer would, called with each read.
    std::function<void(const QByteArray&)> surRecu;

private:
    QTcpServer serveur_;
    QString adresse_;
    int port_ = 0;
    QPointer<QTcpSocket> client_;
};
