// The hourly connection to an internet time server's daytime service (TCP, port 13 by default). The
// program never sets the system clock: the system's time service keeps it, and this connection only
// shows in the log whether the server can be reached.

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"

#include <QTcpSocket>

namespace {

// The socket control's numbering of a connection's states.
int EtatControle(QAbstractSocket::SocketState etat) {
    switch (etat) {
    case QAbstractSocket::UnconnectedState:
        return 0;
    case QAbstractSocket::HostLookupState:
        return 4;
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return 7;
    case QAbstractSocket::ClosingState:
        return 8;
    case QAbstractSocket::ListeningState:
        return 2;
    default:
        return 1;
    }
}

QString TexteEtat(int etat) {
    static const char* const textes[] = {
        "",           "Open",      "Listening", "ConnectionPending", "ResolvingHost", "HostResolved",
        "Connecting", "Connected", "Closing"};
    return etat >= 1 && etat <= 8 ? QLatin1String(textes[etat]) : QString::number(etat);
}

// The socket library's error numbers for the errors a connection meets.
int NumeroErreur(QAbstractSocket::SocketError erreur) {
    switch (erreur) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::NetworkError:
        return 10065;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    default:
        return 10000 + static_cast<int>(erreur);
    }
}

} // namespace

FrmSetup::~FrmSetup() = default;

QTcpSocket& FrmSetup::WSInternetClock() {
    if (!wsInternetClock_) {
        wsInternetClock_ = std::make_unique<QTcpSocket>();
        QTcpSocket* socket = wsInternetClock_.get();
        // The attempt's outcome is said once it is known: here its success, in the error event its failure.
        QObject::connect(socket, &QAbstractSocket::connected, socket, [this] {
            TraceLog(-1, -1, -1,
                     QStringLiteral("Time update: Connection to ") + TexteServeurHeure[1].Texte() +
                         QStringLiteral(": Ok"),
                     false, true);
        });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [this, socket](auto erreur) {
            // The server's closing after its answer is the end of the exchange, not an error.
            if (erreur == QAbstractSocket::RemoteHostClosedError) return;
            WSInternetClock_Error(NumeroErreur(erreur), socket->errorString());
        });
    }
    return *wsInternetClock_;
}

int FrmSetup::EtatWSInternetClock() const {
    return wsInternetClock_ ? EtatControle(wsInternetClock_->state()) : 0;
}

void FrmSetup::GestionHeurePosteViaInternet() {
    Procedure p(QStringLiteral("FrmSetup:GestionHeurePosteViaInternet"));
    if (heureEnCours_) return;
    heureEnCours_ = true;
    const QString nom = TexteServeurHeure[1].Texte();
    p.Etape(30, [&] {
        if (EtatWSInternetClock() != 0) WSInternetClock().abort();
    });
    p.Etape(40, [&] {
        const int etat = EtatWSInternetClock();
        if (etat != 0) {
            TraceLog(-1, -1, -1,
                     QStringLiteral("Time update cancelled: Unable to establish connection to ") + nom +
                         QStringLiteral(" (State:") + TexteEtat(etat) + u')',
                     true, true);
            return;
        }
        const int port = TexteServeurHeure[2].Texte().trimmed().toInt();
        WSInternetClock().connectToHost(TexteServeurHeure[0].Texte().trimmed(),
                                        static_cast<quint16>(port > 0 && port < 65536 ? port : 13));
    });
    heureEnCours_ = false;
}

void FrmSetup::WSInternetClock_Error(int numero, const QString& description) {
    Procedure p(QStringLiteral("FrmSetup:WSInternetClock_Error"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Err: Socket: Err: ") + QString::number(numero) + u' ' + description +
                            QStringLiteral(" |WSInternetClock"),
                        QStringLiteral("="), false);
    });
    p.Etape(20, [&] {
        if (wsInternetClock_) wsInternetClock_->abort();
    });
}
