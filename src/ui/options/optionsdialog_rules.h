#pragma once
// The options window's rules that do not need a widget: the opacity chain, the time-format check,
// scheme file names, the placement beside the main window, the custom-rate step, which formats
// are disc formats, and the output-folder verdict.

#include <QString>

#include "settings/options.h"

namespace marvane::ui::optionsrules {

// The outline (70 %) and shadow (50 %) opacity that follow a text opacity: rounded to the nearest
// integer with halves to the even neighbour, then held to the controls' 10..100.
int chainedOpacity(int textAlpha, int percent);

// False for a format that holds no format letters at all (only digits and dots once the
// separators are gone): such a text would stamp the same digits on every frame.
bool isTimeFormatAcceptable(const QString &format);

// "1920x1080 to DVD.int", "720x576-270 to DVD.int".
QString schemeSaveName(FrameSize size, Rotation rotation, const QString &formatName);
// "1920x1080.int", "1920x1080-90.int".
QString schemeLoadName(FrameSize size, Rotation rotation);

// The left edge of the options window: beside the main window, or flush with the right screen
// edge when there is no room. Coordinates are those of the screen (screenLeft is its left edge).
int placementLeft(int screenLeft, int screenWidth, int mainLeft, int mainWidth, int ownWidth);

// The step of the custom bit-rate spin edit after the rate changed.
int customRateStep(int rate, int currentStep);

// VCD, SVCD, DVD and DV-AVI carry a PAL/NTSC choice and a fixed bit rate.
bool isDiscFormat(const QString &formatName);

enum class FolderVerdict { Cancelled, FilesystemRoot, NotWritable, Accepted };
// The folder browser's result judged: empty is a cancel, a filesystem root (the root or a mount
// point, the counterpart of a drive root) is refused, then the write test decides.
FolderVerdict judgeOutputFolder(const QString &folder, bool (*writable)(const QString &));

} // namespace marvane::ui::optionsrules
