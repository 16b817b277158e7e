// The set-up of the settings window before any setting is loaded: the per-cart key rows and the lists.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/periode_moteur.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

namespace {

// The order fixes the indexes: A to Z at 0 to 25, then F1 to F12 at 26 to 37.
QStringList Touches() {
    QStringList touches;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        touches << QString(QChar(c));
    for (int f = 1; f <= 12; ++f)
        touches << QStringLiteral("F%1").arg(f);
    return touches;
}

// Each input family's combos: "no input" then the family's inputs in their numbering.
QStringList EntreesCarte() {
    // The blank row takes index 0, so input n sits at index n + 1: input 15 is at 16.
    QStringList items{QStringLiteral("________")};
    for (int n = 0; n <= 15; ++n)
        items << QStringLiteral("Input ") + N2S(n, 2, 0, QStringLiteral("0"));
    return items;
}

QStringList EntreesAxia() {
    QStringList items{QStringLiteral("________")};
    // Port by port, five connections each: port 2, connection 3 is at index (2 - 1) * 5 + 3 = 8,
    // and the list ends at 40.
    for (int port = 1; port <= 8; ++port)
        for (int cnx = 1; cnx <= 5; ++cnx)
            items << QStringLiteral("Prt: %1 Cnx: %2").arg(port).arg(cnx);
    return items;
}

QStringList EntreesWheatstone() {
    QStringList items{QStringLiteral("________")};
    // Numbered from 1, so behind the blank row the index equals the SLIO number.
    for (int s = 1; s <= 128; ++s)
        items << QStringLiteral("SLIO: ") + N2S(s, 3, 0, QStringLiteral("0"));
    return items;
}

// The rows follow the order of cles_setup::Comportement, since the save writes row i under key i.
// Adding or moving a text here needs the same change there, or options are stored under each
// other's keys.
const char* const kComportement[] = {
    "Forcer l'armement de la cartouche suivante quand le Link est activé si aucune cartouche est armée",
    "Lier l'affichage de la fenêtre des pointeurs avec la cartouche ON AIR",
    "Afficher d'une couleur différente la dernière cartouche jouée",
    "Possibilité de visualiser les notes sur les artistes ou les morceaux",
    "Autoriser les topages sur périphérique associés aux sons",
    "Flasher le titre dans les 5 dernières secondes de jeu",
    "Jouer la cartouche complètement si elle n'est pas linkée avec la suivante",
    "DirectX: Activation différée (si une autre application utilise les ZEDOvuda sur le poste)",
    "Afficher le rotalier toujours au dessus",
    "Afficher l'heure du poste",
    "Afficher le menu sous forme de menu flottant",
    "Recherche de titre: Faire une recherche de type ''contient''",
    "Chargement d'une Cartouche: Ne pas mettre en solo",
    "Lancer la cartouche suivante par la touche ''Enter'' du clavier"};

} // namespace

// Eight carts to a column: cart 13 is in column 1, row 5, which gives {3180, 2100}.
PlaceRaccourci OrigineRaccourci(int cartouche) {
    return {180 + 3000 * (cartouche / 8), 300 + 360 * (cartouche % 8)};
}

// The letter is the column and the digit the row, counted from 1: cart 0 is "A1", cart 13 "B6",
// cart 31 "D8". It divides by 8 as OrigineRaccourci does, so the two must change together.
QString IdRaccourci(int cartouche) {
    return QString(QChar(u'A' + cartouche / 8)) + QString::number(cartouche % 8 + 1);
}

// Fills the lists that depend on no file. The load selects by index or by text, so it needs these
// items in place first.
void FrmSetup::CreationDesObjets() {
    Procedure p(QStringLiteral("FrmSetup:CreationDesObjets"), Procedure::Trace::Aucune);
    p.Etape(10, [&] { Remplit(ComboNbTranches, {"1", "2", "3", "4"}); });
    p.Etape(20, [&] { Remplit(ComboNbCartouchesParTranche, {"1", "2", "3", "4", "5", "6", "7", "8"}); });
    // Starts at 1: the label of cart 0 is not set here.
    for (int n = 1; n < 32; ++n)
        p.Etape(30, [&] { LabelIdCartouche[n] = IdRaccourci(n); });
    // Built once for both families of key lists, so an index means the same key in either.
    const QStringList touches = Touches();
    for (ControleCombo& combo : ComboClavier)
        p.Etape(40, [&] { Remplit(combo, touches); });
    for (ControleCombo& combo : ComboToutClavier)
        p.Etape(41, [&] { Remplit(combo, touches); });
    for (ControleCombo& combo : ComboModeFonctionnement)
        p.Etape(50, [&] {
            Remplit(combo, {"Normal", "Maitre", "Esclave"});
            // Gives each pipe a mode, "Normal", until ChargePipes selects the stored one.
            combo.DefinitListIndex(0);
        });
}

// The order matters: the settings folder is looked after before the file name is asked for, and
// the lists are filled before rows are selected in them.
void FrmSetup::InitGeneral() {
    Procedure p(QStringLiteral("FrmSetup:InitGeneral"));
    p.Etape(10, [&] {
        // A folder already set is kept; a blank one, spaces included, calls DossierSettings().
        if (DossierDesSettings.trimmed().isEmpty()) DossierSettings();
    });
    p.Etape(20, [&] { ComboStation.Vide(); });
    InitGeneralDossiersConfig(p);
    InitGeneralStations(p);
    p.Etape(60, [&] {
        // AjouteItem adds to what is there, so without this a second call would double the rows
        // and break their match with the keys.
        ListeComportement.Vide();
        for (const char* option : kComportement)
            ListeComportement.AjouteItem(QString::fromUtf8(option));
    });
    // Must run before InitGeneralFormats, which selects rows in the format lists filled here.
    InitGeneralListes(p);
    const QString fichier = NomFichierSettings();
    InitGeneralFormats(p, fichier);
    // ChargeNumerique leaves out a stored board number that is outside its list, and the choice
    // made here then stands.
    for (ControleCombo* combo : {&ComboForcerCarteOut[0], &ComboForcerCarteOut[1], &ComboForcerCarteOut[2],
                                 &ComboForcerCarteOut[3], &ComboForcerCarteIn})
        p.Etape(90, [&] { combo->DefinitListIndex(0); });
    // One key per codec box, "Use_0" upwards; an absent key ticks the box.
    for (int i = 0; i < static_cast<int>(CheckUsePCCodec.size()); ++i)
        p.Etape(100, [&] {
            CheckUsePCCodec[i].DefinitValeur(Entier16(
                LectureIni(fichier, QStringLiteral("PCCodecs"), QStringLiteral("Use_%1").arg(i), "1")));
        });
    p.Etape(110, [&] {
        TexteTailleBuffer.DefinitTexte(LectureIni(fichier, QStringLiteral("DirectX"), "BufferSize", "500"));
    });
    p.Etape(111, [&] {
        const QString lu = LectureIni(fichier, QStringLiteral("PeripheriquesAudio"), CleTramesParPeriode,
                                      QString::number(TramesParPeriodeDefaut));
        // The list shows the number returned by TramesParPeriodeAcceptee, not the text read. The
        // cast drops any fraction before that call.
        ComboTramesParPeriode.DefinitTexte(QString::number(TramesParPeriodeAcceptee(int(Val(lu)))));
    });
    p.Etape(120, [&] {
        Remplit(ComboModeStart, {"Start / Stop au GPIO P8R8", "Start / Stop au clavier",
                                 QString::fromUtf8("Start / Stop à la souris"), "Start / Stop au GPIO Axia",
                                 "Start / Stop Cartridge II RAMI", "Start / Stop au SLIO Wheatstone"});
        // The save stores this choice as an index, so swapping the two rows would change the
        // meaning of files already written.
        Remplit(ComboModeLink, {"Ordre d'affichage", "Ordre d'armement"});
    });
    // This list belongs to the main window and is reached through its neighbour interface.
    p.Etape(130, [&] { Voisin<ListesFenetrePrincipale>().ComboBanque().Vide(); });
}

void FrmSetup::InitGeneralListes(Procedure& p) {
    p.Etape(70, [&] {
        const QStringList carte = EntreesCarte();
        const QStringList axia = EntreesAxia();
        const QStringList wheatstone = EntreesWheatstone();
        // Three families of 12 in one array: 0 to 11 for the card, 12 to 23 for Axia, 24 to 35 for
        // Wheatstone.
        for (int k = 0; k < 36; ++k)
            Remplit(ComboPeriphGPIO[k], k < 12 ? carte : k < 24 ? axia : wheatstone);
    });
    p.Etape(71, [&] {
        // A row's position is its character in the "Formats" text, so the order here is part of
        // the file's format.
        const QStringList formats{"MPEG Layer 1",
                                  "MPEG Layer 2",
                                  "MPEG Layer 3",
                                  QString::fromUtf8("Linéaire  8 bits"),
                                  QString::fromUtf8("Linéaire 16 bits"),
                                  QString::fromUtf8("Linéaire 24 bits")};
        for (ControleListe& liste : ListeFormats)
            Remplit(liste, formats);
    });
    p.Etape(72, [&] {
        // "__" is also the text ChargeRefreshAuto takes for an unused row; the two must stay the
        // same.
        QStringList minutes{QStringLiteral("__")};
        for (int m = 0; m <= 59; ++m)
            minutes << N2S(m, 2, 0, QStringLiteral("0"));
        for (ControleCombo& combo : ComboRefreshAuto)
            Remplit(combo, minutes);
    });
    p.Etape(73, [&] {
        Remplit(ComboInputFormats, {QString::fromUtf8("Mémoire"), "wave", "mp3", "wma", "ogg vorbis", "aac"});
    });
}

// Each "1" of the text selects the format at its position; a "1" past the list names no format and is
// reported alone.
void FrmSetup::InitGeneralFormats(Procedure& p, const QString& fichier) {
    // List 0 takes the "In" key and list 1 the "Out" key. The default "010000" selects position 1,
    // MPEG Layer 2.
    const char* cles[] = {"In", "Out"};
    for (int l = 0; l < 2; ++l) {
        const QString formats = LectureIni(fichier, QStringLiteral("Formats"), cles[l], "010000");
        for (int j = 0; j < formats.size(); ++j)
            p.Etape(80, [&] {
                // Any other character leaves its row as it is; nothing is deselected here.
                if (formats[j] == u'1') ListeFormats[l].DefinitSelectionne(j, true);
            });
    }
}

// Turns the -1 that stands for a selected row into the 1 kept in the file. Any other state, 1
// included, gives 0, so callers must pass -1.
int16_t FrmSetup::Selected2Value(int16_t etat) {
    return etat == -1 ? 1 : 0;
}
