/*
 * Sets the cue-point triggers on a starting cart's stream, then acts on each one as the player
 * reports it reached. CartoucheONAIR_OnTrigger reads the positions from the cart's row and adds
 * triggers numbered 0 to 4. Amp3dj1_TriggerReached gets those numbers back and chains to the next
 * cart, takes the cart off the air or fires the send-on pulse. The numbers are a contract between
 * the two functions, so both sides must change together. The handler finds the cart again from the
 * pipe and stream, through the table row.
 */
#include "state_machine/declencheurs_cue.h"

#include "audio/declencheurs.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/enchainement.h"
#include "state_machine/lignes_cartouches.h"
#include "state_machine/machine_etats.h"
#include "state_machine/voisins_machine.h"

#include <cstdlib>

using namespace lignes;

namespace {

const QString kEvenement = QStringLiteral("FrmMain:Amp3dj1_TriggerReached");
constexpr int32_t kAvance = 20;

// Rows are one above cart indexes, hence lig - 1; row 0 means that no cart was found on the
// stream, and nothing is done.
void Off(int lig, int16_t pipe, int16_t flux, int32_t fondu) {
    if (lig > 0)
        Voisin<MachineEtats>().CartoucheONAIR_Off(int16_t(lig - 1), pipe, flux, fondu, false, kEvenement);
}

} // namespace

void CartoucheONAIR_OnTrigger(int16_t NoLig, int16_t NoPipe, int16_t NoStream) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:CartoucheONAIR_OnTrigger"));
    int32_t intro = 0, fin = 0, suivant = 0, envoi = 0;
    QString sortie;
    p.Etape(1, [&] {
        intro = Nb(NoLig, ColCart::IntroPos);
        fin = Nb(NoLig, ColCart::EndPos);
        suivant = Nb(NoLig, ColCart::StartNext);
    });
    p.Etape(2, [&] {
        // With this behaviour item off, the output text stays empty and step 6 sets no send-on
        // trigger.
        if (!Setup().ListeComportement.Selectionne(4)) return;
        sortie = Cel(NoLig, ColCart::SendOn);
        envoi = Nb(NoLig, ColCart::SendStart);
    });
    p.Etape(3, [&] {
        // A hook cart chains at the end of its hook: the position replaces the start-next point
        // before the comparison in step 5.
        if (Cel(NoLig, ColCart::Hook) == QStringLiteral("1")) suivant = Nb(NoLig, ColCart::HookEnd);
    });
    p.Etape(4, [&] { TriggerAdd(NoPipe, NoStream, 0, intro - kAvance, true, 0); });
    p.Etape(5, [&] {
        // With the end at 180000 and the next start at 179900, the gap is 100 and one trigger 3 is
        // set at 179980. With the next start at 179872 the gap is 128, so trigger 1 goes to 179852
        // and trigger 2 to 179980.
        if (std::abs(fin - suivant) < 128) {
            TriggerAdd(NoPipe, NoStream, 3, fin - kAvance, true, 0);
        } else {
            TriggerAdd(NoPipe, NoStream, 1, suivant - kAvance, true, 0);
            TriggerAdd(NoPipe, NoStream, 2, fin - kAvance, true, 0);
        }
    });
    p.Etape(6, [&] {
        if (sortie.trimmed().isEmpty()) return;
        TriggerAdd(NoPipe, NoStream, 4, envoi - kAvance, true, int32_t(ArrondiEntier(Val(sortie))));
    });
}

void Amp3dj1_TriggerReached(int16_t Index, int16_t NoStream, int16_t NoTrigger) {
    if (ApplicationEnFermeture || Index == IndexPreEcoute) return;
    Procedure p(kEvenement);
    if (Index < 0 || Index >= NbPipesSortie || NoStream < 0 || NoStream >= NbMaxFluxCarte) return;
    int32_t position = 0;
    p.Etape(2, [&] { position = PositionPlayer(Index, NoStream); });
    auto ligne = [&](const QString& texte) { TraceLog(-1, Index, NoStream, texte, false, true); };
    // A trigger reported without a playing position is logged and has no other effect.
    if (position <= 0) {
        ligne(TexteEvenementTrigger(position, NoTrigger, false));
        return;
    }
    int lig = 0;
    int32_t fondu = 0;
    bool liee = false;
    p.Etape(3, [&] {
        // The intro trigger is just logged, so it needs no row; lig stays 0.
        if (NoTrigger == 0) return;
        lig = LigneFlux(Index, NoStream);
        if (lig == 0) return;
        fondu = Nb(lig, ColCart::FadeOut);
        liee = Val(Cel(lig, ColCart::Link)) == 1;
    });
    const int16_t cartouche = int16_t(lig - 1);
    const QString duree = QStringLiteral(". FadeOut Duration: ") + QString::number(fondu);
    const QString suite = kEvenement + QLatin1Char('(') + NomTrigger(NoTrigger) + QLatin1Char(')');
    p.Etape(4, [&] {
        ligne(TexteEvenementTrigger(position, NoTrigger, true) +
              (NoTrigger == 2 || NoTrigger == 3 ? duree : QString()));
        switch (NoTrigger) {
        case 1: {
            if (liee) PlayNext(Index, cartouche, suite);
            // The row is looked up again because PlayNext may have run since step 3. A hook cart
            // leaves the air here, without waiting for its end point.
            const int l = LigneFlux(Index, NoStream);
            if (l > 0 && Cel(l, ColCart::Hook) == QStringLiteral("1"))
                Off(l, Index, NoStream, Nb(l, ColCart::FadeOut));
            break;
        }
        case 2:
            if (!Setup().ListeComportement.Selectionne(6)) Off(lig, Index, NoStream, fondu);
            break;
        case 3:
            // A linked cart starts the next one first and is then faded out whatever behaviour
            // item 6 says; that item keeps an unlinked cart from being taken off here.
            if (liee) {
                PlayNext(Index, cartouche, suite);
                Off(lig, Index, NoStream, fondu);
            } else if (!Setup().ListeComportement.Selectionne(6)) {
                Off(lig, Index, NoStream, fondu);
            }
            break;
        case 4:
            DemarreImpulsionSendOn(Index, NoStream);
            break;
        case 5:
            if (liee) PlayNext(Index, cartouche, suite);
            break;
        default:
            break;
        }
    });
    p.Etape(5, [&] {
        if (NoTrigger != 1 && NoTrigger != 3 && NoTrigger != 5) return;
        // Looked up once more after the switch: a stream that no longer has a row gets no
        // end-of-contact handling. This call takes the row itself, not the cart index.
        const int l = LigneFlux(Index, NoStream);
        if (l > 0) Voisin<GPIOMachine>().GestionFinContactContinu(Index, NoStream, int16_t(l), kEvenement);
    });
}
