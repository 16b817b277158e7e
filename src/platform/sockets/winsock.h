#pragma once
// In place of the Winsock socket control: one socket, a TCP client or a UDP socket, with the members,
// numeric states, error numbers and events that the station's links rely on, over QTcpSocket and
// QUdpSocket. Everything runs on the thread that owns the object (the user-interface thread); events
// are Qt signals raised from the event loop, so they may run inside any yield of the program.
//
// Texts cross the wire in the station's code page (VersCp1252 / DepuisCp1252): every byte value 0 to
// 255 goes out and comes back unchanged. A failing call raises NumberedError with the number below and
// leaves the socket as it was; an asynchronous failure raises the Error event instead.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QTcpSocket;
class QUdpSocket;

namespace sockets {

enum class Protocole { TCP = 0, UDP = 1 };

// The states, numbered as the control numbers them. Callers test 1, 6 and 7; any other value counts
// as closed.
namespace EtatSocket {
constexpr int Ferme = 0, Ouvert = 1, Resolution = 4, Connexion = 6, Connecte = 7, Fermeture = 8, Erreur = 9;
}

// The error numbers raised, and what raises them here.
namespace ErreurWinsock {
constexpr int32_t PermissionRefusee = 10013;      // a port this program may not bind (below 1024)
constexpr int32_t ArgumentInvalide = 10014;       // an empty host, a port outside 1..65535 (0 for a bind)
constexpr int32_t MessageTropLong = 10040;        // a datagram larger than the system takes
constexpr int32_t AdresseUtilisee = 10048;        // the port is bound by another socket
constexpr int32_t AdresseIndisponible = 10049;    // a bind to an address no interface of this computer holds
constexpr int32_t ReseauEnPanne = 10050;          // any other failure of the system
constexpr int32_t ConnexionReinitialisee = 10054; // UDP: the peer's port was closed; TCP: the peer reset
constexpr int32_t DelaiDepasse = 10060;           // a connection that did not answer
constexpr int32_t ConnexionRefusee = 10061;       // TCP: nothing listens on the peer's port
constexpr int32_t HoteInaccessible = 10065;       // no route to the target
constexpr int32_t HoteIntrouvable = 11001;        // a host name that cannot be resolved
constexpr int32_t OperationInvalide = 40020;      // a call the socket's state does not allow
} // namespace ErreurWinsock

// The text of an error number, as the control gives it.
QString DescriptionErreurWinsock(int32_t numero);

// The datagrams one UDP socket delivers in one turn of the event loop; those waiting beyond go on the
// next turns.
constexpr int DatagrammesParTour = 8;

class Winsock : public QObject {
    Q_OBJECT
public:
    explicit Winsock(QObject* parent = nullptr);
    ~Winsock() override;
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;

    // TCP at creation; changed only while the socket is closed (40020 otherwise).
    Protocole Protocol() const { return protocole_; }
    void DefinitProtocol(Protocole protocole);

    int State() const { return etat_; }

    // The local port: the one set (0 lets the system choose) while closed, the one in use while open.
    int LocalPort() const;
    void DefinitLocalPort(int port) { localPort_ = port; }
    // The target of the next datagram (UDP) or of the next connection (TCP): an address or a host name.
    const QString& RemoteHost() const { return remoteHost_; }
    void DefinitRemoteHost(const QString& hote) { remoteHost_ = hote; }
    int RemotePort() const { return remotePort_; }
    void DefinitRemotePort(int port) { remotePort_ = port; }
    // The sender of the datagram just delivered (its port goes to RemotePort), or the TCP peer.
    const QString& RemoteHostIP() const { return remoteHostIP_; }

    // UDP: opens the socket on the local address and port; an empty address takes every IPv4 address
    // of this computer. 40020 when the socket is not closed.
    void Bind(int portLocal, const QString& adresseLocale = {});
    // TCP: starts a connection to RemoteHost:RemotePort, or to the host and port given; the Connexion
    // event follows when it is made, the Error event when it fails. 40020 when the socket is not
    // closed; 10014 for an empty host or a port that is not a number of 1 to 65535.
    void Connect();
    void Connect(const QString& hote, int port);
    void Connect(const QString& hote, const QString& port);
    // Closes the socket; no Fermeture event follows.
    void Close();
    // UDP: one datagram to RemoteHost:RemotePort, the socket opened on LocalPort first when it is not
    // open, on the one address of this computer that reaches the target (a send opens nothing wider).
    // TCP: the bytes to the peer (40020 unless connected). The SendComplete event follows.
    void SendData(const QString& texte);
    // UDP: the datagram of the DataArrival event being raised (each datagram is read once). TCP:
    // everything received and not read yet.
    void GetData(QString& texte);

    // UDP: the datagrams the system dropped for this socket since it was opened (its receive buffer
    // full: the program did not read fast enough); nothing when the socket is closed or the system
    // does not say.
    std::optional<int64_t> DatagrammesPerdus() const;

    // For tests: raises the Error event as a failure reported by the system would. A datagram sent to
    // a port where nothing listens raises nothing on the sender, so this is how a test reaches the
    // receivers' error handling.
    void DeclencheErreur(int32_t numero, const QString& description);
    // For tests: the next SendData raises this number instead of sending (a failure the system gives
    // only on networks a test cannot build, such as a target without a route).
    void EchoueProchainEnvoi(int32_t numero) { echecProchainEnvoi_ = numero; }

signals:
    // TCP: the connection is made.
    void Connexion();
    // TCP: the peer closed the connection (never raised by Close).
    void Fermeture();
    // Data waiting: one event per datagram on UDP, carrying its size (DatagrammesParTour a turn at most).
    void DataArrival(qint64 octets);
    void Error(int32_t numero, const QString& description);
    void SendComplete();

private:
    void OuvreUdp(const QHostAddress& adresse, int port);
    void LitDatagrammes();
    void ErreurQt(int erreurQt);
    void Libere();
    [[noreturn]] void Leve(int32_t numero) const;
    [[noreturn]] void LeveQt(int erreurQt) const;

    Protocole protocole_ = Protocole::TCP;
    int etat_ = EtatSocket::Ferme;
    int localPort_ = 0;
    bool ouvertPourEnvoyer_ = false; // opened by a send, on the address of its target's route
    QString remoteHost_;
    int remotePort_ = 0;
    QString remoteHostIP_;
    QByteArray datagramme_; // the datagram of the DataArrival event being raised
    std::unique_ptr<QUdpSocket> udp_;
    std::unique_ptr<QTcpSocket> tcp_;
    // Raised around our own calls on the Qt socket: a failure there is raised to the caller, not as an
    // event.
    bool appelEnCours_ = false;
    int32_t echecProchainEnvoi_ = 0;
};

// The address a host text stands for: a literal address, else the first address the name resolves to
// (IPv4 first). Nothing when it cannot be resolved. Blanks around the text are ignored.
std::optional<QHostAddress> ResoutHote(const QString& hote);

// An IPv4 address received as an IPv4-mapped IPv6 one, as IPv4; any other address unchanged.
QHostAddress AdresseSimple(const QHostAddress& adresse);

} // namespace sockets
