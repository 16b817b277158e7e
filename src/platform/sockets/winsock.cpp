#include "platform/sockets/winsock.h"

#include "platform/base/cp1252.h"
#include "platform/base/numbered_error.h"

#include <QFile>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sockets {

namespace {

int32_t NumeroQt(QAbstractSocket::SocketError e, Protocole protocole) {
    switch (e) {
    case QAbstractSocket::SocketAccessError:
        return ErreurWinsock::PermissionRefusee;
    case QAbstractSocket::AddressInUseError:
        return ErreurWinsock::AdresseUtilisee;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return ErreurWinsock::AdresseIndisponible;
    case QAbstractSocket::HostNotFoundError:
        return ErreurWinsock::HoteIntrouvable;
    case QAbstractSocket::ConnectionRefusedError:
        return protocole == Protocole::UDP ? ErreurWinsock::ConnexionReinitialisee
                                           : ErreurWinsock::ConnexionRefusee;
    case QAbstractSocket::RemoteHostClosedError:
        return ErreurWinsock::ConnexionReinitialisee;
    case QAbstractSocket::NetworkError:
        return ErreurWinsock::HoteInaccessible;
    case QAbstractSocket::SocketTimeoutError:
        return ErreurWinsock::DelaiDepasse;
    case QAbstractSocket::DatagramTooLargeError:
        return ErreurWinsock::MessageTropLong;
    default:
        return ErreurWinsock::ReseauEnPanne;
    }
}

// Runs a call on the Qt socket with the flag raised, so that its failure is not raised twice.
class Appel {
public:
    explicit Appel(bool& drapeau) : drapeau_(drapeau), avant_(drapeau) { drapeau_ = true; }
    ~Appel() { drapeau_ = avant_; }
    Appel(const Appel&) = delete;
    Appel& operator=(const Appel&) = delete;

private:
    bool& drapeau_;
    bool avant_;
};

// A Qt socket deleted once the event loop is back, as it may be the sender of the signal running now.
template <class S> void Jette(std::unique_ptr<S>& socket) {
    if (!socket) return;
    S* s = socket.release();
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    s->deleteLater();
}

} // namespace

QString DescriptionErreurWinsock(int32_t numero) {
    switch (numero) {
    case ErreurWinsock::PermissionRefusee:
        return QStringLiteral("Permission denied");
    case ErreurWinsock::ArgumentInvalide:
        return QStringLiteral("Invalid argument");
    case ErreurWinsock::MessageTropLong:
        return QStringLiteral("Message too long");
    case ErreurWinsock::AdresseUtilisee:
        return QStringLiteral("Address in use");
    case ErreurWinsock::AdresseIndisponible:
        return QStringLiteral("Address not available");
    case ErreurWinsock::ConnexionReinitialisee:
        return QStringLiteral("Connection reset by peer");
    case ErreurWinsock::DelaiDepasse:
        return QStringLiteral("Connection timed out");
    case ErreurWinsock::ConnexionRefusee:
        return QStringLiteral("Connection refused");
    case ErreurWinsock::HoteInaccessible:
        return QStringLiteral("No route to host");
    case ErreurWinsock::HoteIntrouvable:
        return QStringLiteral("Host not found");
    case ErreurWinsock::OperationInvalide:
        return QStringLiteral("Invalid operation at current state");
    default:
        return QStringLiteral("Network is down");
    }
}

std::optional<QHostAddress> ResoutHote(const QString& hote) {
    const QString h = hote.trimmed();
    if (h.isEmpty()) return std::nullopt;
    QHostAddress adresse;
    if (adresse.setAddress(h)) return adresse;
    const QHostInfo info = QHostInfo::fromName(h);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) return std::nullopt;
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    return info.addresses().first();
}

// The machine's own address that the route to `cible` leaves from (loopback for a loopback target): a
// socket opened to send is bound there, so that it hears nothing from the machine's other addresses.
// Every address when the system names none (no route, or not IPv4).
QHostAddress AdresseVers(const QHostAddress& cible) {
    bool ipv4 = false;
    const quint32 v4 = cible.toIPv4Address(&ipv4);
    if (!ipv4) return QHostAddress(QHostAddress::Any);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return QHostAddress(QHostAddress::AnyIPv4);
    sockaddr_in vers{};
    vers.sin_family = AF_INET;
    vers.sin_port = htons(9);
    vers.sin_addr.s_addr = htonl(v4);
    sockaddr_in depuis{};
    socklen_t taille = sizeof depuis;
    // A UDP connect sends nothing: the system only chooses the route and its source address.
    const bool vu = ::connect(fd, reinterpret_cast<const sockaddr*>(&vers), sizeof vers) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&depuis), &taille) == 0 &&
                    depuis.sin_addr.s_addr != htonl(INADDR_ANY);
    ::close(fd);
    return vu ? QHostAddress(ntohl(depuis.sin_addr.s_addr)) : QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress AdresseSimple(const QHostAddress& adresse) {
    bool ipv4 = false;
    const quint32 v4 = adresse.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4) : adresse;
}

Winsock::Winsock(QObject* parent) : QObject(parent) {}

Winsock::~Winsock() {
    Libere();
}

void Winsock::Leve(int32_t numero) const {
    throw NumberedError(numero, DescriptionErreurWinsock(numero), QStringLiteral("Winsock"));
}

void Winsock::LeveQt(int erreurQt) const {
    Leve(NumeroQt(static_cast<QAbstractSocket::SocketError>(erreurQt), protocole_));
}

void Winsock::DefinitProtocol(Protocole protocole) {
    if (etat_ != EtatSocket::Ferme && protocole != protocole_) Leve(ErreurWinsock::OperationInvalide);
    protocole_ = protocole;
}

int Winsock::LocalPort() const {
    if (udp_) return udp_->localPort();
    if (tcp_ && tcp_->state() != QAbstractSocket::UnconnectedState) return tcp_->localPort();
    return localPort_;
}

void Winsock::Libere() {
    Jette(udp_);
    Jette(tcp_);
    datagramme_.clear();
}

void Winsock::OuvreUdp(const QHostAddress& adresse, int port) {
    if (port < 0 || port > 65535) Leve(ErreurWinsock::ArgumentInvalide);
    auto socket = std::make_unique<QUdpSocket>();
    Appel appel(appelEnCours_);
    // Without address sharing: a port another socket holds is refused, as on the station's Windows.
    if (!socket->bind(adresse, static_cast<quint16>(port), QAbstractSocket::DontShareAddress))
        LeveQt(socket->error());
    udp_ = std::move(socket);
    connect(udp_.get(), &QUdpSocket::readyRead, this, &Winsock::LitDatagrammes);
    connect(udp_.get(), &QUdpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { ErreurQt(e); });
    etat_ = EtatSocket::Ouvert;
}

void Winsock::Bind(int portLocal, const QString& adresseLocale) {
    if (protocole_ != Protocole::UDP || etat_ != EtatSocket::Ferme) Leve(ErreurWinsock::OperationInvalide);
    QHostAddress adresse(QHostAddress::AnyIPv4);
    if (!adresseLocale.trimmed().isEmpty()) {
        const std::optional<QHostAddress> a = ResoutHote(adresseLocale);
        if (!a) Leve(ErreurWinsock::HoteIntrouvable);
        adresse = *a;
    }
    OuvreUdp(adresse, portLocal);
    localPort_ = portLocal;
    ouvertPourEnvoyer_ = false;
}

void Winsock::Connect() {
    Connect(remoteHost_, remotePort_);
}

void Winsock::Connect(const QString& hote, const QString& port) {
    bool nombre = false;
    const int p = port.trimmed().toInt(&nombre);
    if (!nombre) Leve(ErreurWinsock::ArgumentInvalide);
    Connect(hote, p);
}

void Winsock::Connect(const QString& hote, int port) {
    if (protocole_ != Protocole::TCP || etat_ != EtatSocket::Ferme) Leve(ErreurWinsock::OperationInvalide);
    if (hote.trimmed().isEmpty() || port < 1 || port > 65535) Leve(ErreurWinsock::ArgumentInvalide);
    remoteHost_ = hote;
    remotePort_ = port;
    Jette(tcp_);
    tcp_ = std::make_unique<QTcpSocket>();
    QTcpSocket* s = tcp_.get();
    connect(s, &QTcpSocket::hostFound, this, [this] {
        if (etat_ == EtatSocket::Resolution) etat_ = EtatSocket::Connexion;
    });
    connect(s, &QTcpSocket::connected, this, [this, s] {
        etat_ = EtatSocket::Connecte;
        remoteHostIP_ = AdresseSimple(s->peerAddress()).toString();
        emit Connexion();
    });
    connect(s, &QTcpSocket::disconnected, this, [this] {
        if (etat_ != EtatSocket::Connecte) return;
        etat_ = EtatSocket::Fermeture;
        emit Fermeture();
    });
    connect(s, &QTcpSocket::readyRead, this, [this, s] { emit DataArrival(s->bytesAvailable()); });
    connect(s, &QTcpSocket::bytesWritten, this, [this, s] {
        if (s->bytesToWrite() == 0) emit SendComplete();
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { ErreurQt(e); });
    etat_ = EtatSocket::Resolution;
    s->connectToHost(hote.trimmed(), static_cast<quint16>(port));
}

void Winsock::Close() {
    Libere();
    etat_ = EtatSocket::Ferme;
}

void Winsock::SendData(const QString& texte) {
    if (const int32_t echec = std::exchange(echecProchainEnvoi_, 0)) Leve(echec);
    const QByteArray octets = VersCp1252(texte);
    if (protocole_ == Protocole::TCP) {
        if (etat_ != EtatSocket::Connecte || !tcp_) Leve(ErreurWinsock::OperationInvalide);
        Appel appel(appelEnCours_);
        if (tcp_->write(octets) < 0) LeveQt(tcp_->error());
        return;
    }
    if (remoteHost_.trimmed().isEmpty() || remotePort_ < 1 || remotePort_ > 65535)
        Leve(ErreurWinsock::ArgumentInvalide);
    const std::optional<QHostAddress> cible = ResoutHote(remoteHost_);
    if (!cible) Leve(ErreurWinsock::HoteIntrouvable);
    // A socket the send opens is no wider than its link: bound to the address its target is reached
    // from, and opened again there when a new target lies on another route.
    const QHostAddress locale = AdresseVers(*cible);
    if (etat_ != EtatSocket::Ouvert || (ouvertPourEnvoyer_ && udp_ && udp_->localAddress() != locale)) {
        // Opened again on another route, a socket keeps the port the system gave it, which its peers
        // answer to.
        const int port =
            localPort_ == 0 && udp_ && etat_ == EtatSocket::Ouvert ? udp_->localPort() : localPort_;
        Libere();
        OuvreUdp(locale, port);
        ouvertPourEnvoyer_ = true;
    }
    {
        Appel appel(appelEnCours_);
        if (udp_->writeDatagram(octets, *cible, static_cast<quint16>(remotePort_)) < 0) LeveQt(udp_->error());
    }
    QMetaObject::invokeMethod(this, &Winsock::SendComplete, Qt::QueuedConnection);
}

void Winsock::GetData(QString& texte) {
    if (protocole_ == Protocole::TCP) {
        texte = tcp_ ? DepuisCp1252(tcp_->readAll()) : QString();
        return;
    }
    texte = DepuisCp1252(datagramme_);
    datagramme_.clear();
}

// One DataArrival per datagram, at most DatagrammesParTour of them a turn of the event loop: the
// socket's notifier raises readyRead again on the next turn while datagrams wait, so that a flood on
// one socket leaves the timers, the other sockets and the posted work their turn. Qt raises readyRead
// again only once this handler has returned, so a datagram that arrives while an event handler yields
// is read afterwards, in order.
void Winsock::LitDatagrammes() {
    QPointer<QUdpSocket> socket = udp_.get();
    for (int n = 0; n < DatagrammesParTour && socket && socket == udp_.get() && socket->hasPendingDatagrams();
         ++n) {
        const QNetworkDatagram d = socket->receiveDatagram();
        if (!d.isValid()) break;
        datagramme_ = d.data();
        remoteHostIP_ = AdresseSimple(d.senderAddress()).toString();
        remotePort_ = d.senderPort();
        emit DataArrival(d.data().size());
        datagramme_.clear();
    }
}

namespace {

// The drops the system counts for the UDP socket of this inode, from its table of UDP sockets (the
// last column of /proc/net/udp and udp6); nothing when it does not list it.
std::optional<int64_t> PertesSysteme(unsigned long inode) {
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        f.readLine(); // the titles
        const QByteArray cherche = QByteArray::number(static_cast<qulonglong>(inode));
        while (!f.atEnd()) {
            const QList<QByteArray> champs = f.readLine().simplified().split(' ');
            // sl, local, remote, st, tx:rx, tr:when, retrnsmt, uid, timeout, inode, ref, pointer, drops
            if (champs.size() < 13 || champs[9] != cherche) continue;
            bool nombre = false;
            const qlonglong pertes = champs[12].toLongLong(&nombre);
            if (nombre) return pertes;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int64_t> Winsock::DatagrammesPerdus() const {
    if (protocole_ != Protocole::UDP || !udp_) return std::nullopt;
    const qintptr fd = udp_->socketDescriptor();
    struct stat st {};
    if (fd < 0 || ::fstat(static_cast<int>(fd), &st) != 0) return std::nullopt;
    return PertesSysteme(static_cast<unsigned long>(st.st_ino));
}

void Winsock::ErreurQt(int erreurQt) {
    if (appelEnCours_) return;
    const auto e = static_cast<QAbstractSocket::SocketError>(erreurQt);
    // A TCP peer that closes raises the Fermeture event, not an error.
    if (protocole_ == Protocole::TCP && e == QAbstractSocket::RemoteHostClosedError) return;
    if (protocole_ == Protocole::TCP) etat_ = EtatSocket::Erreur;
    const int32_t numero = NumeroQt(e, protocole_);
    emit Error(numero, DescriptionErreurWinsock(numero));
}

void Winsock::DeclencheErreur(int32_t numero, const QString& description) {
    emit Error(numero, description);
}

} // namespace sockets
