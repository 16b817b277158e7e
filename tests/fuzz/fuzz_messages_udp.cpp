// The stations' tagged datagrams on any bytes: every tag the program looks for read out of them, and
// the received-command interpreter run on them with the wall's actions answered by a double.

#include "environnement_fuzz.h"
#include "foundation/cp1252.h"
#include "network/boites_arrivee.h"
#include "network/interpreteur.h"
#include "network/messages_udp.h"
#include "station/etat_fenetre_principale.h"

namespace {

// What the interpreter would do to the wall and the carts, done by nobody.
class CommandesInertes : public CommandesReseau {
public:
    void ClickBtnPlayGris(int16_t, int16_t, int16_t, int16_t, int16_t) override {}
    void ArmeSansDemarrer(int16_t) override {}
    void ClickBtnPlayJaune(int16_t, int16_t) override {}
    void GestionBtn(int16_t, int16_t) override {}
    void AfficherSpectreSpecifique(int16_t, bool) override {}
    void EcritLabelCartoucheCode(int16_t, const QString&) override {}
    void EcritLabelCodeMorceauAMettreAJour(const QString&) override {}
    void DefinitIndexListeBanques(int16_t) override {}
    void ChoisitFluxWeb(int) override {}
    bool RejoueClavierReseau(const QString&, const QString&, const QStringList&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    static CommandesInertes commandes;
    InstalleCommandesReseau(&commandes);
    // Decoded as a received datagram is.
    const QString message = DepuisCp1252(OctetsFuzz(data, size));
    for (const QString& ouverture : {BalisesUDP::Do, BalisesUDP::Info, BalisesUDP::Cart, BalisesUDP::Song,
                                     BalisesUDP::Bank, BalisesUDP::Flux, BalisesUDP::Keys})
        ExtraireBalise(message, ouverture, QStringLiteral("defaut"));

    RemetArriveesAZero();
    // The running program's interpreter, not the start-up's wait.
    DemarrageTermine = true;
    DeposeArriveeUDP(0, ArriveeUDP{message, QStringLiteral("127.0.0.1:5000"), {QStringLiteral("127.0.0.1")}});
    VideFileArrivees();
    return 0;
}
