// The main window of the demo station on an X11 desktop that openbox manages, as the station's screen
// shows it: the floating menu "Menu Rotalier" on the screen and above the main window from the moment
// its option is saved, at every start and when the main window is raised; the main window's frame, title
// bar included, inside the screen's available area, the wall's last row in it; the small windows opened
// one after the other lying side by side, clear of the menu bar; the FTP window opened from a settings
// row above the settings window again once its save dialog is answered and clear of its "Enregistrer" and
// "Fermer"; the settings pages and the FTP list whole and level with their rows; with the main window kept on
// top, the boxes that the start leaves open without waiting above it until they are closed; windows placed
// on a larger screen wholly on this one, sized down to it where they do not fit. Each test runs in a child
// of this program under xvfb-run (1024 x 768; the placement also on 1920 x 1200 drawn at 1.5), started by
// the launchers at the end.

#include "accessories/frm_clock.h"
#include "accessories/frm_menu.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "carts/services_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_morceau.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/controles_coupes.h"
#include "support/doublures.h"
#include "support/sous_x11.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/tuile_cartouche.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>

namespace {

constexpr int kOptionMenuFlottant = 10;

std::string Texte(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class FenetreX11 : public ChargementStationTest {
protected:
    void SetUp() override {
        if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by FenetreSousGestionnaire";
        enfant = true;
        gestionnaire = std::make_unique<GestionnaireFenetresX11>();
        ASSERT_TRUE(gestionnaire->Pret()) << "openbox manages the screen";
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        // As the program's start: the settings window made hidden before the main window loads.
        reglages = std::make_unique<FenetreSetup>(::Setup());
    }
    void TearDown() override {
        if (!enfant) return;
        FrmMenu::Decharge();
        FrmStartBox::Decharge();
        CocheStartBox = false;
        if (FrmClock::Chargee()) FrmClock::MnuHorloge_Click();
        // As the program ends: the main window, then the settings window, before the settings store
        // the settings window shows is made anew.
        fenetre.reset();
        reglages.reset();
        ChargementStationTest::TearDown();
        FinProgramme = nullptr;
        QuitterDemande = false;
        gestionnaire.reset();
    }
    // The program started again, its settings window made again as each start makes it.
    void RelanceProgramme() {
        fenetre.reset();
        reglages.reset();
        Relance();
        reglages = std::make_unique<FenetreSetup>(::Setup());
    }
    // The program started as its executable does: loaded, then shown; true once openbox framed it.
    bool Demarre() {
        if (!Charge()) return false;
        fenetre->show();
        return Encadree(*fenetre);
    }
    // Until openbox has framed the window and the program knows its frame as the X server has it.
    static bool Encadree(const QWidget& w) {
        return AttendX11(
            [&] { return w.isVisible() && Cadre(w) != w.geometry() && CadreX11(w) == Cadre(w); });
    }
    // True once openbox has handled every request sent until now: it manages a window mapped after
    // them only once it has handled those. Where openbox stacks that window, and whether it focuses it,
    // follow its focus-stealing rules, whose times vary from run to run: the window takes no focus,
    // and only its presence in the stacking is awaited.
    static bool TraiteParOpenbox() {
        QWidget sonde(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus);
        sonde.setGeometry(900, 700, 40, 30);
        sonde.show();
        return AttendX11([&] { return PileX11().contains(IdentifiantX11(sonde)); });
    }
    // Where both windows stand in openbox's stacking, bottom first, and which window is active.
    static std::string PileTexte(const QWidget& haut, const QWidget& bas) {
        const QList<quint32> pile = PileX11();
        const auto place = [&](const QWidget& w) { return pile.indexOf(IdentifiantX11(w)); };
        const QWidget* active = QApplication::activeWindow();
        return QStringLiteral("%1 at %2 and %3 at %4 of %5, active: %6")
            .arg(haut.objectName())
            .arg(place(haut))
            .arg(bas.objectName())
            .arg(place(bas))
            .arg(pile.size())
            .arg(active ? active->objectName() : QStringLiteral("none"))
            .toStdString();
    }
    // The window's frame as Qt's window has it (the widget keeps the one of its last move).
    static QRect Cadre(const QWidget& w) {
        return w.windowHandle() ? w.windowHandle()->frameGeometry() : QRect();
    }
    // The floating menu on the screen above the main window.
    testing::AssertionResult MenuAuDessus() {
        const bool vu = AttendX11([&] {
            const FrmMenu* menu = FrmMenu::Chargee();
            return menu && menu->isVisible() && AuDessusX11(*menu, *fenetre);
        });
        if (vu) return testing::AssertionSuccess();
        const FrmMenu* menu = FrmMenu::Chargee();
        return testing::AssertionFailure()
               << (menu ? (menu->isVisible() ? "under the main window" : "hidden") : "not loaded");
    }
    bool BarreHautVisible() const {
        const auto* barre = fenetre->findChild<QLabel*>(QStringLiteral("PictureMenuHaut"));
        return barre && barre->isVisibleTo(fenetre.get());
    }
    // Another program's window over the main window, then the main window raised by a click on it: once
    // openbox has put it above the other window.
    bool RemonteFenetrePrincipale(QWidget& autre) {
        autre.setGeometry(fenetre->geometry().adjusted(40, 40, -40, -40));
        autre.show();
        if (!AttendX11([&] { return AuDessusX11(autre, *fenetre); })) return false;
        fenetre->raise();
        fenetre->activateWindow();
        return AttendX11([&] { return AuDessusX11(*fenetre, autre); });
    }
    static QRect Zone() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    bool enfant = false;
    std::unique_ptr<GestionnaireFenetresX11> gestionnaire;
    std::unique_ptr<FenetreSetup> reglages;
};

TEST_F(FenetreX11, TheFloatingMenuSavedIsAboveTheMainWindowAtStartAndWhenTheMainWindowIsRaised) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                            QStringLiteral("AfficherMenuFlottant"), QStringLiteral("1")));
    ASSERT_TRUE(Demarre());
    EXPECT_TRUE(MenuAuDessus()) << "at the start";
    EXPECT_FALSE(BarreHautVisible());
    QWidget autre;
    ASSERT_TRUE(RemonteFenetrePrincipale(autre));
    EXPECT_TRUE(MenuAuDessus()) << "the main window raised";
}

TEST_F(FenetreX11, TheFloatingMenuTickedAndSavedIsAboveTheMainWindowAtOnceAndAfterARestart) {
    ASSERT_TRUE(Demarre());
    ASSERT_TRUE(BarreHautVisible());
    ASSERT_EQ(FrmMenu::Chargee(), nullptr);
    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, true);
    ::Setup().CommandSave_Click();
    EXPECT_TRUE(MenuAuDessus()) << "right after the save, with no resize of the main window";
    EXPECT_FALSE(BarreHautVisible());
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "AfficherMenuFlottant", "?"),
              QStringLiteral("1"));

    RelanceProgramme();
    ASSERT_TRUE(Demarre());
    EXPECT_TRUE(MenuAuDessus()) << "after a restart";
    QWidget autre;
    ASSERT_TRUE(RemonteFenetrePrincipale(autre));
    EXPECT_TRUE(MenuAuDessus()) << "the main window raised";

    // Unticked and saved, the top bar is back at once and the menu window goes.
    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, false);
    ::Setup().CommandSave_Click();
    EXPECT_TRUE(AttendX11([&] { return FrmMenu::Chargee() == nullptr && BarreHautVisible(); }));
}

// The demo station stores a size made for a larger screen; the window stored as large as the whole
// screen (as the program used to store it) fits all the same.
TEST_F(FenetreX11, TheMainWindowsFrameIsInsideTheScreensAreaWithTheWallsLastRow) {
    for (const bool ecranEntier : {false, true}) {
        SCOPED_TRACE(ecranEntier ? "stored as large as the screen" : "the demo station's size");
        if (ecranEntier) {
            RelanceProgramme();
            const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
            for (const auto& [cle, valeur] : {std::pair{"Frm_Main_Left", 0},
                                              {"Frm_Main_Top", 0},
                                              {"Frm_Main_Width", Zone().width()},
                                              {"Frm_Main_Height", Zone().height()}})
                ASSERT_TRUE(EcritureIni(positions, "FrmPos", cle, QString::number(valeur * 15)));
        }
        ASSERT_TRUE(Demarre());
        // Until the frame openbox gives the window is inside the area.
        const bool dedans = AttendX11([&] {
            return Zone().contains(Cadre(*fenetre)) && Zone().contains(CadreX11(*fenetre)) &&
                   Cadre(*fenetre) != fenetre->geometry();
        });
        EXPECT_TRUE(dedans) << "frame " << Texte(Cadre(*fenetre)) << ", X11 frame "
                            << Texte(CadreX11(*fenetre)) << ", area " << Texte(Zone());
        // The wall's last row, A8 to D8, inside the window's inside down to its play buttons (the wall's
        // tile height lets the last tile's lower edge run 45 twips, 3 pixels, past the inside, under
        // them).
        ASSERT_GE(NbCartouchesParTranche, 8);
        for (int c = 0; c < NbTranches; ++c) {
            const TuileCartouche& t = Tuile(8 * c + 7);
            const float basTwips = t.PictureCartouche.Top + t.ImagePlayGris.Top + t.ImagePlayGris.Height;
            const int bas =
                fenetre->PlaceMur()->mapTo(fenetre.get(), QPoint(0, TwipsVersPixels(basTwips))).y();
            EXPECT_LE(bas, fenetre->height()) << "the play button of the last row's cart in column " << c;
            const float fin = t.PictureCartouche.Top + t.PictureCartouche.Height;
            EXPECT_LE(TwipsVersPixels(fin), fenetre->height() + TwipsVersPixels(45))
                << "the tile's lower edge";
        }
        EXPECT_GT(fenetre->height(), 600) << "the window is not squeezed beyond the screen's need";
    }
}

// The clock, the start box and the pitch window opened one after the other, then the search list and the
// settings window: none over "Menu Dossiers Outils ?", and the first four not over each other.
TEST_F(FenetreX11, TheSmallWindowsOpenSideBySideClearOfTheMenuBar) {
    // A first run ended by the operator's quit, none of them shown (the pitch and settings windows are
    // loaded hidden all the same): the next run places them as if they had never been opened.
    ASSERT_TRUE(Demarre());
    FinProgramme = [](int32_t) {};
    QuitterDemande = true;
    TimerMain_Timer();
    ASSERT_TRUE(ApplicationEnFermeture);
    RelanceProgramme();
    ASSERT_TRUE(Demarre());
    const auto* barre = fenetre->findChild<QLabel*>(QStringLiteral("PictureMenuHaut"));
    ASSERT_NE(barre, nullptr);
    const QRect menu(barre->mapToGlobal(QPoint(0, 0)), barre->size());
    QList<QWidget*> ouvertes;
    const auto ouvre = [&](const char* entree, const std::function<QWidget*()>& fenetreOuverte,
                           bool aCote = true) {
        QAction* action = FrmMain::Menus().Entree(QLatin1String(entree));
        ASSERT_NE(action, nullptr) << entree;
        action->trigger();
        QWidget* w = fenetreOuverte();
        ASSERT_NE(w, nullptr) << entree;
        ASSERT_TRUE(Encadree(*w)) << entree << " " << Texte(CadreX11(*w)) << " " << Texte(Cadre(*w));
        const QRect cadre = CadreX11(*w);
        EXPECT_FALSE(cadre.intersects(menu))
            << entree << " " << Texte(cadre) << " over the menu bar " << Texte(menu);
        for (const QWidget* autre : aCote ? ouvertes : QList<QWidget*>{})
            EXPECT_FALSE(cadre.intersects(CadreX11(*autre)))
                << entree << " " << Texte(cadre) << " over " << autre->objectName().toStdString() << " "
                << Texte(CadreX11(*autre));
        ouvertes << w;
    };
    ouvre("Mnu01_Horloge", [] { return static_cast<QWidget*>(FrmClock::Chargee()); });
    ouvre("Mnu01_StartBox", [] { return static_cast<QWidget*>(FrmStartBox::Chargee()); });
    ouvre("Mnu01_Pitch", [] { return static_cast<QWidget*>(FrmPitch::Chargee()); });
    ouvre("Mnu01_CreerListeRecherche", [] { return static_cast<QWidget*>(ListesRecherche::Fenetre()); });
    // The settings window, 902 x 675 on a screen of 1024 x 768, cannot stay clear of them all.
    ouvre(
        "Mnu01_Options", [] { return ::Setup().Fenetre; }, false);
}

// A settings row's "..." opens the FTP window above the settings window; "Downloader" asks where to save
// the file, which steps the windows kept on top back while the dialog is open. Once it is answered, the
// FTP window the operator works in is above the settings window again, and his.
TEST_F(FenetreX11, TheFTPWindowIsAboveTheSettingsWindowOnceItsSaveDialogIsAnswered) {
    ServeurFTP serveur;
    serveur.EcritFichier("Jingles/jingle.wav", QByteArray(5000, 'j'));
    const auto decharge = qScopeGuard([] {
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_TRUE(Demarre());
    FrmSetup& s = ::Setup();
    s.TexteFTPServeur[0].DefinitTexte("127.0.0.1");
    s.TexteFTPNoPort[0].DefinitTexte(serveur.TextePort());
    s.TexteFTPUser[0].DefinitTexte("station");
    s.TexteFTPPW[0].DefinitTexte("secret");
    s.ComboFTPCnx[0].DefinitListIndex(1);
    s.TexteFTPDossier[0].DefinitTexte("/Jingles");
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(Encadree(*reglages)) << "\"Options...\"";
    s.CommandFTPUpload_Click(0);
    FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(AttendX11([&] { return f->isVisible() && AuDessusX11(*f, *reglages); }))
        << "opened above the settings window";
    f->activateWindow();
    ASSERT_TRUE(AttendX11([&] { return QApplication::activeWindow() == f; }));
    f->CommandFTP_Click(0);
    ASSERT_TRUE(f->PvTFTP->IsOpenConnection());
    const auto lignes = f->lv->findItems(QStringLiteral("jingle.wav"), Qt::MatchExactly, 0);
    ASSERT_FALSE(lignes.isEmpty());
    f->lv->clearSelection();
    lignes.first()->setSelected(true);

    Dialogues_().reponsesTexte = {DossierDownload[0] + QStringLiteral("jingle.wav")};
    f->CommandFTP_Click(3);
    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1) << "the save dialog";
    // The windows come back once openbox has handled what the program asked, and Qt asks the FTP
    // window's activation only once the window is mapped again: the end awaited, then held while openbox
    // handles everything sent until then.
    EXPECT_TRUE(AttendX11([&] { return AuDessusX11(*f, *reglages) && QApplication::activeWindow() == f; }))
        << "the settings window came back above the FTP window, or the FTP window is not the active one: "
        << PileTexte(*f, *reglages);
    ASSERT_TRUE(TraiteParOpenbox());
    EXPECT_TRUE(AuDessusX11(*f, *reglages))
        << "the settings window came back above the FTP window: " << PileTexte(*f, *reglages);
    EXPECT_EQ(QApplication::activeWindow(), f) << "the operator's window";
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "kept on top again";
    EXPECT_TRUE(reglages->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The settings window at its own size on the station's screen, page by page, then the FTP window listing
// a folder: every caption, value and column shown whole and clear of the controls beside it, every control
// level with its row.
TEST_F(FenetreX11, TheSettingsPagesAndTheFTPListShowTheirRowsWholeAndLevel) {
    ServeurFTP serveur;
    serveur.CreeDossier("Jingles/Archives");
    serveur.EcritFichier("Jingles/jingle.wav", QByteArray(123456, 'j'));
    const auto decharge = qScopeGuard([] {
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_TRUE(Demarre());
    ASSERT_EQ(Zone().size(), QSize(1024, 768)) << "the station's screen";
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(Encadree(*reglages)) << "\"Options...\"";
    EXPECT_EQ(reglages->size(), QSize(900, 650)) << "the window's own size";
    // The longest key in the keys' lists of the last column, beside the frame's edge.
    for (int n = 24; n < 32; ++n)
        ::Setup().ComboClavier[static_cast<size_t>(n)].DefinitListIndex(37);
    VideLiensEcritsParLeProgramme();
    const QStringList pages = ControlesCoupesDesOnglets(reglages.get());
    EXPECT_TRUE(pages.isEmpty()) << pages.join(u'\n').toStdString();

    FrmSetup& s = ::Setup();
    s.TexteFTPServeur[0].DefinitTexte("127.0.0.1");
    s.TexteFTPNoPort[0].DefinitTexte(serveur.TextePort());
    s.TexteFTPUser[0].DefinitTexte("station");
    s.TexteFTPPW[0].DefinitTexte("secret");
    s.TexteFTPDossier[0].DefinitTexte("/Jingles");
    FTPConnect(0, true, -1);
    FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Encadree(*f));
    ASSERT_TRUE(f->PvTFTP->IsOpenConnection());
    ASSERT_EQ(f->lv->topLevelItemCount(), 3) << "\"..\", the folder and the file";
    const QStringList ftp = ControlesCoupesDesOnglets(f);
    EXPECT_TRUE(ftp.isEmpty()) << ftp.join(u'\n').toStdString();
}

// The FTP window opened from a settings row leaves the settings window's "Enregistrer" and "Fermer" in
// sight, wherever the operator moved the settings window: the operator goes back to them once the row is
// filled. Moved up to the screen's top, the settings window leaves less of itself uncovered below its
// buttons than above them.
TEST_F(FenetreX11, TheFTPWindowOpensClearOfTheSettingsWindowsButtons) {
    const auto decharge = qScopeGuard([] {
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_TRUE(Demarre());
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(Encadree(*reglages)) << "\"Options...\"";
    reglages->move(Zone().left() + 60, Zone().top());
    ASSERT_TRUE(AttendX11([&] { return CadreX11(*reglages).topLeft() == Zone().topLeft() + QPoint(60, 0); }))
        << Texte(CadreX11(*reglages));
    ::Setup().CommandFTPUpload_Click(0);
    FrmSetupFTPUpload* f = FrmSetupFTPUploadChargee();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Encadree(*f));
    const QRect cadre = CadreX11(*f);
    for (const char* nom : {"CommandSave", "CommandFermer"}) {
        const auto* bouton = reglages->findChild<QPushButton*>(QLatin1String(nom));
        ASSERT_NE(bouton, nullptr) << nom;
        const QRect zone(bouton->mapToGlobal(QPoint()), bouton->size());
        EXPECT_FALSE(cadre.intersects(zone))
            << nom << " " << Texte(zone) << " under the FTP window " << Texte(cadre);
    }
}

// The floating menu at the screen's top left, where a window's place keys default to: "Recherche par
// durée" from its data button and the FTP window from the settings' first FTP row open clear of it.
TEST_F(FenetreX11, TheDurationSearchAndTheFTPWindowOpenClearOfTheFloatingMenu) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                            QStringLiteral("AfficherMenuFlottant"), QStringLiteral("1")));
    ASSERT_TRUE(Demarre());
    ASSERT_TRUE(MenuAuDessus());
    const FrmMenu* menu = FrmMenu::Chargee();
    ASSERT_TRUE(Encadree(*menu));
    const QRect cadreMenu = CadreX11(*menu);
    FrmMain::ImageBtnMenuDonnees_Click(1);
    QWidget* duree = RecherchesDuree::Fenetre();
    ASSERT_NE(duree, nullptr);
    ASSERT_TRUE(Encadree(*duree));
    EXPECT_FALSE(CadreX11(*duree).intersects(cadreMenu))
        << "the duration search " << Texte(CadreX11(*duree)) << " over the menu " << Texte(cadreMenu);
    // "Fermer" hides it; the FTP window opens on its own.
    FrmMain::ImageBtnMenuDonnees_Click(1);
    ASSERT_TRUE(AttendX11([&] { return !duree->isVisible(); }));
    FTPConnect(0, false, -1);
    QWidget* ftp = FrmSetupFTPUploadChargee();
    ASSERT_NE(ftp, nullptr);
    ASSERT_TRUE(Encadree(*ftp));
    EXPECT_FALSE(CadreX11(*ftp).intersects(cadreMenu))
        << "the FTP window " << Texte(CadreX11(*ftp)) << " over the menu " << Texte(cadreMenu);
    DechargeFrmSetupFTPUpload();
}

// The main window kept on top ("RotalierAuDessus") and the base's main file damaged: the record
// manager's boxes that the start met are left open without waiting, and the main window, shown once its
// load is over, stands back under them until the last is closed; then it is on top again.
TEST_F(FenetreX11, TheBoxesTheStartLeftOpenAreAboveTheMainWindowKeptOnTopUntilClosed) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                            QStringLiteral("RotalierAuDessus"), QStringLiteral("1")));
    {
        QFile base(racine.Natif(StationDemo::DossierDonnees + QStringLiteral("FRAD000.bt6")));
        ASSERT_TRUE(base.open(QIODevice::WriteOnly | QIODevice::Truncate));
        base.write(QByteArray(8192, 'r'));
    }
    ASSERT_TRUE(Demarre());
    QList<QMessageBox*> boites;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) boites << b;
    ASSERT_FALSE(boites.isEmpty()) << "the start left no box open";
    for (QMessageBox* b : boites)
        EXPECT_TRUE(AttendX11([&] { return AuDessusX11(*b, *fenetre); }))
            << b->text().toStdString() << ": " << PileTexte(*b, *fenetre);
    ASSERT_TRUE(TraiteParOpenbox());
    for (QMessageBox* b : boites)
        EXPECT_TRUE(AuDessusX11(*b, *fenetre)) << b->text().toStdString() << ": " << PileTexte(*b, *fenetre);
    EXPECT_EQ(MarquePremierPlan(fenetre.get()), QStringLiteral("-1"));
    EXPECT_FALSE(fenetre->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "stepped back";

    // The operator's OK on each: the main window is kept on top again.
    for (QMessageBox* b : boites)
        b->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(AttendX11([&] { return fenetre->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }));
    EXPECT_EQ(MarquePremierPlan(fenetre.get()), QStringLiteral("1"));
    EXPECT_TRUE(AttendX11([&] { return fenetre->isVisible(); }));
}

// Places and sizes stored on a larger screen (1600 x 1000), each window wholly on that screen: on this
// one each window opens wholly on the screen, its buttons on it, the one too wide for it sized down to it;
// the size it was given is the one stored again. Run on each of the stations' screens by
// PlacementSousGestionnaire.
TEST_F(FenetreX11, WindowsPlacedOnALargerScreenOpenWhollyOnThisOne) {
    struct Place {
        const char* nom;
        int gauche, haut;
    };
    // Near the larger screen's right and lower edges, past this one's.
    constexpr Place places[] = {
        {"FrmRechercheDuree", 250, 600},  {"FrmSetupFTPUpload", 1100, 600},
        {"FrmListeRecherche", 1100, 500}, {"FrmClock", 1300, 700},
        {"FrmMorceau", 1200, 520},        {"FrmStart", 700, 720},
        {"FrmConducteur", 1000, 60},      {"FrmConducteurTransfert", 1150, 640},
    };
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    const auto stocke = [&](const char* nom, const char* cote, int pixels) {
        return EcritureIni(positions, QStringLiteral("FrmPos"), QLatin1String(nom) + QLatin1String(cote),
                           QString::number(PixelsVersTwips(pixels)));
    };
    for (const Place& place : places) {
        ASSERT_TRUE(stocke(place.nom, "_Left", place.gauche));
        ASSERT_TRUE(stocke(place.nom, "_Top", place.haut));
    }
    const QString large = QString::number(PixelsVersTwips(1300));
    ASSERT_TRUE(
        EcritureIni(positions, QStringLiteral("FrmPos"), QStringLiteral("FrmRechercheDuree_Width"), large));
    ASSERT_TRUE(stocke("FrmConducteur", "_Height", 900));
    const auto decharge = qScopeGuard([] {
        FermeTransfertConducteur();
        Conducteur::DechargeFrmConducteur();
        DechargeEditeur();
        DechargeFrmMorceau();
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_TRUE(Demarre());
    const QRect ecran = ZoneX11Natif();
    // The main window at the size the station stores, sized down only where this screen is smaller: no
    // size of the window system's from before its show (the please-wait box's) stands in for it.
    {
        const auto stockee = [&](const char* cle) {
            return TwipsVersPixels(
                Val(LectureIni(positions, QStringLiteral("FrmPos"), QLatin1String(cle), {})));
        };
        const auto ecart = [&] {
            const QSize bords = CadreX11(*fenetre).size() - fenetre->size();
            const QSize voulue =
                QSize(stockee("Frm_Main_Width"), stockee("Frm_Main_Height")).boundedTo(Zone().size() - bords);
            const QSize e = fenetre->size() - voulue;
            return std::max(std::abs(e.width()), std::abs(e.height()));
        };
        AttendX11([&] { return ecart() <= 6; });
        EXPECT_LE(ecart(), 6) << "the main window " << Texte(CadreX11(*fenetre)) << ", stored "
                              << stockee("Frm_Main_Width") << "x" << stockee("Frm_Main_Height");
    }
    const auto montree = [](const char* nom) -> QWidget* {
        QCoreApplication::processEvents();
        for (QWidget* haut : QApplication::topLevelWidgets())
            if (haut->objectName() == QLatin1String(nom) && haut->isVisible()) return haut;
        return nullptr;
    };
    // The frame in the X server's pixels inside its screen, moved in no further than it needs from its
    // place (give or take the rounding of a fractional scale and the frame's edges), and each button inside
    // the window.
    const auto entier = [&](const char* nom) {
        QWidget* w = montree(nom);
        ASSERT_NE(w, nullptr) << nom;
        ASSERT_TRUE(Encadree(*w)) << nom << " " << Texte(CadreX11(*w)) << " " << Texte(Cadre(*w));
        const Place& place = *std::find_if(std::begin(places), std::end(places),
                                           [&](const Place& p) { return qstrcmp(p.nom, nom) == 0; });
        const auto dedans = [](int voulu, int debut, int fin, int taille) {
            return std::clamp(voulu, debut, std::max(debut, fin + 1 - taille));
        };
        const auto ecart = [&] {
            const QRect cadre = CadreX11(*w);
            const QPoint proche(dedans(place.gauche, Zone().left(), Zone().right(), cadre.width()),
                                dedans(place.haut, Zone().top(), Zone().bottom(), cadre.height()));
            return (cadre.topLeft() - proche).manhattanLength();
        };
        // Until the fit that follows the frame openbox gives the window.
        AttendX11([&] { return ecran.contains(CadreX11Natif(*w)) && ecart() <= 6; });
        EXPECT_TRUE(ecran.contains(CadreX11Natif(*w)))
            << nom << " " << Texte(CadreX11Natif(*w)) << " not wholly in " << Texte(ecran);
        EXPECT_LE(ecart(), 6) << nom << " " << Texte(CadreX11(*w)) << " stored at " << place.gauche << ","
                              << place.haut << ": moved further in than needed";
        for (const QPushButton* b : w->findChildren<QPushButton*>()) {
            const QRect bouton(b->mapTo(w, QPoint()), b->size());
            if (!b->isVisibleTo(w)) continue;
            EXPECT_TRUE(w->rect().contains(bouton))
                << nom << " \"" << b->text().toStdString() << "\" " << Texte(bouton)
                << " beyond the window's inside " << Texte(w->rect());
        }
    };
    const auto parLeMenu = [](const char* entree) {
        QAction* action = FrmMain::Menus().Entree(QLatin1String(entree));
        ASSERT_NE(action, nullptr) << entree;
        action->trigger();
    };
    FrmMain::ImageBtnMenuDonnees_Click(1);
    entier("FrmRechercheDuree");
    FTPConnect(0, false, -1);
    entier("FrmSetupFTPUpload");
    for (const auto& [entree, nom] :
         {std::pair{"Mnu01_CreerListeRecherche", "FrmListeRecherche"}, std::pair{"Mnu01_Horloge", "FrmClock"},
          std::pair{"Mnu01_CreerMorceau", "FrmMorceau"}, std::pair{"Mnu01_Conducteur", "FrmConducteur"}}) {
        parLeMenu(entree);
        entier(nom);
    }
    // The running order's "Transfert...", then A1's "Edit" on the wall.
    auto* transfert = montree("FrmConducteur")->findChild<QPushButton*>(QStringLiteral("CommandTranfert"));
    ASSERT_NE(transfert, nullptr);
    transfert->click();
    entier("FrmConducteurTransfert");
    // Brought in, not sized: at the size its layout gives it (to the pixel a fractional scale rounds).
    const QWidget* t = montree("FrmConducteurTransfert");
    ASSERT_NE(t, nullptr);
    const QSize ecart = t->size() - t->sizeHint();
    EXPECT_TRUE(std::abs(ecart.width()) <= 1 && std::abs(ecart.height()) <= 1)
        << Texte(t->geometry()) << ", its layout's " << t->sizeHint().width() << "x"
        << t->sizeHint().height();
    GestionBtnMur(0, CodeBtn::Edit);
    entier("FrmStart");
    // Unloaded, the duration search stores the width it was given, for the larger screen.
    RecherchesDuree::Decharge();
    EXPECT_EQ(LectureIni(positions, QStringLiteral("FrmPos"), QStringLiteral("FrmRechercheDuree_Width"), {}),
              large);
}

// Each test in a child of its own, so that the slices run them side by side.
class FenetreSousGestionnaire : public ::testing::TestWithParam<const char*> {};

TEST_P(FenetreSousGestionnaire, RunsOnAnX11DesktopWithAWindowManager) {
    const std::optional<ResultatX11> resultat =
        LanceSousX11(QStringLiteral("FenetreX11.") + QLatin1String(GetParam()));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    X11, FenetreSousGestionnaire,
    ::testing::Values("TheFloatingMenuSavedIsAboveTheMainWindowAtStartAndWhenTheMainWindowIsRaised",
                      "TheFloatingMenuTickedAndSavedIsAboveTheMainWindowAtOnceAndAfterARestart",
                      "TheMainWindowsFrameIsInsideTheScreensAreaWithTheWallsLastRow",
                      "TheSmallWindowsOpenSideBySideClearOfTheMenuBar",
                      "TheFTPWindowIsAboveTheSettingsWindowOnceItsSaveDialogIsAnswered",
                      "TheSettingsPagesAndTheFTPListShowTheirRowsWholeAndLevel",
                      "TheFTPWindowOpensClearOfTheSettingsWindowsButtons",
                      "TheDurationSearchAndTheFTPWindowOpenClearOfTheFloatingMenu",
                      "TheBoxesTheStartLeftOpenAreAboveTheMainWindowKeptOnTopUntilClosed"),
    [](const auto& info) { return std::string(info.param); });

// The placement on each of the stations' screens: 1024 x 768, and 1920 x 1200 drawn at 1.5 (1280 x 800
// of Qt's logical pixels).
struct EcranDeStation {
    const char* nom;
    EcranX11 ecran;
};

class PlacementSousGestionnaire : public ::testing::TestWithParam<EcranDeStation> {};

TEST_P(PlacementSousGestionnaire, WindowsPlacedOnALargerScreenOpenWhollyOnThisOne) {
    const std::optional<ResultatX11> resultat = LanceSousX11(
        QStringLiteral("FenetreX11.WindowsPlacedOnALargerScreenOpenWhollyOnThisOne"), GetParam().ecran);
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

INSTANTIATE_TEST_SUITE_P(X11, PlacementSousGestionnaire,
                         ::testing::Values(EcranDeStation{"Screen1024x768", {{1024, 768}, 1}},
                                           EcranDeStation{"Screen1920x1200AtScale1_5", {{1920, 1200}, 1.5}}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
