/*
 * Builds the main window's popup menus from tables, brings their entries up to date before they
 * are shown, and runs the command of the entry chosen. Menus() creates the whole set on first use;
 * the AfficherMenu functions prepare a menu, then hand it to Montre. A click reaches CommandeMenu
 * with the entry's command name, which is matched as text against the known commands. What a
 * command needs from the time of preparation travels in the action's data or, for the cart menu,
 * in Mur::CartoucheMenu04. That is why a menu has to be prepared before its commands can act on
 * the right folder, bank or cart.
 */
#include "main_window/menus_barre.h"

#include "accessories/commandes_menu.h"
#include "carts/boite_code_cartouche.h"
#include "carts/rafraichissement_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/frm_morceau.h"
#include "editors/historique_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/programmes_externes.h"
#include "foundation/seams.h"
#include "foundation/verrous.h"
#include "ftp/telechargement_ftp.h"
#include "main_window/demarrage.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/onglets_donnees.h"
#include "main_window/utilitaires_fenetre.h"
#include "running_order/frm_conducteur.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "state_machine/boucle_ejection.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/drapeaux_machine.h"
#include "wall/banques_mur.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/mur.h"
#include "wall/permutation_cartouches.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace FrmMain {

namespace {

// One row of a menu table. Cree joins the menu's name and nom into the command: "Mnu01" and
// "Pitch" give "Mnu01_Pitch". CommandeMenu and the Entree lookups compare that text, so a changed
// nom must be changed there too, or the entry is no longer found.
struct Entree {
    const char* nom;      // the command, "<menu>_<nom>"
    const char* controle; // the entry's name in the menu window's design
    const char* texte;    // after a tab, the shortcut text the menu displays
    bool cochable;
};

// The menus' entries as the menu window defines them; "-" is a separator line.
const Entree EntreesMnu01[] = {
    {"Pitch", "MnuPitch", "Pitch...", true},
    {"Niveaux", "Mnulevel", "Niveau des cartouches", true},
    {"StartBox", "MnuStartBox", "Start Box...", true},
    {"Sep09", "MnuSep09", "-", false},
    {"RefreshDonnees", "MnuRefresh", "Refresh des données\tCtrl+F5", false},
    {"RefreshCartouches", "MnuRefreshCartouches", "Refresh des cartouches affichées\tCtrl+F6", false},
    {"ViderBanque", "MnuViderBanque", "Vider la banque\tCtrl+X", false},
    {"Conducteur", "MnuAfficherConducteur", "Conducteur...\tCtrl+F3", true},
    {"Sep07", "MnuSep07", "-", false},
    {"CreerMorceau", "MnuCreerFicheMorceau", "Créer une fiche morceau...\tCtrl+N", false},
    {"CreerListeRecherche", "MnuListeRecherche", "Créer une liste de recherche...\tCtrl+R", true},
    {"Sep08", "MnuSep08", "-", false},
    {"Horloge", "MnuHorloge", "Horloge", true},
    {"Sep03", "MnuSep03", "-", false},
    {"Options", "MnuConfig", "Options...\tCtrl+O", true},
    {"Sep01", "MnuSep01", "-", false},
    {"LogTechnique", "MnuLog", "Log technique...\tF2", false},
    {"Sep02", "MnuSep02", "-", false},
    {"Mail", "Mnu01Mail", "Envoyer un Mail", false},
    {"Sep11", "MnuSep11", "-", false},
    {"InfosOnAir", "Mnu01EnvoiPulsaires", "Envoyer les informations On Air au Pulsaire", true},
    {"Sep10", "MnuSep10", "-", false},
    {"VerrouillerStation", "Mnu01Lock", "Verrouiller la station de travail", false},
    {"Sep12", "MnuSep12", "-", false},
    {"Veille", "Mnu01SysTray", "Mettre en veille", false},
    {"Sep13", "MnuSep13", "-", false},
    {"Quitter", "MnuQuitter", "Quitter", false},
};
// The check marks show the state of the locks; AfficherMenuOutils sets them again at each
// preparation, because Qt flips a checkable entry's mark by itself on a click.
const Entree EntreesMnU09[] = {
    {"VerrouOptions", "MnU09Lock_0", "Verrouiller les Options...", true},
    {"VerrouImports", "MnU09Lock_1", "Verrouiller les imports de sons...", true},
    {"VerrouBanque", "MnU09Lock_2", "Verouiller la banque en cours...", true},
};
const Entree EntreesMnu05[] = {
    {"Aide", "MnuAide", "Aide en ligne...\tF1", false},
    {"Sep10", "Mnu05Sep10", "-", false},
    {"RevisionsEnCours", "Mnu05WhatNews_0", "Historique des révisions (version en cours)...", false},
    {"RevisionsDerniere", "Mnu05WhatNews_1", "Historique des révisions (dernière version)...", false},
    {"Sep90", "Mnu05Sep90", "-", false},
    {"APropos", "MnuAbout", "A propos du rotalier...", false},
};
const Entree EntreesMnu03[] = {
    {"ModifierListe", "MnuModifierListe", "Modifier la liste de recherche...", false}};
// The table ends with a separator because Menus() adds the "Import FTP" submenu after the last
// row.
const Entree EntreesMnu04[] = {
    {"NotesArtiste", "MnuNotesArtiste", "Notes sur l'artiste...", false},
    {"NotesTitre", "MnuNotesTitre", "Notes sur le titre...", false},
    {"Sep0401", "MnuSep0401", "-", false},
    {"InsererVide", "MnuInsertCartoucheVide", "Insérer une cartouche vide", false},
    {"Sep0402", "MnuSep0402", "-", false},
    {"Ejecter", "Mnu04Ejecter", "Ejecter la cartouche", false},
    {"Sep0405", "MnuSep0405", "-", false},
    {"Theo", "MnuHeureTheo", "Théo", false},
    {"Historique", "MnuHistoriqueCartouche", "Historique", false},
    {"Sep0403", "MnuSep0403", "-", false},
    {"Pause", "Mnu04Pause", "Pause", false},
    {"Resume", "Mnu04Resume", "Resume", false},
    {"Sep0404", "MnuSep0404", "-", false},
};
const Entree EntreesMnU07[] = {
    {"ViderListeIncidents", "MnU07ViderListeIncidents", "Vider la liste des incidents", false}};

// An entry is named as the menu window's design names it; the command it runs ("Mnu01_Pitch") is
// its property "commande", by which the program finds it.
const char* const kCommande = "commande";

// Adds one command entry. The two names serve different ends: objectName is the control's name,
// while the "commande" property is what MenusFenetrePrincipale::Entree searches.
QAction* Ajoute(QMenu* menu, const QString& nom, const QString& controle, const QString& texte,
                bool cochable) {
    QAction* a = menu->addAction(texte);
    a->setObjectName(controle);
    a->setProperty(kCommande, nom);
    a->setCheckable(cochable);
    // The command name is captured by value, since nom is a reference that may be gone when the
    // click comes. The action is also the connection's context, so the link ends with it.
    QObject::connect(a, &QAction::triggered, a, [nom] { CommandeMenu(nom); });
    return a;
}

// The array is taken by reference so that N is deduced and the loop covers the exact table, with
// no count to keep in step. The menu gets no parent: it stays alive until DetruitMenus deletes it.
template <size_t N> QMenu* Cree(const QString& nom, const QString& titre, const Entree (&entrees)[N]) {
    auto* menu = new QMenu(titre);
    menu->setObjectName(nom);
    for (const Entree& e : entrees) {
        const QString nomEntree = nom + QLatin1Char('_') + QLatin1String(e.nom);
        // A separator gets its names too, so it can be found by Entree like any other entry, but
        // it is not connected to CommandeMenu.
        if (qstrcmp(e.texte, "-") == 0) {
            QAction* ligne = menu->addSeparator();
            ligne->setObjectName(QLatin1String(e.controle));
            ligne->setProperty(kCommande, nomEntree);
        } else {
            Ajoute(menu, nomEntree, QLatin1String(e.controle), QString::fromUtf8(e.texte), e.cochable);
        }
    }
    return menu;
}

// Returns a reference to the pointer itself, so that Menus() can fill it and DetruitMenus can set
// it back to null.
MenusFenetrePrincipale*& Instance() {
    static MenusFenetrePrincipale* menus = nullptr;
    return menus;
}

// MontreMenu, when set, takes the place of the popup and receives the prepared menu. Otherwise
// popup() opens it at the mouse pointer and returns at once, without waiting for a choice, so no
// code after the call may count on one having been made.
void Montre(QMenu* menu) {
    if (!menu) return;
    if (MontreMenu)
        MontreMenu(*menu);
    else
        menu->popup(QCursor::pos());
}

// Gives -1 when there is no main window; AfficherMenuOutils relies on that value to leave the bank
// lock unchecked.
int16_t BanqueCourante() {
    Frm_Main* f = FenetreFrmMain();
    return f ? static_cast<int16_t>(f->ComboBanque().ListIndex()) : -1;
}

// The cart menu's entries that depend on the cart: notes, running-order time, history, FTP import.
void PrepareMenu04(int16_t c) {
    // The entries looked up below are used without a null test: their names must match the rows of
    // EntreesMnu04.
    const MenusFenetrePrincipale& m = Menus();
    const int ligne = TableurCartouches::Ligne(c);
    QAction* artiste = m.Entree(QStringLiteral("Mnu04_NotesArtiste"));
    const bool noteArtiste = Machine::Cellule(ligne, ColCart::NoteArtiste) == QStringLiteral("1");
    artiste->setEnabled(noteArtiste);
    // A note's command gets its code and the caption of the cart's artist or title.
    artiste->setData(noteArtiste ? QStringList{Machine::Cellule(ligne, ColCart::Artiste),
                                               Tuile(c).LabelCartoucheArtiste.Caption}
                                 : QStringList());
    QAction* titre = m.Entree(QStringLiteral("Mnu04_NotesTitre"));
    const bool noteTitre = Machine::Cellule(ligne, ColCart::NoteTitre) == QStringLiteral("1");
    titre->setEnabled(noteTitre);
    titre->setData(noteTitre ? QStringList{LabelCartoucheCode(c), Tuile(c).LabelCartoucheTitre.Caption}
                             : QStringList());
    // The running-order key holds the planned time of its element at characters 9-10, 14-15, 16-17.
    const QString cle = Machine::Cellule(ligne, ColCart::CleConducteur);
    QAction* theo = m.Entree(QStringLiteral("Mnu04_Theo"));
    // For example, a key with "14" at characters 9-10 and "3005" at characters 14-17 shows "Théo:
    // 14H30:05". A blank key hides the entry. A key that is too short gives missing digits rather
    // than an error, since mid() past the end returns an empty string.
    theo->setVisible(!cle.trimmed().isEmpty());
    if (theo->isVisible())
        theo->setText(QStringLiteral("Théo: ") + cle.mid(8, 2) + QStringLiteral("H") + cle.mid(13, 2) +
                      QStringLiteral(":") + cle.mid(15, 2));
    m.Entree(QStringLiteral("Mnu04_Historique"))->setEnabled(HistoriqueVisible);
    const bool charge = !LabelCartoucheCode(c).trimmed().isEmpty();
    // An import is offered only for a cart without a code. For a loaded cart the submenu is
    // disabled as a whole and its entries keep their former captions, which are set again at the
    // next preparation for an empty cart.
    m.Mnu04ImportFTP->setEnabled(!charge);
    if (charge) return;
    const FrmSetup& s = ::Setup();
    // Each server index needs its own entry: Menus() creates four, numbered 0 to 3, so the number
    // of servers in the set-up and that loop must stay in step. A server left blank keeps its
    // place but is disabled with no caption.
    for (size_t i = 0; i < s.TexteFTPServeur.size(); ++i) {
        QAction* ftp = m.Entree(QStringLiteral("Mnu04_ImportFTP_%1").arg(i));
        const QString serveur = s.TexteFTPServeur[i].Texte();
        const bool vide = serveur.trimmed().isEmpty();
        ftp->setText(vide ? QString() : serveur + QStringLiteral(" >> ") + s.TexteFTPDossier[i].Texte());
        ftp->setEnabled(!vide);
    }
}

// The cart's song, as its labels show it, in the history tab.
void HistoriqueCartouche(int16_t c) {
    // The labels are read by index, so a cart number outside the wall's tiles is ignored here.
    if (c < 0 || c >= NbTuiles) return;
    const TuileCartouche& t = Tuile(c);
    Editeurs::AfficheHistorique(0, LabelCartoucheCode(c), t.LabelCartoucheTitre.Caption,
                                t.LabelCartoucheArtiste.Caption);
}

} // namespace

// setChecked() does not emit triggered(), so setting a mark from the program never runs the
// entry's command. A name that is not found is ignored.
void Coche(const QString& nom, bool coche) {
    if (QAction* a = Menus().Entree(nom)) a->setChecked(coche);
}

// Searches the "commande" property menu by menu and returns the first match, or null.
// Mnu04ImportFTP is listed besides Mnu04 because a menu's actions() gives only the submenu's own
// action, not the entries inside it. A new menu must be added to this list for its commands to be
// found.
QAction* MenusFenetrePrincipale::Entree(const QString& nom) const {
    for (QMenu* menu : {Mnu01, Mnu02, MnU09, Mnu05, Mnu03, Mnu04, Mnu04ImportFTP, MnU07})
        if (menu)
            for (QAction* a : menu->actions())
                if (a->property(kCommande).toString() == nom) return a;
    return nullptr;
}

// The first call builds everything and later calls return the same object. As these are widgets,
// the QApplication must exist by then. After DetruitMenus, the next call builds a new set, so
// pointers to menus or actions must not be kept across it.
MenusFenetrePrincipale& Menus() {
    MenusFenetrePrincipale*& m = Instance();
    if (m) return *m;
    m = new MenusFenetrePrincipale;
    m->Mnu01 = Cree(QStringLiteral("Mnu01"), QStringLiteral("Menu"), EntreesMnu01);
    m->Mnu02 = new QMenu(QStringLiteral("Dossiers"));
    m->Mnu02->setObjectName(QStringLiteral("Mnu02"));
    // The ten folder entries start with the captions "Dossier 00" to "Dossier 09";
    // AfficherMenuDossiers replaces them with the paths.
    for (int i = 0; i < 10; ++i)
        Ajoute(m->Mnu02, QStringLiteral("Mnu02_Dossier%1").arg(i), QStringLiteral("MnuDossier_%1").arg(i),
               QStringLiteral("Dossier %1").arg(i, 2, 10, QLatin1Char('0')), false);
    m->MnU09 = Cree(QStringLiteral("MnU09"), QStringLiteral("Outils"), EntreesMnU09);
    m->Mnu05 = Cree(QStringLiteral("Mnu05"), QStringLiteral("?"), EntreesMnu05);
    m->Mnu03 = Cree(QStringLiteral("Mnu03"), QString(), EntreesMnu03);
    m->Mnu04 = Cree(QStringLiteral("Mnu04"), QString(), EntreesMnu04);
    // Created through addMenu(), so Mnu04 owns the submenu and it is deleted along with it.
    m->Mnu04ImportFTP = m->Mnu04->addMenu(QStringLiteral("Import FTP"));
    m->Mnu04ImportFTP->setObjectName(QStringLiteral("MnuFTP"));
    m->Mnu04ImportFTP->menuAction()->setObjectName(QStringLiteral("MnuFTP"));
    // The command counts from 0 and the caption from 1: "Mnu04_ImportFTP_0" starts as "FTP 01".
    for (int i = 0; i < 4; ++i)
        Ajoute(m->Mnu04ImportFTP, QStringLiteral("Mnu04_ImportFTP_%1").arg(i),
               QStringLiteral("MnuFTPImport_%1").arg(i),
               QStringLiteral("FTP %1").arg(i + 1, 2, 10, QLatin1Char('0')), false);
    m->MnU07 = Cree(QStringLiteral("MnU07"), QString(), EntreesMnU07);
    return *m;
}

void DetruitMenus() {
    MenusFenetrePrincipale*& m = Instance();
    if (!m) return;
    // Mnu04ImportFTP is left out because deleting Mnu04 deletes it; listing it here would free it
    // twice.
    for (QMenu* menu : {m->Mnu01, m->Mnu02, m->MnU09, m->Mnu05, m->Mnu03, m->Mnu04, m->MnU07})
        delete menu;
    delete m;
    m = nullptr;
}

// Copies the import folders into the entries of Mnu02. The path is put in the action's data, where
// MnuDossier_Click reads it back, so a click opens the folder that was listed when the menu was
// last prepared.
void AfficherMenuDossiers() {
    Procedure p(QStringLiteral("FrmMenu:AfficherMenuDossiers"));
    for (size_t i = 0; i < DossiersImport.size(); ++i)
        p.Etape(10, [&] {
            QAction* a = Menus().Entree(QStringLiteral("Mnu02_Dossier%1").arg(i));
            // The path is the entry's data; its caption shows an "&" as itself.
            const QString dossier = DossiersImport[i];
            a->setData(dossier);
            // Qt takes a single "&" as the mark of a shortcut letter. A folder "R&B" gets the
            // caption "R&&B", while its data keeps "R&B" for opening it.
            a->setText(QString(dossier).replace(QLatin1Char('&'), QStringLiteral("&&")));
            a->setVisible(!dossier.trimmed().isEmpty());
            // With the sound-import lock on, the folders remain visible but cannot be chosen;
            // MnuDossier_Click tests the lock again for itself.
            a->setEnabled(!VerrousOptions[GenreVerrou::ImportSons]);
        });
}

void AfficherMenuOutils() {
    Procedure p(QStringLiteral("FrmMenu:AfficherMenuOutils"));
    p.Etape(10, [] {
        Coche(QStringLiteral("MnU09_VerrouOptions"), VerrousOptions[GenreVerrou::Options]);
        Coche(QStringLiteral("MnU09_VerrouImports"), VerrousOptions[GenreVerrou::ImportSons]);
        const int16_t banque = BanqueCourante();
        // The bank lock acts on the bank selected when the menu was prepared.
        Menus().Entree(QStringLiteral("MnU09_VerrouBanque"))->setData(banque);
        // The range test comes before the table is read: with no bank selected, banque is -1 and
        // the mark is simply cleared.
        Coche(QStringLiteral("MnU09_VerrouBanque"),
              banque >= 0 && banque < int16_t(VerrousBanques.size()) && VerrousBanques[size_t(banque)]);
    });
}

// No entry of Mnu05 depends on the program's state, so there is nothing to prepare. AfficherMenu05
// and the floating menu window still call it, as they do for the other menus.
void AfficherMenuInterrogation() {
    Procedure p(QStringLiteral("FrmMenu:AfficherMenuInterrogation"));
}

// Preparation comes before display, as in the next three functions, so that the menu opens with
// the current marks and captions.
void AfficherMenu01() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu01"));
    p.Etape(10, [] { AfficherMenuMenu(); });
    p.Etape(20, [] { Montre(Menus().Mnu01); });
}

void AfficherMenu02() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu02"));
    p.Etape(10, [] { AfficherMenuDossiers(); });
    p.Etape(20, [] { Montre(Menus().Mnu02); });
}

void AfficherMenu09() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu09"));
    p.Etape(10, [] { AfficherMenuOutils(); });
    p.Etape(20, [] { Montre(Menus().MnU09); });
}

void AfficherMenu05() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu05"));
    p.Etape(10, [] { AfficherMenuInterrogation(); });
    p.Etape(20, [] { Montre(Menus().Mnu05); });
}

// Shown without preparation: its single entry is the same at all times.
void AfficherMenu07() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu07"));
    p.Etape(10, [] { Montre(Menus().MnU07); });
}

// Opens the folder of entry Index, after testing the lock, the path and the directory in that
// order. With the lock on, a message is shown and nothing is opened.
void MnuDossier_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmMenu:MnuDossier_Click"));
    if (VerrousOptions[GenreVerrou::ImportSons]) {
        p.Etape(10, [] {
            MessageBoite(QStringLiteral("Import des sons verrouillé"), BoutonsMsg::Information,
                         TitreFenetrePrincipale());
        });
        return;
    }
    // An index with no entry, or an entry whose path is blank or was never set by
    // AfficherMenuDossiers, ends the call without a message.
    const QAction* a = Menus().Entree(QStringLiteral("Mnu02_Dossier%1").arg(Index));
    const QString dossier = a ? a->data().toString() : QString();
    if (dossier.trimmed().isEmpty()) return;
    p.Etape(20, [&] {
        // Only an existing directory is opened. A path that cannot be converted, is missing or
        // names a file gets the "non trouvé" message instead.
        const auto natif = CheminNatif(dossier);
        if (natif && QFileInfo(*natif).isDir())
            ShellEx(dossier, 10, {}, {}, QStringLiteral("explore"));
        else
            MessageBoite(QStringLiteral("Dossier '") + dossier + QStringLiteral("' non trouvé"),
                         BoutonsMsg::Information, QStringLiteral("Menu Rotalier"));
    });
}

// Index 0 opens the revisions file kept in the application's folder, or says that it is absent.
// Index 1 opens the page named in the settings. Other values do nothing.
void Mnu05WhatNews_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmMenu:MnuWhatNews_Click"));
    if (Index == 0)
        p.Etape(10, [] {
            const QString fichier = DossierApplication + QStringLiteral("ZQ3_Rotalier_Revisions.htm");
            if (File_Exist(fichier))
                ExecuterProgrammeExterne(FenetreCourante(), QStringLiteral("Open"), fichier, {}, {}, 1);
            else
                MessageBoite(QStringLiteral("Le fichier: ") + fichier +
                                 QStringLiteral(" est absent\n\nVeuillez le mettre en place à partir de la "
                                                "mise-à-jour disponible sur le site"),
                             BoutonsMsg::Critique, TitreFenetrePrincipale());
        });
    else if (Index == 1)
        p.Etape(20, [] {
            // Only a web page is opened from the setting: never a file or a program.
            const QUrl page(LectureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                                       QStringLiteral("PageRevisions"), QString())
                                .trimmed());
            const QString schema = page.scheme().toLower();
            // The address needs a host and the http or https scheme. A "file:" path is refused by
            // its scheme, and an address typed without a scheme is refused too, because QUrl then
            // finds no host in it.
            if (!page.isValid() || page.host().isEmpty() || (schema != u"http" && schema != u"https")) {
                // An empty setting means that no page was configured: it returns without a trace,
                // while a refused address is written to the log.
                if (!page.isEmpty())
                    TraceLog(-1, -1, -1, QStringLiteral("Page des révisions refusée: ") + page.toString(),
                             false, true);
                return;
            }
            // When the hook is set, it receives the page in place of the system's browser.
            if (OuvreAdresseWeb)
                OuvreAdresseWeb(page);
            else
                QDesktopServices::openUrl(page);
        });
}

void AfficherMenu03() {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu03"));
    p.Etape(10, [] { Montre(Menus().Mnu03); });
}

// Makes NoCartouche the target of the cart menu's commands, then prepares the entries for it. The
// number is stored because a click comes later with only a command name. A number out of range
// changes nothing, so the former target stays.
void PrepareMenuCartouche(QMenu& menu, int16_t NoCartouche) {
    if (NoCartouche < 0 || NoCartouche >= TableurCartouches::NombreCartouches) return;
    Mur::CartoucheMenu04 = NoCartouche;
    PrepareMenu04(NoCartouche);
    QMenu* mnu04 = Menus().Mnu04;
    // addActions() shares Mnu04's own actions and does not copy them. The other menu therefore
    // shows the same states and runs the same commands, and its entries vanish when DetruitMenus
    // deletes Mnu04. When the menu given is Mnu04 itself, there is nothing to add.
    if (&menu != mnu04) menu.addActions(mnu04->actions());
}

void AfficherMenu04(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:AfficherMenu04"));
    // Tested here as well as in PrepareMenuCartouche: without it, a wrong number would still open
    // the menu, with the entries and target of the cart before.
    if (NoCartouche < 0 || NoCartouche >= TableurCartouches::NombreCartouches) return;
    p.Etape(20, [&] { PrepareMenuCartouche(*Menus().Mnu04, NoCartouche); });
    p.Etape(70, [] { Montre(Menus().Mnu04); });
}

// Index is the label's place in the menu bar: 0 Menu, 1 Dossiers, 2 Outils, 3 "?". Outils is the
// menu numbered 09, so the index does not follow the menu numbers.
void LabelMenu01_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmMain:LabelMenu01_Click"));
    p.Etape(10, [&] {
        switch (Index) {
        case 0:
            AfficherMenu01();
            break;
        case 1:
            AfficherMenu02();
            break;
        case 2:
            AfficherMenu09();
            break;
        case 3:
            AfficherMenu05();
            break;
        default:
            break;
        }
    });
}

void Mnulevel_Click() {
    Procedure p(QStringLiteral("FrmMenu:Mnulevel_Click"));
    p.Etape(10, [] {
        // The flag is flipped before it is written, so the settings file keeps the new state as
        // "True" or "False"; the wall is refreshed last, once the flag has its new value.
        NiveauxVisibles = !NiveauxVisibles;
        EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"), QStringLiteral("AfficherNiveaux"),
                    NiveauxVisibles ? QStringLiteral("True") : QStringLiteral("False"));
    });
    p.Etape(20, [] { Mur::AfficherNiveaux(); });
}

// "Envoyer les informations On Air au Pulsaire": cart starts send the on-air information, or stop.
void Mnu01EnvoiPulsaires_Click() {
    Procedure p(QStringLiteral("FrmMenu:Mnu01EnvoiPulsaires_Click"));
    p.Etape(10, [] {
        // Same pattern as Mnulevel_Click, flip and then save, but nothing on the wall has to be
        // redrawn.
        PbBSendInfoOnAirPulsaires = !PbBSendInfoOnAirPulsaires;
        EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"), QStringLiteral("SendInfoONAIR"),
                    PbBSendInfoOnAirPulsaires ? QStringLiteral("True") : QStringLiteral("False"));
    });
}

// Receives the command of each entry clicked. Numbered entries carry their index after a fixed
// prefix: "Mnu02_Dossier" has 13 characters, so mid(13) of "Mnu02_Dossier7" gives 7, and
// "Mnu04_ImportFTP_" has 16. A renamed prefix needs its offset changed as well. The Mnu04 commands
// act on Mur::CartoucheMenu04, the cart for which the menu was last prepared.
void CommandeMenu(const QString& entree) {
    Procedure p(QStringLiteral("FrmMenu:CommandeMenu"));
    p.Etape(10, [&] {
        if (entree == u"Mnu01_Quitter")
            ::Quitter();
        else if (entree == u"Mnu01_CreerListeRecherche")
            GestionMenuData(0, QStringLiteral("FrmMenu:MnuListeRecherche_Click"));
        else if (entree == u"Mnu03_ModifierListe")
            ListesRecherche::MnuModifierListe_Click();
        else if (entree == u"Mnu01_Veille")
            FrmMain::MiseEnVeilleForcee();
        else if (entree == u"Mnu01_Options") {
            // The lock is tested when the command runs, so the options stay closed whatever state
            // the entry was shown in.
            if (!VerrousOptions[GenreVerrou::Options]) SwapAffichageFrmSetup();
        } else if (entree == u"Mnu01_RefreshDonnees")
            Listes::RefreshDonnees();
        else if (entree == u"Mnu01_RefreshCartouches")
            RefreshCartouches();
        else if (entree == u"Mnu01_ViderBanque")
            ViderBanque();
        else if (entree == u"Mnu01_Conducteur") {
            Conducteur::ConducteurAfficher(true);
        } else if (entree == u"Mnu01_CreerMorceau")
            CreationMorceau();
        else if (entree == u"Mnu01_LogTechnique")
            MnuLog_Click();
        else if (entree == u"Mnu01_Niveaux")
            Mnulevel_Click();
        else if (entree == u"Mnu01_InfosOnAir")
            Mnu01EnvoiPulsaires_Click();
        else if (entree == u"Mnu04_Ejecter")
            EjecterCartouche(Mur::CartoucheMenu04);
        else if (entree == u"Mnu04_InsererVide")
            InsererCartoucheVide(Mur::CartoucheMenu04);
        else if (entree == u"Mnu04_Historique")
            HistoriqueCartouche(Mur::CartoucheMenu04);
        else if (entree == u"Mnu04_Pause")
            GestionBtnMur(Mur::CartoucheMenu04, 17);
        else if (entree == u"Mnu04_Resume")
            GestionBtnMur(Mur::CartoucheMenu04, 18);
        else if (entree.startsWith(u"Mnu02_Dossier"))
            MnuDossier_Click(static_cast<int16_t>(entree.mid(13).toInt()));
        else if (entree == u"Mnu05_RevisionsEnCours")
            Mnu05WhatNews_Click(0);
        else if (entree == u"Mnu05_RevisionsDerniere")
            Mnu05WhatNews_Click(1);
        else if (entree == u"MnU07_ViderListeIncidents")
            Mur::MnU07ViderListeIncidents_Click();
        else if (entree == u"Mnu05_Aide" || entree == u"Mnu04_Theo")
            return; // no command: the help is not provided, "Théo" only shows a time
        else if (entree.startsWith(u"Mnu04_ImportFTP_"))
            FTPConnect(static_cast<int16_t>(entree.mid(16).toInt()), true, Mur::CartoucheMenu04);
        else {
            // Commands not matched above go on to CommandeMenuAccessoires with their entry's data:
            // the code and caption for a note, the bank's index for the bank lock. A name with no
            // entry is passed on with an empty QVariant.
            const QAction* action = Menus().Entree(entree);
            CommandeMenuAccessoires(entree, action ? action->data() : QVariant());
        }
    });
}

} // namespace FrmMain
