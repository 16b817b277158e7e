/*
 * Carries out two operator commands on a cart, toggling its Loop option and ejecting it, after
 * checking the cart's state. Both reject an index outside the table, read the state from the
 * cart's row and pass the real change to a numbered button service. GestionLoop goes further for a
 * cart on air: once the option is off, it also tells the card to leave the loop.
 */
#include "state_machine/boucle_ejection.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_carte.h"
#include "audio/pipes_carte.h"
#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/verrous.h"
#include "settings/setup.h"
#include "state_machine/lignes_cartouches.h"
#include "state_machine/services_suite.h"

using namespace lignes;

namespace {

// A warning in front of every window, the windows kept on top stepped back around it.
void Avertit(const QString& texte, int icone) {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(texte, icone | BoutonsMsg::PremierPlan, TitreFenetrePrincipale());
    FeuillesPremierPlan(0);
}

// The range is tested before the type table is indexed, so a pipe of -1 simply answers false.
bool SurCarte(int16_t pipe) {
    return pipe >= 0 && pipe <= 3 && TypeSortiePipe[size_t(pipe)] == 2;
}

// The card stream leaves its loop: the pass now playing goes on to the rest of the file.
void SortDeLaBoucle(const QString& nom, int lig, int16_t pipe, int16_t flux) {
    // Streams run from 0 to 23 on a pipe; without a card handle or a valid stream nothing is sent.
    if (!HandleZEDOvuda || flux < 0 || flux > 23) return;
    const PCXPipeOutRecord& p = PCXPipeOut[size_t(pipe)];
    int32_t a = 0, b = 0;
    RetourTOOL = HandleZEDOvuda->TOOLPlayChangeLoop(p.PipeHandle, p.StreamHwnd[size_t(flux)], a, b);
    // A non-zero return is the success case here; zero goes to the card's error handling.
    if (RetourTOOL != 0)
        ZEDOvudaOutRangeLoopDone(int16_t(lig), pipe, flux);
    else
        GestionErreurZEDOvuda(pipe, nom, QStringLiteral("TOOLPlayChangeLoop"));
}

} // namespace

void GestionLoop(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:GestionLoop"));
    if (NoCartouche < 0 || NoCartouche >= TableurCartouches::NombreCartouches) return;
    // Carts count from 0 and their rows from 1, so cart 0 is on row 1.
    const int lig = NoCartouche + 1;
    int32_t etat = 0;
    p.Etape(1, [&] { etat = Nb(lig, ColCart::Etat); });
    if (etat == 2) {
        Avertit(QStringLiteral("La cartouche est déjà armée. Désarmez-la pour gérer le Loop"),
                BoutonsMsg::Information);
        return;
    }
    p.Etape(2, [&] {
        // This switches the option first, so the Loop cell read further down already holds the new
        // value.
        services_cartes::Bouton(NoCartouche, 4);
        HistoBanqueUpdate(NoCartouche, Cadrer(LabelCartoucheCode(NoCartouche), QStringLiteral(" "), 8),
                          QString(), QString(), 0);
    });
    // Only a cart on air whose Loop cell is now empty has a running loop to leave; switching the
    // option on ends here.
    if (etat != 3 || !Cel(lig, ColCart::Loop).isEmpty()) return;
    int16_t pipe = -1, flux = -1;
    p.Etape(5, [&] {
        Ecrit(lig, ColCart::LoopOff, QStringLiteral("1"));
        pipe = int16_t(Nb(lig, ColCart::Pipe));
        flux = int16_t(Nb(lig, ColCart::Stream));
    });
    if (!SurCarte(pipe)) return;
    p.Etape(7, [&] { SortDeLaBoucle(p.Nom(), lig, pipe, flux); });
}

void EjecterCartouche(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:EjecterCartouche"));
    if (ApplicationEnFermeture) return;
    if (NoCartouche < 0 || NoCartouche >= TableurCartouches::NombreCartouches) return;
    const int16_t banque = services_cartes::Banque();
    // The bank number is checked against the size of the lock table before it is used as an index.
    if (banque >= 0 && banque < int16_t(VerrousBanques.size()) && VerrousBanques[size_t(banque)]) {
        MessageBoiteSimple(QStringLiteral("Banque verrouillée"), BoutonsMsg::Information,
                           TitreFenetrePrincipale());
        return;
    }
    const int lig = NoCartouche + 1;
    int16_t pipe = 0;
    int32_t etat = 0;
    p.Etape(3, [&] {
        pipe = int16_t(Nb(lig, ColCart::Pipe));
        etat = Nb(lig, ColCart::Etat);
    });
    if (etat == 2) {
        // With the option that keeps carts armed, an armed cart could otherwise hardly ever be
        // ejected. A card pipe's cart is therefore ejected directly, while one on another pipe is
        // left as it is without a message.
        if (Setup().CheckComportement[1].Cochee()) {
            if (SurCarte(pipe)) services_cartes::Bouton(NoCartouche, 8);
            return;
        }
        Avertit(QStringLiteral("Cartouche armée"), BoutonsMsg::Exclamation);
        return;
    }
    if (etat == 3) {
        Avertit(QStringLiteral("Cartouche en cours de jeu"), BoutonsMsg::Exclamation);
        return;
    }
    services_cartes::Bouton(NoCartouche, 8);
}
