/*
 * Checks the lock switch and the password box, first through recording doubles and then through
 * the real Qt dialog. GestionLock returns the message for the new state and writes it into one of
 * two global arrays, which the tests read back along with the incident and trace lists. InputBoxPW
 * goes through whichever dialog object is installed: the double replays prepared answers and keeps
 * what it was asked, while BoitePWTest installs the real one and answers it from a timer.
 */
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "foundation/verrous.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

using VerrousTest = TestAvecRacine;

// Kinds 0 and 1 pick a slot of VerrousOptions, and the bank number is then ignored; kind 2 picks
// the slot of VerrousBanques given by the bank number, here 5. Each lock is set and then released,
// so both directions are seen to reach the array.
TEST_F(VerrousTest, EachLockNamesItsNewState) {
    const struct {
        int16_t quoi;
        bool verrouille;
        const char* texte;
    } cas[] = {{0, true, "Options verrouillées"},
               {0, false, "Options déverrouillées"},
               {1, true, "Import des sons verrouillé"},
               {1, false, "Import des sons déverrouillé"},
               {2, true, "La banque est désormais verrouillée"},
               {2, false, "Banque déverrouillée"}};
    for (const auto& c : cas) {
        EXPECT_EQ(GestionLock(c.quoi, 5, c.verrouille), QString::fromUtf8(c.texte));
        if (c.quoi < 2)
            EXPECT_EQ(VerrousOptions[c.quoi], c.verrouille);
        else
            EXPECT_EQ(VerrousBanques[5], c.verrouille);
    }
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(VerrousTest, OneLockChangesNothingElse) {
    GestionLock(2, 37, true);
    for (int b = 0; b < 90; ++b)
        EXPECT_EQ(VerrousBanques[b], b == 37) << b;
    GestionLock(1, 0, true);
    EXPECT_FALSE(VerrousOptions[0]);
    EXPECT_TRUE(VerrousOptions[1]);
    // The option array has three slots, but the bank kind, 2, writes only to the bank array, so
    // the third slot stays false after the first call.
    EXPECT_FALSE(VerrousOptions[2]);
}

// The two refusals differ: an unknown kind returns an empty text silently, while a bank outside 0
// to 89 also records a subscript error. That is why the incident list is still empty after the
// first two calls and holds two entries after the next two.
TEST_F(VerrousTest, AnUnknownKindOrBankChangesNothing) {
    EXPECT_EQ(GestionLock(3, 0, true), QString());
    EXPECT_EQ(GestionLock(-1, 0, true), QString());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    EXPECT_EQ(GestionLock(2, 90, true), QString());
    EXPECT_EQ(GestionLock(2, -1, true), QString());
    EXPECT_EQ(VerrousOptions, (std::array<bool, 3>{}));
    EXPECT_EQ(VerrousBanques, (std::array<bool, 90>{}));
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(
        QStringLiteral("Err:9 (Subscript out of range)  Source:Lib_Public:GestionLock")));
}

TEST_F(VerrousTest, GestionLockTracesToTheMonitoringWindowOnly) {
    // All three switches are on, so the empty log list shows a choice made for this procedure and
    // not a trace that was turned off.
    LogActif = true;
    TraceProcLog = true;
    TraceProcEcran = true;
    GestionLock(0, 0, true);
    EXPECT_EQ(ListeLog().NbItems(), 0);
    ASSERT_EQ(ListeDebug().NbItems(), 1);
    EXPECT_TRUE(ListeDebug().Item(0).endsWith(QStringLiteral(" Lib_Public:GestionLock")));
}

TEST_F(VerrousTest, ThePasswordBoxAlwaysMasksAndGivesEmptyOnCancel) {
    FenetreDessusTemoin horloge;
    // The answers are used up in order: the first call gets the text, the second gets nullopt,
    // which stands for Cancel. The blanks around the first one must come back untrimmed.
    Dialogues_().reponsesTexte = {QStringLiteral(" secret "), std::nullopt};
    EXPECT_EQ(InputBoxPW(QStringLiteral("Saisissez le mot de passe"), QStringLiteral("Mot de passe")),
              QStringLiteral(" secret "));
    EXPECT_EQ(InputBoxPW(QStringLiteral("Confirmez votre saisie"), QStringLiteral("Mot de passe")),
              QString());
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    for (const auto& q : Dialogues_().questions) {
        EXPECT_EQ(q.genre, QStringLiteral("InputBox"));
        EXPECT_EQ(q.style, 1) << "masked";
        EXPECT_EQ(q.titre, QStringLiteral("Mot de passe"));
    }
    // The mark is read at two moments: "-1" as it stood while a box was pending, "1" once the
    // boxes have closed.
    EXPECT_EQ(horloge.marquePendant, QStringLiteral("-1")) << "the windows on top step back";
    EXPECT_EQ(horloge.Marque(), QStringLiteral("1"));
    EXPECT_EQ(Dialogues_().positionsSaisie.value(0), std::nullopt)
        << "no position: the window system's place";
}

TEST_F(VerrousTest, APositionInTwipsPlacesTheBoxOnceTheHorizontalOneIsGiven) {
    // At 15 twips to the pixel, 1500 and 3000 give the point (100, 200). A horizontal position of
    // 0 means no position at all, even with a vertical one of 1500, whereas a vertical 0 beside a
    // given horizontal one is a real coordinate.
    const struct {
        int32_t x, y;
        std::optional<QPoint> place;
    } cas[] = {
        {0, 0, std::nullopt}, {0, 1500, std::nullopt}, {1500, 3000, QPoint(100, 200)}, {15, 0, QPoint(1, 0)}};
    for (const auto& c : cas) {
        // Emptied on each turn so that entry 0 belongs to the current case.
        Dialogues_().positionsSaisie.clear();
        InputBoxPW(QStringLiteral("Mot de passe"), QString(), QString(), c.x, c.y);
        ASSERT_EQ(Dialogues_().positionsSaisie.size(), 1);
        EXPECT_EQ(Dialogues_().positionsSaisie[0], c.place) << c.x << "," << c.y;
    }
}

// The real dialog: its field shows one mask character per character typed, never the text.
class BoitePWTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InstalleDialogues(&reels);
    }
    void TearDown() override {
        // The double goes back in before the fixture is destroyed, since the installed pointer
        // refers to the member reels and would otherwise dangle.
        InstalleDialogues(&Dialogues_());
        TestAvecRacine::TearDown();
    }
    // Answers the box once it is open.
    void Repond(const QString& frappe, bool valide) {
        // InputBoxPW blocks until the box closes, so this must be called before it; the timer then
        // fires inside the box's own event loop. The text and the flag are captured by copy
        // because Repond has returned by then.
        QTimer::singleShot(0, [=, this] {
            auto* boite = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(boite, nullptr);
            auto* champ = boite->findChild<QLineEdit*>();
            ASSERT_NE(champ, nullptr);
            // The field and the position are read before the box is answered, as the test gets
            // control back only after it has closed.
            echo = champ->echoMode();
            place = boite->pos();
            champ->setText(frappe);
            affiche = champ->displayText();
            valide ? boite->accept() : boite->reject();
        });
    }
    DialoguesQt reels;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString affiche;
    QPoint place;
};

TEST_F(BoitePWTest, TheFieldIsMaskedAndTheTypedTextReturned) {
    Repond(QStringLiteral("Antenne2"), true);
    EXPECT_EQ(InputBoxPW(QStringLiteral("Saisissez le mot de passe"), QStringLiteral("Mot de passe")),
              QStringLiteral("Antenne2"));
    EXPECT_EQ(echo, QLineEdit::Password);
    // "Antenne2" has eight characters, so eight mask characters are shown.
    EXPECT_EQ(affiche.size(), 8);
    EXPECT_FALSE(affiche.contains(QStringLiteral("Antenne")));
}

TEST_F(BoitePWTest, TheBoxStandsWhereItIsPlaced) {
    Repond(QStringLiteral("x"), true);
    InputBoxPW(QStringLiteral("Saisissez le mot de passe"), QStringLiteral("Mot de passe"), QString(), 1500,
               3000);
    EXPECT_EQ(place, QPoint(100, 200));
}

TEST_F(BoitePWTest, CancelGivesAnEmptyText) {
    // The text is typed before the box is rejected, so the empty result shows that Cancel discards
    // what was entered.
    Repond(QStringLiteral("Antenne2"), false);
    EXPECT_EQ(InputBoxPW(QStringLiteral("Saisissez le mot de passe"), QStringLiteral("Mot de passe")),
              QString());
    EXPECT_EQ(echo, QLineEdit::Password);
}

} // namespace
