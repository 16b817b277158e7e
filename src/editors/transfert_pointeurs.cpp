// The transfer of the edited cue points into the cart's row: the points, the loop and hook ranges and
// options as the Loop and Hook boxes say, the "Change" mark that arming respects, and the cart's face.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "editors/frm_start.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

#include <QCheckBox>

namespace {

void Ecrit(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

void Ecrit(int ligne, int colonne, int32_t valeur) {
    Ecrit(ligne, colonne, QString::number(valeur));
}

// The refusal of a cart in a state that takes no transfer; true for a loaded or played cart.
bool EtatAccepte(int ligne, const QString& titre) {
    const int16_t etat = int16_t(Val(Tableur().TextMatrix(ligne, ColCart::Etat)));
    QString raison;
    if (etat == 0) raison = QStringLiteral("Cartouche vide");
    if (etat == 2) raison = QStringLiteral("Cartouche armée");
    if (etat == 3) raison = QStringLiteral("Cartouche ON AIR");
    if (raison.isEmpty()) return true;
    MessageBoiteSimple(QStringLiteral("Impossible de transférer les modifications: ") + raison,
                       BoutonsMsg::OK | BoutonsMsg::Critique, titre);
    return false;
}

// One range (the loop or the hook) and its option, as its box says.
struct Plage {
    int32_t debut, fin;
    int colDebut, colFin, colOption, colOk, colOkAutre;
    ControleTuile TuileCartouche::*label;
    bool cochee;
    bool refusee;
};

void EcritPlage(int ligne, TuileCartouche& tuile, const Plage& p) {
    ControleTuile& label = tuile.*p.label;
    auto eteint = [&] {
        Ecrit(ligne, p.colOption, QString());
        Ecrit(ligne, p.colOk, QString());
        label.Visible = false;
        label.ForeColor = CouleurOptionInactive();
    };
    if (p.refusee) return;
    Ecrit(ligne, p.colDebut, p.debut);
    Ecrit(ligne, p.colFin, p.fin);
    if (!p.cochee) {
        eteint();
        return;
    }
    if (p.debut == 0 && p.fin == 0) {
        eteint();
    } else {
        Ecrit(ligne, p.colOption, label.ForeColor == CouleurOptionActive() ? QStringLiteral("1") : QString());
        Ecrit(ligne, p.colOk, QStringLiteral("1"));
        label.Visible = true;
    }
    Ecrit(ligne, p.colOkAutre, QString());
}

} // namespace

void FrmStart::TransfererVersCartouche() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmStart:TransfererVersCartouche"));
    const int16_t n = NoCartouche();
    const int ligne = n + 1;
    const ModeleEditeur& m = modele_;
    if (m.LongueurSon <= 0) return;
    if (!EtatAccepte(ligne, windowTitle())) return;
    const PointsEditeur& e = m.PtxEdites;
    const int32_t startNext = e.FinFadeOut < e.StartNext ? e.EndPos : e.StartNext;
    Plage boucle{e.DebutLoop,
                 e.FinLoop,
                 ColCart::LoopStart,
                 ColCart::LoopEnd,
                 ColCart::Loop,
                 ColCart::LoopOk,
                 ColCart::HookOk,
                 &TuileCartouche::LabelLoopCartouche,
                 checkLoop_->isChecked(),
                 false};
    Plage crochet{e.DebutHook,
                  e.FinHook,
                  ColCart::HookStart,
                  ColCart::HookEnd,
                  ColCart::Hook,
                  ColCart::HookOk,
                  ColCart::LoopOk,
                  &TuileCartouche::LabelHookCartouche,
                  checkHook_->isChecked(),
                  false};
    // The questions come before anything is written, and the cart's state is looked at again after
    // them: it may have been armed or put on air meanwhile.
    bool question = false;
    for (auto [plage, texte] : {std::pair{&boucle, QStringLiteral("Pointeurs de Loop non paramétrés")},
                                std::pair{&crochet, QStringLiteral("Pointeurs de Hook non paramétrés")}}) {
        plage->refusee = plage->cochee && plage->debut == 0 && plage->fin == startNext;
        if (!plage->refusee) continue;
        MessageBoiteSimple(texte, BoutonsMsg::OK | BoutonsMsg::Critique, windowTitle());
        question = true;
    }
    if (question && !EtatAccepte(ligne, windowTitle())) return;

    p.Etape(50, [&] {
        Ecrit(ligne, ColCart::StartPos, e.StartPos);
        Ecrit(ligne, ColCart::FadeIn, std::max(0, e.FinFadeIn - e.StartPos));
        Ecrit(ligne, ColCart::EndPos, e.EndPos);
        Ecrit(ligne, ColCart::FadeOut, std::max(0, e.FinFadeOut - e.EndPos));
    });
    p.Etape(60, [&] {
        // The intro the editor placed itself and the operator left there gives no intro to a cart that
        // has none before its new start; an intro the operator set is sent, wherever the cart's was.
        const bool supposee = m.IntroSupposee && e.Intro == *m.IntroSupposee;
        if (!supposee || !(e.StartPos > Val(Tableur().TextMatrix(ligne, ColCart::IntroPos))))
            Ecrit(ligne, ColCart::IntroPos, e.Intro);
    });
    p.Etape(70, [&] { Ecrit(ligne, ColCart::StartNext, startNext); });
    p.Etape(80, [&] { EcritPlage(ligne, Tuile(n), boucle); });
    p.Etape(90, [&] { EcritPlage(ligne, Tuile(n), crochet); });
    p.Etape(100, [&] { Ecrit(ligne, ColCart::Change, QStringLiteral("1")); });
    p.Etape(110, [&] {
        // The wall's face of the changed row, as after any change of a cart's row: its playing time,
        // its points, and its waveform again with the loop and hook marks.
        MurCartouches& mur = Voisin<MurCartouches>();
        mur.AfficheDureeDeJeuCartouche(n);
        mur.AffichePointeurs(n);
        mur.AfficherSpectreSpecifique(n, true);
        SignaleTuileModifiee(n);
    });
}
