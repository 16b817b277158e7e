// The menus' order and separators, the marks the preparations set, and the commands the main window
// runs itself: import folders, revisions, the incident list's purge; the small windows' commands reach
// the accessories with their data.

#include "accessories/commandes_menu.h"
#include "accessories/frm_about.h"
#include "accessories/frm_clock.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "carts/services_cartouches.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/verrous.h"
#include "main_window/demarrage.h"
#include "main_window/installation_accessoires.h"
#include "main_window/menus_barre.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/souris_mur.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

using namespace FrmMain;

namespace {

// The menus, dialogs, locks and incident list these tests work on outlive a single test. SetUp
// therefore puts recorders in place of the real pop-up and browser, and TearDown puts back what a
// test may have changed, even when an assertion stopped it halfway.
class MenusCommandes : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The menu to pop up is noted by its object name instead of being shown, so a test does
        // not wait on an open menu and can check which one was asked for.
        MontreMenu = [this](QMenu& m) { montres << m.objectName(); };
        // The comma operator notes the address, then returns true, so the caller is told that the
        // page opened.
        OuvreAdresseWeb = [this](const QUrl& u) { return pages << u.toString(), true; };
        // The questions are kept across calls to Dialogues_(), and the tests below check exact
        // counts and indexes, so each one has to start from an empty list.
        Dialogues_().questions.clear();
    }
    void TearDown() override {
        DetruitMenus();
        // Both hooks capture this fixture, so they must be emptied before it is destroyed; a later
        // call would otherwise write into a dead object.
        MontreMenu = nullptr;
        OuvreAdresseWeb = nullptr;
        // Drops the ImportSons lock that DossiersDImport sets, which would make later import
        // commands refuse.
        VerrousOptions = {};
        ListeIncidents().Vide();
        ::Setup().Fenetre = nullptr;
        TestAvecRacine::TearDown();
    }
    static QAction* E(const QString& nom) { return Menus().Entree(nom); }
    // A separator becomes "-", so one list comparison checks the texts, their order and the place
    // of the separators together.
    static QStringList Textes(QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
    // Title and text are joined as "title | text"; the kind of dialog is left out, and a test that
    // needs it reads genre directly.
    static QStringList Questions() {
        QStringList r;
        for (const auto& q : Dialogues_().questions)
            r << q.titre + QStringLiteral(" | ") + q.texte;
        return r;
    }
    // As a member it is built before SetUp runs and destroyed after TearDown, so the temporary
    // root exists for the whole test.
    RacineTemporaire racine;
    QStringList montres;
    QStringList pages;
};

// The lists are compared whole: an entry added, moved or renamed in one of these menus must be
// changed here too. What follows the tab in a text is the key hint, which Qt draws in the shortcut
// column.
TEST_F(MenusCommandes, OrdreEtSeparateursDesMenus) {
    EXPECT_EQ(Textes(Menus().Mnu01),
              (QStringList{"Pitch...",
                           "Niveau des cartouches",
                           "Start Box...",
                           "-",
                           QString::fromUtf8("Refresh des données\tCtrl+F5"),
                           QString::fromUtf8("Refresh des cartouches affichées\tCtrl+F6"),
                           "Vider la banque\tCtrl+X",
                           "Conducteur...\tCtrl+F3",
                           "-",
                           QString::fromUtf8("Créer une fiche morceau...\tCtrl+N"),
                           QString::fromUtf8("Créer une liste de recherche...\tCtrl+R"),
                           "-",
                           "Horloge",
                           "-",
                           "Options...\tCtrl+O",
                           "-",
                           "Log technique...\tF2",
                           "-",
                           "Envoyer un Mail",
                           "-",
                           "Envoyer les informations On Air au Pulsaire",
                           "-",
                           "Verrouiller la station de travail",
                           "-",
                           "Mettre en veille",
                           "-",
                           "Quitter"}));
    EXPECT_EQ(Textes(Menus().Mnu05),
              (QStringList{"Aide en ligne...\tF1", "-",
                           QString::fromUtf8("Historique des révisions (version en cours)..."),
                           QString::fromUtf8("Historique des révisions (dernière version)..."), "-",
                           "A propos du rotalier..."}));
    EXPECT_EQ(Textes(Menus().Mnu04), (QStringList{"Notes sur l'artiste...", "Notes sur le titre...", "-",
                                                  QString::fromUtf8("Insérer une cartouche vide"), "-",
                                                  "Ejecter la cartouche", "-", QString::fromUtf8("Théo"),
                                                  "Historique", "-", "Pause", "Resume", "-", "Import FTP"}));
    EXPECT_EQ(Textes(Menus().MnU07), QStringList{"Vider la liste des incidents"});
    // Shortcuts are hints only: no entry fires from a key.
    for (QMenu* m : {Menus().Mnu01, Menus().Mnu05, Menus().Mnu04})
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->shortcut().isEmpty());
}

// The "Menu" marks by the state of the windows; nothing while the program closes.
TEST_F(MenusCommandes, MarquesDuMenuSelonLEtat) {
    InstalleAccessoiresFenetre();
    // Lives only as long as the test body, which is why TearDown sets the settings window pointer
    // back to null.
    QWidget reglages;
    ::Setup().Fenetre = &reglages;
    reglages.show();
    CocheStartBox = true;
    FrmAbout::Affiche(nullptr);
    // Checked before the menu opens; without it, the later check that the box is closed would also
    // pass if it had never been shown.
    ASSERT_TRUE(AProposAffiche);
    AfficherMenu01();
    EXPECT_TRUE(E("Mnu01_Options")->isChecked());
    EXPECT_TRUE(E("Mnu01_StartBox")->isChecked());
    // The clock was not opened, so its entry shows that the marks are set one by one and not all
    // together.
    EXPECT_FALSE(E("Mnu01_Horloge")->isChecked());
    EXPECT_FALSE(AProposAffiche) << "opening the menu closes the about box";
    EXPECT_FALSE(FrmAbout::Chargee());
    EXPECT_EQ(montres, QStringList{"Mnu01"});
    // Closing: nothing changes.
    reglages.hide();
    // With the settings window hidden, this flag cleared and the about box open again, a
    // preparation that ran would alter the marks and close the box. The old marks and the box
    // still loaded prove that it did nothing.
    CocheStartBox = false;
    FrmAbout::Affiche(nullptr);
    // Raised just around the call, with no assertion in between that could leave the program
    // marked as closing for the next tests.
    ApplicationEnFermeture = true;
    AfficherMenuMenu();
    ApplicationEnFermeture = false;
    EXPECT_TRUE(E("Mnu01_Options")->isChecked());
    EXPECT_TRUE(E("Mnu01_StartBox")->isChecked());
    EXPECT_TRUE(FrmAbout::Chargee());
    FrmAbout::Decharge();
    CocheStartBox = false;
    RemetVoisins();
}

// The station seen offline, so that the mail entry answers without the network.
class HorsLigne final : public SondeInternet {
public:
    bool Connecte() override { return false; }
};

// The small windows' entries reach them with the entry's data: the bank lock asks for the password of
// the bank its entry carries; the clock, the pitch and the about windows show; the mail entry checks
// the connection first.
TEST_F(MenusCommandes, LesCommandesDesPetitesFenetresPortentLeurDonnee) {
    // Installed by address, so it must be taken out again before this function returns; the last
    // line does it.
    HorsLigne sonde;
    InstalleSondeInternet(&sonde);
    Mur::CartoucheMenu04 = 7;
    AfficherMenuOutils();
    // Set after the menu's preparation, so that 12 is what the command finds whatever the
    // preparation stored. It differs from cart 7 above, so the two numbers cannot be confused.
    E(QStringLiteral("MnU09_VerrouBanque"))->setData(12);
    // The order fixes the indexes read below: the bank lock asks first, question 0, the three
    // windows open without asking, and the mail entry comes last, question 1.
    for (const char* e :
         {"MnU09_VerrouBanque", "Mnu01_Horloge", "Mnu01_Pitch", "Mnu05_APropos", "Mnu01_Mail"})
        CommandeMenu(QString::fromLatin1(e));
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_EQ(Dialogues_().questions[0].genre, QStringLiteral("InputBox"));
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(QStringLiteral("Saisissez le mot de passe")));
    EXPECT_FALSE(VerrousBanques[12]) << "the password cancelled: the bank stays unlocked";
    EXPECT_EQ(Dialogues_().questions[1].texte, QStringLiteral("Le poste n'est pas connecté à internet"));
    ASSERT_TRUE(FrmClock::Chargee());
    EXPECT_TRUE(FrmClock::Chargee()->isVisible());
    ASSERT_TRUE(FrmPitch::Chargee());
    EXPECT_TRUE(FrmPitch::Chargee()->isVisible());
    ASSERT_TRUE(FrmAbout::Chargee());
    EXPECT_TRUE(FrmAbout::Chargee()->isVisible());
    FrmClock::MnuHorloge_Click();
    FrmPitch::Decharge();
    FrmAbout::Decharge();
    InstalleSondeInternet(nullptr);
}

TEST_F(MenusCommandes, DossiersDImport) {
    racine.CreeDossier(QStringLiteral("C:\\Sons\\A&B"));
    // Emptied first, so that the three folders set here are the only ones filled.
    DossiersImport = {};
    DossiersImport[0] = QStringLiteral("C:\\Sons\\A&B");
    DossiersImport[1] = QStringLiteral("C:\\Sons\\Absent");
    DossiersImport[2] = QStringLiteral("   ");
    AfficherMenu02();
    // Qt takes a single & in a menu text as the mark of an access key, so it is doubled to be
    // displayed: "A&B" becomes "A&&B".
    EXPECT_EQ(E("Mnu02_Dossier0")->text(), QStringLiteral("C:\\Sons\\A&&B"));
    EXPECT_TRUE(E("Mnu02_Dossier0")->isVisible());
    // Three spaces count as no folder, so the entry is hidden.
    EXPECT_FALSE(E("Mnu02_Dossier2")->isVisible());
    EXPECT_TRUE(E("Mnu02_Dossier0")->isEnabled());
    CommandeMenu(QStringLiteral("Mnu02_Dossier0"));
    ASSERT_EQ(Processus_().documents.size(), 1);
    // The path opened is the folder's own, with a single &, not the doubled text of the entry.
    EXPECT_EQ(Processus_().documents[0], racine.Natif(QStringLiteral("C:\\Sons\\A&B")));
    EXPECT_TRUE(Questions().isEmpty());
    // The folder does not exist on the disk; the click reports it in a message and opens nothing.
    CommandeMenu(QStringLiteral("Mnu02_Dossier1"));
    EXPECT_EQ(Questions(),
              QStringList{QString::fromUtf8("Menu Rotalier | Dossier 'C:\\Sons\\Absent' non trouvé")});
    // Imports locked: every item disabled and a click refused.
    Dialogues_().questions.clear();
    VerrousOptions[GenreVerrou::ImportSons] = true;
    AfficherMenuDossiers();
    EXPECT_FALSE(E("Mnu02_Dossier0")->isEnabled());
    // CommandeMenu runs a command by its name without going through the disabled entry, so the
    // command has to check the lock itself.
    CommandeMenu(QStringLiteral("Mnu02_Dossier0"));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8("Import des sons verrouillé"));
    // Still the one document from the first click.
    EXPECT_EQ(Processus_().documents.size(), 1);
}

TEST_F(MenusCommandes, RevisionsFichierEtPage) {
    CommandeMenu(QStringLiteral("Mnu05_RevisionsEnCours"));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(
        Dialogues_().questions[0].texte,
        QString::fromUtf8("Le fichier: C:\\Quenbrel\\Velmora\\ZQ3_Rotalier_Revisions.htm est absent\n\n"
                          "Veuillez le mettre en place à partir de la mise-à-jour disponible sur le site"));
    // The same command now finds the file, so it opens a document where it showed a message
    // before.
    racine.EcritFichier(QStringLiteral("C:\\Quenbrel\\Velmora\\ZQ3_Rotalier_Revisions.htm"), "<html></html>");
    CommandeMenu(QStringLiteral("Mnu05_RevisionsEnCours"));
    EXPECT_EQ(Processus_().documents.size(), 1);
    // The page: empty by default, and only a web address is opened.
    for (const QString& adresse : {QString(), QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("C:\\prog.exe"), QStringLiteral("javascript:alert(1)")}) {
        // Written anew before each command: the address is read from the settings at the click, so
        // a change counts without a restart.
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "PageRevisions", adresse));
        CommandeMenu(QStringLiteral("Mnu05_RevisionsDerniere"));
    }
    EXPECT_TRUE(pages.isEmpty());
    // The accepted case also shows that the hook records pages, so the empty list above comes from
    // the refusals.
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "PageRevisions",
                            QStringLiteral("https://maj.example.org/revisions.htm")));
    CommandeMenu(QStringLiteral("Mnu05_RevisionsDerniere"));
    EXPECT_EQ(pages, QStringList{"https://maj.example.org/revisions.htm"});
}

TEST_F(MenusCommandes, PurgeDeLaListeDesIncidents) {
    ListeIncidents().Ajoute(QStringLiteral("incident un"));
    ListeIncidents().Ajoute(QStringLiteral("incident deux"));
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    // Compared with a count taken beforehand, because the log may already hold lines.
    const int avant = ListeLog().NbItems();
    CommandeMenu(QStringLiteral("MnU07_ViderListeIncidents"));
    EXPECT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_EQ(ListeLog().NbItems(), avant);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Voulez-vous purger la liste des incidents ?"));
    // Replaces the list of replies, so the second command is answered Yes and the purge goes
    // through.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    CommandeMenu(QStringLiteral("MnU07_ViderListeIncidents"));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    const QStringList lignes = TextesLog();
    const QString cloture = QStringLiteral("-------------------<<Close Incidents>>-------------------");
    // Two incidents and two closing lines make four; the check keeps the start index of mid from
    // being negative.
    ASSERT_GE(lignes.size(), 4);
    // Only the end of the log is compared, as earlier lines may precede it. The incidents are
    // copied in their order between two identical closing lines before the list is emptied.
    EXPECT_EQ(lignes.mid(lignes.size() - 4), (QStringList{cloture, QStringLiteral("incident un"),
                                                          QStringLiteral("incident deux"), cloture}));
}

TEST_F(MenusCommandes, LeClicDroitSurLaListeDesIncidentsMontreSonMenu) {
    InstalleAccessoiresFenetre();
    Mur::ListeIncidents_MouseDown(Mur::Bouton::Droit, QPoint(10, 10));
    // The hook notes the menu's name alone, so the position of the click is not checked.
    EXPECT_EQ(montres, QStringList{"MnU07"});
    RemetVoisins();
}

} // namespace
