/*
 * Checks how 32-bit OLE colours become plain colours through the application's palette, and how
 * images become pictures with a size in hundredths of a millimetre. The colour tests share a
 * fixture that installs a palette before each test and restores the former one afterwards, because
 * the palette belongs to the whole process. Expected values are read back from that palette, so
 * they hold for whatever colours it contains.
 */
#include "platform/ole/colour.h"
#include "platform/ole/picture.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace ole;

namespace {

// Red goes in the low byte and blue in the third, the reverse of the usual 0xRRGGBB: QColor(1, 2,
// 3) gives 0x030201.
uint32_t Rvb(const QColor& c) {
    return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A palette whose every role has a colour of its own, put back as it was after the test.
class PaletteDistincte : public ::testing::Test {
protected:
    void SetUp() override {
        ancienne_ = QGuiApplication::palette();
        QPalette p;
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            // Role 1 gets (11, 101, 199) when active and (51, 20, 30) when disabled, so a wrong
            // role or a wrong group shows as a different number.
            p.setColor(QPalette::Active, static_cast<QPalette::ColorRole>(r),
                       QColor(10 + r, 100 + r, 200 - r));
            p.setColor(QPalette::Disabled, static_cast<QPalette::ColorRole>(r), QColor(50 + r, 20, 30));
        }
        QGuiApplication::setPalette(p);
    }
    void TearDown() override { QGuiApplication::setPalette(ancienne_); }
    static uint32_t Role(QPalette::ColorRole role, QPalette::ColorGroup groupe = QPalette::Active) {
        return Rvb(QGuiApplication::palette().color(groupe, role));
    }

private:
    QPalette ancienne_;
};

TEST_F(PaletteDistincte, PlainColoursPassUnchanged) {
    for (uint32_t c : {0u, 0xFFu, 0x123456u, 0xFFFFFFu})
        EXPECT_EQ(OleTranslateColor(c), c) << c;
}

TEST_F(PaletteDistincte, SystemColoursTakeTheirRolesColour) {
    // Built inside the test body, once SetUp has installed the palette that Role reads. Index 17
    // is the one row taken from the disabled group.
    const std::pair<uint32_t, uint32_t> cas[] = {{5, Role(QPalette::Base)},
                                                 {8, Role(QPalette::WindowText)},
                                                 {13, Role(QPalette::Highlight)},
                                                 {14, Role(QPalette::HighlightedText)},
                                                 {15, Role(QPalette::Button)},
                                                 {16, Role(QPalette::Dark)},
                                                 {17, Role(QPalette::Text, QPalette::Disabled)},
                                                 {18, Role(QPalette::ButtonText)},
                                                 {20, Role(QPalette::Light)},
                                                 {21, Role(QPalette::Shadow)},
                                                 {22, Role(QPalette::Midlight)},
                                                 {23, Role(QPalette::ToolTipText)},
                                                 {24, Role(QPalette::ToolTipBase)},
                                                 {26, Role(QPalette::Link)},
                                                 {30, Role(QPalette::Window)}};
    for (const auto& [index, attendue] : cas)
        EXPECT_EQ(OleTranslateColor(SystemColour(index)), attendue) << index;
}

TEST_F(PaletteDistincte, TheColourIsTheCurrentOne) {
    QPalette p = QGuiApplication::palette();
    p.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    QGuiApplication::setPalette(p);
    // 0x8000000F is index 15, the button colour, with the high bit marking a system colour. The
    // palette was changed after SetUp, so a value kept from the earlier palette would fail.
    EXPECT_EQ(OleTranslateColor(0x8000000Fu), 0x030201u);
}

TEST_F(PaletteDistincte, AnythingElseCannotBeTranslated) {
    // 0x80000019 is index 25, which the table above does not have, and 0x8000001F is 31, past its
    // last entry. The others carry bits outside the index or another top byte. All give no value
    // rather than a default colour.
    for (uint32_t c :
         {0x80000019u, 0x8000001Fu, 0x800000FFu, 0x80010005u, 0x01000005u, 0x02123456u, 0xFFFFFFFFu})
        EXPECT_EQ(OleTranslateColor(c), std::nullopt) << std::hex << c;
}

TEST(Picture, SizesInWholeHimetricUnits) {
    const Picture bitmap = BitmapPicture(QImage(300, 302, QImage::Format_ARGB32));
    EXPECT_EQ(bitmap.Kind, PictureKind::Bitmap);
    EXPECT_EQ(bitmap.Image.format(), QImage::Format_RGB32);
    // 300 pixels at 96 dots per inch are 7937.5 hundredths of a millimetre.
    EXPECT_EQ(bitmap.Width, 7937);
    // 302 * 2540 / 96 is 7990.4, and the fraction is dropped as it is for the width.
    EXPECT_EQ(bitmap.Height, 7990);
    const Picture icone = IconPicture(QImage(29, 7, QImage::Format_RGB32));
    EXPECT_EQ(icone.Kind, PictureKind::Icon);
    // The source format has no alpha channel, so the icon must have been converted, just as the
    // bitmap above lost its own.
    EXPECT_TRUE(icone.Image.hasAlphaChannel());
    EXPECT_EQ(icone.Width, 767);
}

} // namespace
