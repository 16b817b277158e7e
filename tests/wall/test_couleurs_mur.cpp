// The wall's colours: plain RGB as stored, and a system colour as the desktop's colour of its role.

#include "wall/couleurs_mur.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(CouleursMur, PlainAndSystemColours) {
    EXPECT_EQ(CouleurQt(0x3AB195), QColor(0x95, 0xB1, 0x3A));
    EXPECT_EQ(CouleurQt(0x8000000Fu), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(CouleurQt(0x80000005u), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(CouleurQt(0x800000FFu), QColor(0, 0, 0)) << "an unknown system colour";
    // Other high bytes are read as before, from the three colour bytes.
    EXPECT_EQ(CouleurQt(0xFFFFFFFFu), QColor(255, 255, 255));
    EXPECT_EQ(CouleurBGR(CouleurQt(0x123456)), 0x123456u);
}

} // namespace
