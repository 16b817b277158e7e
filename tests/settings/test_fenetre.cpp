// The settings window offscreen: each page shows the store's values, and the operator's changes reach
// the store and run its actions.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "settings/fenetre_setup.h"
#include "settings/pages_setup.h"
#include "support/doublures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QTabWidget>

namespace {

class Fenetre : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        Ecrit("General_Out", "NoStation", "3");
        Ecrit("General_Out", "LogNbMaxLigBuffer", "350");
        Ecrit("General_Out", "DossierSpecifiqueLog", "C:\\Logs\\");
        Ecrit("General_Out", "AfficherMenuFlottant", "1");
        Ecrit("General_Out", "Pipe_1_Nature", "1");
        Ecrit("General_Out", "Pipe_1_Stream_2", "0");
        Ecrit("General_Out", "Pipe_2_Fonctionnement", "1");
        Ecrit("General_Out", "Pipe_3_Nature", "2");
        Ecrit("General_Out", "Pipe_1_Contact_NoPeriph", "60");
        Ecrit("PreEcoute", "Value", "1");
        Ecrit("Refresh_Auto", "Timing_0", "30");
        Ecrit("Windows", "MAJTimingInternet", "1");
        Ecrit("Peripheriques", "OptionModeStartStop", "5");
        Ecrit("Peripheriques", "OptionModeContact", "4");
        Ecrit("Peripheriques", "ComboPeriphGPIO_30", "5");
        Ecrit("UDP_IN", "Port_3", "1099");
        Ecrit("InfosOnAIr", "Value", "0100");
        Ecrit("FTP_Manuel", "Serveur_0", "ftp.studio.lan");
        Ecrit("FTP_Manuel", "PW_0", "secret");
        Ecrit("Police", "TailleID", "2");
        Ecrit("Couleur", "LienActif", "255");
        EcritureIni(NomFichierSettings("_FluxWeb"), "Flux", "Libelle_3", "Radio trois");
        EcritureIni(kDossierConfig + "ZQ3_Rotalier_Serveur.Ini", "Banque", "Serie_2", "Matin");
        Charge();
        s().InitSettingsBanque();
        s().InitSettingsLook();
        s().InitSettingsFluxWeb();
        fenetre = std::make_unique<FenetreSetup>(s());
        fenetre->show();
    }
    void TearDown() override {
        fenetre.reset();
        TestSetup::TearDown();
    }
    template <class W> W* W_(const QString& nom) {
        W* w = fenetre->findChild<W*>(nom);
        EXPECT_NE(w, nullptr) << nom.toStdString();
        return w;
    }
    bool Coche(const QString& nom) { return W_<QCheckBox>(nom)->isChecked(); }
    QString TexteCombo(const QString& nom) { return W_<QComboBox>(nom)->currentText(); }
    QString TexteLigne(const QString& nom) { return W_<QLineEdit>(nom)->text(); }

    std::unique_ptr<FenetreSetup> fenetre;
};

TEST_F(Fenetre, OpensWithItsPagesAndOwnsThePickers) {
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->Onglets()->count(), 11);
    EXPECT_EQ(s().Fenetre, fenetre.get());
    fenetre.reset();
    EXPECT_EQ(s().Fenetre, nullptr);
    EXPECT_EQ(s().TexteLogNbMaxlignes.Texte(), "350") << "the store outlives the window";
}

TEST_F(Fenetre, TheGeneralAndBehaviourPagesShowTheStore) {
    EXPECT_EQ(TexteCombo("ComboStation"), "Station 003");
    EXPECT_EQ(TexteCombo("ComboNbTranches"), "4");
    EXPECT_EQ(TexteLigne("TexteLogNbMaxlignes"), "350");
    EXPECT_EQ(TexteLigne("TexteDossiers_1"), "C:\\Logs\\");
    EXPECT_EQ(TexteCombo("ComboRefreshAuto_0"), "30");
    EXPECT_TRUE(Coche("CheckComportemenWindows_1"));
    EXPECT_FALSE(Coche("CheckComportemenWindows_2"));
    EXPECT_EQ(W_<QListWidget>("ListeOptionsLog")->count(), 4);
    EXPECT_EQ(W_<QListWidget>("ListeComportement")->item(10)->checkState(), Qt::Checked);
    EXPECT_EQ(W_<QListWidget>("ListeComportement")->item(11)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Coche("CheckComportement_0"));
    EXPECT_FALSE(W_<QCheckBox>("CheckComportement_1")->isEnabled());
    EXPECT_EQ(TexteCombo("ComboModeStart"), "Start / Stop au SLIO Wheatstone");
}

TEST_F(Fenetre, TheKeyRowsStandWhereTheirCartsAre) {
    // Placed from A1's row as the design places them from the frame's corner.
    const QPoint a1 = W_<QLabel>("LabelIdCartouche_0")->pos();
    QLabel* d8 = W_<QLabel>("LabelIdCartouche_31");
    EXPECT_EQ(d8->text(), "D8");
    EXPECT_EQ(d8->pos() - a1, QPoint(TwipsVersPixels(9000), TwipsVersPixels(2520)));
    QComboBox* touche = W_<QComboBox>("ComboClavier_31");
    // The key list a little left of the design's 2220 twips, the next column's id clear of it.
    EXPECT_EQ(touche->pos() - a1,
              QPoint(TwipsVersPixels(11220 - RetraitToucheRaccourci), TwipsVersPixels(2520)));
    EXPECT_EQ(W_<QCheckBox>("CheckCtrl_31")->pos() - a1,
              QPoint(TwipsVersPixels(9300), TwipsVersPixels(2520)));
    EXPECT_EQ(touche->currentText(), "H");
    EXPECT_TRUE(Coche("CheckShift_31"));
    EXPECT_FALSE(Coche("CheckAlt_31"));
    EXPECT_EQ(TexteCombo("ComboToutClavier_0"), "F11");
    EXPECT_FALSE(W_<QComboBox>("ComboToutClavier_0")->isEnabled()) << "locked by the start without arming";
}

// The keyboard page as drawn: every row inside its frame, under the frame's top border; each id's caption
// on the line of its row's "Ctrl" and "Alt"; each id clear of the key list of the column before it, and
// each key list wide enough for "F12".
TEST_F(Fenetre, TheKeyRowsAreDrawnInsideTheirFrameLevelAndApart) {
    // The frames' look as the window's set-up gives it.
    fenetre->Restyle();
    fenetre->Onglets()->setCurrentIndex(2);
    QGuiApplication::processEvents();
    auto* cadre = W_<QGroupBox>("FrameRaccourcis");
    ASSERT_TRUE(cadre->isVisible());
    const QImage image = cadre->grab().toImage();
    // The frame's top border, where its right end shows it: right of the rows, clear of the caption.
    int bord = -1;
    for (int y = 0; y < image.height() && bord < 0; ++y) {
        bool ligne = true;
        for (int x = image.width() - 15; x < image.width() - 5; ++x)
            ligne = ligne && image.pixelColor(x, y) == QColor(80, 80, 80);
        if (ligne) bord = y;
    }
    ASSERT_GE(bord, 0);
    ASSERT_LT(bord, 40) << "the frame's top, under its caption";
    // The rows of dark pixels that a widget's caption covers, in the frame's image, from x on.
    const auto encre = [&](const QWidget* w, int depuis) {
        const QRect r(w->mapTo(cadre, QPoint(0, 0)), w->size());
        int haut = -1, bas = -1, gauche = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left() + depuis; x <= r.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 90) {
                    if (haut < 0) haut = y;
                    bas = y;
                    if (gauche < 0 || x < gauche) gauche = x;
                }
        return std::array<int, 3>{haut, bas, gauche};
    };
    for (int n = 0; n < 32; ++n) {
        SCOPED_TRACE(n);
        const auto* id = W_<QLabel>(NomControle("LabelIdCartouche", n));
        const auto* ctrl = W_<QCheckBox>(NomControle("CheckCtrl", n));
        const auto* alt = W_<QCheckBox>(NomControle("CheckAlt", n));
        auto* touche = W_<QComboBox>(NomControle("ComboClavier", n));
        for (const QWidget* w : {static_cast<const QWidget*>(id), static_cast<const QWidget*>(ctrl),
                                 static_cast<const QWidget*>(touche)})
            EXPECT_GT(w->mapTo(cadre, QPoint(0, 0)).y(), bord) << w->objectName().toStdString();
        // The captions past the boxes' indicators: their baselines on one line.
        const auto texteId = encre(id, 0), texteCtrl = encre(ctrl, 16), texteAlt = encre(alt, 16);
        ASSERT_GE(texteId[0], 0);
        EXPECT_LE(std::abs(texteId[1] - texteCtrl[1]), 1) << "the id's baseline against Ctrl's";
        EXPECT_LE(std::abs(texteId[1] - texteAlt[1]), 1) << "the id's baseline against Alt's";
        if (n >= 8) {
            const auto* avant = W_<QComboBox>(NomControle("ComboClavier", n - 8));
            const int finListe = avant->mapTo(cadre, QPoint(avant->width() - 1, 0)).x();
            EXPECT_GE(texteId[2] - finListe, 8) << "the id clear of the key list before it";
        }
        QStyleOptionComboBox option;
        option.initFrom(touche);
        const QRect texte = touche->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, touche);
        EXPECT_GE(texte.width(), touche->fontMetrics().horizontalAdvance(QStringLiteral("F12")));
    }
}

TEST_F(Fenetre, TheAudioAndGPIOPagesShowTheStore) {
    EXPECT_EQ(TexteCombo("ComboNatureTranche_1"), "DirectX");
    EXPECT_FALSE(Coche("CheckStream1_2"));
    EXPECT_TRUE(Coche("CheckStream1_3"));
    EXPECT_FALSE(W_<QCheckBox>("CheckStream1_3")->isHidden());
    EXPECT_TRUE(W_<QCheckBox>("CheckStream3_0")->isHidden()) << "a card pipe shows no stream boxes";
    EXPECT_FALSE(W_<QPushButton>("CmdModeFonctionnementSettings_1")->isEnabled());
    EXPECT_TRUE(W_<QPushButton>("CmdModeFonctionnementSettings_2")->isEnabled());
    EXPECT_TRUE(W_<QRadioButton>("OptionPreEcoute_1")->isChecked());
    EXPECT_FALSE(W_<QRadioButton>("OptionPreEcoute_0")->isChecked());
    EXPECT_EQ(W_<QListWidget>("ListeFormats_0")->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(W_<QRadioButton>("OptionModeContact_4")->isChecked());
    EXPECT_EQ(TexteCombo("ComboPeriphGPIO_30"), "SLIO: 005");
    EXPECT_EQ(TexteLigne("TexteGPIOAxia_1"), "93");
    EXPECT_EQ(TexteLigne("TexteGPIOWheatstone_1"), "55776");
    EXPECT_EQ(TexteCombo("ComboContactOnAir_1"), "SLIO: 005");
}

// The card lists and the on-air output list tell the operator what their numbers mean.
TEST_F(Fenetre, TheCardListsCarryTheirHints) {
    const QString forcer = QString::fromUtf8("0= carte non forcée; 1-4= N° de la carte");
    const QString carte = QString::fromUtf8("N° de Carte");
    const QString synchro =
        QString::fromUtf8("N° d'entrée synchro (0:entrée synchro; 1:1ère entrée numérique; ...)");
    const std::pair<QString, QString> cas[] = {{"ComboForcerCarteIn", forcer},
                                               {"ComboClockNoBoardIn", carte},
                                               {"ComboClockUERIn", synchro},
                                               {"ComboForcerCarteOut_2", forcer},
                                               {"ComboClockNoBoardOut_2", carte},
                                               {"ComboClockUEROut_2", synchro},
                                               {"ComboContactOnAir_1", QString::fromUtf8("Périphérique")}};
    for (const auto& [nom, info] : cas)
        if (QComboBox* w = W_<QComboBox>(nom)) {
            EXPECT_EQ(w->toolTip(), info) << nom.toStdString();
        }
}

// The captions of the audio page that say what a row or a box is for.
TEST_F(Fenetre, TheAudioPagesCaptionsSayWhatTheyAreFor) {
    QStringList libelles;
    for (const QLabel* l : fenetre->findChildren<QLabel*>())
        libelles << l->text();
    EXPECT_TRUE(libelles.contains(QString::fromUtf8("Streams autorisés")));
    EXPECT_TRUE(libelles.contains(QString::fromUtf8("Taille du buffer (de 100 à 5000)")));
    QStringList cadres;
    for (const QGroupBox* g : fenetre->findChildren<QGroupBox*>())
        cadres << g->title();
    EXPECT_TRUE(cadres.contains(QStringLiteral("ZEDOvuda: Utiliser les PC CODEC")));
    for (int p = 0; p < 4; ++p)
        if (auto* c = W_<QCheckBox>(QStringLiteral("CheckUsePCCodec_%1").arg(p))) {
            EXPECT_EQ(c->text(), QStringLiteral("Pipe %1").arg(p));
        }
}

// The record input's device list stands beside its back-end: it shows the store's list, and the
// operator's choice reaches the store (whose handler hands it to the back-end).
TEST_F(Fenetre, TheRecordInputsDeviceListIsOnTheAudioPageAndChoosesInTheStore) {
    ControleCombo& liste = s().ComboPeripheriqueIn;
    liste.Vide();
    liste.AjouteItem(QStringLiteral("ALSA: Micro"));
    liste.AjouteItem(QStringLiteral("Null input (test tone)"));
    liste.DefinitListIndex(0);
    int choix = -1;
    const auto avant = liste.SurClick;
    liste.SurClick = [&] { choix = liste.ListIndex(); };
    QComboBox* w = W_<QComboBox>("ComboPeripheriqueIn");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->count(), 2);
    EXPECT_EQ(w->currentText(), "ALSA: Micro");
    // The operator picks the second entry.
    w->setCurrentIndex(1);
    emit w->activated(1);
    EXPECT_EQ(liste.ListIndex(), 1);
    EXPECT_EQ(choix, 1);
    liste.SurClick = avant;
}

// A device once chosen reads whole in its closed list, on the page as the window gives it: the null
// device in each output's list (whose column the pipes' grid cannot widen), and the longest of the
// program's own device names in pre-listen's and the record input's.
TEST_F(Fenetre, EachDeviceListShowsItsChosenDeviceWhole) {
    const QString nul = QStringLiteral("Null device (no sound card)");
    const QString jack = QStringLiteral("JACK Audio Connection Kit: system");
    const QString entree = QStringLiteral("Null input (test tone)");
    std::vector<std::pair<ControleCombo*, QString>> listes;
    for (int p = 0; p < 4; ++p)
        listes.emplace_back(&s().ComboPeripherique[size_t(p)], QStringLiteral("ComboPeripherique_%1").arg(p));
    listes.emplace_back(&s().ComboPipePreEcoute[1], QStringLiteral("ComboPipePreEcoute_1"));
    listes.emplace_back(&s().ComboPeripheriqueIn, QStringLiteral("ComboPeripheriqueIn"));
    for (const auto& [liste, nom] : listes) {
        const bool enregistrement = nom == QStringLiteral("ComboPeripheriqueIn");
        const bool sortie = nom.startsWith(QStringLiteral("ComboPeripherique_"));
        const QStringList noms = enregistrement ? QStringList{entree, jack} : QStringList{nul, jack};
        for (const QString& texte : sortie ? QStringList{nul} : noms) {
            liste->Vide();
            liste->AjouteItem(noms[0]);
            liste->AjouteItem(noms[1]);
            liste->DefinitListIndex(noms.indexOf(texte));
            QTabWidget* onglets = fenetre->Onglets();
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->tabText(i) == QStringLiteral("Audio")) onglets->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QComboBox* w = W_<QComboBox>(nom);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible()) << nom.toStdString();
            QStyleOptionComboBox option;
            option.initFrom(w);
            option.rect = w->rect();
            option.subControls = QStyle::SC_All;
            option.frame = true;
            const int champ =
                w->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w)
                    .width();
            EXPECT_GE(champ, w->fontMetrics().horizontalAdvance(w->currentText()))
                << nom.toStdString() << ": \"" << texte.toStdString() << "\" cut in a box of " << w->width()
                << " px";
        }
    }
}

// The card recorder's tab: the format lists, the start options with the trigger and the threshold
// group, the overwrite options with their positions, each label and each unit, bound to the store.
TEST_F(Fenetre, TheCardRecordersTabShowsEveryControlOfItsPage) {
    const std::pair<int, const char*> libelles[] = {{0, "Compression"},
                                                    {1, "Layer"},
                                                    {2, "KBits/s"},
                                                    {3, "Fréquence"},
                                                    {4, "Start position"},
                                                    {5, "End position"},
                                                    {6, "Start position"},
                                                    {7, "Start"},
                                                    {8, "End"},
                                                    {9, "Durée associée au seuil"},
                                                    {10, "Durée associée au seuil"},
                                                    {11, "Start condition"},
                                                    {12, "Overwrite"}};
    for (auto [i, texte] : libelles)
        EXPECT_EQ(W_<QLabel>(QStringLiteral("Label5_%1").arg(i))->text(), QString::fromUtf8(texte)) << i;
    EXPECT_EQ(W_<QRadioButton>("OptionRecorderStartCondition_2")->text(),
              QString::fromUtf8("Dès la fin de l'enregistrement en cours"));
    EXPECT_EQ(W_<QRadioButton>("OptionRecorderOverWrite_3")->text(),
              "Remplacer le ficher existant entre 2 points");
    EXPECT_EQ(W_<QComboBox>("ComboRecorderStartConditionOnStart")->count(), 2);
    for (const char* nom :
         {"TexteRecorderStartConditionStartDuration", "TexteRecorderStartConditionEndDuration",
          "TexteRecorderStartPos", "TexteRecorderEndPos", "TexteRecorderStartPosCut"})
        W_<QLineEdit>(QString::fromLatin1(nom));
    // The store shows in the widgets, and the operator's choice reaches the store.
    s().OptionRecorderOverWrite.Definit(3);
    EXPECT_TRUE(W_<QRadioButton>("OptionRecorderOverWrite_3")->isChecked());
    s().OptionRecorderOverWrite.DefinitActiveElement(4, false);
    EXPECT_FALSE(W_<QRadioButton>("OptionRecorderOverWrite_4")->isEnabled());
    s().Label5[7].DefinitActive(false);
    EXPECT_FALSE(W_<QLabel>("Label5_7")->isEnabled());
    s().TexteRecorderEndPos.DefinitTexte(QStringLiteral("2500"));
    EXPECT_EQ(TexteLigne("TexteRecorderEndPos"), "2500");
    W_<QRadioButton>("OptionRecorderStartCondition_0")->click();
    EXPECT_EQ(s().OptionRecorderStartCondition.Choisi(), 0);
}

// A level slider of the audio page in whole dB, a dB a step and ten a page, with its value beside it.
// Its scroll runs at each new value, also while the thumb is dragged; its click when the operator lets
// it go, or at once after a step of a key or of a click on its track.
TEST_F(Fenetre, TheLevelSlidersScrollWhileTheyMoveAndClickWhenLetGo) {
    QSlider* w = W_<QSlider>("SliderDigitalLevelIn");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->minimum(), -110);
    EXPECT_EQ(w->maximum(), 18);
    EXPECT_EQ(w->singleStep(), 1);
    EXPECT_EQ(w->pageStep(), 10);
    ControleCurseur& c = s().SliderDigitalLevelIn;
    const auto scroll = c.SurScroll, clic = c.SurClick;
    QStringList evenements;
    c.SurScroll = [&] { evenements << QStringLiteral("scroll %1").arg(c.Valeur()); };
    c.SurClick = [&] { evenements << QStringLiteral("click %1").arg(c.Valeur()); };
    c.DefinitValeur(0);
    evenements.clear();
    w->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(evenements, (QStringList{"scroll -10", "click -10"}));
    evenements.clear();
    w->setSliderDown(true);
    w->setSliderPosition(-12);
    w->setSliderPosition(-15);
    EXPECT_EQ(evenements, (QStringList{"scroll -12", "scroll -15"})) << "dragged: no click yet";
    w->setSliderDown(false);
    EXPECT_EQ(evenements.last(), "click -15") << "let go";
    const auto* valeur = w->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(valeur, nullptr);
    EXPECT_EQ(valeur->text(), "-15 dB");
    c.SurScroll = scroll;
    c.SurClick = clic;
}

TEST_F(Fenetre, TheNetworkAndFTPPagesShowTheStoreWithThePasswordMasked) {
    EXPECT_EQ(TexteLigne("TexteComputerNameAdresse_0"), QString()) << "filled by the network set-up";
    EXPECT_EQ(TexteLigne("TexteUDPIPCible_5"), "127.0.0.1");
    EXPECT_EQ(TexteLigne("TexteUDPPortCible_5"), "101");
    EXPECT_EQ(TexteLigne("TexteUDPPortSource_3"), "1099");
    EXPECT_FALSE(Coche("CheckInfosOnAirPulsaires_0"));
    EXPECT_TRUE(Coche("CheckInfosOnAirPulsaires_1"));
    EXPECT_EQ(TexteLigne("TexteFTPServeur_0"), "ftp.studio.lan");
    QLineEdit* pw = W_<QLineEdit>("TexteFTPPW_0");
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pw->text(), "secret");
    EXPECT_EQ(TexteCombo("ComboFTPCnx_0"), "Active");
}

// A text the program writes into a box (the last datagram received, longer than its box) shows from its
// start; what the operator types stays where it is typed, the cursor after it.
TEST_F(Fenetre, ATextTheProgramWritesShowsItsStartTheOperatorsTypingKeepsItsPlace) {
    QLineEdit* recues = W_<QLineEdit>("TexteUDPDonneeRecues_0");
    ASSERT_NE(recues, nullptr);
    const QString texte = QStringLiteral("<Do:UnLock><Cart:A1>") + QString(200, u'x');
    ASSERT_GT(recues->fontMetrics().horizontalAdvance(texte), recues->width());
    s().TexteUDPDonneeRecues[0].DefinitTexte(texte);
    EXPECT_EQ(recues->text(), texte);
    EXPECT_EQ(recues->cursorPosition(), 0);
    // The cursor, at the text's start, stands at the box's left: the box shows the start.
    EXPECT_LT(recues->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
              recues->fontMetrics().horizontalAdvance(QStringLiteral("<Do")));

    QLineEdit* dossier = W_<QLineEdit>("TexteDossiers_1");
    ASSERT_NE(dossier, nullptr);
    dossier->setFocus();
    for (const char c : {'C', ':', 'X'}) {
        QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(dossier, &touche);
    }
    // Typed where the cursor stood, the text's start the load left it at, and still after the typing.
    EXPECT_EQ(s().TexteDossiers[1].Texte(), QStringLiteral("C:XC:\\Logs\\"));
    EXPECT_EQ(dossier->cursorPosition(), 3);
}

TEST_F(Fenetre, TheLookWebStreamAndBankPagesShowTheStore) {
    EXPECT_TRUE(W_<QLabel>("TexteCouleur_21")->styleSheet().contains("rgb(255, 0, 0)"));
    EXPECT_TRUE(W_<QLabel>("TexteCouleur_107")->styleSheet().contains("rgb(255, 239, 178)"));
    // A system colour shows as the desktop's colour of its role (here the button face).
    s().TexteCouleur[19].DefinitCouleur(-2147483633);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_TRUE(
        W_<QLabel>("TexteCouleur_19")
            ->styleSheet()
            .contains(QStringLiteral("rgb(%1, %2, %3)").arg(face.red()).arg(face.green()).arg(face.blue())));
    EXPECT_EQ(TexteCombo("ComboTaillePoliceID"), "12");
    EXPECT_TRUE(Coche("CheckOngletsMenu_2"));
    // The four data tabs' boxes in their own frame.
    QGroupBox* onglets = nullptr;
    for (QGroupBox* g : fenetre->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral("Onglets visibles")) onglets = g;
    ASSERT_NE(onglets, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(onglets->findChild<QCheckBox*>(QStringLiteral("CheckOngletsMenu_%1").arg(i)), nullptr) << i;
    EXPECT_EQ(TexteLigne("TexteFluxWebLibelle_3"), "Radio trois");
    EXPECT_EQ(W_<QSlider>("SliderVolumeFluxWeb_0")->value(), 30);
    EXPECT_EQ(TexteLigne("TexteLibBanque_10"), "Matin");
    EXPECT_EQ(TexteLigne("TexteLibBanque_11"), "Banque 12");
    EXPECT_EQ(W_<QLineEdit>("TexteLibBanque_89")->maxLength(), LongueurLibelleBanque);
}

TEST_F(Fenetre, TheOperatorsChangesReachTheStoreAndRunItsActions) {
    emit W_<QLineEdit>("TexteLibBanque_4")->textEdited("Soir");
    EXPECT_EQ(s().TexteLibBanque[4].Texte(), "Soir");
    EXPECT_TRUE(s().BanqueModifie);

    W_<QCheckBox>("CheckComportement_0")->click();
    EXPECT_EQ(s().CheckComportement[0].Valeur(), 0);
    EXPECT_TRUE(W_<QComboBox>("ComboToutClavier_0")->isEnabled());
    EXPECT_TRUE(s().SetupModifie);

    emit W_<QLineEdit>("TexteLogNbMaxlignes")->textEdited("5000");
    EXPECT_EQ(TexteLigne("TexteLogNbMaxlignes"), "1000");

    Dialogues_().reponsesTexte.push_back(QStringLiteral("C:\\Sons\\Copies"));
    W_<QPushButton>("CommandDossier_0")->click();
    EXPECT_EQ(TexteLigne("TexteDossiers_0"), "C:\\Sons\\Copies\\");

    voisins.couleur.reponse = 0x00FF00;
    W_<QPushButton>("BtnCouleur_12")->click();
    EXPECT_TRUE(W_<QLabel>("TexteCouleur_12")->styleSheet().contains("rgb(0, 255, 0)"));
    W_<QPushButton>("CommandRAZCouleurs")->click();
    EXPECT_EQ(s().TexteCouleur[12].Couleur(), 13082737);
    EXPECT_EQ(TexteCombo("ComboTaillePoliceID"), "20");

    s().CheckFluxWebActif.DefinitValeur(1);
    voisins.audio.typesSortie[0] = 1;
    W_<QSlider>("SliderVolumeFluxWeb_0")->setValue(55);
    EXPECT_EQ(s().SliderVolumeFluxWeb[0].Valeur(), 55);
    EXPECT_EQ(W_<QLabel>("SliderVolumeFluxWebTexte_0")->text(), "55");
}

} // namespace
