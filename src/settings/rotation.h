#pragma once
// The turn the user asks for and what follows from a turn: whether the picture lies on its side
// and its degrees as written in scheme names and section names. Also the same questions for the
// clockwise degrees a file's metadata reports. Pure functions, callable from any thread.

#include <QString>

namespace marvane {

enum class Rotation { None = 0, Cw90 = 1, Cw270 = 2, Half = 3 };

// Clockwise degrees of the turn: 0, 90, 270 or 180.
constexpr int rotationDegrees(Rotation rotation)
{
    switch (rotation) {
    case Rotation::Cw90:
        return 90;
    case Rotation::Cw270:
        return 270;
    case Rotation::Half:
        return 180;
    case Rotation::None:
        break;
    }
    return 0;
}

// A quarter turn either way: width and height trade places.
constexpr bool isSideways(int degrees)
{
    return degrees == 90 || degrees == 270;
}
constexpr bool isSideways(Rotation rotation)
{
    return isSideways(rotationDegrees(rotation));
}

// "90", "270", "180", or empty for no turn.
inline QString degreesText(Rotation rotation)
{
    return rotation == Rotation::None ? QString() : QString::number(rotationDegrees(rotation));
}

} // namespace marvane
