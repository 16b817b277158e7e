// Boxes met by work started from outside (a remote command, a contact, a console button, a timer, the
// start-up): an informing box is logged with the incidents and left on the screen without waiting, and
// so is the record manager's report, answered Ignore; a question still waits for its answer; outside
// such work every box waits as before.

#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/sous_x11.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

namespace {

class BoitesSansOperateurTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    EcranSansAttenteTemoin ecran;
};

struct CasBoite {
    const char* nom;
    bool distant; // inside a SansOperateur scope
    int style;    // BoutonsMsg
    bool attend;  // the box waits (the waiting seam is asked)
    int reponse;  // ReponseMsg given without waiting
};

class BoiteParCas : public BoitesSansOperateurTest, public ::testing::WithParamInterface<CasBoite> {};

TEST_P(BoiteParCas, OnlyAnInformingBoxMetFromOutsideDoesNotWait) {
    const CasBoite& c = GetParam();
    int reponse = 0;
    {
        std::optional<SansOperateur> scope;
        if (c.distant) scope.emplace();
        reponse = MessageBoiteSimple(" Pas de fichier son\r\n\r\nC:\\Sons\\A.wav ", c.style, " Velmora ");
    }
    EXPECT_FALSE(OperateurAbsent());
    if (c.attend) {
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_TRUE(ecran.textes.isEmpty());
        EXPECT_TRUE(TextesIncidents().isEmpty());
        return;
    }
    EXPECT_EQ(reponse, c.reponse);
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "nothing may wait for a click";
    EXPECT_EQ(ecran.textes, QStringList{"Pas de fichier son\r\n\r\nC:\\Sons\\A.wav"});
    EXPECT_EQ(ecran.titres, QStringList{"Velmora"});
    // Shown with its OK alone: what it asked is answered already.
    EXPECT_EQ(ecran.styles, QList<int>{(c.style & ~7) | BoutonsMsg::PremierPlan});
    EXPECT_EQ(TextesIncidents(),
              QStringList{"Box not waited for: Pas de fichier son\\x0D\\x0A\\x0D\\x0AC:\\Sons\\A.wav"});
    EXPECT_EQ(TextesLog().filter("Box not waited for").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boites, BoiteParCas,
    ::testing::Values(
        CasBoite{"InformationFromOutside", true, BoutonsMsg::OK | BoutonsMsg::Critique, false,
                 ReponseMsg::OK},
        CasBoite{"PlainFromOutside", true, BoutonsMsg::OK, false, ReponseMsg::OK},
        CasBoite{"ReportFromOutside", true, BoutonsMsg::AbandonReessayerIgnorer | BoutonsMsg::Critique, false,
                 ReponseMsg::Ignorer},
        CasBoite{"QuestionFromOutside", true, BoutonsMsg::OuiNon | BoutonsMsg::Question, true, 0},
        CasBoite{"OkCancelFromOutside", true, BoutonsMsg::OKAnnuler, true, 0},
        CasBoite{"RetryCancelFromOutside", true, BoutonsMsg::ReessayerAnnuler, true, 0},
        CasBoite{"InformationFromTheOperator", false, BoutonsMsg::OK | BoutonsMsg::Critique, true, 0},
        CasBoite{"ReportFromTheOperator", false, BoutonsMsg::AbandonReessayerIgnorer | BoutonsMsg::Critique,
                 true, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(BoitesSansOperateurTest, ScopesNest) {
    {
        SansOperateur a;
        {
            SansOperateur b;
            EXPECT_TRUE(OperateurAbsent());
        }
        EXPECT_TRUE(OperateurAbsent());
    }
    EXPECT_FALSE(OperateurAbsent());
}

// The real screen, on an X11 screen: a box left open is closed by the program once what it said no longer
// holds; the others stay.
class EcranReelX11 : public BoitesSansOperateurTest {
protected:
    void SetUp() override {
        BoitesSansOperateurTest::SetUp();
        InstalleEcranSansAttente(nullptr);
    }
    static QStringList Visibles() {
        QStringList textes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) textes << b->text();
        textes.sort();
        return textes;
    }
};

TEST_F(EcranReelX11, AnOpenBoxIsClosedOnceWhatItSaidNoLongerHolds) {
    if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by EcranReelSousX11";
    const SansOperateur dehors;
    AfficheBoiteSansAttente(QStringLiteral("Serveur absent"), BoutonsMsg::OK, QStringLiteral("Rotalier"));
    AfficheBoiteSansAttente(QStringLiteral("Autre chose"), BoutonsMsg::OK, QStringLiteral("Rotalier"));
    QApplication::processEvents();
    ASSERT_EQ(Visibles(), (QStringList{QStringLiteral("Autre chose"), QStringLiteral("Serveur absent")}));
    FermeBoitesSansAttente([](const QString& texte) { return texte.startsWith(u"Serveur"); });
    QApplication::processEvents();
    EXPECT_EQ(Visibles(), QStringList{QStringLiteral("Autre chose")});
    FermeBoitesSansAttente([](const QString&) { return true; });
    QApplication::processEvents();
    EXPECT_EQ(Visibles(), QStringList{});
}

// A box left open at the start (a data tab the settings do not allow) is as wide as a box that waits: the
// window manager's bar shows its whole title, the program's version included.
TEST_F(EcranReelX11, ABoxLeftOpenIsWideEnoughForItsWholeTitle) {
    if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by EcranReelSousX11";
    const SansOperateur dehors;
    const QString titre = QStringLiteral("Velmora: Rotalier - 2026.1226.0319");
    AfficheBoiteSansAttente(QStringLiteral("Flux Web non paramétré dans les options"),
                            BoutonsMsg::OK + BoutonsMsg::Exclamation, titre);
    QApplication::processEvents();
    QMessageBox* boite = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) boite = b;
    ASSERT_NE(boite, nullptr);
    QFont gras = QApplication::font();
    gras.setBold(true);
    // An icon and three buttons of a title bar, each about a line high, with their margins.
    const int barre = 4 * (QFontMetrics(gras).height() + 8);
    EXPECT_GE(boite->width(), QFontMetrics(gras).horizontalAdvance(titre) + barre);
    FermeBoitesSansAttente([](const QString&) { return true; });
    QApplication::processEvents();
}

TEST(EcranReelSousX11, AnOpenBoxIsClosedOnceWhatItSaidNoLongerHolds) {
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("EcranReelX11.*"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

} // namespace
