// The program's windows on the demo station at their own sizes, as the operator reads them: every
// control inside its window (a page may scroll down, never sideways) and every caption, value, title
// and column shown whole; a wheel turn over a page scrolls it and changes no setting.

#include "accessories/commandes_menu.h"
#include "accessories/frm_clock.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/menus_barre.h"
#include "main_window/station_chargement.h"
#include "recorder/widgets_enregistreur.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "support/contraste.h"
#include "support/controles_coupes.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <cmath>

namespace {

// A colour as the settings keep it, red in the low byte.
QColor CouleurReglage(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

class FenetresEntieres : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        // As the program makes it: before the load, its pages when it is first shown.
        reglages =
            std::make_unique<FenetreSetup>(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
    }
    void TearDown() override {
        fenetre.reset();
        reglages.reset();
        ChargementStationTest::TearDown();
    }
    static QString Liste(const QStringList& fautes) { return fautes.join(u'\n'); }

    std::unique_ptr<FenetreSetup> reglages;
};

TEST_F(FenetresEntieres, TheSettingsPagesControlsLieInsideTheirWindow) {
    // The station's address at its longest, as the network page shows it.
    QFile lecteurs(racine.Racine() + QStringLiteral("/Lecteurs.ini"));
    ASSERT_TRUE(lecteurs.open(QIODevice::WriteOnly));
    lecteurs.write("[Reseau]\r\nAdresseLocale=192.168.100.200\r\n");
    lecteurs.close();
    ASSERT_TRUE(Charge());
    ASSERT_EQ(::Setup().Fenetre, reglages.get());
    reglages->show();
    QApplication::processEvents();
    EXPECT_EQ(reglages->size(), QSize(900, 650)) << "the window's own size";
    VideLiensEcritsParLeProgramme();
    const QStringList fautes = ControlesCoupesDesOnglets(reglages.get());
    EXPECT_TRUE(fautes.isEmpty()) << Liste(fautes).toStdString();
    const auto* adresse = reglages->findChild<QLineEdit*>(QStringLiteral("TexteComputerNameAdresse_1"));
    ASSERT_NE(adresse, nullptr);
    EXPECT_EQ(adresse->text(), QStringLiteral("192.168.100.200")) << "the box the walk found whole";
    // Each key row names its cart, the window made before the store's objects as at the start.
    for (const auto& [n, id] : {std::pair{0, "A1"}, std::pair{9, "B2"}, std::pair{31, "D8"}}) {
        const auto* libelle = reglages->findChild<QLabel*>(QStringLiteral("LabelIdCartouche_%1").arg(n));
        ASSERT_NE(libelle, nullptr);
        EXPECT_EQ(libelle->text(), QString::fromLatin1(id));
    }
}

// Every port box of the network page reads a five-digit port whole.
TEST_F(FenetresEntieres, TheNetworkPagesPortBoxesShowFiveDigitPortsWhole) {
    const QString fichier = NomFichierSettings();
    for (const auto& [section, liens] :
         {std::pair{"UDP_IN", 4}, std::pair{"UDP_OUT", 6}, std::pair{"UDP_Avertir", 8}})
        for (int i = 0; i < liens; ++i)
            ASSERT_TRUE(EcritureIni(fichier, QString::fromLatin1(section), QStringLiteral("Port_%1").arg(i),
                                    QString::number(19100 + i)));
    ASSERT_TRUE(Charge());
    ::Setup().TexteUDPPortCibleAvertirRetour[0].DefinitTexte(QStringLiteral("19199"));
    reglages->show();
    QApplication::processEvents();
    const auto* recu = reglages->findChild<QLineEdit*>(QStringLiteral("TexteUDPPortSource_0"));
    ASSERT_NE(recu, nullptr);
    EXPECT_EQ(recu->text(), QStringLiteral("19100"));
    QStringList coupes;
    for (const QString& faute : ControlesCoupesDesOnglets(reglages.get()))
        if (faute.contains(QStringLiteral("TexteUDPPort"))) coupes << faute;
    EXPECT_TRUE(coupes.isEmpty()) << Liste(coupes).toStdString();
}

// The links' address and port boxes say what they hold: the console's address on the "Cartridge II"
// tab, the node's address and port on the "Axia" tab.
TEST_F(FenetresEntieres, TheLinksAddressBoxesHaveTheirCaptions) {
    ASSERT_TRUE(Charge());
    reglages->show();
    QApplication::processEvents();
    for (const auto& [boite, attendue] :
         {std::pair{"TexteRAMICartII_0", "IP Cartridge II"}, std::pair{"TexteRAMICartII_1", ""},
          std::pair{"TexteGPIOAxia_0", "IP noeud"}, std::pair{"TexteGPIOAxia_1", "Port"}}) {
        const auto* texte = reglages->findChild<QLineEdit*>(QString::fromLatin1(boite));
        ASSERT_NE(texte, nullptr) << boite;
        QStringList legendes;
        for (const QLabel* libelle : reglages->findChildren<QLabel*>())
            if (libelle->buddy() == texte) legendes << libelle->text();
        EXPECT_EQ(legendes.join(u'|'), QString::fromLatin1(attendue)) << boite;
    }
}

// The web-stream page gives the streams' addresses the page's width and their names what names need: a
// long address reads whole in its box, as does a name, on every row.
TEST_F(FenetresEntieres, TheWebStreamAddressesReadWhole) {
    ASSERT_TRUE(Charge());
    const QString adresse =
        QStringLiteral("http://streaming.radio-velmora.example:8000/direct/haute-qualite.mp3");
    const QString nom = QStringLiteral("Velmora Infos en continu");
    for (int i = 0; i < 10; ++i) {
        ::Setup().TexteFluxWebAdresse[size_t(i)].DefinitTexte(adresse);
        ::Setup().TexteFluxWebLibelle[size_t(i)].DefinitTexte(nom);
    }
    reglages->show();
    QTabWidget* onglets = reglages->Onglets();
    for (int i = 0; i < onglets->count(); ++i)
        if (onglets->tabText(i) == u"Flux Web") onglets->setCurrentIndex(i);
    QApplication::processEvents();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto* a = reglages->findChild<QLineEdit*>(QStringLiteral("TexteFluxWebAdresse_%1").arg(i));
        const auto* l = reglages->findChild<QLineEdit*>(QStringLiteral("TexteFluxWebLibelle_%1").arg(i));
        ASSERT_TRUE(a && l);
        ASSERT_TRUE(a->isVisible());
        EXPECT_EQ(TexteCoupeDe(a), "");
        EXPECT_EQ(TexteCoupeDe(l), "");
        EXPECT_GE(a->width(), 2 * l->width());
    }
    const QStringList fautes = ControlesCoupesDesOnglets(reglages.get());
    EXPECT_TRUE(fautes.filter(QStringLiteral("FluxWeb")).isEmpty()) << Liste(fautes).toStdString();
}

// The on-air notice boxes and their archive boxes each say the wall column they stand for.
TEST_F(FenetresEntieres, TheOnAirNoticeAndArchiveBoxesNameTheirColumn) {
    ASSERT_TRUE(Charge());
    reglages->show();
    QApplication::processEvents();
    for (const char* nom : {"CheckInfosOnAirPulsaires", "CheckInfosOnAirPulsairesArchiver"})
        for (int c = 0; c < 4; ++c) {
            const auto* boite = reglages->findChild<QCheckBox*>(QStringLiteral("%1_%2").arg(nom).arg(c));
            ASSERT_NE(boite, nullptr) << nom << c;
            EXPECT_EQ(boite->text(), QStringLiteral("Col. ") + QChar(u'A' + c)) << nom << c;
        }
}

// The recorder's panel in the main window's left column once the record input is the card's: its
// captions under the level meter ("Eject", "ZQ3") whole beside the meter.
TEST_F(FenetresEntieres, TheRecorderPanelShowsItsCaptionsWholeOnceItsInputIsSet) {
    ASSERT_TRUE(EnregistreurSurCarte());
    ASSERT_TRUE(Charge());
    fenetre->show();
    QApplication::processEvents();
    WidgetsEnregistreur* panneau = WidgetsPanneauEnregistreur();
    ASSERT_NE(panneau, nullptr);
    ASSERT_TRUE(panneau->ShapeRecorder->isVisible()) << "the panel shows for the card's input";
    ASSERT_TRUE(panneau->LabelRecordEject->isVisible());
    ASSERT_TRUE(panneau->LabelRecord2ZQ3->isVisible());
    EXPECT_TRUE(panneau->ImageVuMetre[0]->isVisible()) << "the card's meter";
    // Its texts; the panel's place at the column's foot is the window's.
    const QList<const QWidget*> siens{panneau->LabelRecordArtiste, panneau->LabelRecordTitre,
                                      panneau->LabelRecordEject, panneau->LabelRecord2ZQ3};
    const QStringList fautes =
        ControlesCoupes(fenetre.get(), [&](const QWidget* w) { return siens.contains(w); });
    EXPECT_TRUE(fautes.isEmpty()) << Liste(fautes).toStdString();
    // Beside the meter and under one another, as the panel lays them out.
    const QRect eject = panneau->LabelRecordEject->geometry(), zq3 = panneau->LabelRecord2ZQ3->geometry(),
                metre = panneau->ImageVuMetre[0]->geometry();
    EXPECT_LE(eject.right(), metre.left());
    EXPECT_EQ(zq3.right(), eject.right());
    EXPECT_GE(zq3.top(), eject.bottom());
}

// The clock from the menu: its date, hours and seconds whole, and room beside the window manager's icon
// and buttons for its caption in a bold title face.
TEST_F(FenetresEntieres, TheClockShowsItsTextsAndLeavesRoomForItsCaption) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Horloge"), {});
    FrmClock* horloge = FrmClock::Chargee();
    ASSERT_NE(horloge, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(horloge->isVisible());
    const QStringList fautes = ControlesCoupes(horloge);
    EXPECT_TRUE(fautes.isEmpty()) << Liste(fautes).toStdString();
    QFont titre = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titre.setBold(true);
    // An icon and three buttons of 16 pixels or more beside the caption.
    EXPECT_GE(horloge->width(), QFontMetrics(titre).horizontalAdvance(horloge->windowTitle()) + 4 * 16);
    for (QLabel* l : horloge->findChildren<QLabel*>())
        EXPECT_EQ(l->width(), horloge->width()) << "centred on the whole window";
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Horloge"), {});
}

// The demo station's song list: each nature's titles, written in the nature's colour, read on the list's
// background (a contrast of 4.5 : 1 at least), as the program loads them from the station's settings.
TEST_F(FenetresEntieres, TheDemoStationsNatureColoursReadOnItsSongList) {
    ASSERT_TRUE(Charge());
    const auto* liste = fenetre->findChild<QAbstractItemView*>(QStringLiteral("ListViewMorceaux_0"));
    ASSERT_NE(liste, nullptr);
    const QColor fond = liste->palette().color(QPalette::Base);
    EXPECT_EQ(fond, CouleurReglage(::Setup().TexteCouleur[107].Couleur())) << "the list's background slot";
    EXPECT_EQ(fond, QColor(255, 239, 178)) << "the lists' cream";
    const std::pair<int, const char*> natures[] = {{102, "others"},
                                                   {103, "music"},
                                                   {104, "jingles and liners"},
                                                   {105, "rubriques"},
                                                   {106, "information"}};
    for (const auto& [slot, nature] : natures) {
        const QColor texte = CouleurReglage(::Setup().TexteCouleur[static_cast<size_t>(slot)].Couleur());
        EXPECT_GE(Contraste(texte, fond), 4.5) << nature << ": " << texte.name().toStdString();
    }
}

struct CasMolette {
    const char* page;
    const char* controle;
};

// The wheel over the settings window: a turn to scroll a page never changes the list, slider or number
// box that passes under the mouse; once the operator gives one the focus, it takes the wheel as usual.
class MoletteReglages : public FenetresEntieres, public ::testing::WithParamInterface<CasMolette> {
protected:
    // The settings window from "Options..." of the menu, on the page of that title.
    bool OuvrePage(const QString& titre) {
        QAction* options = FrmMain::Menus().Entree(QStringLiteral("Mnu01_Options"));
        if (!options) return false;
        options->trigger();
        QApplication::processEvents();
        if (!reglages->isVisible()) return false;
        QTabWidget* onglets = reglages->Onglets();
        for (int i = 0; i < onglets->count(); ++i)
            if (onglets->tabText(i) == titre) onglets->setCurrentIndex(i);
        QApplication::processEvents();
        return onglets->tabText(onglets->currentIndex()) == titre;
    }
    // One notch of the wheel downwards over the control's middle, as the window system sends it.
    static void TourDeMolette(QWidget* controle) {
        const QPointF milieu = QRectF(controle->rect()).center();
        QWheelEvent molette(milieu, controle->mapToGlobal(milieu), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(controle, &molette);
        QApplication::processEvents();
    }
    static int Valeur(QWidget* controle) {
        if (auto* liste = qobject_cast<QComboBox*>(controle)) return liste->currentIndex();
        if (auto* curseur = qobject_cast<QAbstractSlider*>(controle)) return curseur->value();
        return -1;
    }
    static QScrollBar* Defilement(QWidget* controle) {
        for (QWidget* parent = controle->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* zone = qobject_cast<QScrollArea*>(parent)) return zone->verticalScrollBar();
        return nullptr;
    }
};

TEST_P(MoletteReglages, AWheelTurnScrollsThePageAndLeavesAnUnfocusedControlAlone) {
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(OuvrePage(QString::fromUtf8(GetParam().page)));
    auto* controle = reglages->findChild<QWidget*>(QString::fromLatin1(GetParam().controle));
    ASSERT_NE(controle, nullptr);
    ASSERT_TRUE(controle->isEnabled());
    QScrollBar* defilement = Defilement(controle);
    ASSERT_NE(defilement, nullptr);
    // Kept in the middle of its range, so that a turn either way would show.
    if (auto* curseur = qobject_cast<QAbstractSlider*>(controle))
        curseur->setValue((curseur->minimum() + curseur->maximum()) / 2);
    const int avant = Valeur(controle);
    const bool modifie = ::Setup().SetupModifie;
    const int position = defilement->value();
    ASSERT_FALSE(controle->hasFocus());
    // The window system gives the focus with the wheel to a control that asks for it: none does.
    EXPECT_NE(controle->focusPolicy(), Qt::WheelFocus);

    TourDeMolette(controle);
    EXPECT_EQ(Valeur(controle), avant) << "the control under the mouse is unchanged";
    EXPECT_EQ(::Setup().SetupModifie, modifie) << "nothing to save";
    if (defilement->maximum() > position) {
        EXPECT_GT(defilement->value(), position) << "the page scrolled instead";
    }

    // Given the focus by the operator, the control takes the wheel.
    QApplication::setActiveWindow(reglages.get());
    controle->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(controle->hasFocus());
    TourDeMolette(controle);
    EXPECT_NE(Valeur(controle), avant);
}

INSTANTIATE_TEST_SUITE_P(Controles, MoletteReglages,
                         ::testing::Values(CasMolette{"Audio", "ComboSortieNumeriqueFormat_0"},
                                           CasMolette{"Audio", "SliderAnalogLevelOut_0"},
                                           CasMolette{"Flux Web", "SliderVolumeFluxWeb_0"}),
                         [](const auto& cas) { return std::string(cas.param.controle); });

} // namespace
