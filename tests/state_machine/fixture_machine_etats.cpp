/*
 * Prepares the real cart table and settings for the state machine, and gives tests short ways to
 * fill a cart and read back what happened. SetUp lays out the wall, fills the lists, installs the
 * machine and then the doubles. From there Charge puts a cart in state 1, and the results are read
 * from cells, from `appels` or from the log.
 */
#include "fixture_machine_etats.h"

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/installation_machine_etats.h"
#include "support/lignes_log.h"

namespace {
// Six significant digits are kept: 3000 gives "3000", but 1000000 would give "1e+06".
QString NFixture(double v) {
    return QString::number(v);
}
} // namespace

// The doubles are members of the fixture, so they are uninstalled before they are destroyed.
void MachineEtatsTest::TearDown() {
    VoisinsFactices::Desinstalle();
    TestAvecRacine::TearDown();
}

void MachineEtatsTest::SetUp() {
    TestAvecRacine::SetUp();
    LogActif = true;
    InitGeneralTableurCartouches();
    // As the window's objects lay the wall out: one wall column per pipe, in pipe order.
    for (int i = 0; i < TableurCartouches::NombreCartouches; ++i) {
        const int ligne = TableurCartouches::Ligne(i);
        Tableur().DefinitTextMatrix(ligne, ColCart::Id, NFixture(i));
        Tableur().DefinitTextMatrix(ligne, ColCart::ColonneMur, NFixture(i / 8 + 1));
        Tableur().DefinitTextMatrix(ligne, ColCart::LigneMur, NFixture(i % 8 + 1));
        Tableur().DefinitTextMatrix(ligne, ColCart::Pipe, NFixture(i / 8));
    }
    ListesReglages();
    InstalleMachineEtatsCartouches();
    voisins.Installe();
    // The cart loading's button actions (a Loop switched by its command ...) are noted the same way.
    CrochetsCartouches().GestionBtn = [this](int c, int16_t code) {
        // This assignment comes last, so it is the hook in place; it captures the fixture and goes
        // through the same double as the machine's own button actions.
        voisins.GestionBtn(static_cast<int16_t>(c), code);
    };
}

void MachineEtatsTest::ListesReglages() {
    FrmSetup& s = ::Setup();
    for (int i = 0; i < 14; ++i)
        s.ListeComportement.AjouteItem(NFixture(i));
    for (const char* item : {"GPIO", "Clavier", "Souris", "Axia", "RAMI", "SLIO"})
        s.ComboModeStart.AjouteItem(item);
    s.ComboModeStart.DefinitListIndex(2);
    s.ComboModeLink.AjouteItem("Ordre d'affichage");
    s.ComboModeLink.AjouteItem("Ordre d'armement");
    // 184 entries give the output numbers 0 to 183.
    for (auto& combo : s.ComboContactOnAir)
        for (int k = 0; k < 184; ++k)
            combo.AjouteItem(NFixture(k));
}

// The cells are written first, so that they are filled when state 1 is applied.
void MachineEtatsTest::Charge(int cartouche, const QString& code, const QString& fichier, int32_t duree) {
    Ecrit(cartouche, ColCart::Morceau, code);
    Ecrit(cartouche, ColCart::Titre, "Titre " + code);
    Ecrit(cartouche, ColCart::Fichier, fichier);
    Ecrit(cartouche, ColCart::Duree, NFixture(duree));
    Ecrit(cartouche, ColCart::Level, "0");
    Machine::GestionEtatCartouche(static_cast<int16_t>(cartouche), 1, true);
}

QString MachineEtatsTest::Cellule(int cartouche, int colonne) const {
    return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
}

void MachineEtatsTest::Ecrit(int cartouche, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(cartouche), colonne, texte);
}

QStringList MachineEtatsTest::Appels(const QString& nom) const {
    QStringList r;
    // The bracket makes the match exact: "GestionFinContact" does not bring back
    // "GestionFinContactContinu(...)".
    for (const QString& a : appels)
        if (a.startsWith(nom + '(')) r << a;
    return r;
}

QStringList MachineEtatsTest::Log() {
    QStringList r;
    for (const QString& l : ListeLog().Items())
        r << TexteLigneLog(l);
    return r;
}

QStringList MachineEtatsTest::LogAvec(const QString& texte) {
    // Plain substring match: "Cart ON AIR: 1" would also find cart 16, hence the " |" tests add.
    return Log().filter(texte);
}
