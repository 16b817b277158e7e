/*
 * Empties the row of a cart being unloaded and turns off the buttons left on. TableurRAZ clears
 * the row in blocks, and between them announces the free cart on the network and runs the button
 * actions. The order counts, because several steps read cells that a later step clears.
 */
#include "carts/effacement_cartouche.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/vb.h"
#include "settings/setup.h"

namespace {

constexpr int OptionNePasMettreEnSolo = 12;

// Both bounds are included, so a range clears every column numbered between them; renumbering the
// columns changes what is lost.
void Vide(int ligne, int premiere, int derniere) {
    for (int c = premiere; c <= derniere; ++c)
        Tableur().DefinitTextMatrix(ligne, c, QString());
}

} // namespace

QString IdCartouche(int ligne) {
    const TableurCartouches& t = Tableur();
    return QChar(64 + static_cast<int>(Val(t.TextMatrix(ligne, ColCart::ColonneMur)))) +
           t.TextMatrix(ligne, ColCart::LigneMur);
}

void TableurRAZ(int16_t indexCartouche, bool forceStatut) {
    Procedure p(QStringLiteral("FrmMain:TableurRAZ"));
    if (ApplicationEnFermeture) return;
    TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    p.Etape(10, [&] { Vide(ligne, ColCart::Pipe + 1, ColCart::LibStatut); });
    p.Etape(20, [&] {
        // Has to come before the next step, which empties the state cell; read after it, the state
        // would be 0 and the status would go out only when forced.
        if ((Val(t.TextMatrix(ligne, ColCart::Etat)) != 0 || forceStatut))
            Voisin<ReseauCartouches>().SendUDPStatus(IdCartouche(ligne), 0);
    });
    p.Etape(30, [&] { Vide(ligne, ColCart::Etat, ColCart::ContactStop); });
    // A pair rather than two bindings: clang before 16 lets no lambda capture a structured binding.
    for (const auto& colonneAction : {std::pair{ColCart::Fade, 1},
                                      {ColCart::Eject, 2},
                                      {ColCart::Auto, 3},
                                      {ColCart::Intro, 25},
                                      {ColCart::Loop, 4},
                                      {ColCart::Hook, 5}})
        p.Etape(40, [&] {
            // The action runs just for a flag that is on, so a button already off is left alone.
            if (t.Drapeau(ligne, colonneAction.first))
                ActionBoutonCartouche(indexCartouche, static_cast<int16_t>(colonneAction.second));
        });
    p.Etape(50, [&] {
        if (Setup().ListeComportement.Selectionne(OptionNePasMettreEnSolo)) {
            // With the option selected, the flag is set to "0" and the action runs whatever the
            // solo state was; otherwise it runs only for a cart in solo.
            t.DefinitTextMatrix(ligne, ColCart::Solo, QStringLiteral("0"));
            ActionBoutonCartouche(indexCartouche, 6);
        } else if (t.Drapeau(ligne, ColCart::Solo)) {
            ActionBoutonCartouche(indexCartouche, 6);
        }
    });
    p.Etape(60, [&] {
        if (t.Drapeau(ligne, ColCart::Link)) ActionBoutonCartouche(indexCartouche, 7);
    });
    p.Etape(70, [&] {
        // Cleared after the button actions, so that anything they write in these columns goes too.
        Vide(ligne, ColCart::RecEnCours, ColCart::RecEnCours);
        Vide(ligne, ColCart::Fichier, ColCart::TimingOnAir);
        Vide(ligne, ColCart::LinkOn, ColCart::TimingAnalyse);
        Vide(ligne, ColCart::FinOnAir, ColCart::NoSortieOnAir);
    });
}
