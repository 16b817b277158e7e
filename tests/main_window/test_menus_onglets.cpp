// The top bar's and the cart's pop-ups prepared before they show, their commands, the data-menu
// buttons and the four data tabs with their state kept in the settings file.

#include "accessories/frm_about.h"
#include "accessories/frm_clock.h"
#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/racine_temporaire.h"
#include "wall/colonne_gauche.h"
#include "wall/crochets_mur.h"
#include "wall/etat_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/souris_mur.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

using namespace FrmMain;

namespace {

// Each test runs on a fresh temporary root with an initialised cart grid. The pop-ups are prepared
// by the real code but go to a recording hook instead of the screen, so a test can call an
// AfficherMenu procedure and then read the entries' state, trigger one, and check the globals, the
// settings file, the log or the questions asked.
class MenusTest : public TestAvecRacine {
protected:
    // The base prepares the root first and the grid comes after it. TearDown takes things down the
    // other way round, with the base last.
    void SetUp() override {
        TestAvecRacine::SetUp();
        // Two tests count lines in ListeLog(), so logging is switched on for every test.
        LogActif = true;
        InitGeneralTableurCartouches();
        // Called where a menu would pop up. Only its object name is kept, so montres gives the
        // menus in the order they were shown, and an empty list means none was.
        MontreMenu = [this](QMenu& m) { montres << m.objectName(); };
    }
    // The commands can leave these windows open. They are unloaded before the menus are destroyed,
    // so the next test starts without them.
    void TearDown() override {
        FrmAbout::Decharge();
        ListesRecherche::Decharge();
        RecherchesDuree::Decharge();
        DetruitMenus();
        TestAvecRacine::TearDown();
    }
    // The callers use the result without checking it, so the name must be that of an existing
    // entry, with the exact case: "MnU09_VerrouOptions", not "Mnu09_VerrouOptions".
    static QAction* E(const char* nom) { return Menus().Entree(QString::fromUtf8(nom)); }
    // The song lists' two search windows, shown or not.
    static bool ListeMontree() { return ListesRecherche::Visible(); }
    // The window pointer is null while the search window is not loaded, hence the test before
    // isVisible().
    static bool DureeMontree() {
        return RecherchesDuree::Fenetre() && RecherchesDuree::Fenetre()->isVisible();
    }
    // The first argument is a cart index, not a grid row; Ligne() makes the conversion.
    static void Cel(int c, int col, const QString& t) {
        Tableur().DefinitTextMatrix(TableurCartouches::Ligne(c), col, t);
    }
    // The cart's mailbox holds the code, without running its load.
    static void Boite(int c, const QString& code) {
        // The closing flag holds back the load while the code is written. It must drop again at
        // once, because the tabs also refuse to change while it is set.
        ApplicationEnFermeture = true;
        EcritLabelCartoucheCode(c, code);
        ApplicationEnFermeture = false;
    }
    // The default tells two cases apart: "absent" means the key was never written, while an empty
    // string means the tab was closed and its state saved.
    static QString Sauve(int i) {
        return LectureIni(NomFichierSettings(), "Onglets", QStringLiteral("Idx_%1").arg(i), "absent");
    }
    // Gives the texts of the recorded questions in order. Comparing the whole list with one text
    // therefore also proves that nothing else was asked.
    static QStringList Messages() {
        QStringList r;
        for (const auto& q : Dialogues_().questions)
            r << q.texte;
        return r;
    }

    QStringList montres;
};

// ---- Cart menu ------------------------------------------------------------------------------------

TEST_F(MenusTest, LeMenuDUneCartoucheChargeeSuitSesNotesSonHeureTheoriqueEtLHistorique) {
    Boite(5, "00001234");
    Cel(5, ColCart::NoteArtiste, "1");
    Cel(5, ColCart::Artiste, "ART01");
    Cel(5, ColCart::NoteTitre, "1");
    // Characters 9-10, 14-15 and 16-17 of the running-order key: the planned time.
    Cel(5, ColCart::CleConducteur, "2016122614ABC0509");
    // The menu's history entry is enabled from this flag, which the history tab switches.
    HistoriqueVisible = true;
    AfficherMenu04(5);
    EXPECT_EQ(Mur::CartoucheMenu04, 5);
    EXPECT_EQ(montres, QStringList{"Mnu04"});
    EXPECT_TRUE(E("Mnu04_NotesArtiste")->isEnabled());
    // The entry carries its command's argument in its data: the artist's code here, the cart's own
    // code for the title notes. value(0) gives an empty string if the list is empty, so a failure
    // is reported without a crash.
    EXPECT_EQ(E("Mnu04_NotesArtiste")->data().toStringList().value(0), "ART01");
    EXPECT_TRUE(E("Mnu04_NotesTitre")->isEnabled());
    EXPECT_EQ(E("Mnu04_NotesTitre")->data().toStringList().value(0), "00001234");
    EXPECT_TRUE(E("Mnu04_Theo")->isVisible());
    // The key 2016122614ABC0509 splits into 20161226, 14, ABC, 05 and 09, hence 14H05:09.
    EXPECT_EQ(E("Mnu04_Theo")->text(), QString::fromUtf8("Théo: 14H05:09"));
    EXPECT_TRUE(E("Mnu04_Historique")->isEnabled());
    EXPECT_FALSE(Menus().Mnu04ImportFTP->isEnabled()) << "no FTP import into a loaded cart";

    // Another cart: no notes, no running-order key, the history tab closed.
    Boite(6, "00001235");
    HistoriqueVisible = false;
    // The same action objects serve every cart, so preparing the menu for cart 6 has to undo what
    // cart 5 left: enabled notes, their data and the visible planned time.
    AfficherMenu04(6);
    EXPECT_EQ(Mur::CartoucheMenu04, 6);
    EXPECT_FALSE(E("Mnu04_NotesArtiste")->isEnabled());
    EXPECT_EQ(E("Mnu04_NotesArtiste")->data().toStringList(), QStringList());
    EXPECT_FALSE(E("Mnu04_NotesTitre")->isEnabled());
    EXPECT_EQ(E("Mnu04_NotesTitre")->data().toStringList(), QStringList());
    EXPECT_FALSE(E("Mnu04_Theo")->isVisible());
    EXPECT_FALSE(E("Mnu04_Historique")->isEnabled());
}

TEST_F(MenusTest, UneCartoucheVideListeUneEntreeFTPParLigneLesLignesVidesSansTexteEtInactives) {
    FrmSetup& s = ::Setup();
    s.TexteFTPServeur[0].DefinitTexte("ftp.radio.fr");
    s.TexteFTPDossier[0].DefinitTexte("/jingles");
    // A server made only of blanks counts as no server, even though its folder is filled in.
    s.TexteFTPServeur[1].DefinitTexte("   ");
    s.TexteFTPDossier[1].DefinitTexte("/rien");
    s.TexteFTPServeur[3].DefinitTexte("10.0.0.5");
    // No code was put in cart 2, so it is empty and the import submenu is open to it.
    AfficherMenu04(2);
    EXPECT_TRUE(Menus().Mnu04ImportFTP->isEnabled());
    const char* const textes[] = {"ftp.radio.fr >> /jingles", "", "", "10.0.0.5 >> "};
    for (int i = 0; i < 4; ++i) {
        QAction* a = Menus().Entree(QStringLiteral("Mnu04_ImportFTP_%1").arg(i));
        EXPECT_EQ(a->text(), textes[i]) << i;
        // The first character of the expected text decides: an empty text must go with a disabled
        // entry.
        EXPECT_EQ(a->isEnabled(), *textes[i] != 0) << i;
    }
}

TEST_F(MenusTest, LesEntreesDuMenuDeCartoucheEtUnIndexHorsMurNeMontrentRien) {
    // Both indexes fall outside the wall, one just past its last cart and one below its first; the
    // call returns without showing a menu.
    AfficherMenu04(32);
    AfficherMenu04(-1);
    EXPECT_TRUE(montres.isEmpty());
    // The order matters beyond looks: the next test reaches "Insérer une cartouche vide" as action
    // 3 and "Théo" as action 7, separators counted.
    const QStringList attendus{"Notes sur l'artiste...",
                               "Notes sur le titre...",
                               "-",
                               "Insérer une cartouche vide",
                               "-",
                               "Ejecter la cartouche",
                               "-",
                               "Théo",
                               "Historique",
                               "-",
                               "Pause",
                               "Resume",
                               "-",
                               "Import FTP"};
    QStringList vus;
    for (QAction* a : Menus().Mnu04->actions())
        vus << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(vus, attendus);
}

TEST_F(MenusTest, LeMenuQueLeMurMontreRecoitLesEntreesPrepareesPourSaCartouche) {
    // Hour 09, minutes 45 and seconds 00 at the same places of the key, read below as 09H45:00.
    Cel(7, ColCart::CleConducteur, "2016122609ABC4500");
    QMenu menu;
    PrepareMenuCartouche(menu, 7);
    EXPECT_EQ(Mur::CartoucheMenu04, 7);
    // Fatal on purpose, since the next lines index the list directly. Fourteen is ten entries and
    // four separators.
    ASSERT_EQ(menu.actions().size(), 14);
    EXPECT_EQ(menu.actions()[7]->text(), QString::fromUtf8("Théo: 09H45:00"));
    // The reply has to be queued before the trigger, because the question is asked and answered
    // inside it.
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    menu.actions()[3]->trigger();
    EXPECT_EQ(Messages(), QStringList{"Voulez-vous insérer une cartouche vide ?"});
    // An index outside the wall leaves the remembered cart alone, so the commands still act on
    // cart 7.
    PrepareMenuCartouche(menu, 40);
    EXPECT_EQ(Mur::CartoucheMenu04, 7);
}

// ---- Top bar ------------------------------------------------------------------------------------

TEST_F(MenusTest, ChaqueLibelleDeLaBarreMontreSonMenuPrepare) {
    // Six calls give four menus: 4 and -1 match no label and show nothing.
    for (int16_t i : {0, 1, 2, 3, 4, -1})
        LabelMenu01_Click(i);
    EXPECT_EQ(montres, (QStringList{"Mnu01", "Mnu02", "MnU09", "Mnu05"}));
    AfficherMenu03();
    EXPECT_EQ(montres.last(), "Mnu03");
    EXPECT_EQ(E("Mnu03_ModifierListe")->text(), "Modifier la liste de recherche...");
    // The shortcut texts are only shown: plain F1 and F2 drive nothing.
    EXPECT_EQ(E("Mnu05_Aide")->text(), "Aide en ligne...\tF1");
    EXPECT_EQ(E("Mnu01_LogTechnique")->shortcut(), QKeySequence());
    EXPECT_EQ(Menus().Mnu01->actions().size(), 27) << "17 entries and 10 separators";
}

TEST_F(MenusTest, LesDossiersDImportPrennentLeursNomsLesVidesCachesTousInactifsSousVerrou) {
    // All the names are cleared first, so that only folders 0 and 3 can be visible.
    DossiersImport = {};
    DossiersImport[0] = "C:\\Import\\";
    DossiersImport[3] = "\\\\Serveur\\Sons\\";
    AfficherMenu02();
    for (int i = 0; i < 10; ++i) {
        QAction* a = Menus().Entree(QStringLiteral("Mnu02_Dossier%1").arg(i));
        EXPECT_EQ(a->isVisible(), i == 0 || i == 3) << i;
        // A hidden entry is never enabled.
        EXPECT_EQ(a->isEnabled(), a->isVisible()) << i;
    }
    EXPECT_EQ(E("Mnu02_Dossier3")->text(), "\\\\Serveur\\Sons\\");
    // The lock is read when the menu is prepared, so the menu is prepared again before the check.
    VerrousOptions[GenreVerrou::ImportSons] = true;
    AfficherMenu02();
    EXPECT_FALSE(E("Mnu02_Dossier0")->isEnabled());
}

TEST_F(MenusTest, LesCochesDesMenusSuiventLesVerrousEtLesFenetres) {
    // Only one of the three locks is set: the two other marks must stay off, which shows that each
    // follows its own lock.
    VerrousOptions[GenreVerrou::Options] = true;
    AfficherMenu09();
    EXPECT_TRUE(E("MnU09_VerrouOptions")->isChecked());
    EXPECT_FALSE(E("MnU09_VerrouImports")->isChecked());
    EXPECT_FALSE(E("MnU09_VerrouBanque")->isChecked());
    NiveauxVisibles = true;
    PbBSendInfoOnAirPulsaires = true;
    // The clock window open: the menu window's own mark.
    FrmClock::MnuHorloge_Click();
    ASSERT_TRUE(FrmClock::Chargee());
    AfficherMenu01();
    for (const char* e : {"Mnu01_Niveaux", "Mnu01_InfosOnAir", "Mnu01_Horloge"})
        EXPECT_TRUE(E(e)->isChecked()) << e;
    for (const char* e : {"Mnu01_Pitch", "Mnu01_Options", "Mnu01_Conducteur", "Mnu01_CreerListeRecherche"})
        EXPECT_FALSE(E(e)->isChecked()) << e;
    // The same call closes the clock when it is open, and the mark goes at the next preparation of
    // the menu.
    FrmClock::MnuHorloge_Click();
    AfficherMenu01();
    EXPECT_FALSE(E("Mnu01_Horloge")->isChecked());
}

// The quit entry asks its question and, answered yes, asks the program to end; the options entry shows
// the settings window unless the options are locked; the about entry is the menu window's own.
TEST_F(MenusTest, LesCommandesVontAuxProceduresOuAuMenu) {
    Frm_Main f;
    // Lent to the settings as their window. The pointer is put back to null further down, before
    // this local widget is destroyed.
    QWidget reglages;
    ::Setup().Fenetre = &reglages;
    // No reply is queued here and the quit request still goes through. A test that wants a refusal
    // queues ReponseMsg::Non.
    E("Mnu01_Quitter")->trigger();
    EXPECT_EQ(Messages(), QStringList{"Voulez-vous quitter le rotalier ?"});
    EXPECT_TRUE(QuitterDemande);
    VerrousOptions[GenreVerrou::Options] = true;
    E("Mnu01_Options")->trigger();
    EXPECT_FALSE(reglages.isVisible()) << "locked";
    VerrousOptions[GenreVerrou::Options] = false;
    E("Mnu01_Options")->trigger();
    EXPECT_TRUE(reglages.isVisible());
    ::Setup().Fenetre = nullptr;
    E("Mnu01_CreerListeRecherche")->trigger();
    // The search-list window shown with a blank list.
    ASSERT_TRUE(ListeMontree());
    EXPECT_TRUE(TrimBlancs(ListesRecherche::Fenetre()->LabelCodeListe()).isEmpty());
    E("Mnu05_APropos")->trigger();
    ASSERT_TRUE(FrmAbout::Chargee());
    EXPECT_TRUE(FrmAbout::Chargee()->isVisible());
    // The menu command takes the same path as the data-menu button, GestionMenuData, and the log
    // line names the caller. Exactly one line means it went through once.
    EXPECT_EQ(ListeLog().Items().filter("GestionMenuData: From Sub: FrmMenu:MnuListeRecherche_Click").size(), 1);
}

// The entries whose procedures are built run them: the cart menu's pause and resume go to the button
// dispatcher with codes 17 and 18 for the cart of the menu, the empty cart is inserted there (after
// its question), and the level faders are switched and the choice kept.
TEST_F(MenusTest, LesEntreesConstruitesVontAleurProcedure) {
    QStringList codes;
    // The hook writes into a local list, so it is removed before the end of the test.
    CrochetsMur().CodesEnregistreurTransport = [&](int16_t c, int16_t code) {
        codes << QStringLiteral("%1:%2").arg(c).arg(code);
    };
    // Set directly, in place of AfficherMenu04(4): the commands read the cart from here when they
    // are triggered.
    Mur::CartoucheMenu04 = 4;
    E("Mnu04_Pause")->trigger();
    E("Mnu04_Resume")->trigger();
    EXPECT_EQ(codes, (QStringList{"4:17", "4:18"}));
    CrochetsMur().CodesEnregistreurTransport = nullptr;

    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    E("Mnu04_InsererVide")->trigger();
    EXPECT_EQ(Messages(), QStringList{"Voulez-vous insérer une cartouche vide ?"});

    // Starting from a known state, the first trigger must switch the faders on and the second off,
    // with the file rewritten each time.
    NiveauxVisibles = false;
    E("Mnu01_Niveaux")->trigger();
    EXPECT_TRUE(NiveauxVisibles);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "AfficherNiveaux", "absent"), "True");
    E("Mnu01_Niveaux")->trigger();
    EXPECT_FALSE(NiveauxVisibles);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "AfficherNiveaux", "absent"), "False");
}

// ---- Data-menu buttons -------------------------------------------------------------------------------

TEST_F(MenusTest, LesBoutonsDeDonneesBasculentLeurImageLeurTagEtLeurFenetre) {
    ImageBtnMenuDonnees_Click(0);
    // Each button has its own pair of pictures, closed then open: 1 and 2 for button 0, 3 and 4
    // for button 1.
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[0].Picture, 2);
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[0].Tag, "ON");
    ASSERT_TRUE(ListeMontree());
    EXPECT_TRUE(TrimBlancs(ListesRecherche::Fenetre()->LabelCodeListe()).isEmpty());
    // The search list's own close box goes through the same toggle: the button shows closed.
    GestionMenuData(0, "FrmListeRecherche:Form_Unload");
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[0].Picture, 1);
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[0].Tag, "");
    EXPECT_FALSE(ListeMontree());
    ImageBtnMenuDonnees_Click(1);
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[1].Picture, 4);
    EXPECT_TRUE(DureeMontree());
    ImageBtnMenuDonnees_Click(1);
    EXPECT_EQ(ColonneGauche().ImageBtnMenuDonnees[1].Picture, 3);
    EXPECT_FALSE(DureeMontree());
    // Three clicks were made, one on button 0 and two on button 1. The close box's call names
    // another caller and is not counted.
    EXPECT_EQ(
        ListeLog().Items().filter("GestionMenuData: From Sub: FrmMain:ImageBtnMenuDonnees_Click").size(), 3);
}

// ---- Data tabs ----------------------------------------------------------------------------------------

struct CasOnglet {
    const char* nom;
    int onglet;
    bool disponible; // web stream active / recorder usable
    // The warning expected at the first click, empty when there is none.
    const char* message;
    // "ON" when the tab opens, empty when it is refused. The expected picture follows from it: 6
    // open, 5 closed.
    const char* tagApres;
};

class Onglets : public MenusTest, public ::testing::WithParamInterface<CasOnglet> {};

TEST_P(Onglets, OuvertureEtEtatSauve) {
    const CasOnglet c = GetParam();
    ::Setup().CheckFluxWebActif.DefinitValeur(c.disponible ? 1 : 0);
    // One value feeds both conditions, as each tab looks only at its own. Incidents and history
    // run with false and open all the same, so they depend on neither.
    RecorderVisible = c.disponible;
    GestionOngletData(int16_t(c.onglet));
    EXPECT_EQ(FenetreMur().TagOngletData[size_t(c.onglet)], c.tagApres) << c.nom;
    EXPECT_EQ(ColonneGauche().PictureOngletData[size_t(c.onglet)].Picture, *c.tagApres ? 6 : 5) << c.nom;
    EXPECT_EQ(Messages(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.nom;
    // Written before the check: a refused tab is tried again at the next start.
    EXPECT_EQ(Sauve(c.onglet), "ON") << c.nom;
    // A refused tab never opened, so there is no closing to check.
    if (!*c.tagApres) return;
    GestionOngletData(int16_t(c.onglet));
    EXPECT_EQ(FenetreMur().TagOngletData[size_t(c.onglet)], "") << c.nom;
    EXPECT_EQ(ColonneGauche().PictureOngletData[size_t(c.onglet)].Picture, 5) << c.nom;
    // Closing empties the key and does not remove it, so the default "absent" must not come back.
    EXPECT_EQ(Sauve(c.onglet), "") << c.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Onglets,
    ::testing::Values(CasOnglet{"web stream active", 0, true, "", "ON"},
                      CasOnglet{"web stream not set", 0, false, "Flux Web non paramétré dans les options",
                                ""},
                      CasOnglet{"recorder usable", 1, true, "", "ON"},
                      CasOnglet{"no recorder", 1, false, "Recorder non paramétré dans les options", ""},
                      CasOnglet{"incidents", 2, false, "", "ON"}, CasOnglet{"history", 3, false, "", "ON"}));

// Either tab lowers the new-incident flag, but only the incidents tab resets its label's colour.
// The flag is raised again before the second half because the history tab has already cleared it.
TEST_F(MenusTest, LesOngletsIncidentsEtHistoriqueArretentLeClignotement) {
    ColonneGauche().PictureOngletData[2].ForeColor = 0x0000FF;
    NouvelIncident = true;
    GestionOngletData(3);
    EXPECT_FALSE(NouvelIncident);
    EXPECT_EQ(ColonneGauche().PictureOngletData[2].ForeColor, 0x0000FFu)
        << "the history tab leaves the colour";
    EXPECT_TRUE(HistoriqueVisible);
    EXPECT_TRUE(ColonneGauche().FrameHistorique.Visible);
    AfficherMenu04(0);
    EXPECT_TRUE(E("Mnu04_Historique")->isEnabled());
    GestionOngletData(3);
    EXPECT_FALSE(HistoriqueVisible);
    EXPECT_FALSE(ColonneGauche().FrameHistorique.Visible);
    AfficherMenu04(0);
    EXPECT_FALSE(E("Mnu04_Historique")->isEnabled());
    NouvelIncident = true;
    GestionOngletData(2);
    EXPECT_FALSE(NouvelIncident);
    EXPECT_EQ(ColonneGauche().PictureOngletData[2].ForeColor, 0u) << "painted black";
}

TEST_F(MenusTest, PendantLaFermetureUnOngletNeChangePas) {
    ApplicationEnFermeture = true;
    GestionOngletData(2);
    ApplicationEnFermeture = false;
    EXPECT_EQ(FenetreMur().TagOngletData[2], "");
    // The closing check comes before the write, unlike the availability check: here the key is
    // never created.
    EXPECT_EQ(Sauve(2), "absent");
}

TEST_F(MenusTest, LesClicsDeLaFenetreAtteignentLaBarreLesBoutonsEtLesOnglets) {
    Frm_Main f;
    // A left-button release at the widget's centre is enough for a click. sendEvent delivers it
    // before returning, so the effect can be checked on the next line and the event can live on
    // the stack.
    const auto clic = [](QWidget* w) {
        const QPointF centre(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent relache(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &relache);
    };
    clic(f.LabelMenu01[2]);
    EXPECT_EQ(montres, QStringList{"MnU09"});
    // The tab's label and its picture are both click targets: the label opens it here, and the
    // picture closes it below.
    clic(f.LabelOngletData[2]);
    EXPECT_EQ(FenetreMur().TagOngletData[2], "ON");
    // The state is also copied to the widget's "Tag" property, which must agree with the one kept
    // in FenetreMur().
    EXPECT_EQ(f.PictureOngletData[2]->property("Tag").toString(), "ON");
    clic(f.PictureOngletData[2]);
    EXPECT_EQ(FenetreMur().TagOngletData[2], "");
    clic(f.ImageBtnMenuDonnees[1]);
    EXPECT_EQ(f.ImageBtnMenuDonnees[1]->property("Tag").toString(), "ON");
}

// ---- The tabs at the next start -------------------------------------------------------------------

TEST_F(ChargementStationTest, LesOngletsSauvesSontRouvertsAuDemarrageSuivant) {
    // The keys must be in the file before Charge() reads it. Tab 1 gets none, so that it can be
    // seen to stay closed.
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_0", "ON"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_2", "ON"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_3", "ON"));
    // Built before the load so that it catches the texts put on the screen during it.
    const EcranSansAttenteTemoin ecran;
    ASSERT_TRUE(Charge());
    // Read after the load, from the settings as loaded, so the expectations below hold whether the
    // web stream is set or not.
    const bool fluxWeb = ::Setup().CheckFluxWebActif.Cochee();
    EXPECT_EQ(FenetreMur().TagOngletData, (std::array<QString, 4>{fluxWeb ? "ON" : "", "", "ON", "ON"}));
    EXPECT_TRUE(HistoriqueVisible);
    EXPECT_EQ(fenetre->PictureOngletData[3]->property("Tag").toString(), "ON");
    // The web stream is not in use: refused again, its key kept for the next start. No one may be there
    // at the start: the box is left on the screen without waiting.
    EXPECT_EQ(ecran.textes.contains(QString::fromUtf8("Flux Web non paramétré dans les options")), !fluxWeb);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Onglets", "Idx_0", ""), "ON");
    // Opening a tab writes its key even when refused, so a key still absent shows that the load
    // left tab 1 alone.
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Onglets", "Idx_1", "absent"), "absent");
}

} // namespace
