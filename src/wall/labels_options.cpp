/*
 * Answers the clicks on a tile's option labels and sets the tiles' start-up colours. Most options
 * share one path: ClicOption checks the index, sends the option's code to GestionBtnMur, then
 * stores the cart in the bank. Hook adds a refusal and a refresh of the duration, Loop is left to
 * the state machine, and Start opens or closes the cue editor according to the cart table's Fade
 * column. A click with an index outside the tiles changes nothing.
 */
#include "wall/labels_options.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "state_machine/machine_etats.h"
#include "wall/appels_interaction.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

using namespace Mur;

namespace {

constexpr int16_t EtatArme = 2;

// Switches one option and stores the bank, each step reported on its own so that a failed switch
// still stores.
void ClicOption(const char* nom, int16_t index, int16_t code, bool garderSolo) {
    Procedure p(QStringLiteral("FrmMain:") + QLatin1String(nom));
    if (index < 0 || index >= NbTuiles) return;
    p.Etape(10, [&] { GestionBtnMur(index, code); });
    p.Etape(20, [&] { SauveCartoucheBanque(index, garderSolo); });
}

// The state cell is text read as a number: "2" is armed, while an empty cell reads as 0 and is
// not.
bool Arme(int16_t index) {
    return Val(Tableur().TextMatrix(TableurCartouches::Ligne(index), ColCart::Etat)) == EtatArme;
}

} // namespace

// The index is not checked here; the click handlers check it before they call.
void SauveCartoucheBanque(int16_t index, bool garderSolo) {
    HistoBanqueUpdate(index, Cadrer(LabelCartoucheCode(index), {}, 8), {}, {}, garderSolo ? -1 : 0);
}

void LabelEjectCartouche_Click(int16_t index) {
    ClicOption("LabelEjectCartouche_Click", index, CodeBtn::Eject, false);
}
void LabelAutoArmerCartouche_Click(int16_t index) {
    ClicOption("LabelAutoArmerCartouche_Click", index, CodeBtn::Auto, false);
}
void LabelIntroCartouche_Click(int16_t index) {
    ClicOption("LabelIntroCartouche_Click", index, CodeBtn::Intro, false);
}
// Solo keeps its column when stored: with false, the store would put back the station's default
// and lose the switch just made.
void LabelSoloCartouche_Click(int16_t index) {
    ClicOption("LabelSoloCartouche_Click", index, CodeBtn::Solo, true);
}
void LabelLinkCartouche_Click(int16_t index) {
    ClicOption("LabelLinkCartouche_Click", index, CodeBtn::Link, false);
}

void LabelHookCartouche_Click(int16_t index) {
    Procedure p(QStringLiteral("FrmMain:LabelHookCartouche_Click"));
    if (index < 0 || index >= NbTuiles) return;
    // Tested before the first step, so that a refused click neither switches nor stores anything.
    if (Arme(index)) {
        MessageBoiteSimple(QStringLiteral("La cartouche est déjà armée. Désarmez-la pour gérer le Hook"),
                           BoutonsMsg::Information | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
        return;
    }
    p.Etape(10, [&] { GestionBtnMur(index, CodeBtn::Hook); });
    p.Etape(20, [&] { SauveCartoucheBanque(index, false); });
    p.Etape(30, [&] { Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(index); });
}

// Goes through neither ClicOption nor SauveCartoucheBanque: GestionLoop takes the whole click.
void LabelLoopCartouche_Click(int16_t index) {
    TraceEntree(QStringLiteral("FrmMain:LabelLoopCartouche_Click"));
    if (index < 0 || index >= NbTuiles) return;
    Voisin<MachineEtats>().GestionLoop(index);
}

void LabelStartCartouche_Click(int16_t index) {
    Procedure p(QStringLiteral("FrmMain:LabelStartCartouche_Click"));
    if (ApplicationEnFermeture || index < 0 || index >= NbTuiles) return;
    TableurCartouches& t = Tableur();
    // A "1" in this column marks the cart the cue editor is on. A click on that cart clears the
    // mark, closes the editor and stops there; a click on cart 5 while cart 3 has the mark goes on
    // to the steps below, which move the editor.
    if (t.TextMatrix(TableurCartouches::Ligne(index), ColCart::Fade) == u"1") {
        p.Etape(10, [&] {
            t.DefinitTextMatrix(TableurCartouches::Ligne(index), ColCart::Fade, QString());
            Tuile(index).LabelStartCartouche.ForeColor = CouleurOptionInactive();
            SignaleTuileModifiee(index);
        });
        p.Etape(20, [&] {
            if (FrmStartOuvert) Voisin<EditeurMur>().DechargeFrmStart();
        });
        return;
    }
    p.Etape(30, [&] {
        if (FrmStartOuvert) Voisin<EditeurMur>().DechargeFrmStart();
    });
    p.Etape(40, [&] {
        // The marks of all carts are cleared, whichever had one. Row 1 goes with tile 0, so the
        // loop stops at row NbTuiles, the last that has a tile.
        for (int ligne = t.FixedRows(); ligne < t.Rows() && ligne <= NbTuiles; ++ligne) {
            t.DefinitTextMatrix(ligne, ColCart::Fade, QString());
            Tuile(ligne - 1).LabelStartCartouche.ForeColor = CouleurOptionInactive();
        }
    });
    // Comes after the clearing, which would otherwise wipe the mark of the cart being opened.
    p.Etape(50, [&] { GestionBtnMur(index, CodeBtn::Edit); });
}

void InitCartouches() {
    Procedure p(QStringLiteral("FrmMain:InitCartouches"));
    if (ApplicationEnFermeture) return;
    const uint32_t id = CouleurIdCartouche(), inactive = CouleurOptionInactive();
    for (int i = 0; i < NbTuiles; ++i) {
        // One step for each tile, so that a failure on one leaves the others to be coloured.
        p.Etape(10, [&] {
            TuileCartouche& t = Tuile(i);
            t.LabelIdCartouche.ForeColor = id;
            for (ControleTuile* label : {&t.LabelStartCartouche, &t.LabelLinkCartouche, &t.LabelLoopCartouche,
                                         &t.LabelHookCartouche, &t.LabelSoloCartouche, &t.LabelEjectCartouche,
                                         &t.LabelAutoArmerCartouche, &t.LabelIntroCartouche})
                label->ForeColor = inactive;
            t.LabelLinkCartouche.FontUnderline = false;
        });
    }
    // Solo follows the colouring, because the first loop paints the Solo labels as inactive. It
    // uses the same code as a click, but nothing is stored in the bank from here.
    for (int i = 0; i < NbTuiles; ++i)
        p.Etape(20, [&] { GestionBtnMur(static_cast<int16_t>(i), CodeBtn::Solo); });
}
