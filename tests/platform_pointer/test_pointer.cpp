// The pointer layer: the clamp that holds the pointer inside a fader's track, and the desktop pointer
// where the window system lets no program move it (the offscreen platform, as on Wayland).

#include "platform/pointer/pointer.h"

#include <gtest/gtest.h>

namespace {

struct CasClamp {
    QPoint depart, arrivee;
};

class ClampTest : public ::testing::TestWithParam<CasClamp> {};

TEST_P(ClampTest, APointOutsideGoesToTheNearestPointOfTheRectangle) {
    const QRect zone(100, 50, 40, 10); // x 100..139, y 50..59
    EXPECT_EQ(pointer::ClampToRect(GetParam().depart, zone), GetParam().arrivee);
}

INSTANTIATE_TEST_SUITE_P(Cas, ClampTest,
                         ::testing::Values(CasClamp{{120, 55}, {120, 55}}, CasClamp{{99, 55}, {100, 55}},
                                           CasClamp{{140, 55}, {139, 55}}, CasClamp{{120, 49}, {120, 50}},
                                           CasClamp{{120, 60}, {120, 59}}, CasClamp{{0, 0}, {100, 50}},
                                           CasClamp{{500, 500}, {139, 59}}));

TEST(Pointer, AnEmptyRectangleHoldsNothing) {
    EXPECT_EQ(pointer::ClampToRect({7, 8}, QRect()), QPoint(7, 8));
}

TEST(Pointer, WithoutAWindowSystemThatMovesThePointerTheConfinementIsOnlyNoted) {
    pointer::Pointer& p = pointer::Current();
    EXPECT_FALSE(pointer::CanMovePointer());
    p.Confine(QRect(10, 10, 5, 5));
    EXPECT_EQ(p.Confinement(), QRect(10, 10, 5, 5));
    p.Release();
    EXPECT_FALSE(p.Confinement().has_value());
}

} // namespace
