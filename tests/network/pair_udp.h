#pragma once
// What the network tests share: a bounded wait that drives the event loop until a condition holds (the
// bound is only there so that a failing test ends; a passing one never reaches it), and a peer station
// made of a plain Qt UDP socket on a loopback address, which records what it receives, and the ports a
// test hands the program.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The lock files of the ports this process gave out, held for its life.
inline std::vector<int>& VerrousPortsLibres() {
    static std::vector<int> verrous;
    return verrous;
}

// A UDP port free on every address, for the program to bind, that nobody else takes between this look
// and that bind: below the range the system hands out to sockets bound to port 0 (so that no other
// program of the machine gets it unasked), and kept from the other tests running at the same time by a
// lock file this process holds until it ends. `adresse` is looked at too.
inline int PortLibre(const QString& adresse = QStringLiteral("127.0.0.1")) {
    int bas = 32768;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%d", &bas) != 1) bas = 32768;
        std::fclose(f);
    }
    const int premier = std::max(1024, bas - 12000);
    const int etendue = bas - premier;
    const QByteArray dossier = QDir::tempPath().toUtf8() + "/zq3-ports-udp";
    ::mkdir(dossier.constData(), 0777);
    const int depart = int(std::random_device{}() % unsigned(std::max(1, etendue)));
    for (int k = 0; k < etendue; ++k) {
        const int port = premier + (depart + k) % etendue;
        const QByteArray chemin = dossier + '/' + QByteArray::number(port);
        const int verrou = ::open(chemin.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (verrou < 0) continue;
        if (::flock(verrou, LOCK_EX | LOCK_NB) != 0) {
            ::close(verrou);
            continue;
        }
        const auto libre = [port](const QHostAddress& a) {
            QUdpSocket essai;
            return essai.bind(a, quint16(port), QAbstractSocket::DontShareAddress);
        };
        if (!libre(QHostAddress(QHostAddress::AnyIPv4)) || !libre(QHostAddress(adresse))) {
            ::close(verrou);
            continue;
        }
        VerrousPortsLibres().push_back(verrou);
        return port;
    }
    return 0;
}
