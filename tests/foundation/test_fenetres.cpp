#include "foundation/fenetres.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QWidget>
#include <memory>

namespace {

bool Dessus(const QWidget& w) {
    return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

std::unique_ptr<QWidget> Fenetre(const QString& titre, bool visible) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(titre);
    w->setGeometry(120, 80, 300, 200);
    if (visible) w->show();
    return w;
}

} // namespace

class FenetresTest : public TestAvecRacine {};

TEST_F(FenetresTest, OneWindowGoesOnTopAndOffWithoutMovingOrHiding) {
    auto w = Fenetre("Horloge", true);
    const QRect avant = w->geometry();

    FeuillePremierPlan(w.get(), -1);
    EXPECT_TRUE(Dessus(*w));
    EXPECT_EQ(MarquePremierPlan(w.get()), "1");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), avant);

    FeuillePremierPlan(w.get(), 0);
    EXPECT_FALSE(Dessus(*w));
    EXPECT_EQ(MarquePremierPlan(w.get()), "0");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), avant);
}

TEST_F(FenetresTest, OtherFlagsDoNothing) {
    auto w = Fenetre("Note", true);
    for (int16_t drapeau : {1, 5, -2}) {
        FeuillePremierPlan(w.get(), drapeau);
        EXPECT_FALSE(Dessus(*w));
        EXPECT_EQ(MarquePremierPlan(w.get()), "");
    }
    FeuillePremierPlan(nullptr, -1);
}

TEST_F(FenetresTest, HiddenWindowIsPutOnTopWithoutBeingShown) {
    auto w = Fenetre("Pitch", false);
    FeuillePremierPlan(w.get(), -1);
    EXPECT_TRUE(Dessus(*w));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FenetresTest, StepBackTouchesOnlyVisibleWindowsOnTop) {
    auto visible = Fenetre("Horloge", true);
    auto cachee = Fenetre("Pitch", false);
    auto ordinaire = Fenetre("Note", true);
    FeuillePremierPlan(visible.get(), -1);
    FeuillePremierPlan(cachee.get(), -1);
    FeuillePremierPlan(ordinaire.get(), 0);

    FeuillesPremierPlan(-1);
    EXPECT_EQ(MarquePremierPlan(visible.get()), "-1");
    EXPECT_FALSE(Dessus(*visible));
    EXPECT_TRUE(visible->isVisible());
    EXPECT_EQ(MarquePremierPlan(cachee.get()), "1");
    EXPECT_TRUE(Dessus(*cachee));
    EXPECT_EQ(MarquePremierPlan(ordinaire.get()), "0");

    FeuillesPremierPlan(0);
    EXPECT_EQ(MarquePremierPlan(visible.get()), "1");
    EXPECT_TRUE(Dessus(*visible));
    EXPECT_TRUE(visible->isVisible());
    EXPECT_EQ(MarquePremierPlan(cachee.get()), "1");
    EXPECT_EQ(MarquePremierPlan(ordinaire.get()), "0");
    EXPECT_FALSE(Dessus(*ordinaire));
}

TEST_F(FenetresTest, SteppedBackWindowHiddenMeanwhileIsPutBackOnTop) {
    auto w = Fenetre("Horloge", true);
    FeuillePremierPlan(w.get(), -1);
    FeuillesPremierPlan(-1);
    w->hide();
    FeuillesPremierPlan(0);
    EXPECT_EQ(MarquePremierPlan(w.get()), "1");
    EXPECT_TRUE(Dessus(*w));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FenetresTest, ADestroyedWindowIsForgotten) {
    auto w = Fenetre("Horloge", true);
    FeuillePremierPlan(w.get(), -1);
    w.reset();
    FeuillesPremierPlan(-1);
    FeuillesPremierPlan(0);
    auto autre = Fenetre("Note", true);
    FeuillePremierPlan(autre.get(), -1);
    FeuillesPremierPlan(-1);
    EXPECT_EQ(MarquePremierPlan(autre.get()), "-1");
}

TEST_F(FenetresTest, MainWindowCaptionIsReadWhenAsked) {
    EXPECT_EQ(TitreFenetrePrincipale(), "");
    auto principale = Fenetre("Velmora", false);
    DefinitFenetrePrincipale(principale.get());
    EXPECT_EQ(FenetrePrincipale(), principale.get());
    EXPECT_EQ(TitreFenetrePrincipale(), "Velmora");
    principale->setWindowTitle("Velmora - Studio A");
    EXPECT_EQ(TitreFenetrePrincipale(), "Velmora - Studio A");
    principale.reset();
    EXPECT_EQ(FenetrePrincipale(), nullptr);
    EXPECT_EQ(TitreFenetrePrincipale(), "");
}

TEST_F(FenetresTest, CurrentWindowIsTheActiveOneThenTheLastActive) {
    auto a = Fenetre("Cartouches", true);
    auto b = Fenetre("Setup", true);
    QApplication::setActiveWindow(a.get());
    EXPECT_EQ(FenetreCourante(), a.get());
    QApplication::setActiveWindow(b.get());
    EXPECT_EQ(FenetreCourante(), b.get());
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(FenetreCourante(), b.get());
    b.reset();
    EXPECT_EQ(FenetreCourante(), nullptr);
}
