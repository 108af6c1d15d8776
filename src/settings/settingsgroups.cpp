// The groups of keys that the settings file and scheme files share, and the reading rules of
// single values (ranges, colours, positions).

#include "settings/settingsgroups.h"

#include <algorithm>
#include <cmath>

#include "base/inifile.h"
#include "base/settingskeys.h"

namespace marvane::settingsgroups {

// The default passes through the clamp too, so one outside the range comes back as the nearest
// bound. low must not exceed high, or std::clamp is undefined. Steps are not enforced: a font
// alpha of 57 stays 57.
int readClamped(const IniFile &ini, const QString &section, const QString &key, int def, int low,
                int high)
{
    return std::clamp(ini.readInteger(section, key, def), low, high);
}

double readClampedFloat(const IniFile &ini, const QString &section, const QString &key, double def,
                        double low, double high)
{
    // "nan" and "inf" convert; no range holds them, and they would poison every product.
    const double value = ini.readFloat(section, key, def);
    // NaN compares false with both bounds, so std::clamp alone would let it through. With a
    // default of 1.0 and the range 0.1 to 5.0, "nan" and "inf" give 1.0, while 80 gives 5.0.
    return std::clamp(std::isfinite(value) ? value : def, low, high);
}

// A stamp position: what is stored, kept within reach of any frame (the default when none is).
int readPosition(const IniFile &ini, const QString &section, const QString &key, int def)
{
    // The limit holds on both sides: 250000 becomes 100000 and -250000 becomes -100000.
    return readClamped(ini, section, key, def, -kStampPositionLimit, kStampPositionLimit);
}

ColorRef readColor(const IniFile &ini, const QString &section, const QString &key, ColorRef def)
{
    // The value stays signed until its sign has been tested; masked first, -1 would turn into
    // 0x00FFFFFF, which is white. For the rest the mask drops the top byte, so 0x01FFFFFF reads as
    // white, and 255 is pure red.
    const int value = ini.readInteger(section, key, int(def));
    // Negative values are system colour codes of another platform; they name no colour here.
    return value < 0 ? def : ColorRef(value) & 0x00FFFFFFu;
}

// A stored rotation outside 0..3 checks no rotation button, which reads back as no rotation.
Rotation rotationFromSetting(int value)
{
    // The stored numbers do not follow the degrees: 2 is a turn of 270 and 3 a turn of 180.
    return value >= 0 && value <= 3 ? Rotation(value) : Rotation::None;
}

// Texts are compared exactly, letter case included. Whatever matches none of the three, an empty
// text among them, means AspectMode::None.
AspectMode aspectFromText(const QString &text)
{
    if (text == inivalue::kAspectAuto)
        return AspectMode::Auto;
    if (text == inivalue::kAspect43)
        return AspectMode::Ratio43;
    if (text == inivalue::kAspect169)
        return AspectMode::Ratio169;
    return AspectMode::None;
}

QString aspectText(AspectMode mode)
{
    switch (mode) {
    case AspectMode::Auto:
        return inivalue::kAspectAuto;
    case AspectMode::Ratio43:
        return inivalue::kAspect43;
    case AspectMode::Ratio169:
        return inivalue::kAspect169;
    case AspectMode::None:
        break;
    }
    // None has no text of its own; the empty string written for it reads back as None through the
    // fallback of aspectFromText.
    return QString();
}

PreviewBack previewBackFromSetting(int value)
{
    // The range is tested before the cast, since a stored 7 would otherwise become a PreviewBack
    // that no enumerator names.
    return value >= 1 && value <= 3 ? PreviewBack(value) : PreviewBack::None;
}

// The thread count of "work"/"mode": a number clamped to 1..limit, the limit when it is none.
int readThreads(const IniFile &ini, int limit)
{
    bool ok = false;
    // Read as text so that a word can be told from a number, which a plain integer read with a
    // default would hide. A number too large for int also fails to convert.
    const int stored = ini.readString(inisection::kWork, inikey::kMode, QString::number(limit))
                           .trimmed()
                           .toInt(&ok);
    // With a limit of 4, "0" gives 1, "9" gives 4 and "abc" gives 4. The limit must be at least 1,
    // which threadLimit guarantees.
    return ok ? std::clamp(stored, 1, limit) : limit;
}

// The caller chooses the fallbacks for the two alphas and the outline switch through LookDefaults;
// the others are fixed and equal the initial values of StampLook. Values already in look are
// overwritten, never used as fallbacks. Font name and size are not touched.
void readLookKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                  StampLook &look)
{
    look.bold = ini.readBool(section, inikey::kBold, true);
    look.italic = ini.readBool(section, inikey::kItalic, false);
    look.fontColor = readColor(ini, section, inikey::kFontColor, 16777215);
    look.boxColor = readColor(ini, section, inikey::kBoxColor, 0);
    look.outlineColor = readColor(ini, section, inikey::kOutlineColor, 0);
    look.shadowColor = readColor(ini, section, inikey::kShadowColor, 0);
    // In the 0x00BBGGRR layout this default is 0xFE8765: blue 0xFE, green 0x87, red 0x65, a light
    // blue.
    look.previewBackColor = readColor(ini, section, inikey::kPreviewBackColor, 16680805);
    look.fontAlpha = readClamped(ini, section, inikey::kFontAlpha, defaults.fontAlpha, 10, 100);
    look.shadowAlpha
        = readClamped(ini, section, inikey::kShadowAlpha, defaults.shadowAlpha, 10, 100);
    look.outline = ini.readBool(section, inikey::kOutline, defaults.outline);
    look.box = ini.readBool(section, inikey::kBox, false);
    look.outlineSize = readClamped(ini, section, inikey::kOutlineSize, 2, 0, 10);
    look.outlineSpread = readClamped(ini, section, inikey::kOutlineSpread, 5, 0, 7);
}

// Completes what readLookKeys begins, and can be given a different section. The outline's alpha is
// read here, not beside the outline's size and spread.
void readShadowKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                    StampLook &look)
{
    look.shadow = ini.readBool(section, inikey::kShadow, defaults.shadow);
    look.shadowSize = readClamped(ini, section, inikey::kShadowSize, 6, 1, 10);
    look.shadowDistance = readClamped(ini, section, inikey::kShadowDistance, 2, 1, 10);
    look.outlineAlpha = readClamped(ini, section, inikey::kOutlineAlpha, 90, 10, 100);
    look.shadowAngle = readClamped(ini, section, inikey::kShadowAngle, 60, 0, 360);
}

// The name pattern is taken as stored, without any check of its form.
void readFileKeys(const IniFile &ini, Options &options)
{
    const QString file = inisection::kFile;
    options.overwrite = ini.readBool(file, inikey::kOverwrite, true);
    options.renameByTime = ini.readBool(file, inikey::kRenameByTime, false);
    options.namePattern = ini.readString(file, inikey::kNamePattern, QString());
    options.keepPath = ini.readBool(file, inikey::kKeepPath, false);
}

// Each value has a section to itself, named by a base name plus the suffix, so the same suffix
// must be given to writeSpacingKeys for the values to be found again.
void readSpacingKeys(const IniFile &ini, const QString &suffix, StampLook &look)
{
    look.lineSpacing
        = readClamped(ini, inisection::kLineSpacing + suffix, inikey::kValue, 0, -200, 5000);
    look.wordSpacing
        = readClamped(ini, inisection::kWordSpacing + suffix, inikey::kValue, 0, -200, 5000);
    // The lower bound of 0.1 keeps a stored zero or negative scale from collapsing or mirroring
    // the text.
    look.scaleWidth
        = readClampedFloat(ini, inisection::kScaleWidth + suffix, inikey::kValue, 1.0, 0.1, 5.0);
    look.scaleHeight
        = readClampedFloat(ini, inisection::kScaleHeight + suffix, inikey::kValue, 1.0, 0.1, 5.0);
}

// Covers switches and numbers from several sections; the last two share the output section and are
// written by writeOutputKeys, not by writeJobKeys.
void readJobKeys(const IniFile &ini, Options &options)
{
    options.removeAudio = ini.readBool(inisection::kRemoveAudio, inikey::kCheck, false);
    options.manualFrame = ini.readBool(inisection::kManualFrame, inikey::kCheck, false);
    options.manualFrameRate
        = readClamped(ini, inisection::kManualFrame, inikey::kValue, 5, 2, 3600);
    options.onlyHead = ini.readBool(inisection::kOnlyHead, inikey::kCheck, false);
    options.onlyHeadSeconds = readClamped(ini, inisection::kOnlyHead, inikey::kSeconds, 5, 2, 3600);
    options.convertOnly = ini.readBool(inisection::kConvertOnly, inikey::kCheck, false);
    options.keepRecordingDate = ini.readBool(inisection::kOutput, inikey::kKeepRecordingDate, true);
    options.softTimeTrack = ini.readBool(inisection::kOutput, inikey::kSoftTimeTrack, false);
}

// Like the other writers here, this one stores values without clamping, because the ranges are
// enforced on reading, and leaves flushing to the caller. Outline size and spread and the keys of
// readShadowKeys are not part of it.
void writeLookKeys(IniFile &ini, const QString &section, const StampLook &look)
{
    ini.writeBool(section, inikey::kBold, look.bold);
    ini.writeBool(section, inikey::kItalic, look.italic);
    // Colours from readColor fit in 24 bits, so the cast keeps them positive. A colour with its
    // top bit set would be stored as a negative number and read back as the default.
    ini.writeInteger(section, inikey::kFontColor, int(look.fontColor));
    ini.writeInteger(section, inikey::kBoxColor, int(look.boxColor));
    ini.writeInteger(section, inikey::kOutlineColor, int(look.outlineColor));
    ini.writeInteger(section, inikey::kShadowColor, int(look.shadowColor));
    ini.writeInteger(section, inikey::kPreviewBackColor, int(look.previewBackColor));
    ini.writeInteger(section, inikey::kFontAlpha, look.fontAlpha);
    ini.writeInteger(section, inikey::kShadowAlpha, look.shadowAlpha);
    ini.writeBool(section, inikey::kOutline, look.outline);
    ini.writeBool(section, inikey::kBox, look.box);
}

// Mirrors readSpacingKeys section by section, so a change to a name or key belongs in both.
void writeSpacingKeys(IniFile &ini, const QString &suffix, const StampLook &look)
{
    ini.writeInteger(inisection::kLineSpacing + suffix, inikey::kValue, look.lineSpacing);
    ini.writeInteger(inisection::kWordSpacing + suffix, inikey::kValue, look.wordSpacing);
    ini.writeFloat(inisection::kScaleWidth + suffix, inikey::kValue, look.scaleWidth);
    ini.writeFloat(inisection::kScaleHeight + suffix, inikey::kValue, look.scaleHeight);
}

void writeFileKeys(IniFile &ini, const Options &options)
{
    const QString file = inisection::kFile;
    ini.writeBool(file, inikey::kOverwrite, options.overwrite);
    ini.writeBool(file, inikey::kRenameByTime, options.renameByTime);
    ini.writeString(file, inikey::kNamePattern, options.namePattern);
    ini.writeBool(file, inikey::kKeepPath, options.keepPath);
}

// A number is stored even while its switch is off, so the user's frame rate or seconds survive
// until it is turned on again.
void writeJobKeys(IniFile &ini, const Options &options)
{
    ini.writeBool(inisection::kRemoveAudio, inikey::kCheck, options.removeAudio);
    ini.writeBool(inisection::kManualFrame, inikey::kCheck, options.manualFrame);
    ini.writeInteger(inisection::kManualFrame, inikey::kValue, options.manualFrameRate);
    ini.writeBool(inisection::kOnlyHead, inikey::kCheck, options.onlyHead);
    ini.writeInteger(inisection::kOnlyHead, inikey::kSeconds, options.onlyHeadSeconds);
    ini.writeBool(inisection::kConvertOnly, inikey::kCheck, options.convertOnly);
}

void writeOutputKeys(IniFile &ini, const Options &options)
{
    // Beside the format, so that the file keeps its order of sections.
    ini.writeBool(inisection::kOutput, inikey::kKeepRecordingDate, options.keepRecordingDate);
    ini.writeBool(inisection::kOutput, inikey::kSoftTimeTrack, options.softTimeTrack);
    ini.writeString(inisection::kAspectRatio, inikey::kMode, aspectText(options.aspect));
    // The flag is stored as one of two words rather than as a boolean, so it cannot be read back
    // with readBool.
    ini.writeString(inisection::kMpeg, inikey::kPalNtsc,
                    options.pal ? inivalue::kPal : inivalue::kNtsc);
}

void writeTailKeys(IniFile &ini, const Options &options)
{
    ini.writeInteger(inisection::kBitRate, inikey::kBitRate, options.bitRateChoice);
    // Stored as given, while readThreads applies the limit: 4 written on one machine reads as 2
    // where the limit is 2.
    ini.writeString(inisection::kWork, inikey::kMode, QString::number(options.threads));
    ini.writeString(inisection::kSavePath, inikey::kFolder, options.outputFolder);
    ini.writeBool(inisection::kTime, inikey::kCopyTimestamp, options.copyTimestamp);
    // This section uses a key constant of its own, not the kCheck of the other switches.
    ini.writeBool(inisection::kCustomBitrate, inikey::kCheckCapital, options.customBitrate);
}

} // namespace marvane::settingsgroups
