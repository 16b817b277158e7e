// The small windows: pitch, clock, notes, start box, about box, and the menu commands that open them.

#include "accessories/commandes_menu.h"
#include "accessories/frm_about.h"
#include "accessories/frm_clock.h"
#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_msg.h"
#include "accessories/frm_note.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "accessories/veille.h"
#include "accessories/voisins_accessoires.h"
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "foundation/clavier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/version.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/taille_mur.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Opens the small windows through their load calls or a menu command's name, sends them made-up
// keys, mouse releases and clock times, then checks their widgets and the flags, log lines,
// dialogs and window lists that follow. Windows such as the pitch, the clock and the start box are
// reached through Chargee(), and their state lies in globals that outlive a test, so this base's
// TearDown unloads them and takes the hooks out. NotesTest adds a folder of note files. VeilleTest
// adds a fake tray and a main window, and ends stand-by before the base clean-up runs.
class FenetresAccessoires : public TestAvecRacine {
protected:
    void TearDown() override {
        FrmPitch::Decharge();
        FrmStartBox::Decharge();
        FrmAbout::Decharge();
        // The clock has no Decharge() call here: its menu handler closes it, so it is called only
        // when a clock is loaded.
        if (FrmClock::Chargee()) FrmClock::MnuHorloge_Click();
        // Notes open one window per request, so they are found by object name. topLevelWidgets()
        // returns a copy of the list, so deleting inside the loop is allowed. The windows
        // VeilleTest names FrmNote belong to unique_ptr locals, gone before TearDown; one kept in
        // a fixture member would be deleted twice.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FrmNote") delete w;
        CocheStartBox = false;
        HorlogeAffichee = false;
        // Tests install these doubles by the address of a local, and the key handler captures
        // locals by reference. They are taken out here so that the next test does not call into a
        // finished one.
        InstalleSondeInternet(nullptr);
        InstalleVerrouSession(nullptr);
        GestionClavier = nullptr;
    }
    // grab() renders the widget even when it was never shown. The picture goes to the current
    // directory under the name plus ".png", and a picture that cannot be written fails the test.
    static void Enregistre(QWidget& fenetre, const QString& nom) {
        EXPECT_TRUE(fenetre.grab().save(QDir::current().filePath(nom + QStringLiteral(".png")), "PNG"));
    }
};

// sendEvent goes straight to the widget, whatever window has the focus, and returns once the
// handlers have run, so the caller can check the result on its next line. It does not take the
// event over, which is why one on the stack will do.
void Touche(QWidget* cible, int touche, QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, touche, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &e);
}

// A left-button release with no press before it. The buttons still held are none, since Qt's
// release event no longer counts the button that went up.
void Relache(QWidget* cible) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), cible->mapToGlobal(QPointF(2, 2)),
                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &e);
}

TEST_F(FenetresAccessoires, PitchSlidersDesPipesQuiOntDesColonnes) {
    // One case per pipe: two columns, zero, one, and no choice made at all. Only pipes 0 and 2
    // have columns, so only their slider and label are to be enabled.
    const QString colonnes[] = {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"), QString()};
    for (int i = 0; i < 4; ++i) {
        ControleCombo& combo = ::Setup().ComboPipeNbTranches[size_t(i)];
        combo.Vide();
        // The items are "0" to "8" in order, so an item's index equals its number of columns: "2"
        // selects index 2. The empty case selects -1, no item. This is done before the load,
        // because the sliders are checked straight after it.
        for (int n = 0; n <= 8; ++n)
            combo.AjouteItem(QString::number(n));
        combo.DefinitListIndex(colonnes[i].isEmpty() ? -1 : colonnes[i].toInt());
    }
    FrmPitch::Charge();
    FrmPitch& f = *FrmPitch::Chargee();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.Slider(i)->isEnabled(), i == 0 || i == 2);
        EXPECT_EQ(f.Label(i)->isEnabled(), i == 0 || i == 2);
        EXPECT_EQ(f.Label(i)->text(), QStringLiteral("Pipe %1").arg(i));
        EXPECT_EQ(f.Slider(i)->minimum(), -20);
        EXPECT_EQ(f.Slider(i)->maximum(), 20);
        EXPECT_EQ(f.Slider(i)->pageStep(), 2);
        EXPECT_EQ(f.Slider(i)->tickInterval(), 5);
    }
    EXPECT_EQ(f.objectName(), QStringLiteral("FrmPitch"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Pitch"));
}

// A release applies the value at once (the pitch procedure is entered); a key move only sets the
// value the next start reads.
TEST_F(FenetresAccessoires, PitchRelacherAppliqueUneToucheNon) {
    LogActif = true;
    // Entering the pitch procedure is only seen through its trace line in the log, so both flags
    // must be on before the slider is used.
    TraceProcLog = true;
    FrmPitch::Charge();
    FrmPitch& f = *FrmPitch::Chargee();
    f.show();
    EXPECT_TRUE(FrmPitchVisible);
    // No column count is set in this test, and a disabled widget ignores key events, so the slider
    // is enabled by hand.
    f.Slider(1)->setEnabled(true);
    f.Slider(1)->setFocus();
    // One step to the right takes the value from 0 to 1. The shared value follows at once, while
    // the log must not show the procedure.
    Touche(f.Slider(1), Qt::Key_Right);
    EXPECT_EQ(SliderPitch[1], 1);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("GestionPitch")).isEmpty());
    // setValue moves the slider without a mouse; the release sent next is what has to apply the
    // value, and exactly once.
    f.Slider(1)->setValue(-20);
    Relache(f.Slider(1));
    EXPECT_EQ(SliderPitch[1], -20);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("FrmMain:GestionPitch")).size(), 1);
    // The close box only hides the window, which keeps its values.
    f.close();
    // A second close event, sent to the window already hidden, must not unload it either: the same
    // object is expected afterwards and f stays valid.
    QCloseEvent fermeture;
    QCoreApplication::sendEvent(&f, &fermeture);
    EXPECT_EQ(FrmPitch::Chargee(), &f);
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Pitch"), {});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Slider(1)->value(), -20);
    EXPECT_TRUE(EntreeMenuCocheeAccessoires(QStringLiteral("Mnu01_Pitch")));
    Enregistre(f, QStringLiteral("FrmPitch"));
    // TearDown leaves this flag alone, so the test puts it back itself.
    TraceProcLog = false;
}

TEST_F(FenetresAccessoires, HorlogeChaqueTickEtLeChangementDeJour) {
    // Fifty milliseconds before midnight on the last day of the year: the 100 ms added below give
    // 00:00:00.050 on 1 January 2027, so the day, the minutes and the seconds all have to change
    // on one tick.
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 950));
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Horloge"), {});
    ASSERT_TRUE(FrmClock::Chargee());
    FrmClock& f = *FrmClock::Chargee();
    EXPECT_TRUE(HorlogeAffichee);
    EXPECT_TRUE(EntreeMenuCocheeAccessoires(QStringLiteral("Mnu01_Horloge")));
    // The expected dates are written with the system's locale, as the labels are, so the test
    // holds whatever the station's language.
    const QLocale l = QLocale::system();
    EXPECT_EQ(f.LabelTiming(3)->text(), l.toString(QDate(2026, 12, 31), u"ddd dd MMM"));
    EXPECT_EQ(f.LabelTiming(0)->text(), QStringLiteral("23:59"));
    EXPECT_EQ(f.LabelTiming(2)->text(), QStringLiteral("59"));
    Horloge_().Avance(100);
    // The timer's handler is called directly: only the fake clock moves, and no real time has to
    // pass.
    f.Timer1_Timer();
    EXPECT_EQ(f.LabelTiming(3)->text(), l.toString(QDate(2027, 1, 1), u"ddd dd MMM"));
    EXPECT_EQ(f.LabelTiming(0)->text(), QStringLiteral("00:00"));
    EXPECT_EQ(f.LabelTiming(2)->text(), QStringLiteral("00"));
    Enregistre(f, QStringLiteral("FrmClock"));
    // The close box unloads it and clears the mark; "Horloge" shows it again.
    f.close();
    // Closing only posts the deletion, which needs an event loop to be carried out. Sending it by
    // hand makes it happen now; f must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmClock::Chargee());
    EXPECT_FALSE(HorlogeAffichee);
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Horloge"), {});
    EXPECT_TRUE(FrmClock::Chargee());
}

class NotesTest : public FenetresAccessoires {
protected:
    void SetUp() override {
        FenetresAccessoires::SetUp();
        // The folder ends with its backslash, and the artist and disc folders lie directly under
        // it: code AB12 of an artist is read from C:\Notes\Artiste\AB12.Rtf.
        DossierNotes[0] = QStringLiteral("C:\\Notes\\");
    }
    RacineTemporaire racine;
};

TEST_F(NotesTest, UneFenetreParDemandeLectureSeule) {
    // The RTF covers bold on and off, paragraph ends and an accented letter given as an ANSI code
    // (\'e9 is é). The closing \par must not add an empty line to the text read back.
    racine.EcritFichier(QStringLiteral("C:\\Notes\\Artiste\\AB12.Rtf"),
                        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Biographie\\b0\\par N\\'e9 en 1970.\\par}");
    // A file without the RTF header, despite its extension, is shown as plain text. The space in
    // its code must be kept as well.
    racine.EcritFichier(QStringLiteral("C:\\Notes\\Disque\\T 9.Rtf"), "Texte simple");
    // The first argument is the code that gives the file, the second the title of the window.
    CommandeMenuAccessoires(QStringLiteral("Mnu04_NotesArtiste"), QStringList{"AB12", "Artiste A"});
    CommandeMenuAccessoires(QStringLiteral("Mnu04_NotesTitre"), QStringList{"T 9", "Titre T"});
    QList<FrmNote*> notes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = dynamic_cast<FrmNote*>(w)) notes << n;
    ASSERT_EQ(notes.size(), 2);
    // The order of topLevelWidgets() is not defined, so the windows are sorted by title to give
    // notes[0] and notes[1] a fixed meaning.
    std::sort(notes.begin(), notes.end(),
              [](auto* a, auto* b) { return a->windowTitle() < b->windowTitle(); });
    EXPECT_EQ(notes[0]->windowTitle(), QStringLiteral("Artiste A"));
    EXPECT_EQ(notes[0]->RTFData()->toPlainText(), QStringLiteral("Biographie\nNé en 1970."));
    EXPECT_TRUE(notes[0]->RTFData()->isReadOnly());
    EXPECT_EQ(notes[1]->windowTitle(), QStringLiteral("Titre T"));
    EXPECT_EQ(notes[1]->RTFData()->toPlainText(), QStringLiteral("Texte simple"));
    // The button at the bottom right, the text above it.
    FrmNote& n = *notes[0];
    n.resize(480, 340);
    // QRect::right() is the last pixel inside the rectangle, hence the -1: with a margin of 10 in
    // a width of 480 the button ends at 469.
    EXPECT_EQ(n.CommandFermer()->geometry().right(), 480 - 10 - 1);
    EXPECT_LT(n.RTFData()->geometry().bottom(), n.CommandFermer()->y());
    Enregistre(n, QStringLiteral("FrmNote"));
    n.CommandFermer()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed note is really gone and the other one untouched. notes[0] and n are dead here, so
    // the windows are counted afresh.
    int restantes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        restantes += dynamic_cast<FrmNote*>(w) != nullptr;
    EXPECT_EQ(restantes, 1);
}

TEST_F(NotesTest, UneNoteIllisibleEstSignaleeEtSaFenetreSOuvreVide) {
    LogActif = true;
    const QString fichier = QStringLiteral("C:\\Notes\\Disque\\Verrou.Rtf");
    racine.EcritFichier(fichier, "{\\rtf1 texte\\par}");
    // The file exists but reading it fails, unlike an absent one. The fault is set on the native
    // path, that is, where the file lies under the temporary root.
    Fautes_().Ajoute(racine.Natif(fichier), OperationFichier::Lecture, 70);
    FrmNote* note = AfficherNote(QStringLiteral("Verrou"), fichier);
    // The fault is lifted as soon as the note has been opened, so that no later read of this file
    // meets it.
    Fautes_().Vide();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Verrou"));
    EXPECT_TRUE(note->RTFData()->toPlainText().isEmpty());
    // The operator still gets a window with the right title, and the log names the procedure where
    // the read failed.
    EXPECT_FALSE(TextesLogAvec(QStringLiteral("FrmMain:AfficherNote")).isEmpty());
    note->close();
}

TEST_F(NotesTest, FichierAbsentOuCodeQuiSortDuDossier) {
    LogActif = true;
    // An absent file gives no window at all, where an unreadable one gives an empty window.
    EXPECT_EQ(AfficherNote(QStringLiteral("x"), QStringLiteral("C:\\Notes\\Artiste\\Absent.Rtf")), nullptr);
    // This file does exist outside the notes folder, so the empty results below cannot come from
    // its absence.
    racine.EcritFichier(QStringLiteral("C:\\Secret.Rtf"), "{\\rtf1 secret\\par}");
    // Climbing with either kind of slash, an absolute path, and two dots inside a plain name: each
    // gives an empty path and one line in the log, hence the four lines counted after the loop.
    for (const QString& code : {QStringLiteral("..\\..\\Secret"), QStringLiteral("../Secret"),
                                QStringLiteral("C:\\Secret"), QStringLiteral("a..b")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(FichierNote(true, code), QString());
    }
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Note refusée")).size(), 4);
    // An ordinary code has its outer spaces removed, and false selects the disc folder.
    EXPECT_EQ(FichierNote(false, QStringLiteral(" X1 ")), QStringLiteral("C:\\Notes\\Disque\\X1.Rtf"));
}

// A wall of 3 columns of 5 carts; Enter asks the main window to start the selection.
TEST_F(FenetresAccessoires, StartBoxEntreesEtCartouches) {
    DefinitTailleMur(3, 5);
    // Stands for the main window and counts the starts asked of it. It is a local, so
    // RemetVoisins() at the end must undo the replacement before it goes.
    struct Fenetre final : FenetreAccessoires {
        int starts = 0;
        void StartBox() override { ++starts; }
    } fenetre;
    SurchargeVoisin<FenetreAccessoires>(&fenetre);
    int clavier = 0;
    // Counts each key handed over and claims it as used. The start box must keep its keys to
    // itself, so the count has to stay at 0.
    GestionClavier = [&](int, int, bool) { return ++clavier, true; };
    CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
    ASSERT_TRUE(FrmStartBox::Chargee());
    FrmStartBox& f = *FrmStartBox::Chargee();
    EXPECT_TRUE(StartBoxOuverte);
    EXPECT_TRUE(EntreeMenuCocheeAccessoires(QStringLiteral("Mnu01_StartBox")));
    QComboBox* liste = f.ComboCartouche();
    // Three columns of five give 15 entries, column by column: entry 5 is row 1 of column B, and
    // entry 14, the last, is C 5.
    ASSERT_EQ(liste->count(), 15);
    EXPECT_EQ(liste->itemText(0), QStringLiteral("  A 1"));
    EXPECT_EQ(liste->itemText(5), QStringLiteral("  B 1"));
    EXPECT_EQ(liste->itemText(14), QStringLiteral("  C 5"));
    EXPECT_EQ(liste->currentIndex(), 0);
    // An entry's position is not its cart's index, because each column keeps eight indexes even
    // when it shows five carts. Entry 5 (column 1, row 0) is 1 * 8 + 0 = 8, and entry 14 (column
    // 2, row 4) is 2 * 8 + 4 = 20.
    EXPECT_EQ(f.CartoucheEntree(5), 8);
    EXPECT_EQ(f.CartoucheEntree(14), 20);
    // The arrow moves the selection and starts nothing; only Enter asks for a start.
    Touche(liste, Qt::Key_Down);
    EXPECT_EQ(liste->currentIndex(), 1);
    EXPECT_EQ(fenetre.starts, 0);
    Touche(liste, Qt::Key_Return);
    EXPECT_EQ(fenetre.starts, 1);
    EXPECT_EQ(clavier, 0) << "the start box hands no key to the main window";
    Enregistre(f, QStringLiteral("FrmStartBox"));
    // Its close box unticks the menu's mark; the menu opens it again on the first entry.
    f.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(StartBoxOuverte);
    EXPECT_FALSE(CocheStartBox);
    CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
    ASSERT_TRUE(FrmStartBox::Chargee());
    EXPECT_EQ(FrmStartBox::Chargee()->ComboCartouche()->currentIndex(), 0);
    // The same command closes a box that is open. Here it is unloaded at once, with no deferred
    // deletion to send, unlike after its close box.
    CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
    EXPECT_FALSE(FrmStartBox::Chargee());
    EXPECT_FALSE(StartBoxOuverte);
    RemetVoisins();
}

TEST_F(FenetresAccessoires, AProposVersionEtInfosSysteme) {
    CommandeMenuAccessoires(QStringLiteral("Mnu05_APropos"), {});
    ASSERT_TRUE(FrmAbout::Chargee());
    FrmAbout& f = *FrmAbout::Chargee();
    EXPECT_TRUE(AProposAffiche);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("À propos de Velmora Rotalier"));
    EXPECT_EQ(f.lblVersion()->text(), QStringLiteral("Version ") + VersionApplication());
    // Emptied first, so that the single question counted below is the one this click raised.
    Dialogues_().questions.clear();
    f.cmdSysInfo()->click();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QStringLiteral("Les informations système ne sont pas disponibles actuellement"));
    // The button only shows the message; no outside program is started.
    EXPECT_TRUE(Processus_().lances.isEmpty());
    // The program's picture at the top left.
    const auto* image = f.findChild<QLabel*>(QStringLiteral("picIcon"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->pixmap().isNull());
    Enregistre(f, QStringLiteral("FrmAbout"));
    FrmAbout::Decharge();
    EXPECT_FALSE(AProposAffiche);
}

// Opened from the menu's "?", the about box has no owner: centred on the screen, not over the main window
// that has the focus; opened from the tray's menu, owned by the main window, centred over it.
TEST_F(FenetresAccessoires, TheAboutBoxFromTheMenuIsCentredOnTheScreenAndFromTheTrayOnTheMainWindow) {
    QWidget principale;
    principale.setObjectName(QStringLiteral("Frm_Main"));
    // Well away from the middle of an ordinary screen: the window's own centre is (289, 239), so
    // the two placements checked below cannot be confused.
    principale.setGeometry(40, 40, 500, 400);
    principale.show();
    principale.activateWindow();
    DefinitFenetrePrincipale(&principale);
    const auto centre = [](const QWidget& w) { return w.frameGeometry().center(); };
    // Two pixels of tolerance absorb the rounding when odd sizes are halved.
    const auto proches = [](const QPoint& a, const QPoint& b) { return (a - b).manhattanLength() <= 2; };
    CommandeMenuAccessoires(QStringLiteral("Mnu05_APropos"), {});
    ASSERT_TRUE(FrmAbout::Chargee());
    // The frame's place is read only after the pending show and move events have been handled.
    QApplication::processEvents();
    const QPoint ecran = principale.screen()->availableGeometry().center();
    EXPECT_TRUE(proches(centre(*FrmAbout::Chargee()), ecran))
        << centre(*FrmAbout::Chargee()).x() << "," << centre(*FrmAbout::Chargee()).y() << " for " << ecran.x()
        << "," << ecran.y();
    // The box is a single instance, so the first must go before one with an owner can be opened.
    FrmAbout::Decharge();

    FrmAbout::Affiche(&principale);
    ASSERT_TRUE(FrmAbout::Chargee());
    QApplication::processEvents();
    EXPECT_TRUE(proches(centre(*FrmAbout::Chargee()), centre(principale)))
        << centre(*FrmAbout::Chargee()).x() << "," << centre(*FrmAbout::Chargee()).y();
    // The box is unloaded and the main window unregistered before principale, a local that owns
    // the box, is destroyed.
    FrmAbout::Decharge();
    DefinitFenetrePrincipale(nullptr);
}

// Pictures for a person to look at, beside the other windows'.
TEST_F(FenetresAccessoires, ImagesDesFenetresDeService) {
    // Neither window is shown: each is built, given a text or a size, and painted into its
    // picture. Saving the pictures is the only check.
    FrmMsg patientez;
    patientez.LabelMsgInit->setText(QStringLiteral("Init: General"));
    Enregistre(patientez, QStringLiteral("FrmMsg"));
    FrmDebugEcran moniteur;
    moniteur.resize(570, 160);
    Enregistre(moniteur, QStringLiteral("FrmDebugEcran"));
}

TEST_F(FenetresAccessoires, MailSelonLaConnexion) {
    struct Sonde final : SondeInternet {
        bool connecte = false;
        bool Connecte() override { return connecte; }
    } sonde;
    InstalleSondeInternet(&sonde);
    Dialogues_().questions.clear();
    CommandeMenuAccessoires(QStringLiteral("Mnu01_Mail"), {});
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Le poste n'est pas connecté à internet"));
    // The mask keeps bits 4 to 6 of the dialog's style, so its other bits do not count in the
    // comparison.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, 16);
}

TEST_F(FenetresAccessoires, VerrouillageDeLaStationJournaliseEtRefusJournalise) {
    LogActif = true;
    struct Verrou final : VerrouSession {
        int appels = 0;
        // A lock that is refused: the text returned is the error, which must reach both the log
        // and the incident list.
        QString Verrouille() override {
            return ++appels, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
        }
    } verrou;
    InstalleVerrouSession(&verrou);
    CommandeMenuAccessoires(QStringLiteral("Mnu01_VerrouillerStation"), {});
    EXPECT_EQ(verrou.appels, 1);
    const QStringList lignes = TextesLog();
    // The title's frame is a line of "=" as long as the title, 15 characters.
    const QString cadre(QStringLiteral("LockWorkStation").size(), u'=');
    ASSERT_GE(lignes.size(), 4);
    // Earlier lines may come before, so only the last four are looked at: frame, title, frame,
    // then the error. The assertion above keeps the start index from going below zero.
    EXPECT_EQ(lignes.mid(lignes.size() - 4, 3),
              (QStringList{cadre, QStringLiteral("LockWorkStation"), cadre}));
    EXPECT_TRUE(lignes.last().contains(QStringLiteral("AccessDenied")));
    // The operator sees it in the incident list, as the command's error.
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("AccessDenied")));
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Source:FrmMenu:Mnu01LockStation_Click")))
        << ListeIncidents().Item(0).toStdString();
}

TEST_F(FenetresAccessoires, HabitudeClavierDesFenetres) {
    QList<int> touches;
    // The return value decides what becomes of the key: true means it was used and stops there,
    // false lets it go on to the focused control.
    GestionClavier = [&](int touche, int, bool reseau) {
        EXPECT_FALSE(reseau);
        touches << touche;
        return touche == 0x70; // F1 used
    };
    FrmPitch::Charge();
    FrmPitch& f = *FrmPitch::Chargee();
    f.show();
    f.Slider(0)->setEnabled(true);
    f.Slider(0)->setFocus();
    const int avant = f.Slider(0)->value();
    Touche(f.Slider(0), Qt::Key_F1);
    Touche(f.Slider(0), Qt::Key_Right);
    // The handler receives Windows key codes, not Qt's: F1 arrives as 0x70 and the right arrow as
    // 0x27.
    EXPECT_EQ(touches, (QList<int>{0x70, 0x27}));
    // F1 was claimed and changes nothing, the arrow was not and moves the slider by one, so the
    // total is exactly avant + 1.
    EXPECT_EQ(f.Slider(0)->value(), avant + 1) << "an unused key reaches the control";
    // Releasing another key while Ctrl is held must still leave the Ctrl flag set.
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(f.Slider(0), &relache);
    EXPECT_TRUE(ToucheCtrl);
}

} // namespace

namespace {

// The tray as a test sees it: the icon's comings and goings, the menus popped up.
class PlateauFactice final : public PlateauSysteme {
public:
    bool disponible = true;
    // The calls are kept in one list, in order, so a test can check both what was asked of the
    // tray and what came last.
    QStringList appels;
    QMenu* menu = nullptr;
    bool Disponible() override { return disponible; }
    QIcon icone;
    void AjouteIcone(const QIcon& i, const QString& infobulle) override {
        icone = i;
        appels << "ajoute " + infobulle;
    }
    void RetireIcone() override { appels << QStringLiteral("retire"); }
    // Returns at once instead of waiting for a choice; the test then triggers the actions through
    // the pointer kept, which it does not own.
    void MontreMenu(QMenu& m) override {
        menu = &m;
        appels << QStringLiteral("menu");
    }
};

class VeilleTest : public FenetresAccessoires {
protected:
    void SetUp() override {
        FenetresAccessoires::SetUp();
        InstallePlateau(&plateau);
        principale.setObjectName(QStringLiteral("Frm_Main"));
        // The main window is registered as such rather than through EnregistreFenetre, which is
        // for the other windows.
        DefinitFenetrePrincipale(&principale);
        principale.show();
    }
    void TearDown() override {
        // Stand-by is ended while the fake tray and the main window are still installed, since
        // bringing the windows back uses both. They are unhooked next, before these members are
        // destroyed.
        if (EnVeille()) AfficherFeuille();
        InstallePlateau(nullptr);
        DefinitFenetrePrincipale(nullptr);
        FenetresAccessoires::TearDown();
    }
    // A loaded window of that name, registered as its load does.
    std::unique_ptr<QWidget> Fenetre(const QString& nom, bool visible) {
        auto f = std::make_unique<QWidget>();
        f->setObjectName(nom);
        // Only a plain pointer is registered and the caller keeps the ownership. The order in
        // which windows are made here is the load order that the stand-by tests rely on.
        EnregistreFenetre(f.get());
        if (visible) f->show();
        return f;
    }
    PlateauFactice plateau;
    QWidget principale;
};

TEST_F(VeilleTest, FenetresMasqueesPuisRendues) {
    auto reglages = Fenetre(QStringLiteral("FrmSetup"), false);
    auto note1 = Fenetre(QStringLiteral("FrmNote"), true);
    auto horloge = Fenetre(QStringLiteral("FrmClock"), true);
    auto note2 = Fenetre(QStringLiteral("FrmNote"), true);
    // The title is 17 + 80 = 97 characters long, and the tray's tool-tip must be cut to 63.
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier") + QString(80, u'x'));
    ASSERT_EQ(plateau.appels.size(), 1);
    EXPECT_EQ(plateau.appels[0].size(), QStringLiteral("ajoute ").size() + 63);
    // Only visible windows are listed, in load order with the main window last, so FrmSetup is
    // missing. The two notes share a name and have an entry each.
    EXPECT_EQ(ListeFrm(), (QStringList{"FrmNote", "FrmClock", "FrmNote", "Frm_Main"}));
    // A second request while in stand-by loses none of them.
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    EXPECT_EQ(ListeFrm(), (QStringList{"FrmNote", "FrmClock", "FrmNote", "Frm_Main"}));
    for (QWidget* w : {&principale, note1.get(), horloge.get(), note2.get()})
        EXPECT_FALSE(w->isVisible());
    // The right button's menu.
    SysTrayMouseEventHandler();
    ASSERT_TRUE(plateau.menu);
    QStringList textes;
    for (QAction* a : plateau.menu->actions())
        textes << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(textes, (QStringList{"Afficher le Rotalier", "-", "A propos"}));
    // A window closed meanwhile keeps its entry; the others come back, the main window first.
    horloge.reset();
    QList<QObject*> ordre;
    // Notes the order in which the windows are shown. It returns false so that each window still
    // handles its own event. The settings window is watched too, to prove that it is not shown.
    struct Espion : QObject {
        QList<QObject*>* ordre;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show) *ordre << o;
            return false;
        }
    } espion;
    espion.ordre = &ordre;
    for (QWidget* w : {&principale, note1.get(), note2.get(), reglages.get()})
        w->installEventFilter(&espion);
    plateau.menu->actions()[0]->trigger();
    // The main window first, then from the last loaded to the first, which ends with the focus.
    EXPECT_EQ(ordre, (QList<QObject*>{&principale, note2.get(), note1.get()}));
    EXPECT_TRUE(note1->isVisible());
    EXPECT_TRUE(note2->isVisible());
    EXPECT_FALSE(reglages->isVisible()) << "a window hidden before stays hidden";
    // The clock was destroyed during stand-by, so its name is the one entry that no window could
    // take back.
    EXPECT_EQ(ListeFrm(), QStringList{"FrmClock"});
    EXPECT_EQ(plateau.appels.last(), QStringLiteral("retire"));
    EXPECT_FALSE(EnVeille());
}

TEST_F(VeilleTest, AProposDuMenuDuPlateau) {
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    SysTrayMouseEventHandler();
    // Index 2 because the separator takes index 1. The main window is still hidden at this point,
    // and yet it owns the box.
    plateau.menu->actions()[2]->trigger();
    ASSERT_TRUE(FrmAbout::Chargee());
    EXPECT_EQ(FrmAbout::Chargee()->parentWidget(), &principale);
}

TEST_F(VeilleTest, SansZoneDeNotificationRienNEstMasque) {
    plateau.disponible = false;
    auto note = Fenetre(QStringLiteral("FrmNote"), true);
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    EXPECT_TRUE(plateau.appels.isEmpty());
    EXPECT_TRUE(note->isVisible());
    // Qt counts a minimised window as visible, so both checks hold together: the window went to
    // the task bar and was not hidden.
    EXPECT_TRUE(note->isMinimized());
    EXPECT_TRUE(principale.isMinimized());
    AfficherFeuille();
    EXPECT_FALSE(note->isMinimized());
    EXPECT_TRUE(note->isVisible());
}

// Without a tray the operator brings the windows back from the task bar: restoring one of them ends
// stand-by, the others come back with it, and the next request minimises them again.
TEST_F(VeilleTest, SansZoneDeNotificationLaVeilleMarcheDeuxFois) {
    plateau.disponible = false;
    auto note = Fenetre(QStringLiteral("FrmNote"), true);
    auto horloge = Fenetre(QStringLiteral("FrmClock"), true);
    // The first round restores the main window, the second a note. The second also proves that
    // stand-by can be entered again after it ended this way.
    for (const bool parLaFenetrePrincipale : {true, false}) {
        SCOPED_TRACE(parLaFenetrePrincipale);
        MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
        ASSERT_TRUE(EnVeille());
        for (QWidget* w : {&principale, note.get(), horloge.get()})
            EXPECT_TRUE(w->isMinimized()) << w->objectName().toStdString();
        // The operator's restore of one window, as the task bar asks it.
        (parLaFenetrePrincipale ? static_cast<QWidget*>(&principale) : note.get())->showNormal();
        // The other windows may come back through queued events, so the queue is run before
        // anything is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(EnVeille());
        for (QWidget* w : {&principale, note.get(), horloge.get()}) {
            EXPECT_FALSE(w->isMinimized()) << w->objectName().toStdString();
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        }
    }
}

// A window minimised by the operator before stand-by, or one stand-by did not list, ends nothing.
TEST_F(VeilleTest, SansZoneDeNotificationUneAutreFenetreNeTerminePasLaVeille) {
    plateau.disponible = false;
    // Hidden when stand-by begins, so it is not in the list. Minimising and restoring it
    // afterwards gives the same window events as an operator's restore, and stand-by must hold.
    auto autre = Fenetre(QStringLiteral("FrmNote"), false);
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    autre->showMinimized();
    autre->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(EnVeille());
    EXPECT_TRUE(principale.isMinimized());
}

// The tray shows the program's picture, never a blank slot.
TEST_F(VeilleTest, LIconeDuPlateauAUneImage) {
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    ASSERT_FALSE(plateau.icone.isNull());
    // An icon that is not null can still give an empty pixmap, so it is drawn at two small sizes
    // as well.
    EXPECT_FALSE(plateau.icone.pixmap(16, 16).isNull());
    EXPECT_FALSE(plateau.icone.pixmap(22, 22).isNull());
}

} // namespace
