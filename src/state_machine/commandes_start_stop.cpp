/*
 * Turns the operator's clicks on a cart into arming, disarming, starting or stopping, according to
 * the start/stop mode and the cart's state. Clicks on the grey button go by mode to ClickSouris,
 * ClickSansArmer or straight to GestionArmementCartouche, which then chooses by state. Clicks on
 * the yellow button end in StopperPlayer. The cart's row is the shared state: it is read again
 * after a call that may have changed it. ModeForce can replace the configured mode for the length
 * of one click.
 */
#include "state_machine/commandes_start_stop.h"

#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/mode_start_stop.h"
#include "state_machine/voisins_machine.h"

namespace Machine {

namespace {

const QString InfoArmer = QStringLiteral("Armer la cartouche");
const QString InfoDesarmer = QStringLiteral("Jouer la cartouche (Ctrl + Click pour la désarmer)");
// For the modes without arming, where a plain click arms and starts in one go and Ctrl is needed
// to arm only.
const QString InfoArmerCtrl = QStringLiteral("Jouer la cartouche (Ctrl + Click pour l'armer)");

QString Vrai(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void InfoBulle(int16_t cartouche, const QString& texte) {
    Voisin<MurMachine>().InfoBullePlay(cartouche, texte);
}

bool Vide(int ligne) {
    return Cellule(ligne, ColCart::Morceau).trimmed().isEmpty();
}

// A call traced as a pair: "--> Name: Start /X", then "--> Name: End /X |Ok: " and its result.
template <class F>
int16_t Trace(int16_t pipe, int16_t flux, const QString& nom, const QString& tag, F&& appel) {
    // The result of the call is returned unchanged, and any non-zero value is logged as True.
    TraceLog(-1, pipe, flux, QStringLiteral("--> %1: Start /%2").arg(nom, tag), false, true);
    const int16_t r = appel();
    TraceLog(-1, pipe, flux, QStringLiteral("--> %1: End /%2 |Ok: %3").arg(nom, tag, Vrai(r != 0)), false,
             true);
    return r;
}

// Turns the start's bool into the -1 or 0 that the arming functions return. The two -1 arguments
// leave the pipe and stream to the callee.
int16_t Demarre(int16_t cartouche, const QString& tag) {
    const bool ok =
        CartoucheONAIR_On(cartouche, -1, -1, true, QStringLiteral("FrmMain:GestionArmementCartouche/") + tag);
    if (ok) InfoBulle(cartouche, InfoArmer);
    return ok ? -1 : 0;
}

// Decides what a command does to an armed cart. In keyboard mode it starts the cart, or disarms it
// when forcer is -1; the two modes without arming do the same. Every other mode except
// SLIO_WHEATSTONE, which does nothing, disarms it.
int16_t ArmementArme(int16_t ligne, int16_t cartouche, int16_t pipe, int16_t flux, int16_t mode,
                     int16_t forcer) {
    const bool sansArmer = mode == START_STOP_CLAVIER_SANS_ARMER || mode == START_STOP_SOURIS_SANS_ARMER;
    if (mode == START_STOP_SLIO_WHEATSTONE) return 0;
    if (mode == START_STOP_CLAVIER) {
        if (forcer == -1)
            return Trace(pipe, flux, "CartoucheDesarmer", "C",
                         [&] { return CartoucheDesarmer(ligne, cartouche); });
        return Trace(pipe, flux, "CartoucheONAIR_On", "D", [&] { return Demarre(cartouche, "B"); });
    }
    if (sansArmer && forcer != -1)
        return Trace(pipe, flux, "CartoucheONAIR_On", "B", [&] { return Demarre(cartouche, "A"); });
    return Trace(pipe, flux, "CartoucheDesarmer", "A", [&] { return CartoucheDesarmer(ligne, cartouche); });
}

// In the keyboard mode and the modes without arming, a command on a cart on air stops it. The
// other modes only show a message, apart from SLIO_WHEATSTONE, which ignores it. The result is 0
// in each case, so no caller takes a stop for an arming.
int16_t ArmementOnAir(int16_t ligne, int16_t cartouche, int16_t pipe, int16_t flux, int16_t mode) {
    switch (mode) {
    case START_STOP_SLIO_WHEATSTONE:
        return 0;
    case START_STOP_CLAVIER_SANS_ARMER:
    case START_STOP_SOURIS_SANS_ARMER:
    case START_STOP_CLAVIER: {
        const QString tag = mode == START_STOP_CLAVIER ? QStringLiteral("F") : QStringLiteral("E");
        Trace(pipe, flux, "StopperPlayer", tag, [&] {
            StopperPlayer(cartouche, ligne);
            return int16_t(0);
        });
        return 0;
    }
    default:
        MessageBoiteSimple(QStringLiteral("Cartouche en cours de jeu"),
                           BoutonsMsg::OK + BoutonsMsg::Exclamation + BoutonsMsg::PremierPlan,
                           TitreFenetrePrincipale());
        return 0;
    }
}

int16_t Arme(int16_t ligne, int16_t cartouche, int16_t pipe, int16_t& flux) {
    const FrmSetup& s = Setup();
    QString tag = QStringLiteral("I");
    bool look = true;
    // The first option wins when both are ticked. The look is left unchanged only when
    // CheckComportement[0] is ticked alone.
    if (s.CheckComportement[1].Cochee()) {
        tag = QStringLiteral("G");
    } else if (s.CheckComportement[0].Cochee()) {
        tag = QStringLiteral("H");
        look = false;
    }
    return Trace(pipe, flux, "CartoucheArmer", tag,
                 [&] { return CartoucheArmer(ligne, cartouche, flux, look); });
}

// The full disarm of a click: the stream given back, the play images put back, out of the queue.
void DesarmeCompletement(int16_t cartouche, int16_t pipe) {
    // The cart is still in state 2 here, so CartoucheONAIR_Off takes its short path for armed
    // carts: no played mark, ejection or broadcast record.
    CartoucheONAIR_Off(cartouche, -1, -1, 0, false, QStringLiteral("FrmMain:ClickBtnPlayGris"));
    Voisin<MurMachine>().GestionBtn(cartouche, 10);
    GestionListeArmement(pipe, cartouche, false);
}

// An armed cart is started, or disarmed with Ctrl. Any other cart goes through
// GestionArmementCartouche, and since state 2 is already excluded, -1 can only mean that it was
// armed.
void ClickSouris(int16_t cartouche, int ligne, bool ctrl, int16_t& flux) {
    if (Vide(ligne)) return;
    const int16_t pipe = Entier(ligne, ColCart::Pipe);
    if (Entier(ligne, ColCart::Etat) == 2) {
        if (ctrl) {
            DesarmeCompletement(cartouche, pipe);
            return;
        }
        TraceLog(-1, pipe, -1, QStringLiteral("Launch cart: Start"), false, true);
        const bool ok =
            CartoucheONAIR_On(cartouche, -1, -1, true, QStringLiteral("FrmMain:ClickBtnPlayGris/B"));
        TraceLog(-1, pipe, -1, QStringLiteral("Launch cart: End"), false, true);
        if (ok) InfoBulle(cartouche, InfoArmer);
        return;
    }
    if (GestionArmementCartouche(static_cast<int16_t>(ligne), 0, flux) == -1)
        InfoBulle(cartouche, InfoDesarmer);
}

// With Ctrl the click only arms or disarms. Without it, the cart is armed and then started in the
// same click.
void ClickSansArmer(int16_t cartouche, int ligne, bool ctrl, int16_t& flux) {
    const int16_t pipe = Entier(ligne, ColCart::Pipe);
    if (ctrl) {
        if (Entier(ligne, ColCart::Etat) == 2) {
            DesarmeCompletement(cartouche, pipe);
            InfoBulle(cartouche, InfoArmerCtrl);
        } else if (GestionArmementCartouche(static_cast<int16_t>(ligne), 0, flux) == -1) {
            InfoBulle(cartouche, InfoDesarmer);
        }
        return;
    }
    TraceLog(-1, pipe, -1,
             QStringLiteral("Cart: %1 Status: %2").arg(cartouche).arg(Cellule(ligne, ColCart::LibEtat)),
             false, true);
    // Both tests are needed. On a cart that was already armed, GestionArmementCartouche starts it
    // itself in these modes and also returns -1; the state then tells that no second start is due.
    // A cart on air was stopped and gives 0.
    if (GestionArmementCartouche(static_cast<int16_t>(ligne), 0, flux) != -1 ||
        Entier(ligne, ColCart::Etat) != 2)
        return;
    if (CartoucheONAIR_On(cartouche, -1, -1, true, QStringLiteral("FrmMain:ClickBtnPlayGris/A")))
        InfoBulle(cartouche, InfoArmerCtrl);
}

} // namespace

// Chooses by state: 2 is armed, 3 is on air, and anything else is a request to arm. The result -1
// therefore does not always mean armed, as it can also report a start or a disarm; callers that
// need to know must check the state before or after. An empty cart or a closing application gives
// 0.
int16_t GestionArmementCartouche(int16_t NoLig, int16_t ForcerDesarmement, int16_t& NoStream) {
    Procedure p(QStringLiteral("FrmMain:GestionArmementCartouche"));
    if (ApplicationEnFermeture) return 0;
    // Row 1 holds cart 0.
    const auto cartouche = static_cast<int16_t>(NoLig - 1);
    int16_t resultat = 0;
    p.Etape(10, [&] {
        if (Vide(NoLig)) return;
        const int16_t pipe = Entier(NoLig, ColCart::Pipe);
        const int16_t etat = Entier(NoLig, ColCart::Etat);
        const int16_t mode = ModeStartStop();
        if (etat == 2)
            resultat = ArmementArme(NoLig, cartouche, pipe, NoStream, mode, ForcerDesarmement);
        else if (etat == 3)
            resultat = ArmementOnAir(NoLig, cartouche, pipe, NoStream, mode);
        else
            resultat = Arme(NoLig, cartouche, pipe, NoStream);
    });
    return resultat;
}

void ClickBtnPlayGris(int16_t NoCartouche, int16_t& ForcerUnLock, int16_t& NoStream, int16_t& TestCtrlDown,
                      int16_t& ForcerPlay) {
    Procedure p(QStringLiteral("FrmMain:ClickBtnPlayGris"));
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(10, [&] {
        TraceLog(-1, Entier(ligne, ColCart::Pipe), -1,
                 QStringLiteral("ClickBtnPlayGris: Cart: %1").arg(NoCartouche), false, true);
    });
    // A forced play acts as the mouse mode without arming down to the arming's own dispatch.
    const std::optional<int16_t> modeAvant = ModeForce;
    // The mode is replaced globally because GestionArmementCartouche calls ModeStartStop again on
    // its own; passing it as a parameter here would not reach that call.
    if (ForcerPlay != 0) ModeForce = START_STOP_SOURIS_SANS_ARMER;
    const int16_t mode = ModeStartStop();
    // TestCtrlDown at -1 lets the real Ctrl key count, while ForcerUnLock at -1 acts as Ctrl
    // without the key.
    const bool ctrl = (TestCtrlDown == -1 && ToucheCtrl) || ForcerUnLock == -1;
    p.Etape(30, [&] {
        switch (mode) {
        case START_STOP_GPIO_P8R8:
        case START_STOP_GPIO_AXIA:
        case START_STOP_RAMI_CART_II:
            // In the contact modes a click never starts the cart: it arms a loaded one and disarms
            // an armed one.
            GestionArmementCartouche(static_cast<int16_t>(ligne), 0, NoStream);
            break;
        case START_STOP_CLAVIER:
        case START_STOP_SOURIS:
            ClickSouris(NoCartouche, ligne, ctrl, NoStream);
            break;
        case START_STOP_CLAVIER_SANS_ARMER:
        case START_STOP_SOURIS_SANS_ARMER:
            ClickSansArmer(NoCartouche, ligne, ctrl, NoStream);
            break;
        default:
            break;
        }
    });
    // Put back whatever it was before, including no forced mode, so that the next click follows
    // the settings again.
    ModeForce = modeAvant;
}

void ClickBtnPlayGris(int16_t NoCartouche) {
    // The defaults of a plain click: any free stream, the Ctrl key taken into account, nothing
    // forced.
    int16_t forcerUnLock = 0, flux = -1, testCtrl = -1, forcerPlay = 0;
    ClickBtnPlayGris(NoCartouche, forcerUnLock, flux, testCtrl, forcerPlay);
}

// Arms a cart through the same dispatch as a click, but only from a state where that dispatch can
// do nothing but arm. NoStream is the stream wanted, -1 for a free one.
void ArmeSansDemarrer(int16_t NoCartouche, int16_t& NoStream) {
    Procedure p(QStringLiteral("FrmMain:ArmeSansDemarrer"));
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(10, [&] {
        const int16_t mode = ModeStartStop();
        if (mode == START_STOP_SLIO_WHEATSTONE || Vide(ligne)) return;
        const int16_t etat = Entier(ligne, ColCart::Etat);
        // A second command would start, disarm or stop such a cart: an arm leaves it as it is.
        if (etat == 2 || etat == 3) return;
        if (GestionArmementCartouche(static_cast<int16_t>(ligne), 0, NoStream) != -1) return;
        // The tip announces that a click plays the cart, so it is set only in the four modes where
        // that is true.
        const bool tip = mode == START_STOP_CLAVIER || mode == START_STOP_SOURIS ||
                         mode == START_STOP_CLAVIER_SANS_ARMER || mode == START_STOP_SOURIS_SANS_ARMER;
        if (tip) InfoBulle(NoCartouche, InfoDesarmer);
    });
}

void ArmeSansDemarrer(int16_t NoCartouche) {
    int16_t flux = -1;
    ArmeSansDemarrer(NoCartouche, flux);
}

void ClickBtnPlayJaune(int16_t NoCartouche) {
    int16_t forcerStop = 0;
    ClickBtnPlayJaune(NoCartouche, forcerStop);
}

void ClickBtnPlayJaune(int16_t NoCartouche, int16_t& ForcerStop) {
    Procedure p(QStringLiteral("FrmMain:ClickBtnPlayJaune"));
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(10, [&] {
        TraceLog(-1, Entier(ligne, ColCart::Pipe), -1,
                 QStringLiteral("ClickBtnPlayJaune: Cart: %1").arg(NoCartouche), false, true);
        // A forced stop borrows a mode that has no condition below, so it reaches StopperPlayer
        // even where a contact mode would refuse it.
        const int16_t mode = ForcerStop == -1 ? START_STOP_SOURIS_SANS_ARMER : ModeStartStop();
        switch (mode) {
        case START_STOP_SLIO_WHEATSTONE:
            return;
        case START_STOP_GPIO_P8R8:
        case START_STOP_GPIO_AXIA:
        case START_STOP_RAMI_CART_II:
            // In the contact modes only a cart whose Contact cell is 1 can be stopped from here;
            // StopperPlayer then clears that cell.
            if (Cellule(ligne, ColCart::Contact) != QStringLiteral("1")) return;
            break;
        default:
            break;
        }
        StopperPlayer(NoCartouche, static_cast<int16_t>(ligne));
    });
}

// Returns the cart on the lowest row that has both the pipe and the state, or -1 when there is
// none. With matches on rows 3 and 7 the answer is cart 2.
int16_t DetermineCartoucheSelonEtat(int16_t NoPipe, int16_t Etat, const QString& SubAppelant) {
    Procedure p(SubAppelant + QStringLiteral(":FrmMain:DetermineCartoucheSelonEtat"));
    int16_t resultat = -1;
    p.Etape(10, [&] {
        TableurCartouches& t = Tableur();
        // A table with fewer than 11 columns is not searched, and the answer stays -1.
        if (t.Cols() < 11) return;
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne)
            if (Entier(ligne, ColCart::Pipe) == NoPipe && Entier(ligne, ColCart::Etat) == Etat) {
                resultat = static_cast<int16_t>(ligne - 1);
                return;
            }
    });
    return resultat;
}

} // namespace Machine
