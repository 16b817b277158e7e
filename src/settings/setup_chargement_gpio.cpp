// The load of the GPIO and console settings: on-air outputs, the links (connected at once when
// active), the start/stop and contact modes, the input combos, and the input tables built from them.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/textes.h"
#include "settings/cles_setup.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

#include <span>

namespace {

const QString kPeripheriquesGpio = QStringLiteral("Peripheriques");

// The 184 outputs in their numbering: the card's 16, Axia's 8 ports of 5 connectors, Wheatstone's 128
// lines.
QStringList SortiesOnAir() {
    // The position in this list is what the settings file stores, so the order of the three loops
    // is part of the file's format: 0 to 15 are the card, 16 to 55 Axia, 56 to 183 Wheatstone.
    // Axia port 2, connector 3 sits at 16 + 5 + 2 = 23.
    QStringList sorties;
    for (int n = 0; n <= 15; ++n)
        sorties << QStringLiteral("P8R8: ") + N2S(n, 2, 0, QStringLiteral("0"));
    for (int k = 1; k <= 8; ++k)
        for (int m = 1; m <= 5; ++m)
            sorties << QStringLiteral("Axia: Prt: %1 Cnx: %2").arg(k).arg(m);
    for (int s = 1; s <= 128; ++s)
        sorties << QStringLiteral("SLIO: ") + N2S(s, 3, 0, QStringLiteral("0"));
    return sorties;
}

// The span is a view on the shared table itself, so what RemplitTablesGPIO writes through it lands
// there. Its 36 combos give families 0 to 2, and 2 takes the default branch.
std::span<EntreeGPIO> TableFamille(int famille) {
    switch (famille) {
    case 0:
        return EntreesGPIOP8R8;
    case 1:
        return EntreesGPIOAxia;
    default:
        return EntreesGPIOWheatstone;
    }
}

} // namespace

void FrmSetup::ChargeContactsOnAir(Procedure& p, const QString& fichier) {
    const QStringList sorties = SortiesOnAir();
    // The lists are filled before the saved positions are applied, since a position needs its item
    // to exist. Emptying each one first keeps a repeated load from doubling its items.
    for (int q = 0; q < 4; ++q)
        p.Etape(400, [&] {
            ComboContactOnAir[q].Vide();
            for (const QString& sortie : sorties)
                ComboContactOnAir[q].AjouteItem(sortie);
        });
    const QString section = QStringLiteral("General_Out");
    for (int q = 0; q < 4; ++q) {
        p.Etape(410, [&] {
            CheckContactSurOnAir[q].DefinitValeur(
                Entier16(LectureIni(fichier, section, QStringLiteral("Pipe_%1_Contact_Actif").arg(q), "0")));
        });
        p.Etape(411, [&] {
            // The saved number is a zero-based position in SortiesOnAir's list; a missing key
            // selects the card's output 0, whether or not the pipe's contact is ticked.
            ComboContactOnAir[q].DefinitListIndex(Entier16(
                LectureIni(fichier, section, QStringLiteral("Pipe_%1_Contact_NoPeriph").arg(q), "0")));
        });
    }
}

// Each link whose "Actif" box is ticked is connected at once through its "Connecter" button.
void FrmSetup::ChargeLiensGPIO(Procedure& p, const QString& fichier) {
    auto lit = [&](const char* section, const char* cle, const char* defaut) {
        return LectureIni(fichier, section, cle, defaut);
    };
    const char* kAxia = "PeripheriquesGPIOAxia";
    p.Etape(1300, [&] { CheckGPIOAxia[0].DefinitValeur(Entier16(lit(kAxia, "Actif", "0"))); });
    p.Etape(1301, [&] { TexteGPIOAxia[0].DefinitTexte(lit(kAxia, "IPAdresse", "")); });
    p.Etape(1302, [&] { TexteGPIOAxia[1].DefinitTexte(lit(kAxia, "IPPort", "93")); });
    // The click comes last, once the tick, the address and the port are loaded. Only the exact
    // value 1 connects; another non-zero number in the file does not.
    p.Etape(1303, [&] {
        if (CheckGPIOAxia[0].Valeur() == 1) CommandGPIOAxia_Click(0);
    });
    const char* kWheatstone = "PeripheriquesGPIOWheatstone";
    p.Etape(1310, [&] { CheckGPIOWheatstone[0].DefinitValeur(Entier16(lit(kWheatstone, "Actif", "0"))); });
    p.Etape(1311, [&] { TexteGPIOWheatstone[0].DefinitTexte(lit(kWheatstone, "IPAdresse", "")); });
    p.Etape(1312, [&] { TexteGPIOWheatstone[1].DefinitTexte(lit(kWheatstone, "IPPort", "55776")); });
    p.Etape(1313, [&] {
        if (CheckGPIOWheatstone[0].Valeur() == 1) CommandGPIOWheatstone_Click(0);
    });
    const char* kRami = "RAMICartridgeII";
    // The console's usual place on a studio's private network.
    p.Etape(1320, [&] { TexteRAMICartII[0].DefinitTexte(lit(kRami, "IpAddress", "192.168.1.230")); });
    p.Etape(1321, [&] { TexteRAMICartII[1].DefinitTexte(lit(kRami, "IpPort", "4687")); });
    p.Etape(1322, [&] { CheckRAMICART[0].DefinitValeur(Entier16(lit(kRami, "Actif", "0"))); });
    p.Etape(1323, [&] {
        if (CheckRAMICART[0].Valeur() == 1) CommandRAMICartII_Click(0);
    });
}

// The start behaviour, the start/stop mode and the contact mode come first: their actions decide which
// input combos are enabled.
void FrmSetup::ChargeContacts(Procedure& p, const QString& fichier) {
    auto lit = [&](const QString& cle, const char* defaut) {
        return LectureIni(fichier, kPeripheriquesGpio, cle, defaut);
    };
    p.Etape(1400, [&] {
        // A ticked RAMI box forces this option to 1 and the saved value is not read. The box must
        // therefore be loaded already, which is why InitSettings runs ChargeLiensGPIO before this
        // method.
        if (CheckRAMICART[0].Cochee())
            CheckComportement[0].DefinitValeur(1);
        else
            CheckComportement[0].DefinitValeur(Entier16(lit(QStringLiteral("CheckComportement"), "1")));
    });
    p.Etape(1410, [&] {
        ComboModeStart.DefinitListIndex(Entier16(lit(QStringLiteral("OptionModeStartStop"), "2")));
    });
    p.Etape(1420,
            [&] { OptionModeContact.Definit(Entier16(lit(QStringLiteral("OptionModeContact"), "0"))); });
    for (int i = 0; i < 6; ++i)
        p.Etape(1430, [&] {
            CheckPeriphContactImpulsion[i].DefinitValeur(Entier16(
                lit(QStringLiteral("CheckPeriphContactImpulsion") + QLatin1String(cles_setup::Impulsions[i]),
                    "0")));
        });
    for (int k = 0; k < 36; ++k)
        p.Etape(1440, [&] {
            // Index 0 stands for no input and index n for input n - 1, as RemplitTablesGPIO reads
            // it. A disabled combo still gets its saved choice here, but that choice is not
            // mapped.
            ComboPeriphGPIO[k].DefinitListIndex(
                Entier16(lit(QStringLiteral("ComboPeriphGPIO_%1").arg(k), "0")));
        });
}

// Only enabled combos that name an input map it; a later combo naming the same input wins.
void FrmSetup::RemplitTablesGPIO(Procedure& p) {
    // All three tables are emptied first, otherwise an input that is no longer chosen would keep
    // its mapping from an earlier load.
    p.Etape(1800, [&] {
        EntreesGPIOP8R8.fill(EntreeGPIO{});
        EntreesGPIOAxia.fill(EntreeGPIO{});
        EntreesGPIOWheatstone.fill(EntreeGPIO{});
        Voisin<LiensGPIO>().LibereContactsPipes();
    });
    for (int k = 0; k < 36; ++k)
        p.Etape(1810, [&] {
            const ControleCombo& combo = ComboPeriphGPIO[k];
            // The return leaves this combo's step only; the loop goes on with the next one. Both
            // the enabled state and the choice must be final by now, hence the call after
            // ChargeContacts.
            if (!combo.Active() || combo.ListIndex() < 1) return;
            const std::span<EntreeGPIO> table = TableFamille(k / 12);
            const int entree = combo.ListIndex() - 1;
            // The span does not check its index, so a choice beyond the family's table raises an
            // error here instead of writing past the end.
            if (entree >= static_cast<int>(table.size())) throw ErreurVB(NumErreur::IndiceHorsLimites);
            const int j = k % 12;
            // Each family has twelve combos, in four groups of three: the first value runs from 1
            // to 3 within a group, the second is the group, 0 to 3. Combo 17 is in family 1 with j
            // = 5, giving {3, 1}; with list index 8 it fills entry 7 of the Axia table.
            table[entree] = EntreeGPIO{static_cast<int16_t>(j % 3 + 1), static_cast<int16_t>(j / 3)};
        });
}
