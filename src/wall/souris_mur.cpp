/*
 * Turns presses and clicks on the cart tiles into calls to the main window, the menus and the
 * state machine, and carries out the commands that arm or disarm the whole wall. The tile handlers
 * mostly choose by mouse button, and those that act alike share a helper. The whole-wall commands
 * share one walk over the cart table, which holds a global flag up, passes over rows without a
 * song and hands each remaining row to an action with its state. The walk counts in table rows,
 * while the tile handlers take cart indexes, which are one lower.
 */
#include "wall/souris_mur.h"

#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/machine_etats.h"
#include "wall/appels_interaction.h"
#include "wall/gestion_boutons.h"
#include "wall/spectre_cartouche.h"
#include "wall/voisins_mur.h"

#include <QCursor>
#include <QMenu>

namespace Mur {

namespace {

constexpr int OptionFocusCentral = 2;
constexpr int EtatArme = 2, EtatOnAir = 3;

// Takes a table row, not a cart index: a caller holding an index has to convert it first.
QString Cellule(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne);
}

// The focus mark follows the mouse only when the behaviour asks for it.
void FocusSiDemande(int16_t index) {
    if (Setup().CheckComportement[OptionFocusCentral].Cochee())
        Voisin<FrmMainMur>().MettreFocusSurCartouche(index);
}

// The picture's and the title's buttons: right the cart menu, middle the focus mark.
void MenuOuFocus(const QString& nom, int16_t index, int16_t bouton) {
    // Tested before anything else, so that a press during the shutdown opens no menu and moves no
    // focus.
    if (ApplicationEnFermeture) return;
    Procedure p(nom);
    p.Etape(10, [&] {
        // A left press matches neither test and does nothing on the picture or the title.
        if (bouton == Bouton::Droit)
            Voisin<FrmMainMur>().AfficherMenu04(index);
        else if (bouton == Bouton::Milieu)
            FocusSiDemande(index);
    });
}

void ClickGris(const QString& nom, int16_t index) {
    Procedure p(nom);
    p.Etape(10, [&] { Voisin<MachineEtats>().ClickBtnPlayGris(index); });
}

// The walk over the carts holding a song, under the flag that keeps the free-stream search quiet.
template <class F> void PourChaqueCartouche(Procedure& p, F&& action) {
    // Stays up for the whole walk, not cart by cart, so every action runs under it.
    ArmementGlobalEnCours = true;
    TableurCartouches& t = Tableur();
    // Skips the fixed rows at the top and asks for the row count again at each turn.
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne)
        p.Etape(20, [&] {
            // The state is read just before the action, so a change made while handling an earlier
            // row is taken into account.
            if (!TrimBlancs(Cellule(ligne, ColCart::Morceau)).isEmpty())
                action(static_cast<int16_t>(ligne), static_cast<int16_t>(Val(Cellule(ligne, ColCart::Etat))));
        });
    ArmementGlobalEnCours = false;
}

} // namespace

void LabelIdCartouche_MouseDown(int16_t index, int16_t bouton) {
    Procedure p(QStringLiteral("FrmMain:LabelIdCartouche_MouseDown"));
    p.Etape(10, [&] {
        if (bouton == Bouton::Gauche) Voisin<MachineEtats>().EjecterCartouche(index);
    });
}

void PictureBMPCartouche_MouseDown(int16_t index, int16_t bouton) {
    MenuOuFocus(QStringLiteral("FrmMain:PictureBMPCartouche_MouseDown"), index, bouton);
}

void LabelCartoucheTitre_MouseDown(int16_t index, int16_t bouton) {
    MenuOuFocus(QStringLiteral("FrmMain:LabelCartoucheTitre_MouseDown"), index, bouton);
}

// Differs from the picture and the title: every button but the right one asks for the focus mark,
// the left one included.
void LabelCartoucheArtiste_MouseDown(int16_t index, int16_t bouton) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:LabelCartoucheArtiste_MouseDown"));
    p.Etape(10, [&] {
        if (bouton == Bouton::Droit)
            Voisin<FrmMainMur>().AfficherMenu04(index);
        else
            FocusSiDemande(index);
    });
}

void ListeIncidents_MouseDown(int16_t bouton, const QPoint& ecran) {
    Procedure p(QStringLiteral("FrmMain:ListeIncidents_MouseDown"));
    p.Etape(10, [&] {
        if (bouton != Bouton::Droit) return;
        Voisin<MenusMur>().AfficherMenuIncidents(ecran);
    });
}

void MnU07ViderListeIncidents_Click() {
    Procedure p(QStringLiteral("FrmMenu:MnU07ViderListeIncidents_Click"));
    // Starts as a refusal, so the list is purged only if the step gets as far as a clear yes.
    bool oui = false;
    p.Etape(10, [&] {
        oui = MessageBoiteSimple(QStringLiteral("Voulez-vous purger la liste des incidents ?"),
                                 BoutonsMsg::OuiNon | BoutonsMsg::Question | BoutonsMsg::PremierPlan,
                                 CaptionFenetrePrincipale) == ReponseMsg::Oui;
    });
    if (!oui) return;
    // The incidents are kept in the log, between two closing lines, before the list is emptied.
    const QString cloture = QStringLiteral("-------------------<<Close Incidents>>-------------------");
    p.Etape(20, [&] {
        TraceLog(-1, -1, -1, cloture, false, true);
        // The loop runs over its own copy, so an incident added to the list while the lines are
        // logged does not disturb it.
        const QStringList lignes = ListeIncidents().Items();
        for (const QString& ligne : lignes)
            TraceLog(-1, -1, -1, ligne, false, true);
        TraceLog(-1, -1, -1, cloture, false, true);
    });
    p.Etape(30, [] { ListeIncidents().Vide(); });
}

void ImagePlayGris_Click(int16_t index) {
    ClickGris(QStringLiteral("FrmMain:ImagePlayGris_Click"), index);
}

void LabelNoCartoucheArmee_Click(int16_t index) {
    ClickGris(QStringLiteral("FrmMain:LabelNoCartoucheArmee_Click"), index);
}

void ImagePlayJaune_Click(int16_t index) {
    Procedure p(QStringLiteral("FrmMain:ImagePlayJaune_Click"));
    p.Etape(10, [&] { Voisin<MachineEtats>().ClickBtnPlayJaune(index); });
}

void ToutArmer() {
    Procedure p(QStringLiteral("FrmMain:ToutArmer"));
    PourChaqueCartouche(p, [](int16_t ligne, int16_t etat) {
        // An armed or playing cart keeps the stream it has: a second one would be lost to the wall.
        if (etat == EtatArme || etat == EtatOnAir) return;
        // The state machine takes both the row and the cart index here: row 5 goes with cart 4.
        Voisin<MachineEtats>().CartoucheArmer(ligne, static_cast<int16_t>(ligne - 1), -1, true);
    });
}

void ToutDesarmer() {
    Procedure p(QStringLiteral("FrmMain:ToutDesarmer"));
    PourChaqueCartouche(p, [&p](int16_t ligne, int16_t etat) {
        // On-air carts are passed over as well, so disarming the wall does not cut a sound that is
        // playing.
        if (etat != EtatArme) return;
        const auto index = static_cast<int16_t>(ligne - 1);
        // Read before the cart is taken off, because the queue removal at the end still needs the
        // pipe it was armed on.
        const auto pipe = static_cast<int16_t>(Val(Cellule(ligne, ColCart::Pipe)));
        p.Etape(30, [&] {
            Voisin<MachineEtats>().CartoucheONAIR_Off(index, pipe, -1, 0, false,
                                                      QStringLiteral("FrmMain:ToutDesarmer"));
        });
        // A cart the state machine armed again (carts that always stay armed) keeps its place in the
        // queue and its images.
        if (Val(Cellule(ligne, ColCart::Etat)) == EtatArme) return;
        // Reached only when the cart is no longer armed: its images go back to grey, then it
        // leaves the arming queue.
        p.Etape(40, [&] { GestionBtnMur(index, CodeBtn::PlayGris); });
        p.Etape(50, [&] { Voisin<MachineEtats>().GestionListeArmement(pipe, index, false); });
    });
}

} // namespace Mur
