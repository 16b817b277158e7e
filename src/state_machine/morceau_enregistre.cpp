/*
 * Brings the cart states and the cart table into line with the song held by the recorder panel.
 * The panel's code is read once, every cart is then told whether it matches, and the matching rows
 * lose their local-copy cells.
 */
#include "state_machine/morceau_enregistre.h"

#include "carts/boite_code_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/voisins_machine.h"

namespace Machine {

void AnalyseMorceauInRecorder(int16_t Recorder) {
    Procedure p(QStringLiteral("FrmMain:AnalyseMorceauInRecorder"));
    (void)Recorder; // the program has one recorder panel
    QString code;
    p.Etape(10, [&] { code = Voisin<EnregistreurMachine>().CodeMorceauEnregistreur(); });
    const bool blanc = code.trimmed().isEmpty();
    // Carts that do not match are visited too, with -99, so a marker left by an earlier song goes;
    // a blank code sends -99 to all.
    for (int16_t i = 0; i < TableurCartouches::NombreCartouches; ++i)
        p.Etape(20,
                [&] { GestionEtatCartouche(i, !blanc && LabelCartoucheCode(i) == code ? 99 : -99, true); });
    // Without this return a blank code could match rows whose song cell is blank too.
    if (blanc) return;
    p.Etape(30, [&] {
        TableurCartouches& t = Tableur();
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            if (t.TextMatrix(ligne, ColCart::Morceau) != code) continue;
            for (int c : {ColCart::ACopier, ColCart::FichierLocal, ColCart::DateLocal, ColCart::TailleLocal})
                t.DefinitTextMatrix(ligne, c, QString());
        }
    });
}

} // namespace Machine
