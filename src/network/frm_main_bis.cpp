/*
 * Runs the station's UDP sockets: six links and one for planning. The constructor wires their
 * events but binds nothing; a link listens only after LieReception, and ecoute_ remembers it until
 * LibereReception. A link's datagram is read, checked against the accepted peers, shown, logged
 * and queued, then answered if it is a probe. All sends use EnvoiWinsock, which also works on a
 * socket that is already listening. After a socket error the link is released, and ecoute_ as it
 * was before decides whether it should listen again.
 */
#include "network/frm_main_bis.h"

#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "network/boites_arrivee.h"
#include "network/liens_udp.h"
#include "network/messages_udp.h"
#include "network/postes_autorises.h"
#include "settings/setup.h"

namespace {

// The single pointer behind FrmMainBis and DefinitFrmMainBis, returned by reference so that the
// second can replace it. It does not own the window.
Frm_MainBis*& Installee() {
    static Frm_MainBis* fenetre = nullptr;
    return fenetre;
}

void TraceFrmMainBis(const QString& texte, bool versIncidents = false) {
    TraceLog(-1, -1, -1, texte, versIncidents, true);
}

// A step whose failure the receivers report themselves, in one line naming the procedure, and go on.
template <class F>
void EtapeSignalee(int ligne, const char* procedure, F&& travail, bool versIncidents = false) {
    // A step that succeeds logs nothing. With versIncidents set, a line break separates the line
    // number from the procedure's name.
    if (const auto e = Essaie(std::forward<F>(travail)))
        TraceFrmMainBis(QStringLiteral("Err: %1: %2 |L: %3%4 |Frm_MainBis:%5")
                            .arg(QString::number(e->Numero()), e->Description(), QString::number(ligne),
                                 versIncidents ? QStringLiteral("\n") : QString(),
                                 QString::fromLatin1(procedure)),
                        versIncidents);
}

// The datagram of the event being raised; a failure of the read leaves it empty.
QString Lit(sockets::Winsock& socket) {
    // The error is dropped on purpose: for a link, the empty text then stops SocketUDP_DataArrival
    // at its blank test.
    QString texte;
    Essaie([&] { socket.GetData(texte); });
    return texte;
}

QString Expediteur(const sockets::Winsock& socket) {
    return socket.RemoteHostIP() + u':' + QString::number(socket.RemotePort());
}

} // namespace

Frm_MainBis* FrmMainBis() {
    return Installee();
}

// Null is a valid value and means no window; callers of FrmMainBis have to test for it.
void DefinitFrmMainBis(Frm_MainBis* fenetre) {
    Installee() = fenetre;
}

Frm_MainBis::Frm_MainBis() {
    for (int i = 0; i < static_cast<int>(SocketUDP.size()); ++i) {
        sockets::Winsock& s = SocketUDP[size_t(i)];
        s.DefinitProtocol(sockets::Protocole::UDP);
        // `i` is captured by value, so each handler keeps its own link number after the loop has
        // ended.
        connect(&s, &sockets::Winsock::DataArrival, this,
                [this, i](qint64 n) { SocketUDP_DataArrival(i, n); });
        connect(&s, &sockets::Winsock::SendComplete, this, [this, i] { SocketUDP_SendComplete(i); });
        connect(&s, &sockets::Winsock::Error, this,
                [this, i](int32_t n, const QString& d) { SocketUDP_Error(i, n, d); });
    }
    // Each link's loss counter is read through a callback, under the names "link 0" to "link 5".
    for (int i = 0; i < static_cast<int>(SocketUDP.size()); ++i)
        pertes_.Suit(QStringLiteral("link %1").arg(i),
                     [this, i] { return SocketUDP[size_t(i)].DatagrammesPerdus(); });
    minutePertes_.setInterval(static_cast<int>(PeriodeReleveePertesMs));
    // The timer takes the reading even when nothing more arrives, so the losses at the end of a
    // burst are still picked up.
    connect(&minutePertes_, &QTimer::timeout, this, [this] { pertes_.Releve(); });
    minutePertes_.start();
    SocketUDPPlanning.DefinitProtocol(sockets::Protocole::UDP);
    // The planning socket's SendComplete is not connected: the end of a planning send leaves no
    // line here.
    connect(&SocketUDPPlanning, &sockets::Winsock::DataArrival, this,
            [this](qint64 n) { SocketUDPPlanning_DataArrival(n); });
    connect(&SocketUDPPlanning, &sockets::Winsock::Error, this,
            [this](int32_t n, const QString& d) { SocketUDPPlanning_Error(n, d); });
}

// The installed pointer is not cleared here, so DefinitFrmMainBis(nullptr) must be called before
// the window is destroyed.
Frm_MainBis::~Frm_MainBis() = default;

void Frm_MainBis::Form_Load() {
    TraceEntree(QStringLiteral("Frm_MainBis:Form_Load"));
}

void Frm_MainBis::Form_Unload(bool annule) {
    Procedure p(QStringLiteral("Frm_MainBis:Form_Unload"));
    if (annule) return;
    // LibereReception, rather than a bare Close, also clears the listening mark of each link.
    for (int i = 0; i < static_cast<int>(SocketUDP.size()); ++i)
        p.Etape(10, [&] { LibereReception(i); });
    p.Etape(20, [&] { SocketUDPPlanning.Close(); });
}

void Frm_MainBis::EnvoiWinsock(sockets::Winsock& socket, const QString& adresse, int32_t port,
                               const QString& texte) {
    // Port 0 lets the system choose a free port. An open socket is left alone, so a listening link
    // sends from the port it listens on and stays bound to it.
    if (socket.State() != sockets::EtatSocket::Ouvert) socket.DefinitLocalPort(0);
    // The target stays set on the socket after the send; SocketUDP_SendComplete reads it to know
    // whom its log line counts against.
    socket.DefinitRemoteHost(adresse);
    socket.DefinitRemotePort(port);
    socket.SendData(texte);
}

// `at` refuses an index outside 0 to 5 by throwing, which makes the plain indexing below it valid.
void Frm_MainBis::LieReception(int index, const QString& adresse, int32_t port) {
    sockets::Winsock& s = SocketUDP.at(size_t(index));
    // The mark is lowered first and raised only once Bind has returned. If Bind raises, the link
    // is left closed and marked as not listening.
    ecoute_[size_t(index)] = false;
    s.Close();
    s.Bind(port, adresse);
    ecoute_[size_t(index)] = true;
}

// Can be called on a link that does not listen: the mark is simply false again. The checked access
// comes first and covers the unchecked one on the next line.
void Frm_MainBis::LibereReception(int index) {
    ecoute_.at(size_t(index)) = false;
    SocketUDP[size_t(index)].Close();
}

// The steps after the peer check are guarded one by one: a failure to show the text, for instance,
// is logged, and the datagram is still queued and a probe still answered.
void Frm_MainBis::SocketUDP_DataArrival(int index, qint64) {
    Procedure p(QStringLiteral("Frm_MainBis:SocketUDP_DataArrival"));
    // Done before any early return, so blank and refused datagrams also bring the loss count up to
    // date.
    pertes_.Releve();
    sockets::Winsock& s = SocketUDP.at(size_t(index));
    // Read before the peer check because the refusal line needs the text. A blank datagram ends
    // here, without a refusal line.
    const QString texte = Lit(s);
    if (TrimBlancs(texte).isEmpty()) return;
    const QString expediteur = Expediteur(s);
    // Checked first: a datagram from anyone else is never shown, interpreted or answered.
    if (!PosteAccepte(index, QHostAddress(s.RemoteHostIP()))) {
        JournaliseRefus(QStringLiteral("link %1").arg(index), expediteur, texte);
        return;
    }
    // Copied now because EnvoiWinsock overwrites the target on this same socket when the probe is
    // answered.
    const QString ip = s.RemoteHostIP();
    const int port = s.RemotePort();
    // Every line this datagram causes counts against its sender: a peer stuck in a loop cannot fill the
    // disk, one at a station's pace loses none.
    const PorteeExpediteur portee(ip, texte);
    EtapeSignalee(30, "SocketUDP_DataArrival", [&] {
        // A link with no matching box in the settings skips the display only; the rest of the
        // handling goes on.
        if (index < static_cast<int>(Setup().TexteUDPDonneeRecues.size()))
            Setup().TexteUDPDonneeRecues[size_t(index)].DefinitTexte(texte);
    });
    TraceFrmMainBis(QStringLiteral("UDP: <From:") + expediteur + u'>' + TexteEchappe(texte));
    // A probe takes this path too: its text goes to the mailbox as well as being answered below.
    EtapeSignalee(50, "SocketUDP_DataArrival", [&] {
        DeposeArriveeUDP(index, ArriveeUDP{texte, expediteur, PairsLien(index)});
    });
    // The probe is answered straight to its sender, from this socket; the link's own target and text
    // stay as the operator set them.
    if (InStrTexte(texte, BalisesUDP::Test) > 0)
        EtapeSignalee(60, "SocketUDP_DataArrival", [&] { EnvoiWinsock(s, ip, port, MessageOk()); });
}

void Frm_MainBis::SocketUDPPlanning_DataArrival(qint64) {
    Procedure p(QStringLiteral("Frm_MainBis:SocketUDPPlanning_DataArrival"));
    const QString texte = Lit(SocketUDPPlanning);
    // Replies here are checked with a test of their own, not with a link's list of peers.
    if (!PosteAccepteRetourPlanning(QHostAddress(SocketUDPPlanning.RemoteHostIP()))) {
        JournaliseRefus(QStringLiteral("planning"), Expediteur(SocketUDPPlanning), texte);
        return;
    }
    if (const auto e = Essaie([&] {
            // Shows the reply and the time since the probe: sent at tick 5000 and answered at
            // 5012, it ends in " Dur: 12 ms". Before the first probe the stored tick is 0, so the
            // figure is the time since the system started.
            Setup().TexteUDPPortCibleAvertirRetour[0].DefinitTexte(
                texte + QStringLiteral(" Dur: ") + QString::number(GetTickCount64() - TickEnvoiTestPlanning) +
                QStringLiteral(" ms"));
        })) {
        if (e->Numero() == sockets::ErreurWinsock::ConnexionReinitialisee)
            TraceFrmMainBis(QStringLiteral("Err: %1: %2 |L: 20 |Frm_MainBis:SocketUDPPlanning_DataArrival")
                                .arg(e->Numero())
                                .arg(e->Description()));
        else
            p.Signale(20, *e);
    }
}

void Frm_MainBis::SocketUDP_SendComplete(int index) {
    // A send's end is its target's line: the answers to a prober that floods count against it.
    const PorteeExpediteur portee(SocketUDP.at(size_t(index)).RemoteHost());
    Procedure p(QStringLiteral("Frm_MainBis:SocketUDP_SendComplete"));
    p.Etape(10, [&] { TraceFrmMainBis(QStringLiteral("UDP: Send complete |SocketRAMITCP: %1").arg(index)); });
}

// Logs the error, releases the link, then restores listening if it was on. Each step is guarded,
// so a failure to log does not prevent the release.
void Frm_MainBis::SocketUDP_Error(int index, int32_t numero, const QString& description) {
    Procedure p(QStringLiteral("Frm_MainBis:SocketUDP_Error"));
    EtapeSignalee(
        10, "SocketUDP_Error",
        [&] {
            TraceLogEncadre(-1, -1, -1,
                            QStringLiteral("UDP: Err: SocketRAMITCP # %1: Err: %2 %3 |SocketUDP")
                                .arg(QString::number(index), QString::number(numero), description),
                            QStringLiteral("="), false);
        },
        true);
    // Must be read before the release below, which sets the mark to false; read later, it would
    // say that no link had been listening. A link used only for sending stays closed, and its next
    // send opens it again on a free port.
    const bool ecoutait = ecoute_.at(size_t(index));
    EtapeSignalee(
        20, "SocketUDP_Error", [&] { LibereReception(index); }, true);
    // A ticked "Activer" must never hide a deaf link: the link listens again.
    if (ecoutait)
        EtapeSignalee(
            30, "SocketUDP_Error", [&] { RelieReceptionApresErreur(index); }, true);
}

void Frm_MainBis::SocketUDPPlanning_Error(int32_t numero, const QString& description) {
    Procedure p(QStringLiteral("Frm_MainBis:SocketUDPPlanning_Error"));
    p.Etape(10, [&] {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Err: SocketUDPPlanning UDP: Err: %1 %2 |SocketUDPPlanning")
                            .arg(QString::number(numero), description),
                        QStringLiteral("="), false);
    });
    // Closing is enough here: the next EnvoiWinsock finds the socket not open and starts again
    // from local port 0.
    p.Etape(20, [&] { SocketUDPPlanning.Close(); });
}
