#include "carts/services_cartouches.h"

#include "carts/tableur_cartouches.h"

namespace {

// The option columns of the button actions.
int ColonneOption(int16_t code) {
    switch (code) {
    case 2:
        return ColCart::Eject;
    case 3:
        return ColCart::Auto;
    case 4:
        return ColCart::Loop;
    case 5:
        return ColCart::Hook;
    case 6:
        return ColCart::Solo;
    case 7:
        return ColCart::Link;
    case 25:
        return ColCart::Intro;
    default:
        return -1;
    }
}

} // namespace

QString LibelleEtatCartouche(int16_t etat) {
    switch (etat) {
    case 1:
        return QStringLiteral("Chargé");
    case 2:
        return QStringLiteral("Armé");
    case 3:
        return QStringLiteral("On Air");
    case 4:
        return QStringLiteral("Joué");
    default:
        return {};
    }
}

void AppliqueEtatCartouche(int indexCartouche, int16_t etat) {
    if (GestionEtatCartouche) {
        GestionEtatCartouche(indexCartouche, etat);
        return;
    }
    TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    t.DefinitTextMatrix(ligne, ColCart::Etat, QString::number(etat));
    t.DefinitTextMatrix(ligne, ColCart::LibEtat, LibelleEtatCartouche(etat));
}

void ActionBoutonCartouche(int indexCartouche, int16_t code) {
    if (GestionBtn) {
        GestionBtn(indexCartouche, code);
        return;
    }
    TableurCartouches& t = Tableur();
    if (code == 1) {
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne)
            t.DefinitTextMatrix(ligne, ColCart::Fade, QString());
        t.DefinitTextMatrix(TableurCartouches::Ligne(indexCartouche), ColCart::Fade, QStringLiteral("1"));
        return;
    }
    const int colonne = ColonneOption(code);
    if (colonne < 0) return;
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    t.DefinitTextMatrix(ligne, colonne, t.Drapeau(ligne, colonne) ? QString() : QStringLiteral("1"));
}
