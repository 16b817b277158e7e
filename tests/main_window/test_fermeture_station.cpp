// The shutdown on the demo station: the main window closed by the main timer after a confirmed quit
// saves its place, size, left column and import folders, announces every cart as empty, and a second
// run of the program opens where the first one ended.

#include "audio/lecteurs.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/plateau_factice.h"
#include "main_window/station_chargement.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "support/borne_boites.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <csignal>

namespace {

// Every daily log file of the site as one text: the end writes its lines out and stops the log.
QString JournalDuSite(const QString& racine) {
    QString texte;
    QDirIterator it(racine, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile fichier(it.next());
        if (EstNomFichierLog(QFileInfo(fichier).fileName()) && fichier.open(QIODevice::ReadOnly))
            texte += QString::fromLatin1(fichier.readAll());
    }
    return texte;
}

class FermetureStationTest : public ChargementStationTest {};

TEST_F(FermetureStationTest, ASecondRunOpensWhereTheFirstEnded) {
    ASSERT_TRUE(Charge());
    QStringList annonces;
    int fins = 0;
    FinProgramme = [&](int32_t) { ++fins; };
    CrochetsCartouches().SendUDPStatus = [&](const QString& id, int16_t etat) {
        annonces << QStringLiteral("%1 %2").arg(id).arg(etat);
    };
    fenetre->show();
    fenetre->resize(900, 640);
    PvLLargeurMenu = 3300;
    DossiersImport[2] = QStringLiteral("C:\\Imports\\Jingles\\");
    QuitterDemande = true;
    TimerMain_Timer();
    EXPECT_TRUE(ApplicationEnFermeture);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(fins, 1);
    ASSERT_EQ(annonces.size(), 32);
    EXPECT_EQ(annonces.first(), QStringLiteral("A1 0"));
    EXPECT_EQ(annonces.last(), QStringLiteral("D8 0"));

    Relance();
    ASSERT_TRUE(Charge());
    EXPECT_EQ(fenetre->size(), QSize(900, 640));
    EXPECT_EQ(PvLLargeurMenu, 3300);
    EXPECT_EQ(DossiersImport[2], QStringLiteral("C:\\Imports\\Jingles\\"));
    EXPECT_FALSE(ApplicationEnFermeture);
}

// Once loaded, the window system's close box (or its Close command and key) does not close the window by
// itself: it runs the program's own quit, whose question decides; a No leaves the station running, a Yes
// ends the run.
TEST_F(FermetureStationTest, TheWindowSystemsCloseBoxRunsTheProgramsQuit) {
    ASSERT_TRUE(Charge());
    int fins = 0;
    FinProgramme = [&](int32_t) { ++fins; };
    fenetre->show();
    const auto demandeDuSysteme = [&] {
        QCloseEvent parLeSysteme;
        QSpontaneKeyEvent::setSpontaneous(&parLeSysteme);
        QApplication::instance()->notify(fenetre.get(), &parLeSysteme);
        return parLeSysteme.isAccepted();
    };
    Dialogues_().questions.clear();
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    EXPECT_FALSE(demandeDuSysteme());
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Voulez-vous quitter le rotalier ?"));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_FALSE(QuitterDemande);
    TimerMain_Timer();
    EXPECT_FALSE(ApplicationEnFermeture);

    Dialogues_().questions.clear();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    EXPECT_TRUE(demandeDuSysteme());
    EXPECT_EQ(Dialogues_().questions.size(), 1) << "asked once, by the program's quit";
    EXPECT_TRUE(ApplicationEnFermeture);
    EXPECT_EQ(fins, 1);
    const QString journal = JournalDuSite(racine.Racine());
    EXPECT_EQ(journal.count(QStringLiteral("Application closed by human action (Menu action)")), 1);
    EXPECT_EQ(journal.count(QStringLiteral("Application closed by human action |Menu action")), 0)
        << "not the close box's own question";
}

// A program ended while in stand-by gives its windows back and takes its tray icon away before it ends.
TEST_F(FermetureStationTest, AnEndInStandByTakesTheTrayIconAwayFirst) {
    PlateauFactice plateau;
    ASSERT_TRUE(Charge(QStringLiteral("/Veille=1")));
    ASSERT_TRUE(EnVeille());
    ASSERT_FALSE(ListeFrm().isEmpty());
    ASSERT_EQ(plateau.retraits, 0);
    bool enVeilleALaFin = true;
    int retraitsALaFin = -1;
    FinProgramme = [&](int32_t) {
        enVeilleALaFin = EnVeille();
        retraitsALaFin = plateau.retraits;
    };
    QuitterDemande = true;
    TimerMain_Timer();
    ASSERT_TRUE(ApplicationEnFermeture);
    EXPECT_FALSE(enVeilleALaFin);
    EXPECT_EQ(retraitsALaFin, 1);
    EXPECT_TRUE(ListeFrm().isEmpty());
}

// A stray Alt+F4 on the shown window asks the quit question; the Enter meant for the wall lands on it
// and answers its default, "Non": the program keeps running and the next tick closes nothing.
TEST_F(FermetureStationTest, EnterOnTheQuitQuestionKeepsTheProgramRunning) {
    ASSERT_TRUE(Charge());
    int fins = 0;
    FinProgramme = [&](int32_t) { ++fins; };
    fenetre->show();
    QApplication::processEvents();
    DialoguesQt reels;
    InstalleDialogues(&reels);
    BorneBoites borne;
    QString question;
    // Once the box waits for its answer, Enter on it as the keyboard sends it.
    QTimer::singleShot(0, [&] {
        QWidget* boite = QApplication::activeModalWidget();
        if (auto* b = qobject_cast<QMessageBox*>(boite)) question = b->text();
        if (!boite) return;
        QWidget* cible = boite->focusWidget() ? boite->focusWidget() : boite;
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(cible, &appui);
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(cible, &relache);
    });
    QWidget* cible = fenetre->focusWidget() ? fenetre->focusWidget() : fenetre.get();
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(cible, &relache);
    InstalleDialogues(&Dialogues_());
    EXPECT_FALSE(borne.Atteinte()) << "Enter answered the box";
    EXPECT_EQ(question, QStringLiteral("Voulez-vous quitter le rotalier ?"));
    EXPECT_FALSE(QuitterDemande);
    TimerMain_Timer();
    QApplication::processEvents();
    EXPECT_FALSE(ApplicationEnFermeture);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fins, 0);
}

// Changed options not saved yet: the operator's quit asks whether to save them; a stop signal has no one
// to ask, so the end does not wait and the files keep what was last saved.
TEST_F(FermetureStationTest, AStopSignalEndsWithoutTheSaveQuestionsTheOperatorsQuitAsks) {
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "signal" : "operator");
        if (signal) Relance();
        ASSERT_TRUE(Charge());
        int fins = 0;
        FinProgramme = [&](int32_t) { ++fins; };
        fenetre->show();
        ::Setup().SetupModifie = ::Setup().BanqueModifie = true;
        Dialogues_().questions.clear();
        Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Non};
        if (signal)
            QuitterSurSignal(SIGTERM);
        else
            QuitterDemande = true;
        TimerMain_Timer();
        EXPECT_EQ(fins, 1);
        EXPECT_TRUE(ApplicationEnFermeture);
        EXPECT_EQ(Dialogues_().questions.size(), signal ? 0 : 2);
        EXPECT_EQ(JournalDuSite(racine.Racine()).count(QStringLiteral("Setup: not saved, no one to answer")),
                  signal ? 2 : 0);
        EXPECT_FALSE(OperateurAbsent());
    }
}

// A cart still playing on a player pipe at the end, the program as it starts (every subsystem's answers
// installed): the end stops each of the pipe's streams once and the cart leaves the air through the
// stop's event (its broadcast recorded) while its player is still there, whether the operator quit or a stop
// signal came; nothing reaches the player after its release, and the end leaves no incident.
class FermetureLecteurTest : public StationA1EnJeuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FermetureLecteurTest, ACartPlayingOnAPlayerPipeLeavesTheAirBeforeItsPlayerIsReleased) {
    DemarreAvecA1EnJeu();
    const QString flux = Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Stream);
    ListeIncidents().Vide();
    Termine(GetParam());
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join(u'\n').toStdString();

    // The end's lines of pipe 0, from its stop to the next pipe's.
    const QStringList lignes = JournalDuSite(racine.Racine()).split(QStringLiteral("\r\n"));
    const auto position = [&](const QString& texte, int depuis = 0) {
        for (int i = depuis; i < lignes.size(); ++i)
            if (TexteLigneLog(lignes[i]) == texte) return i;
        return -1;
    };
    const int debut = position(QStringLiteral("Unload: Stop Sound"));
    const int suivant = position(QStringLiteral("Unload: Stop Sound"), debut + 1);
    // The end's own "Empty", after the one the start announced.
    const int vide = position(QStringLiteral("Cart: A1 |Status: Empty"), std::max(suivant, 0));
    ASSERT_GE(debut, 0);
    ASSERT_GT(suivant, debut);
    ASSERT_GT(vide, suivant);
    const int arret = position(QStringLiteral("Stream Stopped |Sub:FrmMain:Amp3dj1_SoundStopped"), debut);
    EXPECT_GT(arret, debut);
    EXPECT_LT(arret, suivant) << "A1's stop handled before its player's release";
    bool historise = false;
    for (int i = arret; i < suivant && arret > 0; ++i)
        historise |= TexteLigneLog(lignes[i]).startsWith(QStringLiteral("Historization: Timing:"));
    EXPECT_TRUE(historise) << "A1's broadcast recorded as it left the air";
    int arretsA1 = 0;
    for (int i = debut; i < suivant; ++i)
        arretsA1 += lignes[i].contains(QStringLiteral(" :0:") + flux + QStringLiteral(":StopSound: Start"));
    EXPECT_GE(arretsA1, 1);
    for (int i = suivant; i < lignes.size(); ++i)
        EXPECT_FALSE(lignes[i].contains(QStringLiteral(" :0:")) &&
                     lignes[i].contains(QStringLiteral("Sound")))
            << "pipe 0's player after its release: " << lignes[i].toStdString();
}

// The end resets each player pipe's instance and binds it again on the device it played on, as its
// set-up does, once its streams are stopped.
TEST_P(FermetureLecteurTest, APlayerPipeIsResetAndBoundAgainOnItsDevice) {
    DemarreAvecA1EnJeu();
    Amp3dj* lecteur = Amp3dj1(0);
    ASSERT_NE(lecteur, nullptr);
    const QString peripherique = lecteur->BoundDeviceName();
    ASSERT_FALSE(peripherique.isEmpty());
    lecteur->ClearJournal();
    lecteur->SetJournalEnabled(true);
    Termine(GetParam());
    const QStringList appels = lecteur->Journal();
    const auto dernier = [&](const QString& debut) {
        for (qsizetype i = appels.size() - 1; i >= 0; --i)
            if (appels[i].startsWith(debut)) return i;
        return qsizetype(-1);
    };
    const qsizetype reset = dernier(QStringLiteral("ResetEngine("));
    const qsizetype liaison = dernier(QStringLiteral("ResetControl("));
    ASSERT_GE(reset, 0) << appels.join(u' ').toStdString();
    EXPECT_GT(reset, dernier(QStringLiteral("StopSound("))) << "reset once its streams are stopped";
    EXPECT_EQ(liaison, reset + 1) << appels.join(u' ').toStdString();
    EXPECT_EQ(lecteur->BoundDeviceName(), peripherique);
}

INSTANTIATE_TEST_SUITE_P(Fins, FermetureLecteurTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StopSignal" : "Quitter"; });

} // namespace
