#include "state_machine/etats_cartouche.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "state_machine/armement.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/voisins_machine.h"

namespace Machine {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// The table's mark of a cart holding the recorder's song; the tile's marker follows it.
void MarqueurCartouche(int16_t cartouche, bool visible) {
    Ecrit(TableurCartouches::Ligne(cartouche), ColCart::RecEnCours,
          visible ? QStringLiteral("1") : QString());
    Voisin<MurMachine>().MarqueEnregistrementCartouche(cartouche, visible);
}

void StatutUDP(int ligne, int16_t etat) {
    if (static_cast<int16_t>(Val(Cellule(ligne, ColCart::Etat))) != etat) {
        const QString id = QString(QChar(64 + static_cast<int>(Val(Cellule(ligne, ColCart::ColonneMur))))) +
                           Cellule(ligne, ColCart::LigneMur);
        Voisin<ReseauMachine>().SendUDPStatus(id, etat);
    }
    Ecrit(ligne, ColCart::Etat, QString::number(etat));
}

// Only armed carts stand in a pipe's armed queue: any other state (unloaded, ejected, loaded again,
// started) takes the cart out, so that a chain in armed order never starts it.
void QuitteListeArmement(int16_t cartouche, int ligne, int16_t etat) {
    if (etat == 2 || etat < 0 || etat > 4) return;
    const auto pipe = static_cast<int16_t>(Val(Cellule(ligne, ColCart::Pipe)));
    if (pipe < 0 || pipe >= static_cast<int16_t>(ComboListeArmement.size())) return;
    if (ComboListeArmement[static_cast<size_t>(pipe)].contains(QString::number(cartouche)))
        GestionListeArmement(pipe, cartouche, false);
}

} // namespace

LookEtat LookDeEtat(int16_t Etat) {
    switch (Etat) {
    case 0:
        return {1, 1};
    case 1:
        return {2, Rgb(149, 177, 58)};
    case 2:
        return {3, Rgb(186, 106, 48)};
    case 3:
        return {4, Rgb(49, 159, 187)};
    case 4:
        return {5, Rgb(172, 163, 86)};
    default:
        return {0, 0};
    }
}

void GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) {
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartouche"), Procedure::Trace::Aucune);
    // Called for every cart at each load of any cart: the entry line is only built when traced.
    if (TraceProcLog || TraceProcEcran) {
        const QString entree =
            QStringLiteral("FrmMain:GestionEtatCartouche: NoCart:%1 Etat: %2").arg(NoCartouche).arg(Etat);
        if (TraceProcLog) TraceLogDebug(entree);
        if (TraceProcEcran) DebugEcr(entree);
    }
    if (ApplicationEnFermeture) return;
    MurMachine& mur = Voisin<MurMachine>();
    if (NoCartouche < 0) {
        p.Etape(30, [&] { mur.VideEnregistreur(); });
        p.Etape(150, [&] { mur.MarqueurEnregistreur(); });
        return;
    }
    if (Etat == 99 || Etat == -99) {
        p.Etape(40, [&] { MarqueurCartouche(NoCartouche, Etat == 99); });
        p.Etape(150, [&] { mur.MarqueurEnregistreur(); });
        return;
    }
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(50, [&] {
        if (Etat < 0 || Etat > 4) return;
        Ecrit(ligne, ColCart::LibEtat, LibelleEtatCartouche(Etat));
        if (Etat <= 2) Ecrit(ligne, ColCart::Contact, QString());
    });
    // The tile's look in its own steps, under this procedure's name: the texts before the status peers
    // are told, the rest after.
    mur.AfficheTextesEtatCartouche(NoCartouche, Etat);
    p.Etape(80, [&] { StatutUDP(ligne, Etat); });
    p.Etape(85, [&] { QuitteListeArmement(NoCartouche, ligne, Etat); });
    const bool look = ChangerLook && !Voisin<FenetreMachine>().QuitterDemande();
    mur.AfficheEtatCartouche(NoCartouche, Etat, look);
    p.Etape(150, [&] { mur.MarqueurEnregistreur(); });
}

void GestionEtatCartoucheLastOnAir(int16_t NoPipe) {
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartoucheLastOnAir"));
    p.Etape(10, [&] {
        const QString pipe = QString::number(NoPipe);
        TableurCartouches& t = Tableur();
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            const QString p7 = t.TextMatrix(ligne, ColCart::Pipe);
            if (p7 == pipe && static_cast<int>(t.Nombre(ligne, ColCart::Etat)) == 4)
                GestionEtatCartouche(static_cast<int16_t>(ligne - 1), 1, true);
            if (p7 > pipe) break;
        }
    });
}

} // namespace Machine
