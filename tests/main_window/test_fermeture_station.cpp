// The shutdown on the demo station: the main window closed by the main timer after a confirmed quit
// saves its place, size, left column and import folders, announces every cart as empty, and a second
// run of the program opens where the first one ended.

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/etat_programme.h"
#include "foundation/instance_unique.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"

#include <QDirIterator>
#include <csignal>

namespace {

class FermetureStationTest : public ChargementStationTest {
protected:
    // Every daily log file of the site as one text: the end writes its lines out and stops the log.
    QString JournalSurDisque() const {
        QString texte;
        QDirIterator it(racine.Racine(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile fichier(it.next());
            if (EstNomFichierLog(QFileInfo(fichier).fileName()) && fichier.open(QIODevice::ReadOnly))
                texte += QString::fromLatin1(fichier.readAll());
        }
        return texte;
    }
};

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
        EXPECT_EQ(JournalSurDisque().count(QStringLiteral("Setup: not saved, no one to answer")),
                  signal ? 2 : 0);
        EXPECT_FALSE(OperateurAbsent());
    }
}

} // namespace
