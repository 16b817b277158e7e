/*
 * Checks the borderless please-wait banner: its place on the screen, its shaped outline, its
 * stay-on-top flag and its registration as the box returned by BoiteAttente. Each test builds its
 * own banner on the stack, so its destructor ends the registration before the next test starts.
 */
#include "accessories/frm_msg.h"
#include "foundation/choix_base.h"
#include "foundation/fenetres.h"
#include "foundation/vb.h"
#include "support/racine_temporaire.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

class FrmMsgTest : public TestAvecRacine {};

TEST_F(FrmMsgTest, ABannerAtTheTopOfTheScreen) {
    FrmMsg f;
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f.size(), QSize(TwipsVersPixels(5400), TwipsVersPixels(1125)));
    // Each width is halved on its own, in integers: a 360 pixel banner on a 1024 pixel screen
    // starts at 512 - 180 = 332.
    EXPECT_EQ(f.pos(), QPoint(ecran.left() + ecran.width() / 2 - f.width() / 2, ecran.top()));
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(f.LabelPatientez[0]->text(), QStringLiteral("Patientez S.V.P."));
    EXPECT_EQ(f.LabelPatientez[0]->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(f.LabelPatientez[1]->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The black label lies 3 pixels right of and below the white one, as its shadow.
    EXPECT_EQ(f.LabelPatientez[1]->pos() - f.LabelPatientez[0]->pos(), QPoint(3, 3));
    EXPECT_EQ(f.LabelMsgInit->text(), QStringLiteral("Velmora"));
}

TEST_F(FrmMsgTest, TheCornersAreRounded) {
    FrmMsg f;
    const QRegion forme = f.mask();
    const int l = f.width(), h = f.height();
    for (const QPoint coin : {QPoint(0, 0), QPoint(l - 1, 0), QPoint(0, h - 1), QPoint(l - 1, h - 1)})
        EXPECT_FALSE(forme.contains(coin)) << coin.x() << "," << coin.y();
    // The point (12, 12) limits the rounding: a much larger corner radius would cut it off.
    for (const QPoint dedans : {QPoint(l / 2, 0), QPoint(0, h / 2), QPoint(l / 2, h / 2), QPoint(12, 12)})
        EXPECT_TRUE(forme.contains(dedans)) << dedans.x() << "," << dedans.y();
}

TEST_F(FrmMsgTest, OnTopWithoutTheMarkSoMessageBoxesLeaveIt) {
    FrmMsg f;
    f.show();
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The flag is set without a mark, so the collective step back below, which goes by marks,
    // passes over the banner.
    EXPECT_EQ(MarquePremierPlan(&f), QString());
    FeuillesPremierPlan(-1);
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    FeuillesPremierPlan(0);
}

TEST_F(FrmMsgTest, ItIsThePleaseWaitBoxWhileItExists) {
    {
        // The inner scope destroys the banner before the last check, which would otherwise see a
        // dangling pointer.
        FrmMsg f;
        EXPECT_EQ(BoiteAttente(), &f);
    }
    EXPECT_EQ(BoiteAttente(), nullptr);
}

} // namespace
