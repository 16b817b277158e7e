// What the program's start leaves for later, and that it is all there when it is needed.
//
// The settings window: the load gives it its look and place and fills the store, and the pages are
// made when "Options..." first shows the window. Opened then, every page shows what the window made
// whole before the load shows (each widget's value, list, state, place and style, and each page's
// picture); the window stands where its stored place and the start put it, on top of the others.
//
// The converter's version, which the settings window's conversion page alone shows: asked for when
// that page is made.
//
// The faces' fonts: the wall's layout asks for every size a fit may try; they load once the window
// has been drawn, from the next turns of the idle event loop, and never inside the yields of what the
// operator does meanwhile (a search right after the start). The decoders' warm-up for the first cart
// waits for that drawing too.
//
// The data window: made when Ctrl+F1 first shows it.

#include "carts/frm_detail_donnees.h"
#include "conversion/reglages_conversion.h"
#include "foundation/cession.h"
#include "foundation/clavier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "main_window/entretien_timer.h"
#include "main_window/station_chargement.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "wall/mesure_texte.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace {

// What one widget shows and how it stands.
QString Ligne(QWidget* w, QWidget* fenetre) {
    QStringList t{QString::fromLatin1(w->metaObject()->className()), w->objectName()};
    t << QStringLiteral("hidden=%1 enabled=%2").arg(w->isHidden()).arg(w->isEnabled());
    // Where it stands, when it is seen.
    if (w->isVisible()) {
        const QRect g(w->mapTo(fenetre, QPoint(0, 0)), w->size());
        t << QStringLiteral("at=%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    t << w->styleSheet();
    if (auto* l = qobject_cast<QLabel*>(w)) t << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        t << b->text() << QString::number(b->isChecked()) << QString::number(b->icon().isNull());
    if (auto* e = qobject_cast<QLineEdit*>(w)) t << e->text() << QString::number(e->echoMode());
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        t << QStringLiteral("index=%1 text=%2 list=%3 rows=%4")
                 .arg(c->currentIndex())
                 .arg(c->currentText())
                 .arg(c->view()->minimumWidth())
                 .arg(c->maxVisibleItems());
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text() + u'=' + QString::number(l->item(i)->checkState());
    if (auto* s = qobject_cast<QSlider*>(w))
        t << QStringLiteral("%1..%2=%3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
    if (auto* o = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < o->count(); ++i)
            t << o->tabText(i);
    return t.join(u'|');
}

struct Portrait {
    QStringList widgets;
    QList<QImage> pages;
};

// The window's own widgets under a parent: a dialog the window owns (the operating modes') is a window
// of its own.
void Lignes(QWidget* parent, FenetreSetup& fenetre, QStringList& lignes) {
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (w->window() == &fenetre) lignes << Ligne(w, &fenetre);
}

// The window shown (by the caller), each page in front in turn, laid out as it is shown: its widgets and
// its picture; then hidden.
Portrait PortraitDe(FenetreSetup& fenetre) {
    QApplication::processEvents();
    // No caret or focus frame in the pictures: only what the pages show.
    if (QWidget* focus = fenetre.focusWidget()) focus->clearFocus();
    Portrait p;
    QTabWidget* onglets = fenetre.Onglets();
    for (int i = 0; i < onglets->count(); ++i) {
        onglets->setCurrentIndex(i);
        QApplication::processEvents();
        p.widgets << QStringLiteral("page %1").arg(i);
        Lignes(onglets->widget(i), fenetre, p.widgets);
        p.pages << fenetre.grab().toImage();
    }
    onglets->setCurrentIndex(0);
    QApplication::processEvents();
    p.widgets << QStringLiteral("the window");
    for (QWidget* w : fenetre.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != onglets && !w->isWindow()) p.widgets << Ligne(w, &fenetre);
    p.widgets << Ligne(onglets, &fenetre);
    fenetre.hide();
    return p;
}

class DemarrageDiffere : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        // The conversion page's state as a program that has just started has it.
        EtatPageConvertCourant() = {};
    }
    void TearDown() override {
        fenetre.reset();
        EtatPageConvertCourant() = {};
        ChargementStationTest::TearDown();
    }
};

TEST_F(DemarrageDiffere, OpenedByOptionsAfterTheStartEveryPageShowsWhatTheWholeWindowShows) {
    // Values beyond the defaults on several pages: the station, the wall, the log, a hidden pipe's
    // boxes, a colour, a bank label, a web stream.
    const QString settings = NomFichierSettings();
    ASSERT_TRUE(EcritureIni(settings, "General_Out", "NoStation", "2"));
    ASSERT_TRUE(EcritureIni(settings, "General_Out", "NbCartouchesParTranche", "6"));
    ASSERT_TRUE(EcritureIni(settings, "General_Out", "LogNbMaxLigBuffer", "350"));
    ASSERT_TRUE(EcritureIni(settings, "General_Out", "Pipe_1_Nature", "1"));
    ASSERT_TRUE(EcritureIni(settings, "Couleur", "LienActif", "255"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings("_FluxWeb"), "Flux", "Libelle_3", "Radio trois"));
    // The window made whole before the load, as it was; its look as the load gave it.
    FenetreSetup entiere(::Setup());
    entiere.Restyle();
    entiere.ElargitListesPeripheriques();
    // Then the start's, which the load sees as the settings window.
    FenetreSetup differee(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    ASSERT_TRUE(Charge());
    ASSERT_EQ(::Setup().Fenetre, &differee);
    EXPECT_FALSE(differee.PagesConstruites()) << "the start made no page";
    EXPECT_TRUE(differee.windowTitle().startsWith(QStringLiteral("Options: "))) << "the load's caption";

    entiere.show();
    const Portrait attendu = PortraitDe(entiere);
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(differee.isVisible()) << "\"Options...\" shows it";
    ASSERT_TRUE(differee.PagesConstruites());
    const Portrait lu = PortraitDe(differee);

    ASSERT_EQ(lu.widgets.size(), attendu.widgets.size());
    for (qsizetype i = 0; i < attendu.widgets.size(); ++i)
        EXPECT_EQ(lu.widgets[i], attendu.widgets[i]) << i;
    ASSERT_EQ(lu.pages.size(), attendu.pages.size());
    ASSERT_EQ(lu.pages.size(), 12) << "eleven pages and the conversion's";
    for (qsizetype i = 0; i < attendu.pages.size(); ++i)
        EXPECT_TRUE(lu.pages[i] == attendu.pages[i]) << "page " << i;
    // A value the store takes while the window is open shows at once, as in the whole window.
    fenetre->SwapAffichageFrmSetup();
    ::Setup().TexteLogNbMaxlignes.DefinitTexte(QStringLiteral("420"));
    auto* texte = differee.findChild<QLineEdit*>(QStringLiteral("TexteLogNbMaxlignes"));
    ASSERT_NE(texte, nullptr);
    EXPECT_EQ(texte->text(), QStringLiteral("420"));
}

TEST_F(DemarrageDiffere, TheWindowStandsWhereItsPlaceWasStoredAndOnTopWhenItIsFirstShown) {
    // 1500 and 900 twips: 100 and 60 pixels.
    ASSERT_TRUE(EcritureIni(NomFichierSettings("_Positions"), "FrmPos", "FrmSetup_Left", "1500"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings("_Positions"), "FrmPos", "FrmSetup_Top", "900"));
    FenetreSetup differee(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    ASSERT_TRUE(Charge());
    EXPECT_TRUE(differee.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(differee.pos(), QPoint(TwipsVersPixels(1500), TwipsVersPixels(900)));
    fenetre->SwapAffichageFrmSetup();
    QApplication::processEvents();
    ASSERT_TRUE(differee.isVisible());
    EXPECT_TRUE(differee.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "still above the others";
    EXPECT_EQ(differee.pos(), QPoint(TwipsVersPixels(1500), TwipsVersPixels(900)));
    EXPECT_EQ(differee.size(), QSize(900, 650));
    fenetre->SwapAffichageFrmSetup();
    EXPECT_FALSE(differee.isVisible());
}

// "Options..." after the start, the tab "Audio" in front: each pipe's device list drops down twice as
// wide as the layout made it, as in the window made whole before the load once shown.
TEST_F(DemarrageDiffere, ThePipesDeviceListsDropDownFromTheWidthOfTheLayout) {
    FenetreSetup entiere(::Setup());
    entiere.ElargitListesPeripheriques();
    FenetreSetup differee(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    ASSERT_TRUE(Charge());
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(differee.isVisible());
    entiere.show();
    for (FenetreSetup* f : {&differee, &entiere}) {
        QTabWidget* onglets = f->Onglets();
        int audio = -1;
        for (int i = 0; i < onglets->count(); ++i)
            if (onglets->tabText(i) == QStringLiteral("Audio")) audio = i;
        ASSERT_GE(audio, 0);
        onglets->setCurrentIndex(audio);
        QApplication::processEvents();
        for (int p = 0; p < 4; ++p) {
            auto* combo = f->findChild<QComboBox*>(QStringLiteral("ComboPeripherique_%1").arg(p));
            ASSERT_NE(combo, nullptr) << p;
            ASSERT_TRUE(combo->isVisible()) << p;
            EXPECT_LT(combo->width(), 640) << p;
            EXPECT_EQ(combo->view()->minimumWidth(), combo->width() * 2)
                << "pipe " << p << ", " << combo->width() << " px wide";
        }
        auto* combo = f->findChild<QComboBox*>(QStringLiteral("ComboPeripherique_0"));
        combo->showPopup();
        EXPECT_GE(combo->view()->width(), combo->view()->minimumWidth());
        EXPECT_LT(combo->view()->width(), 640);
        combo->hidePopup();
    }
    entiere.hide();
    fenetre->SwapAffichageFrmSetup();
}

// The converter found at the start is asked for its version when the page that shows it is made.
TEST_F(DemarrageDiffere, TheConvertersVersionIsAskedForWhenTheSettingsWindowFirstShows) {
    FenetreSetup differee(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    ASSERT_TRUE(Charge());
    EXPECT_EQ(EtatPageConvertCourant().version, QStringLiteral("9")) << "no converter run by the start";
    fenetre->SwapAffichageFrmSetup();
    const auto* version = differee.findChild<QLabel*>(QStringLiteral("LabelConvertVersion_1"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("ffmpeg version")))
        << version->text().toStdString();
    fenetre->SwapAffichageFrmSetup();
}

TEST_F(DemarrageDiffere, TheFacesFontsLoadOnceTheWindowIsDrawn) {
    ASSERT_TRUE(Charge());
    const int demandees = PolicesEnAttente();
    EXPECT_GT(demandees, 10) << "the titles' and artists' ranges, asked for by the layout";
    fenetre->show();
    for (int i = 0; i < 10 * demandees && PolicesEnAttente() > 0; ++i)
        QApplication::processEvents();
    EXPECT_EQ(PolicesEnAttente(), 0);
}

// The decoders' warm-up for the first cart waits for the window's first drawing, then runs in the idle
// turns.
TEST_F(DemarrageDiffere, TheDecodersWarmUpWaitsForTheWindowToBeDrawn) {
    ReinitialisePremierAffichage();
    ASSERT_TRUE(Charge());
    EXPECT_GE(TravauxApresPremierAffichage(), 4) << "each sound kind's, then the other decoders'";
    fenetre->show();
    fenetre->grab();
    EXPECT_EQ(TravauxApresPremierAffichage(), 0);
}

// The data window, hidden until Ctrl+F1, is made when first shown: on its first tab, with the live cart
// table the start filled.
TEST_F(DemarrageDiffere, TheDataWindowIsMadeWhenCtrlF1FirstShowsIt) {
    ASSERT_TRUE(Charge());
    const auto faite = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("FrmDetailDonnees")) return true;
        return false;
    };
    EXPECT_FALSE(faite()) << "a window no one sees made at the start";
    fenetre->show();
    ASSERT_TRUE(GestionClavier(0x70, 2, false)) << "Ctrl+F1";
    ASSERT_TRUE(faite());
    EXPECT_TRUE(DetailDonnees().isVisible());
    EXPECT_EQ(DetailDonnees().SSTab1()->currentIndex(), 0);
    EXPECT_EQ(DetailDonnees().VueGrille(0)->model()->rowCount(), 33);
}

// "Options..." after the start: the manual FTP imports' four rows on the tab "Action", each password
// shown as "*".
TEST_F(DemarrageDiffere, TheFTPRowsStandOnTheTabActionWithTheirPasswordsShownAsStars) {
    FenetreSetup differee(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    ASSERT_TRUE(Charge());
    ::Setup().TexteFTPPW[1].DefinitTexte(QStringLiteral("secret"));
    fenetre->SwapAffichageFrmSetup();
    ASSERT_TRUE(differee.isVisible());
    QTabWidget* onglets = differee.Onglets();
    QStringList titres;
    for (int i = 0; i < onglets->count(); ++i)
        titres << onglets->tabText(i);
    const int action = static_cast<int>(titres.indexOf(QStringLiteral("Action")));
    ASSERT_GE(action, 0) << titres.join(u',').toStdString();
    EXPECT_FALSE(titres.contains(QStringLiteral("FTP")));
    QWidget* page = onglets->widget(action);
    const auto* cadre = page->findChild<QGroupBox*>();
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->title(), QStringLiteral("FTP: Imports manuels"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (const char* nom : {"TexteFTPServeur", "TexteFTPNoPort", "TexteFTPUser", "TexteFTPDossier"})
            EXPECT_NE(cadre->findChild<QLineEdit*>(QStringLiteral("%1_%2").arg(nom).arg(i)), nullptr) << nom;
        EXPECT_NE(cadre->findChild<QComboBox*>(QStringLiteral("ComboFTPCnx_%1").arg(i)), nullptr);
        EXPECT_NE(page->findChild<QAbstractButton*>(QStringLiteral("CommandFTPUpload_%1").arg(i)), nullptr);
        auto* motDePasse = cadre->findChild<QLineEdit*>(QStringLiteral("TexteFTPPW_%1").arg(i));
        ASSERT_NE(motDePasse, nullptr);
        EXPECT_EQ(motDePasse->echoMode(), QLineEdit::Password);
    }
    auto* motDePasse = cadre->findChild<QLineEdit*>(QStringLiteral("TexteFTPPW_1"));
    EXPECT_EQ(motDePasse->text(), QStringLiteral("secret"));
    EXPECT_EQ(motDePasse->displayText(), QStringLiteral("******"));
    // As the operator types it.
    auto* vide = cadre->findChild<QLineEdit*>(QStringLiteral("TexteFTPPW_2"));
    vide->setFocus();
    for (const char c : {'a', 'b', 'c'}) {
        QKeyEvent touche(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(vide, &touche);
    }
    EXPECT_EQ(vide->displayText(), QStringLiteral("***"));
    EXPECT_EQ(::Setup().TexteFTPPW[2].Texte(), QStringLiteral("abc"));
    fenetre->SwapAffichageFrmSetup();
}

// The operator's search on Enter right after the window shows: it yields to the window as it reads
// the catalogue, and the fonts wait for it to end; the idle loop loads them afterwards.
class RechercheApresDemarrage : public DemarrageDiffere {
protected:
    // Thirty songs of each nature: the search reads enough records to yield several times.
    RechercheApresDemarrage() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("30"), QStringLiteral("--sans-sons"),
                       QStringLiteral("--sans-banque")};
    }
};

TEST_F(RechercheApresDemarrage, ASearchRightAfterTheWindowShowsLoadsNoFontInItsYields) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    // The window's first paint, the wall's among it.
    fenetre->grab();
    const int demandees = PolicesEnAttente();
    ASSERT_GT(demandees, 10);

    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    PanneauDesListes()->TextRechercheDansLaBase->setText(QStringLiteral("e"));
    const int64_t cessions = NombreCessions();
    Listes::RechercheTitreDansBase(9999, 0);
    ASSERT_GT(NombreCessions(), cessions + 3) << "the search yields as it reads";
    EXPECT_GT(PanneauDesListes()->Liste(0).Modele().NbLignes(), 0);
    EXPECT_EQ(PolicesEnAttente(), demandees) << "fonts loaded inside the search's yields";

    // The idle loop: a look once each size has had its turn, until none is left.
    QEventLoop boucle;
    std::function<void()> regarde = [&] {
        if (PolicesEnAttente() == 0)
            boucle.quit();
        else
            AuRepos(regarde);
    };
    AuRepos(regarde);
    QTimer::singleShot(60000, &boucle, &QEventLoop::quit);
    boucle.exec();
    EXPECT_EQ(PolicesEnAttente(), 0);
}

// The operator clicks the title box as soon as the window shows, before the main timer's first tick
// gives the focus to the source list, and types a title's first letter and Enter: the box keeps the focus,
// what was typed is in it, and the search ran on it.
TEST_F(RechercheApresDemarrage, WhatTheOperatorTypesRightAfterTheWindowShowsIsKeptAndSearched) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    QApplication::setActiveWindow(fenetre.get());
    QApplication::processEvents();
    QLineEdit* boite = PanneauDesListes()->TextRechercheDansLaBase;
    ASSERT_TRUE(boite && boite->isVisible());
    // The search on the title's first letters, as the operator types them.
    ::Setup().ListeComportement.DefinitSelectionne(11, false);

    // What the window system's click on the box does.
    boite->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), boite) << "the click gave the box the focus";
    TimerMain_Timer();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), boite)
        << "the first tick left the focus where the operator put it";

    // The keys go where the window system sends them: to the control that has the focus.
    for (const auto& [touche, texte] :
         {std::pair{Qt::Key_J, QStringLiteral("J")}, std::pair{Qt::Key_Return, QStringLiteral("\r")}}) {
        QWidget* cible = QApplication::focusWidget();
        ASSERT_NE(cible, nullptr);
        QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
        QApplication::sendEvent(cible, &appui);
        QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
        QApplication::sendEvent(cible, &relache);
    }
    QApplication::processEvents();
    EXPECT_EQ(boite->text(), QStringLiteral("J"));
    const ModeleListeMorceaux& liste = PanneauDesListes()->Liste(0).Modele();
    ASSERT_GT(liste.NbLignes(), 0) << "the search ran on the typed text";
    EXPECT_TRUE(liste.Texte(0, 0).startsWith(u"Jingle")) << liste.Texte(0, 0).toStdString();

    // Later ticks leave the focus alone too.
    TimerMain_Timer();
    EXPECT_EQ(QApplication::focusWidget(), boite);
}

} // namespace
