/*
 * Turns the options' colours and percentages into the opaque ARGB values and alpha bytes that
 * drawing uses. stampStyleFromLook sends each colour through rgbFromColorRef, and the outline and
 * shadow opacities through combinedOpacity and then alphaByte. It all works on the arguments and
 * one constant table.
 */
#include "stamp/stampstyle.h"

#include <algorithm>
#include <array>

namespace marvane {

namespace {

// The classic defaults of the 31 system colours (window, button face, highlight ...), the values a
// settings file written on another system may name by index.
constexpr std::array<uint32_t, 31> kSystemColors
    = {0xC8D0D4, 0x3A6EA5, 0x000080, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
       0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
       0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
       0xFFFFE1, 0xB5B5B5, 0x0000FF, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8};

} // namespace

int combinedOpacity(int opacity, int textOpacity)
{
    // Both divisions truncate, so their order matters: 90 with a text opacity of 50 goes to 45 and
    // then 22.
    const int64_t a = textOpacity;
    return int((int64_t(opacity) * a / 100) * a / 100);
}

uint8_t alphaByte(int percent)
{
    const int64_t scaled = int64_t(percent) * 255;
    int64_t q = scaled / 100;
    const int64_t r = scaled % 100;
    // An exact half rounds up only from an odd quotient: 10 % is 2550, so 25 remainder 50 becomes
    // 26, while 30 % is 7650 and stays 76.
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    // Percentages below 0 or above 100 end at 0 or 255 instead of wrapping in the byte.
    return uint8_t(std::clamp<int64_t>(q, 0, 255));
}

QRgb rgbFromColorRef(ColorRef color)
{
    if (color & 0x80000000u) {
        const uint32_t index = color & 0xFFu;
        // An index past the table's 31 entries gives opaque black.
        return index < kSystemColors.size() ? 0xFF000000u | kSystemColors[index] : 0xFF000000u;
    }
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

StampStyle stampStyleFromLook(const StampLook &look)
{
    StampStyle s;
    s.fontName = look.fontName;
    s.fontSize = look.size;
    s.bold = look.bold;
    s.italic = look.italic;
    s.textColor = rgbFromColorRef(look.fontColor);
    s.textOpacity = look.fontAlpha;
    // Reads the opacity stored just above, so the percentage has to be set before its alpha byte;
    // the outline and shadow pairs below depend on the same order.
    s.textAlpha = alphaByte(s.textOpacity);
    s.boxOn = look.box;
    s.boxColor = rgbFromColorRef(look.boxColor);
    s.outlineOn = look.outline;
    s.outlineColor = rgbFromColorRef(look.outlineColor);
    s.outlineOpacity = combinedOpacity(look.outlineAlpha, look.fontAlpha);
    s.outlineAlpha = alphaByte(s.outlineOpacity);
    s.outlineSize = look.outlineSize;
    s.outlineExpansion = look.outlineSpread;
    s.shadowOn = look.shadow;
    s.shadowColor = rgbFromColorRef(look.shadowColor);
    s.shadowOpacity = combinedOpacity(look.shadowAlpha, look.fontAlpha);
    s.shadowAlpha = alphaByte(s.shadowOpacity);
    s.shadowBlur = look.shadowSize;
    s.shadowDistance = look.shadowDistance;
    s.shadowAngle = look.shadowAngle;
    s.lineSpacing = look.lineSpacing;
    s.letterSpacing = look.wordSpacing;
    s.scaleWidth = look.scaleWidth;
    s.scaleHeight = look.scaleHeight;
    return s;
}

} // namespace marvane
