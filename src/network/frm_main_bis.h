#pragma once
// The hidden network window: the sockets through which the station's tagged datagrams leave and
// arrive. Six link sockets (link i of the settings' network page sends and listens on socket i) and
// the planning socket that talks to the notification targets, each a Winsock-style UDP socket
// (platform/sockets). It is a plain object made once by the network's installer; nothing shows it.
//
// Sending is the Winsock send sequence: a socket that is not open is opened on a free local port, then
// the datagram goes to the target as the text stands (no trim, no cut, no pause). What arrives is
// checked against the link's accepted peers (postes_autorises.h) before anything else is done with it,
// then shown, logged with its control characters escaped, handed to the link's mailbox (the command
// interpreter, boites_arrivee.h) and, for a probe, answered straight to its sender. What a flood made
// the system or the queue drop is said once a minute (pertes_udp.h).

#include "network/pertes_udp.h"
#include "platform/sockets/winsock.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

// The tick of the last planning probe (GetTickCount64), 0 until the first: replies on the planning
// socket show the milliseconds since. The probe writes it.
inline int64_t TickEnvoiTestPlanning = 0;

class Frm_MainBis : public QObject {
    Q_OBJECT
public:
    Frm_MainBis();
    ~Frm_MainBis() override;

    std::array<sockets::Winsock, 6> SocketUDP;
    sockets::Winsock SocketUDPPlanning;

    // The window's load and unload. The unload (never run by the program, whose sockets end with the
    // process) closes the link sockets then the planning socket, unless cancelled.
    void Form_Load();
    void Form_Unload(bool annule);

    // The Winsock send sequence on any socket: a socket that is not open gets local port 0, then the
    // target, then the text. A failure is raised (ErreurVB) for the caller's own error handling.
    static void EnvoiWinsock(sockets::Winsock& socket, const QString& adresse, int32_t port,
                             const QString& texte);

    // A receive link bound to its receive address and port (closed first), or released. A failure of
    // the bind is raised; the link then does not listen.
    void LieReception(int index, const QString& adresse, int32_t port);
    void LibereReception(int index);
    // The link listens: bound by its receive switch and not released since.
    bool Ecoute(int index) const { return ecoute_.at(static_cast<size_t>(index)); }

    // The sockets' events.
    void SocketUDP_DataArrival(int index, qint64 octets);
    void SocketUDPPlanning_DataArrival(qint64 octets);
    void SocketUDP_SendComplete(int index);
    void SocketUDP_Error(int index, int32_t numero, const QString& description);
    void SocketUDPPlanning_Error(int32_t numero, const QString& description);

private:
    // What the links' sockets and the interpreter's queue dropped, said once a minute.
    ReleveurPertesUDP pertes_;
    QTimer minutePertes_;
    std::array<bool, 6> ecoute_{};
    std::array<QString, 6> adresseEcoute_;
    std::array<int32_t, 6> portEcoute_{};
};

// The window made by the installer; nullptr before it (or after the uninstaller).
Frm_MainBis* FrmMainBis();
void DefinitFrmMainBis(Frm_MainBis* fenetre);
