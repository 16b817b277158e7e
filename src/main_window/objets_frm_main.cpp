// The main window's objects: the song-source selector, the controls' tool-tips, the cart table's fixed
// columns and the all-carts shortcuts.

#include "carts/effacement_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "main_window/frm_main.h"
#include "main_window/objets_fenetre_principale.h"
#include "main_window/utilitaires_fenetre.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "song_lists/panneau_listes.h"
#include "state_machine/mode_start_stop.h"
#include "wall/tuile_cartouche.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// One row of the song-source selector: the UTF-8 text shown and the number stored with it as item
// data.
struct EntreeNature {
    const char* texte;
    int donnee;
};
// The number, not the row, identifies a choice: "Musique" is row 0 with number 1, while "Création
// Morceau" is row 8 with number 8, because the dates heading takes a row. The two headings have
// numbers of their own, 20 and 30, and the drives added later start at 31, so a new entry must
// avoid these values.
const EntreeNature EntreesNature[] = {{"Musique", 1},
                                      {"Jingle", 2},
                                      {"Liner", 3},
                                      {"Rubrique", 4},
                                      {"Information", 5},
                                      {"Artiste", 6},
                                      {"Liste recherche", 7},
                                      {"----- Dates:", 20},
                                      {"Création Morceau", 8},
                                      {"Modification Morceau", 9},
                                      {"Modification Son", 10},
                                      {"----- Lecteurs:", 30}};

// A Windows colour number (red + 256 green + 65536 blue) as a Qt colour.
QColor Couleur(int32_t valeur) {
    // Example: 33023 is 255 + 128 * 256, which gives red 255, green 128, blue 0.
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

// Sets both pairs of palette roles because item views draw with Base and Text, plain widgets with
// Window and WindowText. The widget must exist, as it is used without a test.
void Colore(QWidget* w, const QColor& fond, const QColor& texte) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, fond);
    palette.setColor(QPalette::Window, fond);
    palette.setColor(QPalette::Text, texte);
    palette.setColor(QPalette::WindowText, texte);
    w->setPalette(palette);
    // Without this a plain widget would not paint its Window colour and would show its parent's
    // ground.
    w->setAutoFillBackground(true);
}

// Every tool-tip of the window's objects comes with the hand pointer.
void Infobulle(QWidget* w, const QString& texte) {
    SettingsPointer(std::array{w}, texte, true, -1);
}

// A control of a panel the window's column holds (the recorder's, the web stream's), by its name.
void InfobulleColonne(Frm_Main& f, const char* nom, const char* texte) {
    // The search goes through nested children too, and the name must match the widget's object
    // name exactly.
    Infobulle(f.findChild<QWidget*>(QString::fromLatin1(nom)), QString::fromUtf8(texte));
}

// The member pointer says which control of a tile is meant, so one call gives the tip to the whole
// set that ControlesTuiles returns for it.
void InfobulleTuiles(ControleTuile TuileCartouche::*controle, const QString& texte) {
    SettingsPointer(ControlesTuiles(controle), texte, true, -1);
}

// Sets the tips that stay the same whatever the start/stop mode; those that depend on it are left
// to InfobullesModeStart. The text arrays are matched to the controls by position, so their order
// must follow that of the window's arrays.
void InfobullesFixes(Frm_Main& f) {
    const char* const menus[] = {"Ouvrir le menu", "Dossiers récents", "Outils", "Aide"};
    for (int i = 0; i < 4; ++i)
        Infobulle(f.LabelMenu01[size_t(i)], QString::fromUtf8(menus[i]));
    Infobulle(f.ImageBtnMenuDonnees[0], QStringLiteral("Liste de recherche..."));
    Infobulle(f.ImageBtnMenuDonnees[1], QStringLiteral("Recherche par durée..."));
    const char* const onglets[] = {"Flux Web", "Recorder", "Incidents survenus", "Historique de diffusion"};
    // The tab's picture and its caption are separate widgets, so both need the tip for it to
    // appear anywhere on the tab.
    for (int i = 0; i < 4; ++i) {
        Infobulle(f.PictureOngletData[size_t(i)], QString::fromUtf8(onglets[i]));
        Infobulle(f.LabelOngletData[size_t(i)], QString::fromUtf8(onglets[i]));
    }
    InfobulleTuiles(&TuileCartouche::LabelIdCartouche, QStringLiteral("Ejecter la cartouche"));
    InfobulleTuiles(&TuileCartouche::LabelStartCartouche, QStringLiteral("Gérer les FadeIn, FadeOut, ..."));
    InfobulleTuiles(&TuileCartouche::LabelLinkCartouche,
                    QStringLiteral("Enchaîner avec la prochaine cartouche armée"));
    InfobulleTuiles(&TuileCartouche::LabelLoopCartouche, QStringLiteral("Jouer la cartouche en boucle"));
    InfobulleTuiles(&TuileCartouche::LabelHookCartouche, QStringLiteral("Jouer le hook du son"));
    InfobulleTuiles(&TuileCartouche::LabelSoloCartouche,
                    QStringLiteral("Jouer la cartouche en mode exclusif"));
    InfobulleTuiles(&TuileCartouche::LabelEjectCartouche,
                    QStringLiteral("Ejecter la cartouche automatiquement en fin de jeu"));
    InfobulleTuiles(&TuileCartouche::LabelAutoArmerCartouche,
                    QStringLiteral("Réarmer automatiquement en fin de jeu"));
    InfobulleTuiles(&TuileCartouche::LabelIntroCartouche, QStringLiteral("Démarrer sur l'Intro"));
    InfobulleTuiles(&TuileCartouche::PictureLevelBtn, QStringLiteral("Ajuster le niveau"));
    InfobulleColonne(f, "LabelRecordEject", "Ejecter la cartouche");
    InfobulleColonne(f, "LabelRecord2ZQ3", "Importer les sons enregistrés à la volée dans Velmora");
}

// Chooses the tips of the play image and of the cart number from the start/stop mode. They differ
// only in modes 3 and 4, where the play image also mentions Ctrl + Click; in mode 2, for example,
// both say "Armer la cartouche". A mode outside 0 to 6 returns before any tip is set, the stop tip
// included.
void InfobullesModeStart() {
    const int mode = Machine::ModeStartStop();
    QString play, numero;
    switch (mode) {
    case 0:
    case 5:
    case 6:
        play = numero = QStringLiteral("Armer/désarmer la cartouche");
        break;
    case 1:
        play = numero = QStringLiteral("Jouer la cartouche");
        break;
    case 2:
        play = numero = QStringLiteral("Armer la cartouche");
        break;
    case 3:
    case 4:
        play = QStringLiteral("Jouer la cartouche (Ctrl + Click pour l'armer)");
        numero = QStringLiteral("Jouer la cartouche");
        break;
    default:
        return; // the Wheatstone contacts and any later mode leave them as they are
    }
    InfobulleTuiles(&TuileCartouche::ImagePlayGris, play);
    InfobulleTuiles(&TuileCartouche::LabelNoCartoucheArmee, numero);
    InfobulleTuiles(&TuileCartouche::ImagePlayJaune, QStringLiteral("Stopper la cartouche"));
}

// The widgets are found by object name at run time, so renaming one in its panel compiles without
// complaint but needs the same change in this table.
void InfobullesEnregistreurFluxWeb(Frm_Main& f) {
    const std::pair<const char*, const char*> table[] = {
        {"ImageRecordGris", "Démarrer l'enregistrement"},
        {"ImageRecordJaune", "Stopper l'enregistrement"},
        {"ImagePauseGris", "Activer la pause"},
        {"ImagePauseJaune", "Désactiver la pause"},
        {"ImageStopGris", "Stopper l'enregistrement"},
        {"ImageFluxWebPlayGris", "Démarrer l'écoute du flux"},
        {"ImageFluxWebPlayJaune", "Stopper l'écoute du flux"},
        {"ImageFluxWebPauseGris", "Activer la pause"},
        {"ImageFluxWebPauseJaune", "Désactiver la pause"},
        {"ImageFluxWebStopGris", "Stopper l'écoute du flux"},
        {"ImageFluxWebStopJaune", "Stopper l'écoute du flux"}};
    for (const auto& [nom, texte] : table)
        InfobulleColonne(f, nom, texte);
}

void ColonnesFixes(Procedure& p) {
    const FrmSetup& s = Setup();
    int index = 0;
    int16_t pipe = 0;
    for (int colonne = 0; colonne < 4; ++colonne) {
        // Columns beyond NbTranches keep the pipe of the last one in use. With 2 columns on pipes
        // 0 and 1, columns 2 and 3 are also written with pipe 1.
        if (colonne < NbTranches) pipe = PipeDeColonne(colonne);
        for (int ligne = 0; ligne < 8; ++ligne, ++index)
            p.Etape(50, [&] {
                TableurCartouches& t = Tableur();
                // The table's row is not the cart index itself, so the conversion must come before
                // any cell is written.
                const int l = TableurCartouches::Ligne(index);
                // An unticked box gives an empty cell, not "0".
                const auto un = [](const ControleCase& c) {
                    return c.Cochee() ? QStringLiteral("1") : QString();
                };
                t.DefinitTextMatrix(l, ColCart::Id, QString::number(index));
                t.DefinitTextMatrix(l, ColCart::Pipe, QString::number(pipe));
                t.DefinitTextMatrix(l, ColCart::ColonneMur, QString::number(colonne + 1));
                t.DefinitTextMatrix(l, ColCart::LigneMur, QString::number(ligne + 1));
                t.DefinitTextMatrix(l, ColCart::ToucheCtrl, un(s.CheckCtrl[size_t(index)]));
                t.DefinitTextMatrix(l, ColCart::ToucheAlt, un(s.CheckAlt[size_t(index)]));
                t.DefinitTextMatrix(l, ColCart::ToucheShift, un(s.CheckShift[size_t(index)]));
                t.DefinitTextMatrix(l, ColCart::CodeTouche, s.ComboClavier[size_t(index)].Texte());
            });
    }
}

} // namespace

// Gives each pipe the run of columns that starts where the previous pipe's run ends. With shares
// 2, 0, 1, 1, columns 0 and 1 go to pipe 0, pipe 1 has an empty run, column 2 goes to pipe 2 and
// column 3 to pipe 3.
int16_t PipeDeColonne(int colonne) {
    int debut = 0;
    for (int16_t pipe = 0; pipe < 4; ++pipe) {
        // A negative share counts as none, so the start of the next run never moves backwards.
        const int part = std::max<int>(0, NbTranchesPipe[size_t(pipe)]);
        if (colonne >= debut && colonne < debut + part) return pipe;
        debut += part;
    }
    // The caller cannot tell this 0 from a real pipe 0: with shares 1, 1, 0, 0, column 3 ends
    // here.
    return 0;
}

// Fills the song-source selector, fixed entries first and then the drives present, and colours the
// lists from the settings. Without the lists panel nothing is done, not even the separator's
// colour.
void Frm_Main::InitGeneralComposants() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:InitGeneralComposants"));
    PanneauListes* listes = PanneauDesListes();
    if (!listes) return;
    ControleCombo& comboNature = listes->ComboNature;
    p.Etape(10, [&] {
        // Emptied first, so that a second call does not double the entries.
        comboNature.Vide();
        for (const EntreeNature& e : EntreesNature) {
            comboNature.AjouteItem(QString::fromUtf8(e.texte));
            // The number goes to the last row, which relies on the text having just been added at
            // the end.
            comboNature.DefinitItemData(comboNature.NbItems() - 1, e.donnee);
        }
    });
    for (char16_t lettre = u'A'; lettre <= u'Z'; ++lettre)
        p.Etape(20, [&] {
            if (!LecteurPresent(QChar(lettre))) return;
            comboNature.AjouteItem(QString(QChar(lettre)) + QStringLiteral(":\\"));
            // The number follows the letter, not the row: C: is 33 and Z: is 56 whichever other
            // drives are present. A missing drive leaves a gap and shifts nothing.
            comboNature.DefinitItemData(comboNature.NbItems() - 1, 31 + (lettre - u'A'));
        });
    p.Etape(30, [&] {
        const QColor fond = Couleur(Setup().TexteCouleur[107].Couleur());
        const QColor texte = Couleur(Setup().TexteCouleur[102].Couleur());
        for (QWidget* w :
             {static_cast<QWidget*>(listes->ListViewNature),
              static_cast<QWidget*>(listes->ListViewMorceaux[0]),
              static_cast<QWidget*>(listes->ListViewMorceaux[1]), static_cast<QWidget*>(listes->DirListe)})
            Colore(w, fond, texte);
        // The text colour serves as ground as well, which makes the separator a solid bar.
        Colore(PictureSeparateur(), texte, texte);
    });
}

// Brings the window's objects to their starting state. The table's fixed cells and the shortcuts
// are read from the settings, then each cart is reset, and only after that are the unused tiles
// hidden and the tiles signalled.
void Frm_Main::CreationDesObjets() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:CreationDesObjets"));
    p.Etape(10, [] {
        for (int i = 0; i < NbTuiles; ++i) {
            Tuile(i).PictureLevelBtn.Visible = false;
            Tuile(i).PictureLevelFond.Visible = false;
        }
    });
    p.Etape(20, [&] { InfobullesFixes(*this); });
    p.Etape(30, [] { InfobullesModeStart(); });
    p.Etape(40, [&] { InfobullesEnregistreurFluxWeb(*this); });
    // Called outside a step because it takes the procedure and runs one step for each cart.
    ColonnesFixes(p);
    for (int i = 0; i < 2; ++i)
        p.Etape(60, [&] {
            const FrmSetup& s = Setup();
            // Only a ticked box writes here; otherwise the entry keeps its value, which is 0 at
            // program start.
            if (s.CheckToutCtrl[size_t(i)].Cochee()) RaccourciToutCtrl[size_t(i)] = -1;
            if (s.CheckToutAlt[size_t(i)].Cochee()) RaccourciToutAlt[size_t(i)] = -1;
            if (s.CheckToutShift[size_t(i)].Cochee()) RaccourciToutShift[size_t(i)] = -1;
            RaccourciToutTouche[size_t(i)] = s.ComboToutClavier[size_t(i)].Texte();
        });
    p.Etape(70, [&] {
        PanneauListes* listes = PanneauDesListes();
        // Leaves this step only; the cart resets below still run without the panel.
        if (!listes) return;
        // One string of patterns separated by semicolons: each piece but the last must end with
        // one, or two patterns would run together.
        listes->FileListePattern =
            QStringLiteral("*.wav;*.wave;") +
            QStringLiteral("*.mp3;*.mp2;*.mp1;*.s48;*.s44;*.mpg;*.mpeg;*.mpga;*.mpa;*.aud;*.son;") +
            QStringLiteral("*.wma;*.asf;*.wmw;") + QStringLiteral("*.ogg;*.oga;") +
            QStringLiteral("*.aiff;*.aif;") + QStringLiteral("*.aac;") + QStringLiteral("*.cda");
    });
    for (int i = 0; i < NbTuiles; ++i)
        p.Etape(80, [&] {
            AppliqueEtatCartouche(i, 0);
            // Forced: the status peer hears every cart announced empty.
            TableurRAZ(static_cast<int16_t>(i), true);
            // Comes last in the step, when both the state and the table row of this cart have been
            // reset.
            Cede();
        });
    p.Etape(90, [] {
        // The first unused tile follows the last column in use: 3 columns of 8 carts hide the
        // tiles from 24 on. The test on i keeps a negative product from indexing before the first
        // tile.
        for (int i = NbTranches * NbCartouchesParTranche; i < NbTuiles; ++i)
            if (i >= 0) Tuile(i).PictureCartouche.Visible = false;
        // Signalled after the last visibility change, and for the tiles in use too, since their
        // level controls were hidden in step 10 without a signal.
        for (int i = 0; i < NbTuiles; ++i)
            SignaleTuileModifiee(i);
    });
    // Left to the end, when the loops above have gone through each cart and tile; -1 is passed in
    // place of a cart index.
    p.Etape(100, [] { Voisin<MachineCartouches>().GestionEtatCartouche(-1, 0); });
}
