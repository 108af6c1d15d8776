#pragma once
// The stamp's look as the drawing uses it: colours as ARGB, opacities as alpha bytes, the outline
// and shadow opacities already multiplied by the text opacity. Filled from the options model by
// stampStyleFromLook; plain data, copied freely, read from any thread.

#include <cstdint>

#include <QRgb>
#include <QString>

#include "settings/options.h"

namespace marvane {

struct StampStyle
{
    QString fontName = QStringLiteral("Times New Roman");
    int fontSize = 10; // em size in pixels of the source picture
    bool bold = true;
    bool italic = false;

    QRgb textColor = 0xFFFFFFFF; // opaque ARGB; the alpha bytes below say how much shows
    int textOpacity = 100;       // percent
    uint8_t textAlpha = 255;

    bool boxOn = false;
    QRgb boxColor = 0xFF000000; // always opaque

    bool outlineOn = false;
    QRgb outlineColor = 0xFF000000;
    int outlineOpacity = 90; // percent, text opacity applied twice
    uint8_t outlineAlpha = 230;
    int outlineSize = 2;      // total reach in pixels
    int outlineExpansion = 5; // solid part of the reach

    bool shadowOn = false;
    QRgb shadowColor = 0xFF000000;
    int shadowOpacity = 10;
    uint8_t shadowAlpha = 26;
    int shadowBlur = 6;
    int shadowDistance = 2;
    int shadowAngle = 60; // degrees, 0 = right, 90 = down

    int lineSpacing = 0;   // extra gap above line 2, pixels
    int letterSpacing = 0; // extra advance per character, pixels
    double scaleWidth = 1.0;
    double scaleHeight = 1.0;

    friend bool operator==(const StampStyle &, const StampStyle &) = default;
};

// The style of a look (the options window's values).
StampStyle stampStyleFromLook(const StampLook &look);

// ((o × A) div 100 × A) div 100 in 64-bit integers: the text opacity A counts twice.
int combinedOpacity(int opacity, int textOpacity);

// Round(percent × 255 / 100) with halves to the even neighbour (50 % gives 128).
uint8_t alphaByte(int percent);

// 0x00BBGGRR to opaque ARGB. A negative value names a system colour by its index in the low
// byte; it resolves to that colour's default.
QRgb rgbFromColorRef(ColorRef color);

} // namespace marvane
