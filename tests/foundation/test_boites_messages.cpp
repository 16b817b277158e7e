/*
 * Checks what the program's message boxes ask, answer and leave behind, mostly without a real box
 * on screen. A test may queue an answer in the fake dialogues, opens a box through the plain,
 * titled or numbered function, then reads the recorded question back for its text, title and
 * style. Other tests look at a witness window kept on top, or at the table of numbered texts
 * alone. The last test installs the real Qt dialogues to measure a box, and has to put the fake
 * ones back.
 */
#include "foundation/boites_messages.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "foundation/version.h"
#include "support/borne_boites.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

class BoitesTest : public TestAvecRacine {
protected:
    // The count is an EXPECT because ASSERT cannot be used in a function that returns a value. A
    // question must already have been asked, since constFirst needs a non-empty list. The result
    // refers into that list, so read it before another box is opened.
    const DialoguesFactices::Question& SeuleQuestion() {
        EXPECT_EQ(Dialogues_().questions.size(), 1);
        return Dialogues_().questions.constFirst();
    }
};

TEST_F(BoitesTest, SimpleBoxTrimsAndComesToTheForeground) {
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    const int reponse = MessageBoiteSimple("  Voulez-vous quitter le rotalier ?  ", 36, "  Velmora ");
    EXPECT_EQ(reponse, ReponseMsg::Non);
    const auto& q = SeuleQuestion();
    EXPECT_EQ(q.genre, "MsgBox");
    EXPECT_EQ(q.texte, "Voulez-vous quitter le rotalier ?");
    EXPECT_EQ(q.titre, "Velmora");
    // The caller's 36 comes back with 65536 added, 65572 in all: the box adds the foreground bit
    // itself.
    EXPECT_EQ(q.style, 36 + 65536);
}

TEST_F(BoitesTest, WindowsKeptOnTopStepBackWhileTheBoxIsOpen) {
    // Created before the box, so that the window is already on top when the box opens. The mark
    // read during the question must be "-1", and it must be back to "1" afterwards.
    FenetreDessusTemoin horloge;

    MessageBoiteSimple("Cartouche en cours de jeu", BoutonsMsg::Exclamation, "Velmora");
    EXPECT_EQ(horloge.marquePendant, "-1");
    EXPECT_EQ(horloge.Marque(), "1");
    EXPECT_TRUE(horloge.fenetre.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(BoitesTest, ABoxThatCannotBeShownAnswersZeroAndRestoresTheWindows) {
    FenetreDessusTemoin horloge;
    // The exception is thrown while the question is being asked, after the window has stepped
    // back. The box must catch it, answer 0 and still restore the mark.
    Dialogues_().pendantQuestion = [](const auto&) { throw std::runtime_error("no display"); };
    EXPECT_EQ(MessageBoiteSimple("x", 0, "y"), 0);
    EXPECT_EQ(horloge.Marque(), "1");
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(BoitesTest, BlankTitleBecomesTheCurrentWindowCaption) {
    QWidget setup;
    setup.setWindowTitle("Setup Velmora");
    setup.show();
    QApplication::setActiveWindow(&setup);
    // The same variable is the title passed in and the place where the title used is written back,
    // so the blanks must be replaced by the caption in both the box and the caller's string.
    QString titre = "   ";
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    EXPECT_EQ(MessageBoite("Enregistrer ?", BoutonsMsg::OuiNon, titre, &titre), ReponseMsg::Oui);
    EXPECT_EQ(SeuleQuestion().titre, "Setup Velmora");
    EXPECT_EQ(titre, "Setup Velmora");
}

TEST_F(BoitesTest, BlankTitleStaysBlankWithoutCurrentWindow) {
    QString titre = " ";
    MessageBoite("Enregistrer ?", BoutonsMsg::OK, titre, &titre);
    EXPECT_EQ(SeuleQuestion().titre, "");
    // With no caption to take, the box gets an empty title but the caller's single blank is not
    // overwritten.
    EXPECT_EQ(titre, " ");
}

TEST_F(BoitesTest, GivenTitleIsKept) {
    QWidget setup;
    setup.setWindowTitle("Setup Velmora");
    setup.show();
    QApplication::setActiveWindow(&setup);
    MessageBoite("Enregistrer ?", BoutonsMsg::OK, "Mon titre");
    EXPECT_EQ(SeuleQuestion().titre, "Mon titre");
}

// One numbered message: what the caller passes, then the text, icon and title the box must show.
struct CasNumerote {
    int32_t numero;
    const char* texte;
    const char* source;
    const char* detail;
    const char* message;
    int icone;
    const char* titre; // nullptr: the error title
};

class MessageNumeroteTest : public BoitesTest, public ::testing::WithParamInterface<CasNumerote> {};

TEST_P(MessageNumeroteTest, ShowsTextIconAndTitle) {
    const CasNumerote& c = GetParam();
    AfficheMessageNumero(c.numero, QString::fromUtf8(c.texte), QString::fromUtf8(c.source), 0,
                         QString::fromUtf8(c.detail));
    const auto& q = SeuleQuestion();
    EXPECT_EQ(q.texte, QString::fromUtf8(c.message));
    // The style is a sum: the OK button, the icon of the case and the foreground bit 65536.
    EXPECT_EQ(q.style, BoutonsMsg::OK + c.icone + 65536);
    EXPECT_EQ(q.titre, c.titre ? QString::fromUtf8(c.titre) : TitreErreurMessage());
}

// The first cases settle where the source goes. One that begins with "(Source:", in either letter
// case, is added to the text on a new line and the box takes the error title; "BTrieve
// (Source:Cart)" only contains it and becomes the title. A blank source also gives the error
// title, and a blank detail adds no parentheses. Number 5 has a fixed title whatever the source,
// and 10013 ignores its argument.
INSTANTIATE_TEST_SUITE_P(
    Cas, MessageNumeroteTest,
    ::testing::Values(
        CasNumerote{9, "12", "BTrieve (Source:Cart)", "", "N° station hors limite:12", BoutonsMsg::Critique,
                    "BTrieve (Source:Cart)"},
        CasNumerote{2003, "#: 22", "(Source:Load)", "", "Fichier #: 22 non ouvert\r\n(Source:Load)",
                    BoutonsMsg::Exclamation, nullptr},
        CasNumerote{2003, "#: 22", "(SOURCE:Load)", "", "Fichier #: 22 non ouvert\r\n(SOURCE:Load)",
                    BoutonsMsg::Exclamation, nullptr},
        CasNumerote{1005, "x", "Station", "", "Err:1005 inconnue", BoutonsMsg::Exclamation, "Station"},
        CasNumerote{2000, "  Texte libre  ", "  ", "", "Texte libre", BoutonsMsg::Exclamation, nullptr},
        CasNumerote{2000, "Texte", "", "x", "Texte\n(x)", BoutonsMsg::Exclamation, nullptr},
        CasNumerote{2000, "Texte", "", "  ", "Texte", BoutonsMsg::Exclamation, nullptr},
        CasNumerote{1001, "Setup.ini", "Chargement", "", "Fichier de paramètres illisible: Setup.ini",
                    BoutonsMsg::Critique, "Chargement"},
        CasNumerote{5, "2016.1226", "Mise à jour", "", "Version 2016.1226 mise-à-jour",
                    BoutonsMsg::Information, "Quenbrel"},
        // Control characters of the argument become blanks; accented letters stay.
        CasNumerote{2003,
                    "a\tb\x01"
                    "é",
                    "", "", "Fichier a b é non ouvert", BoutonsMsg::Exclamation, nullptr},
        CasNumerote{10013, "ignoré", " Pub ", "", "", BoutonsMsg::Exclamation, "Pub"},
        CasNumerote{20100, "", "Son", "", "", BoutonsMsg::Exclamation, "Son"}));

TEST_F(BoitesTest, ErrorTitleNamesTheVersion) {
    EXPECT_EQ(TitreErreurMessage(), "Erreur: Rotalier Version " + VersionApplication());
}

TEST_F(BoitesTest, SilentFlagShowsNothing) {
    // The numbers cover a critical, an exclamation, an unknown and an information message, so -1
    // has to silence each kind.
    for (int32_t numero : {9, 2003, 1005, 5})
        AfficheMessageNumero(numero, "12", "(Source:Load)", -1, "x");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(BoitesTest, NumberedMessageBoxIsAnsweredByTheScript) {
    FenetreDessusTemoin horloge;
    Dialogues_().reponsesMsg = {ReponseMsg::OK};

    AfficheMessageNumero(9, "12", "BTrieve (Source:Cart)", 0, "");

    // An empty queue proves that the box took its answer from the script.
    EXPECT_TRUE(Dialogues_().reponsesMsg.empty());
    EXPECT_EQ(SeuleQuestion().texte, "N° station hors limite:12");
    EXPECT_EQ(horloge.marquePendant, "-1");
    EXPECT_EQ(horloge.Marque(), "1");
}

TEST_F(BoitesTest, EveryNumberOfTheTableHasItsOwnText) {
    const std::vector<std::pair<int32_t, int32_t>> plages{
        {1, 9},         {1000, 1004},   {1006, 1015},   {2000, 2005},   {10000, 10023}, {11000, 11023},
        {11025, 11027}, {20000, 20007}, {20100, 20100}, {30000, 30001}, {35000, 35001}, {40000, 40000}};
    for (auto [debut, fin] : plages)
        for (int32_t n = debut; n <= fin; ++n)
            EXPECT_NE(TexteMessageNumerote(n, "T"), QString("Err:%1 inconnue").arg(n)) << n;
    // These numbers lie just outside the ranges or in their gaps, such as 1005 between 1004 and
    // 1006, or 11024 between 11023 and 11025.
    for (int32_t n : {0, 10, 1005, 1016, 2006, 10024, 11024, 11028, 20008, 20099, 30002, 35002, 40001, -1})
        EXPECT_EQ(TexteMessageNumerote(n, "T"), QString("Err:%1 inconnue").arg(n)) << n;
}

// The box that shows a numbered message under the error title is wide enough for the whole title in
// the bold face of a window manager's bar, beside the bar's icon and three buttons: the title keeps its
// version.
TEST_F(BoitesTest, TheErrorBoxIsWideEnoughForItsWholeTitle) {
    DialoguesQt reels;
    InstalleDialogues(&reels);
    BorneBoites borne;
    int largeur = 0;
    QString titre;
    // Queued before the box opens, because the call below blocks until the box closes. The timer
    // fires inside the box's own loop, measures it and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            largeur = b->width();
            titre = b->windowTitle();
            b->done(QMessageBox::Ok);
        }
    });
    AfficheMessageNumero(2003, "#: 22", "(Source:Load)", 0, "");
    // Put back before the checks: ASSERT leaves the test at once, and the installed dialogues are
    // a local object.
    InstalleDialogues(&Dialogues_());
    EXPECT_FALSE(borne.Atteinte());
    // If no box was found, the title is still empty and the test stops here instead of comparing a
    // width of 0.
    ASSERT_EQ(titre, TitreErreurMessage());
    QFont gras = QApplication::font();
    gras.setBold(true);
    // An icon and three buttons of a title bar, each about a line high, with their margins.
    const int barre = 4 * (QFontMetrics(gras).height() + 8);
    EXPECT_GE(largeur, QFontMetrics(gras).horizontalAdvance(titre) + barre) << titre.toStdString();
}
