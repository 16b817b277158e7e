/*
 * Puts windows on top, makes them step back and brings them back, checking the Qt flag against the
 * text mark kept for each window: "1" for on top, "-1" for stepped back, "0" for taken off and
 * empty for untouched. FeuillePremierPlan sets one window, and FeuillesPremierPlan moves the
 * marked ones back and forth together. Other tests cover the main and the current window, which
 * must both survive the destruction of the window they refer to. The last part needs a real window
 * manager, so a plain test starts this program again on its own X11 screen to run it.
 */
#include "foundation/boites_messages.h"
#include "foundation/fenetres.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"
#include "support/sous_x11.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <optional>

namespace {

bool Dessus(const QWidget& w) {
    return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The window has no parent, so the returned pointer is its sole owner and a test can destroy it
// with reset(). Its position is away from the corner, which lets a move show up in the geometry.
std::unique_ptr<QWidget> Fenetre(const QString& titre, bool visible) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(titre);
    w->setGeometry(120, 80, 300, 200);
    if (visible) w->show();
    return w;
}

} // namespace

class FenetresTest : public TestAvecRacine {};

// Qt hides a widget when its window flags change, so after each change the test checks that the
// window is visible again and where it was.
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
    // Only -1 and 0 have a meaning. Other values must leave the mark empty too, or a later step
    // back could take the window for one it manages.
    for (int16_t drapeau : {1, 5, -2}) {
        FeuillePremierPlan(w.get(), drapeau);
        EXPECT_FALSE(Dessus(*w));
        EXPECT_EQ(MarquePremierPlan(w.get()), "");
    }
    // A null window must be accepted; getting past this call is the check.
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

    // Only the first window goes from "1" to "-1". The hidden one keeps both its mark and its
    // flag, since it covers nothing.
    FeuillesPremierPlan(-1);
    EXPECT_EQ(MarquePremierPlan(visible.get()), "-1");
    EXPECT_FALSE(Dessus(*visible));
    EXPECT_TRUE(visible->isVisible());
    EXPECT_EQ(MarquePremierPlan(cachee.get()), "1");
    EXPECT_TRUE(Dessus(*cachee));
    EXPECT_EQ(MarquePremierPlan(ordinaire.get()), "0");

    // The way back goes by the "-1" mark, so the ordinary window with "0" is not lifted along with
    // the first.
    FeuillesPremierPlan(0);
    EXPECT_EQ(MarquePremierPlan(visible.get()), "1");
    EXPECT_TRUE(Dessus(*visible));
    EXPECT_TRUE(visible->isVisible());
    EXPECT_EQ(MarquePremierPlan(cachee.get()), "1");
    EXPECT_EQ(MarquePremierPlan(ordinaire.get()), "0");
    EXPECT_FALSE(Dessus(*ordinaire));
}

// The return must not depend on visibility: a window hidden between the two calls would otherwise
// keep "-1" and lose its place. It gets the flag back without being shown.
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

// Both calls after reset() must do without the destroyed window, and the next window must still
// step back as usual.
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
    // The caption changes after the window was registered, so a copy taken at that moment would
    // fail here.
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
    // With no active window, as when another program has the focus, the last active one still
    // answers. Once that one is destroyed the answer is null, not the window active before it.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(FenetreCourante(), b.get());
    b.reset();
    EXPECT_EQ(FenetreCourante(), nullptr);
}

// On an X11 desktop that openbox manages, as a station's: a window kept on top steps back while a box is
// open and comes back on top once it is closed, as the same window all along (its X window kept, never
// hidden and shown again, which the desktop shows as a flash).
class FenetresX11 : public TestAvecRacine {
protected:
    void SetUp() override {
        // In an ordinary run the test stops here, before a window manager is started.
        if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by FenetresSousGestionnaire";
        gestionnaire = std::make_unique<GestionnaireFenetresX11>();
        ASSERT_TRUE(gestionnaire->Pret()) << "openbox manages the screen";
        TestAvecRacine::SetUp();
    }
    std::unique_ptr<GestionnaireFenetresX11> gestionnaire;
};

// Counts the hides of the window it watches.
class CompteMasquages : public QObject {
public:
    explicit CompteMasquages(QWidget& w) { w.installEventFilter(this); }
    int masquages = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) ++masquages;
        // False lets the event go on to the window, so counting changes nothing in its behaviour.
        return false;
    }
};

TEST_F(FenetresX11, AWindowOnTopStepsBackForABoxAndComesBackAsTheSameWindow) {
    QWidget dessus;
    dessus.setWindowTitle(QStringLiteral("Horloge"));
    dessus.setGeometry(100, 100, 300, 200);
    dessus.show();
    FeuillePremierPlan(&dessus, -1);
    // Taken once the window is on top: this X window is the one that has to last through the box.
    const quint32 id = IdentifiantX11(dessus);
    // X11 works asynchronously, so the test waits for the manager to list the window before going
    // on.
    ASSERT_TRUE(AttendX11([&] { return PileX11().contains(id); }));
    const CompteMasquages compte(dessus);
    // The box, as the window system shows it: a window of its own over the one on top.
    QWidget boite;
    boite.setWindowTitle(QStringLiteral("Velmora"));
    boite.setGeometry(150, 150, 300, 200);
    bool boiteAuDessus = false;
    quint32 idPendant = 0;
    Dialogues_().pendantQuestion = [&](const auto&) {
        idPendant = IdentifiantX11(dessus);
        boite.show();
        boite.raise();
        boiteAuDessus = AttendX11([&] { return AuDessusX11(boite, dessus); });
        boite.hide();
    };
    MessageBoiteSimple(QStringLiteral("Voulez-vous quitter le rotalier ?"), BoutonsMsg::OuiNon,
                       QStringLiteral("Velmora"));
    EXPECT_TRUE(boiteAuDessus) << "the window on top stepped back while the box was open";
    EXPECT_EQ(idPendant, id);
    EXPECT_EQ(IdentifiantX11(dessus), id);
    EXPECT_EQ(MarquePremierPlan(&dessus), QStringLiteral("1"));
    // Back on top of a window shown over it.
    QWidget autre;
    autre.setGeometry(150, 150, 300, 200);
    autre.show();
    // An ordinary window, even raised last, must stay below the one on top; that proves the
    // manager applies the flag and not just that Qt holds it.
    autre.raise();
    EXPECT_TRUE(AttendX11([&] { return AuDessusX11(dessus, autre); }));
    EXPECT_EQ(IdentifiantX11(dessus), id);
    EXPECT_EQ(compte.masquages, 0);
    EXPECT_TRUE(dessus.isVisible());
}

// The filter has to spell the X11 test's full name, so renaming that test means changing it here
// too. An empty result means the screen could not be started; otherwise the child's output
// explains a failure.
TEST(FenetresSousGestionnaire, AWindowOnTopStepsBackForABoxAndComesBackAsTheSameWindow) {
    const std::optional<ResultatX11> resultat =
        LanceSousX11(QStringLiteral("FenetresX11.AWindowOnTopStepsBackForABoxAndComesBackAsTheSameWindow"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}
