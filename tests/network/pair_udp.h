#pragma once
// What the network tests share: a bounded wait that drives the event loop until a condition holds (the
// bound is only there so that a failing test ends; a passing one never reaches it), and a peer station
// made of a plain Qt UDP socket on a loopback address, which records what it receives.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>
#include <functional>
#include <memory>

// Drives the event loop until the condition holds; false when the bound passed first.
inline bool Jusqua(const std::function<bool()>& condition, int borneMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > borneMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets the events already waiting run (a datagram sent on loopback is waiting as soon as it is sent).
inline void Vide() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class PairUdp {
public:
    // Bound to the address on a port the system picks.
    explicit PairUdp(const QString& adresse = QStringLiteral("127.0.0.2"))
        : socket_(std::make_unique<QUdpSocket>()) {
        socket_->bind(QHostAddress(adresse), 0);
        QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(), [this] {
            while (socket_->hasPendingDatagrams()) {
                const QNetworkDatagram d = socket_->receiveDatagram();
                octets << d.data();
                expediteurs << d.senderAddress().toString() + u':' + QString::number(d.senderPort());
            }
        });
    }
    bool Lie() const { return socket_->state() == QAbstractSocket::BoundState; }
    int Port() const { return socket_->localPort(); }
    QString PortTexte() const { return QString::number(Port()); }
    QString Adresse() const { return socket_->localAddress().toString(); }
    // Latin-1 here: the tests write the texts they send in plain ASCII.
    void Envoie(const QString& texte, int port, const QString& adresse = QStringLiteral("127.0.0.1")) {
        socket_->writeDatagram(texte.toLatin1(), QHostAddress(adresse), static_cast<quint16>(port));
    }
    void EnvoieOctets(const QByteArray& donnees, int port,
                      const QString& adresse = QStringLiteral("127.0.0.1")) {
        socket_->writeDatagram(donnees, QHostAddress(adresse), static_cast<quint16>(port));
    }
    QStringList Textes() const {
        QStringList t;
        for (const QByteArray& o : octets)
            t << QString::fromLatin1(o);
        return t;
    }
    bool Attend(int nombre) {
        return Jusqua([&] { return octets.size() >= nombre; });
    }

    QList<QByteArray> octets;
    QStringList expediteurs;

private:
    std::unique_ptr<QUdpSocket> socket_;
};

// A free UDP port on the address, as the system gives one out (the port is free again when this
// returns, for the program to bind).
inline int PortLibre(const QString& adresse = QStringLiteral("127.0.0.1")) {
    QUdpSocket s;
    s.bind(QHostAddress(adresse), 0);
    return s.localPort();
}
