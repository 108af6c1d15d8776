/*
 * Checks how a look's percentages and colour numbers become the bytes and QRgb values of a style,
 * from the single conversions up to the complete stampStyleFromLook.
 */
#include "stamp/stampstyle.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

// 10 % is 25.5 and becomes 26, while 30 % is 76.5 and becomes 76: a half goes to the even
// neighbour. Others round normally, as 81 % = 206.55 gives 207.
TEST(StampStyle, AlphaBytesRoundHalvesToEven)
{
    const std::pair<int, int> cases[] = {{0, 0},    {10, 26},   {30, 76},  {50, 128}, {70, 178},
                                         {90, 230}, {100, 255}, {64, 163}, {81, 207}};
    for (const auto &[percent, alpha] : cases)
        EXPECT_EQ(alphaByte(percent), alpha) << percent << " %";
}

TEST(StampStyle, TextOpacityEntersOutlineAndShadowTwice)
{
    EXPECT_EQ(combinedOpacity(100, 80), 64);
    EXPECT_EQ(combinedOpacity(90, 10), 0);  // 90*10 div 100 = 9; 9*10 div 100 = 0
    EXPECT_EQ(combinedOpacity(50, 55), 14); // 27, then 14
    EXPECT_EQ(combinedOpacity(100, 100), 100);
}

TEST(StampStyle, FilledFromTheLook)
{
    StampLook look;
    look.fontColor = 0x00336699;    // red 0x99, green 0x66, blue 0x33
    look.outlineColor = 0x000000FF; // red
    look.shadowColor = 0x00FF0000;  // blue
    look.boxColor = 0x80000005;     // a system colour: the window background
    look.fontAlpha = 80;
    look.outlineAlpha = 100;
    look.shadowAlpha = 50;
    look.outline = true;
    look.shadow = true;
    look.box = true;
    look.wordSpacing = -7;
    look.lineSpacing = 12;
    look.scaleWidth = 1.5;
    const StampStyle s = stampStyleFromLook(look);
    EXPECT_EQ(s.textColor, qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(s.outlineColor, qRgb(0xFF, 0, 0));
    EXPECT_EQ(s.shadowColor, qRgb(0, 0, 0xFF));
    EXPECT_EQ(s.boxColor, qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(s.textAlpha, 204);
    EXPECT_EQ(s.outlineOpacity, 64);
    EXPECT_EQ(s.outlineAlpha, 163);
    // 50 * 80 / 100 = 40, then 40 * 80 / 100 = 32; as a byte 81.6, so 82.
    EXPECT_EQ(s.shadowOpacity, 32);
    EXPECT_EQ(s.shadowAlpha, 82);
    EXPECT_TRUE(s.outlineOn && s.shadowOn && s.boxOn);
    EXPECT_EQ(s.letterSpacing, -7);
    EXPECT_EQ(s.lineSpacing, 12);
    // A default changed in one of the two structs has to be changed in the other.
    EXPECT_EQ(s.scaleWidth, 1.5);
    // The default style is the default look's.
    EXPECT_EQ(stampStyleFromLook(StampLook{}), StampStyle{});
}
