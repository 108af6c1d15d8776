#pragma once
// The options model: one value of every option of the settings file. The options window binds its
// controls to it; every other part of the program reads it. Plain data, copied freely.

#include <cstdint>

#include <QString>

#include "settings/rotation.h"

namespace marvane {

// Colours are kept in the 0x00BBGGRR layout of the settings file (red in the low byte).
using ColorRef = uint32_t;

// The look of the stamp; stored per frame size and rotation.
struct StampLook
{
    QString fontName = QStringLiteral("Times New Roman"); // "name2"
    int size = 10;                                        // "size", 3..200
    bool bold = true;                                     // "fsBold"
    bool italic = false;                                  // "fsItalic"
    ColorRef fontColor = 16777215;                        // "fontcolor"
    ColorRef boxColor = 0;                                // "beijingse"
    ColorRef outlineColor = 0;                            // "miaobiancolor"
    ColorRef shadowColor = 0;                             // "shadowcolor"
    ColorRef previewBackColor = 16680805;                 // "bgcolor"
    int fontAlpha = 100;                                  // "fontAlpha", 10..100 step 5
    int shadowAlpha = 10;                                 // "fontshadowAlpha", 10..100 step 10
    bool outline = false;                                 // "havemiao"
    bool box = false;                                     // "havebeijingse"
    int outlineSize = 2;                                  // "miaobiansize", 0..10
    int outlineSpread = 5;                                // "miaobianexp", 0..7
    bool shadow = false;                                  // "haveshadow"
    int shadowSize = 6;                                   // "shadowsize", 1..10
    int shadowDistance = 2;                               // "shadowDistance", 1..10
    int outlineAlpha = 90;                                // "fontmiaobianAlpha", 10..100 step 10
    int shadowAngle = 60;                                 // "shadowAngle", 0..360 step 30
    int lineSpacing = 0;                                  // "Linespacing"/"value", -200..5000
    int wordSpacing = 0;                                  // "wordspacing"/"value", -200..5000
    double scaleWidth = 1.0;                              // "scalewidth"/"value", 0.1..5.0
    double scaleHeight = 1.0;                             // "scaleheight"/"value", 0.1..5.0
    friend bool operator==(const StampLook &, const StampLook &) = default;
};

enum class AspectMode { Auto, Ratio43, Ratio169, None };
enum class PreviewBack { Picture = 1, Color = 2, Transparent = 3, None = 0 };

// Tasks run side by side: one per processor, at most four.
inline constexpr int kMaxThreads = 4;
constexpr int threadLimit(int processors)
{
    return processors < 1 ? 1 : processors > kMaxThreads ? kMaxThreads : processors;
}

struct Options
{
    StampLook look;
    Rotation rotation = Rotation::None;             // "rotate"/"set"
    QString timeFormat;                             // "time"/"model"
    bool copyTimestamp = true;                      // "time"/"copytimestamp"
    PreviewBack previewBack = PreviewBack::Picture; // "font"/"prevback"
    bool overwrite = true;                          // "file"/"Overwrite"
    bool renameByTime = false;                      // "file"/"ReNameByTime"
    QString namePattern;                            // "file"/"NamePattern"
    bool keepPath = false;                          // "file"/"keeppath"
    bool removeAudio = false;                       // "RemoveAudio"/"check"
    bool manualFrame = false;                       // "manu_frame"/"check"
    int manualFrameRate = 5;                        // "manu_frame"/"value", 2..3600
    bool onlyHead = false;                          // "Onlythehead"/"check"
    int onlyHeadSeconds = 5;                        // "Onlythehead"/"seconds", 2..3600
    bool convertOnly = false;                       // "Dosubtitles"/"check"
    bool keepRecordingDate = true;                  // "output"/"keep_recording_date"
    bool softTimeTrack = false;                     // "output"/"soft_time_track"
    QString outputFormat;                           // "output"/"format"
    AspectMode aspect = AspectMode::Auto;           // "AspectRatio"/"mode"
    bool pal = true;                                // "mpeg"/"pal_ntsc"
    int threads = 1;                                // "work"/"mode"
    int threadsMaximum = kMaxThreads;               // maximum of the thread spin edit
    int bitRateChoice = 1;                          // "bit"/"BitRate", 1..8
    bool customBitrate = true;                      // "Custom_bitrate"/"Check"
    int customBitrateValue = 0; // the custom rate (kbit/s); not in the settings file
    QString outputFolder;       // "savepath"/"newfilepath"
    int x = 0;                  // stamp position on the source picture, within kStampPositionLimit
    int y = 0;
    friend bool operator==(const Options &, const Options &) = default;
};

// How far (in source pixels, either way) a stored stamp position may reach. A stamp may sit off
// the picture and still be seen to; farther than this no frame reaches, and the scaled arithmetic
// of placing it stays well inside int.
inline constexpr int kStampPositionLimit = 100000;

// The source frame size the per-size sections belong to (0 x 0 before any file is selected).
struct FrameSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize &, const FrameSize &) = default;
};

} // namespace marvane
