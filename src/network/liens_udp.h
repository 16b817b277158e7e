#pragma once
// The six numbered UDP links of the settings' network page: sending a link's text to its target
// (EnvoiUDP and the "Envoyer" buttons), the receive switches that bind and release links 0 to 3, and
// the page's start-up step. The targets, texts and boxes are the settings store's controls; the sockets
// are the network window's (frm_main_bis.h).

#include "foundation/erreurs.h"
#include "settings/voisins_setup.h"

#include <QString>
#include <cstdint>
#include <optional>

// A port text as a number: the leading number (blanks skipped, the rest ignored) rounded half to even;
// 0 when the text starts with no number. A number outside 32 bits is an overflow (error 6).
int32_t LecturePort(const QString& texte);

// Sends a text on link `index` to the link's target, with the checks, failure report and log line of
// EnvoiUDP: silent (false) when the target address is blank or "127.0.0.1", the port blank or the text
// blank once trimmed. A failed send is reported in a message box when manual, in a framed log line
// otherwise; the "UDP: Send Data:" line follows in both cases.
bool EnvoiTexteUDP(int index, const QString& texte, bool manuel);
// Sends the link's own text; an automatic send (not manual) then empties the link's text.
void EnvoiUDP(int index, bool manuel);

// Binds receive link `index` to its receive address and port, with the accepted peers' names resolved
// and listed in the log. The failure is handed back (nothing when bound).
std::optional<ErreurVB> LieLienReception(int index);

// A receive link's socket raised an error and was closed: a link whose "Activer" box is ticked is bound
// again, so that a ticked box never hides a deaf link.
void RelieReceptionApresErreur(int index);

// What the settings window asks of the network links.
class ReseauPourSetup : public LiensReseau {
public:
    // The page's start-up step, then the accepted peers' names resolved.
    void InitUDP() override;
    void CheckReseau_Click(int index) override;
    void BtnUDPSend_Click(int index) override;
    void AfficheModeFonctionnement(int onglet) override;
    void CommandPlanningTestUDP_Click() override;
};
