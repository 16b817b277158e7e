// A stop signal closes every box that waits, with the Qt dialogs the program shows: each kind of box
// gets its cancelling answer (Ignore for the record manager's report), a box inside another and the
// input and file boxes close too, what each box asked stays in the log, and after the stop a box is
// answered unseen. The waits around a box end at a stop too: the second copy's wait for the first.

#include "foundation/arret_boites.h"
#include "foundation/attente.h"
#include "foundation/boites_messages.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "support/borne_boites.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>

namespace {

class ArretBoitesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        InstalleDialogues(&reels);
    }
    void TearDown() override {
        InstalleDialogues(&Dialogues_());
        TestAvecRacine::TearDown();
    }
    // The stop comes at the next turn of the event loop, which the box's own wait runs; the box then
    // on the screen is noted.
    void ArretPendantLaBoite() {
        QTimer::singleShot(0, [this] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) ouverte = b->text();
            ArreteBoites();
        });
    }

    DialoguesQt reels;
    // Without the stop's closing a box would wait for ever.
    BorneBoites borne;
    QString ouverte;
};

struct CasBoite {
    const char* nom;
    int boutons;
    int reponse;
};

const CasBoite kCas[] = {
    {"OK", BoutonsMsg::OK | BoutonsMsg::Critique, ReponseMsg::OK},
    {"OKAnnuler", BoutonsMsg::OKAnnuler, ReponseMsg::Annuler},
    {"AbandonReessayerIgnorer", BoutonsMsg::AbandonReessayerIgnorer, ReponseMsg::Ignorer},
    {"OuiNonAnnuler", BoutonsMsg::OuiNonAnnuler | BoutonsMsg::Question, ReponseMsg::Annuler},
    {"OuiNon", BoutonsMsg::OuiNon | BoutonsMsg::Question, ReponseMsg::Non},
    {"OuiNonDefautNon", BoutonsMsg::OuiNon | BoutonsMsg::DefautBouton2, ReponseMsg::Non},
    {"ReessayerAnnuler", BoutonsMsg::ReessayerAnnuler, ReponseMsg::Annuler},
};

class ArretBoiteTest : public ArretBoitesTest, public ::testing::WithParamInterface<CasBoite> {};

TEST_P(ArretBoiteTest, TheBoxOpenAtTheStopClosesWithItsCancellingAnswer) {
    ArretPendantLaBoite();
    const int reponse = MessageBoiteSimple(QStringLiteral("Question\r\nsur deux lignes"), GetParam().boutons,
                                           QStringLiteral("Titre"));
    EXPECT_FALSE(borne.Atteinte());
    EXPECT_EQ(ouverte, QStringLiteral("Question\r\nsur deux lignes")) << "the box was on the screen";
    EXPECT_EQ(reponse, GetParam().reponse);
    EXPECT_EQ(TextesLog(), QStringList{"Box closed by a stop signal: Question\\x0D\\x0Asur deux lignes"});
}

INSTANTIATE_TEST_SUITE_P(Boites, ArretBoiteTest, ::testing::ValuesIn(kCas),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ArretBoitesTest, AfterTheStopABoxIsAnsweredUnseen) {
    ArreteBoites();
    InstalleDialogues(&Dialogues_());
    EXPECT_EQ(MessageBoiteSimple(QStringLiteral("Voulez-vous enregistrer ?"),
                                 BoutonsMsg::OuiNonAnnuler | BoutonsMsg::Question, QString()),
              ReponseMsg::Annuler);
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "nothing shown";
    EXPECT_EQ(TextesLog(), QStringList{"Box not shown, the program is stopping: Voulez-vous enregistrer ?"});
    // The real dialogs are not shown either.
    InstalleDialogues(&reels);
    EXPECT_EQ(reels.InputBox(QStringLiteral("Mot de passe"), QString(), QString(), true), std::nullopt);
    EXPECT_EQ(reels.ChoixDossier(QStringLiteral("Dossier"), QStringLiteral("C:\\")), std::nullopt);
    EXPECT_FALSE(borne.Atteinte());
}

TEST_F(ArretBoitesTest, ABoxInsideAnotherClosesWithIt) {
    int interieure = 0;
    QTimer::singleShot(0, [&] {
        ArretPendantLaBoite();
        interieure = MessageBoiteSimple(QStringLiteral("Dedans"), BoutonsMsg::OuiNon, QString());
    });
    const int exterieure = MessageBoiteSimple(QStringLiteral("Dehors"), BoutonsMsg::OKAnnuler, QString());
    EXPECT_FALSE(borne.Atteinte());
    EXPECT_EQ(ouverte, QStringLiteral("Dedans"));
    EXPECT_EQ(interieure, ReponseMsg::Non);
    EXPECT_EQ(exterieure, ReponseMsg::Annuler);
    EXPECT_EQ(TextesLog(),
              QStringList({"Box closed by a stop signal: Dedans", "Box closed by a stop signal: Dehors"}));
}

TEST_F(ArretBoitesTest, TheInputBoxOpenAtTheStopIsCancelled) {
    bool vue = false;
    QTimer::singleShot(0, [&] {
        vue = QApplication::activeModalWidget() != nullptr;
        ArreteBoites();
    });
    EXPECT_EQ(
        reels.InputBox(QStringLiteral("Mot de passe"), QStringLiteral("Verrou"), QStringLiteral("x"), true),
        std::nullopt);
    EXPECT_TRUE(vue);
    EXPECT_FALSE(borne.Atteinte());
}

TEST_F(ArretBoitesTest, AWaitEndsAtTheStop) {
    Horloge_().cessionDeclenchee = 20;
    Horloge_().pendantCession = [] { ArreteBoites(); };
    const uint32_t debut = Horloge_().tick;
    WaitOnDuration(15000);
    EXPECT_EQ(Horloge_().tick - debut, 200u) << "the twentieth yield's stop ended it";
}

// The second copy's 15 s wait for the first: a stop during it ends the start without its box.
TEST_F(ArretBoitesTest, TheSecondCopyGivesUpAtTheStopWithoutItsBox) {
    const QString execution = racine.Racine() + QStringLiteral("/run");
    QDir().mkpath(execution);
    QFile::setPermissions(execution,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", execution.toUtf8());
    QLockFile autre(FichierVerrouInstance());
    ASSERT_TRUE(autre.tryLock(0));
    InstalleDialogues(&Dialogues_());
    Horloge_().cessionDeclenchee = 5;
    Horloge_().pendantCession = [] { ArreteBoites(); };
    const uint32_t debut = Horloge_().tick;
    EXPECT_FALSE(TesterPrevInstance(15000));
    EXPECT_EQ(Horloge_().tick - debut, 50u);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Box not shown")).size(), 1);
}

} // namespace
