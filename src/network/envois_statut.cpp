/*
 * Writes and sends the notices the station emits by itself. The status, keyboard and on-air
 * information senders put their message into the link's text box, check the target, then send what
 * the box holds; the on-air flag only reads its box. These four go through Envoie, which returns a
 * failure as a value so that each sender can choose what to log, report or pass over. The planning
 * notices use another socket and raise their failures to the caller. Both paths need the installed
 * Frm_MainBis and fail with ObjetNonDefini without it.
 */
#include "network/envois_statut.h"

#include "carts/mise_a_jour_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "network/frm_main_bis.h"
#include "network/liens_udp.h"
#include "network/messages_udp.h"
#include "platform/sockets/winsock.h"
#include "settings/setup.h"

namespace {

// The socket error the three senders leave on without a report. No failure of this socket layer
// carries it: it is kept so that the senders' tables stay as the stations expect them.
constexpr int32_t ErreurSansRapport = 11370;
// The step number under which the four link senders report a failed send.
constexpr int LigneEnvoi = 40;

// Each value is an index, used alike for the settings' text, address and port arrays and for the
// socket array: changing one moves the link to another target and another socket.
enum class Lien { Statut = 2, Clavier = 3, InfosOnAir = 4, OnAir = 5 };

void TraceEnvois(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

ControleTexte& TexteLien(Lien l) {
    return Setup().TexteUDPSend[size_t(l)];
}
// Returned with its blanks: CibleUtilisable trims for its test only, and Envoie passes the address
// on as it is.
const QString& Adresse(Lien l) {
    return Setup().TexteUDPIPCible[size_t(l)].Texte();
}
const QString& Port(Lien l) {
    return Setup().TexteUDPPortCible[size_t(l)].Texte();
}

// The link's text written by the program: the settings do not count it as the operator's change.
void EcritTexteLien(Lien l, const QString& texte) {
    FrmSetup& s = Setup();
    // The flag is put back to its earlier value, not cleared: a change the operator has not saved
    // yet stays marked.
    const bool modifie = s.SetupModifie;
    TexteLien(l).DefinitTexte(texte);
    s.SetupModifie = modifie;
}

// A target other than this computer, and a port.
bool CibleUtilisable(Lien l) {
    // The comparison is on the text, after trimming, so an address made only of blanks counts as
    // empty.
    const QString adresse = TrimBlancs(Adresse(l));
    return !adresse.isEmpty() && adresse != u"127.0.0.1" && !TrimBlancs(Port(l)).isEmpty();
}

// One datagram on the link's socket to its target as typed; the failure is handed back.
std::optional<ErreurVB> Envoie(Lien l, const QString& texte) {
    // An empty result means the datagram was handed to the socket without an error. A missing
    // window comes back the same way as a socket failure, so the senders need a single test.
    return Essaie([&] {
        Frm_MainBis* f = FrmMainBis();
        if (!f) throw ErreurVB(NumErreur::ObjetNonDefini);
        Frm_MainBis::EnvoiWinsock(f->SocketUDP[size_t(l)], Adresse(l), LecturePort(Port(l)), texte);
    });
}

} // namespace

namespace ReseauUDP {

// The log line comes before the target test, so a status is traced even when the link has no
// usable target.
void SendUDPStatus(const QString& idCartouche, int16_t etat) {
    Procedure p(QStringLiteral("FrmSetup:SendUDPStatus"));
    const QString mot = MotStatut(etat);
    p.Etape(20, [&] { EcritTexteLien(Lien::Statut, MessageStatut(idCartouche, etat)); });
    TraceEnvois(QStringLiteral("Cart: %1 |Status: %2").arg(idCartouche, mot));
    if (!CibleUtilisable(Lien::Statut)) return;
    const auto e = Envoie(Lien::Statut, TexteLien(Lien::Statut).Texte());
    if (!e || e->Numero() == ErreurSansRapport) return;
    // An unreachable host gets a log line of its own and skips the report that other failures
    // receive through p.Signale.
    if (e->Numero() == sockets::ErreurWinsock::HoteInaccessible) {
        TraceEnvois(QStringLiteral("Err: %1: %2 |Sub: FrmSetup:SendUDPStatus")
                        .arg(e->Numero())
                        .arg(e->Description()));
        return;
    }
    p.Signale(LigneEnvoi, *e);
}

// Works like SendUDPStatus on link 3, but leaves no trace when the target is unusable.
void SendUDPInfoClavier(const QString& chaine) {
    Procedure p(QStringLiteral("FrmSetup:SendUDPInfoClavier"));
    p.Etape(10, [&] { EcritTexteLien(Lien::Clavier, MessageClavier(chaine)); });
    if (!CibleUtilisable(Lien::Clavier)) return;
    if (const auto e = Envoie(Lien::Clavier, TexteLien(Lien::Clavier).Texte())) {
        // The silent error leaves before the trace below.
        if (e->Numero() == ErreurSansRapport) return;
        if (e->Numero() != sockets::ErreurWinsock::ArgumentInvalide) p.Signale(LigneEnvoi, *e);
    }
    TraceEnvois(QStringLiteral("UDP: Data sent: ") + TexteLien(Lien::Clavier).Texte());
}

void SendUDPInfosOnAir(int16_t NoCartouche, int16_t NoStation, const QString& SongId,
                       const QString& TimingOnAir, bool Archiver) {
    Q_UNUSED(NoStation);
    Procedure p(QStringLiteral("FrmSetup:SendUDPInfosOnAir"));
    const FrmSetup& s = Setup();
    // The station's text comes from the current choice in the settings, not from the NoStation
    // argument. The message is read back from the box for the send and for the log.
    p.Etape(10, [&] {
        EcritTexteLien(Lien::InfosOnAir, MessageInfosOnAir(s.LabelIdCartouche.at(size_t(NoCartouche)),
                                                           TexteStation(s.ComboStation.ListIndex()), SongId,
                                                           TimingOnAir, Archiver));
    });
    // Unlike the status and keyboard senders, this one logs the target it could not use.
    if (!CibleUtilisable(Lien::InfosOnAir)) {
        TraceEnvois(QStringLiteral("Unable to send InfosOnAir to this target IP: %1:%2")
                        .arg(TrimBlancs(Adresse(Lien::InfosOnAir)), TrimBlancs(Port(Lien::InfosOnAir))));
        return;
    }
    if (const auto e = Envoie(Lien::InfosOnAir, TexteLien(Lien::InfosOnAir).Texte())) {
        if (e->Numero() == ErreurSansRapport) return;
        p.Signale(LigneEnvoi, *e);
    }
    TraceEnvois(TexteLien(Lien::InfosOnAir).Texte());
}

// The box is read and not written: its text is the message's suffix, and storing the result there
// would add another flag in front of it at each call. With "X" in the box, true sends
// "<ON_AIR:ON>X" and the box still holds "X".
void SendUDPONAIR(bool Sens) {
    Procedure p(QStringLiteral("FrmSetup:SendUDPONAIR"));
    const QString texte = TexteLien(Lien::OnAir).Texte();
    if (texte.isEmpty() || Adresse(Lien::OnAir).isEmpty() || Port(Lien::OnAir).isEmpty()) return;
    const QString message = MessageOnAir(Sens, texte);
    if (const auto e = Envoie(Lien::OnAir, message)) p.Signale(LigneEnvoi, *e);
    TraceEnvois(
        QStringLiteral("UDP: Send: %1:%2 |Chaine: %3").arg(Adresse(Lien::OnAir), Port(Lien::OnAir), message));
}

// Raises on failure, so the caller needs its own error handling, as the step in PlanningFinConvert
// gives it. The port is trimmed here, but the host is used as received.
void SendDataUDPPlanning(const QString& hote, const QString& port, const QString& donnees) {
    Frm_MainBis* f = FrmMainBis();
    if (!f) throw ErreurVB(NumErreur::ObjetNonDefini);
    Frm_MainBis::EnvoiWinsock(f->SocketUDPPlanning, hote, LecturePort(TrimBlancs(port)), donnees);
}

void PlanningFinConvert(const QString& PlanningCodeMorceau, const QString& PlanningFichier) {
    Procedure p(QStringLiteral("FrmMain:PlanningFinConvert"));
    if (ApplicationEnFermeture || TrimBlancs(PlanningCodeMorceau).isEmpty()) return;
    // Stays false unless the update reports that the song was read; in that case no target is told
    // of a conversion.
    bool lu = false;
    p.Etape(10, [&] { lu = MAJDataMorceauLu(PlanningCodeMorceau, PlanningFichier, true, p.Nom()); });
    if (!lu) return;
    const QString message =
        QStringLiteral("<Info:Converted><Song:") + Cadrer(PlanningCodeMorceau, {}, 8) + u'>';
    const FrmSetup& s = Setup();
    // The address array sets the count and its index also reads the port array, so the two must
    // keep matching entries.
    for (size_t i = 0; i < s.TexteUDPIPCibleAvertir.size(); ++i) {
        const QString hote = TrimBlancs(s.TexteUDPIPCibleAvertir[i].Texte());
        const QString port = TrimBlancs(s.TexteUDPPortCibleAvertir[i].Texte());
        // An incomplete pair is passed over and the loop goes on to the next target.
        if (hote.isEmpty() || port.isEmpty()) continue;
        p.Etape(20, [&] { SendDataUDPPlanning(hote, port, message); });
    }
}

} // namespace ReseauUDP
