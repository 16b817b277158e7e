/*
 * Sends texts on the numbered links and binds or releases their receive sockets, with addresses
 * and ports read from the settings at each call. Button sends and automatic sends meet in
 * EnvoiTexteUDP, where the manual flag decides how a failure is shown. A ticked box and a recovery
 * after a socket error meet in LieLienReception, which returns the failure so that each caller
 * reports it in its own way. The sockets belong to the network window, which must be installed for
 * a send or a bind to succeed.
 */
#include "network/liens_udp.h"

#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "network/frm_main_bis.h"
#include "network/mode_fonctionnement.h"
#include "network/postes_autorises.h"
#include "platform/sockets/winsock.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"

#include <limits>

namespace {

// The statement numbers the failure reports name.
constexpr int LigneEnvoi = 40;

void TraceLiensUdp(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// A missing window becomes an ErreurVB, so callers that run inside Essaie report it like a socket
// failure instead of following a null pointer.
Frm_MainBis& Fenetre() {
    Frm_MainBis* f = FrmMainBis();
    if (!f) throw ErreurVB(NumErreur::ObjetNonDefini);
    return *f;
}

// The receive address and port can be edited only while the link does not listen.
void BoitesReception(int index, bool modifiables) {
    FrmSetup& s = Setup();
    s.TexteUDPIPSource.at(size_t(index)).DefinitActive(modifiables);
    s.TexteUDPPortSource.at(size_t(index)).DefinitActive(modifiables);
}

QString TexteErreur(const ErreurVB& e) {
    return QStringLiteral("Err: %1: %2").arg(e.Numero()).arg(e.Description());
}

} // namespace

// The limits are those of 32 bits, not of a port: "70000" passes through as 70000. With
// half-to-even rounding, "9000.5" gives 9000 and "9001.5" gives 9002.
int32_t LecturePort(const QString& texte) {
    const double port = ArrondiPair(Val(texte));
    // Tested on the double, before the cast, because converting a value that does not fit in the
    // integer is undefined.
    if (port < std::numeric_limits<int32_t>::min() || port > std::numeric_limits<int32_t>::max())
        throw ErreurVB(NumErreur::Debordement);
    return static_cast<int32_t>(port);
}

// True means that a send was attempted, even if it failed; false means that a check stopped it and
// nothing was logged here.
bool EnvoiTexteUDP(int index, const QString& texte, bool manuel) {
    Procedure p(QStringLiteral("FrmSetup:EnvoiUDP"));
    const FrmSetup& s = Setup();
    const QString adresse = s.TexteUDPIPCible.at(size_t(index)).Texte();
    const QString port = s.TexteUDPPortCible.at(size_t(index)).Texte();
    const QString cible = TrimBlancs(adresse);
    if (cible.isEmpty() || cible == u"127.0.0.1" || TrimBlancs(port).isEmpty() || TrimBlancs(texte).isEmpty())
        return false;
    // The window lookup and the port conversion run inside the attempt, so a port such as
    // "9999999999" is reported as an overflow, as a failed send would be.
    if (const auto e = Essaie([&] {
            Frm_MainBis::EnvoiWinsock(Fenetre().SocketUDP.at(size_t(index)), adresse, LecturePort(port),
                                      texte);
        })) {
        ErreurCourante = {e->Numero(), LigneEnvoi, e->Description(), e->Source()};
        const QString erreur = TexteErreur(*e) + QStringLiteral(" |L: %1").arg(LigneEnvoi);
        if (manuel)
            MessageBoiteSimple(erreur + QStringLiteral("\n |FrmSetup:EnvoiUDP"),
                               BoutonsMsg::Information | BoutonsMsg::PremierPlan,
                               Voisin<FenetrePrincipaleSetup>().Caption());
        else
            TraceLogEncadre(-1, -1, -1, erreur, QStringLiteral("="), false);
    }
    // All four values go in through one arg call, which substitutes them in a single pass: a "%2"
    // inside the sent text is logged as it stands. Chained calls would replace it with the
    // address.
    TraceLiensUdp(QStringLiteral("UDP: Send Data: %1 |To: %2:%3 |SocketRAMITCP: %4")
                      .arg(TrimBlancs(texte), adresse, port, QString::number(index)));
    return true;
}

void EnvoiUDP(int index, bool manuel) {
    FrmSetup& s = Setup();
    // When a check stops the send, for instance on a blank target, the text stays in its box. A
    // manual send keeps it too, so it can be sent again.
    ControleTexte& texte = s.TexteUDPSend.at(size_t(index));
    // An automatic send empties the text, as an edit of the box would (the settings are marked).
    if (EnvoiTexteUDP(index, texte.Texte(), manuel) && !manuel) texte.DefinitTexte({});
}

// Shared by the tick of a receive box and the recovery after an error. It changes no box and shows
// nothing; the caller does both from the returned error.
std::optional<ErreurVB> LieLienReception(int index) {
    const FrmSetup& s = Setup();
    // Asked for before the bind, so that the peers' names are not first looked up when datagrams
    // can already arrive.
    ResoutPostes(true);
    auto e = Essaie([&] {
        Fenetre().LieReception(index, s.TexteUDPIPSource.at(size_t(index)).Texte(),
                               LecturePort(s.TexteUDPPortSource.at(size_t(index)).Texte()));
    });
    // The accepted peers are listed only for a link that really listens.
    if (!e) JournalisePostes(index);
    return e;
}

void RelieReceptionApresErreur(int index) {
    const FrmSetup& s = Setup();
    // The index is checked against the receive boxes, which are fewer than the links: an error on
    // a send-only link, such as 5, ends here. An unticked link stays closed.
    if (index < 0 || index >= static_cast<int>(s.CheckReseau.size()) ||
        !s.CheckReseau[size_t(index)].Cochee())
        return;
    const QString place =
        s.TexteUDPIPSource[size_t(index)].Texte() + u':' + s.TexteUDPPortSource[size_t(index)].Texte();
    if (const auto e = LieLienReception(index)) {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Err: SocketUDP # %1 cannot listen again on %2: %3")
                            .arg(index)
                            .arg(place, TexteErreur(*e)),
                        QStringLiteral("="), true);
        // The link no longer listens, so its address and port are opened for correction. After a
        // successful bind they are left as they were.
        BoitesReception(index, true);
        return;
    }
    TraceLiensUdp(QStringLiteral("UDP: SocketUDP # %1 listens again on %2").arg(index).arg(place));
}

// The base class's start-up step runs first; the names are then resolved with false, the
// background form, so start-up need not wait for them.
void ReseauPourSetup::InitUDP() {
    LiensReseau::InitUDP();
    ResoutPostes(false);
}

// Reads the box's state after the click: unticked releases the link, ticked binds it. The address
// and port are locked only once the bind has succeeded.
void ReseauPourSetup::CheckReseau_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CheckReseau_Click"));
    FrmSetup& s = Setup();
    if (index < 0 || index >= static_cast<int>(s.CheckReseau.size())) return;
    if (!s.CheckReseau[size_t(index)].Cochee()) {
        // Run as a step, so that a failure to release is reported and the boxes below are still
        // opened for editing.
        p.Etape(100, [&] {
            if (FrmMainBis()) FrmMainBis()->LibereReception(index);
        });
        BoitesReception(index, true);
        return;
    }
    const QString adresse = s.TexteUDPIPSource[size_t(index)].Texte();
    const QString port = s.TexteUDPPortSource[size_t(index)].Texte();
    if (TrimBlancs(adresse).isEmpty()) {
        TraceLiensUdp(QStringLiteral("Err: Unable to Check CheckReseau due to IP source is empty"));
        return;
    }
    if (TrimBlancs(port).isEmpty()) {
        TraceLiensUdp(QStringLiteral("Err: Unable to Check CheckReseau due to Port source is empty"));
        return;
    }
    const std::optional<ErreurVB> e = LieLienReception(index);
    if (!e) {
        BoitesReception(index, false);
        return;
    }
    // An unavailable address gets a log line naming the address and port; any other error is
    // signalled under step 30. Both cases then go on to the framed line and the message box.
    if (e->Numero() == sockets::ErreurWinsock::AdresseIndisponible)
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: Address not available: %1:%2 |Idx: %3 |FrmSetup:CheckReseau_Click")
                     .arg(adresse, port, QString::number(index)),
                 true, true);
    else
        p.Signale(30, *e);
    TraceLogEncadre(
        -1, -1, -1,
        QStringLiteral("Err: SocketUDP # %1: Err: %2 %3").arg(index).arg(e->Numero()).arg(e->Description()),
        QStringLiteral("="), false);
    // At start-up no one may be there to click: the box must not stop the settings load.
    std::optional<SansOperateur> demarrage;
    // Held in an optional declared outside the test, so that the guard lasts until the method
    // returns and covers the box below. After start-up it stays empty.
    if (!DemarrageTermine) demarrage.emplace();
    // Paired with the call passing 0 after the box; a return added between the two would skip the
    // second.
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(QStringLiteral("Erreur avec le SocketUDP # %1: Err: %2\r\n%3")
                           .arg(index)
                           .arg(e->Numero())
                           .arg(e->Description()),
                       BoutonsMsg::Critique | BoutonsMsg::PremierPlan,
                       Voisin<FenetrePrincipaleSetup>().Caption());
    FeuillesPremierPlan(0);
    // The failure has been reported by now, so it is cleared rather than left for later code to
    // read as its own.
    ErreurCourante = {};
}

void ReseauPourSetup::BtnUDPSend_Click(int index) {
    EnvoiUDP(index, true);
}

void ReseauPourSetup::AfficheModeFonctionnement(int onglet) {
    // Without installed operating-mode rows, the request is ignored.
    if (ModeFonctionnement()) ModeFonctionnement()->Affiche(onglet);
}

// The leading :: selects the free function of the same name; without it the method would call
// itself without end.
void ReseauPourSetup::CommandPlanningTestUDP_Click() {
    ::CommandPlanningTestUDP_Click();
}
