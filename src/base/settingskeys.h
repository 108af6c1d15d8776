/*
 * Holds the texts as shared QString constants, split by the place each takes in a file: a section,
 * a key inside a section, or a word on the value side. A caller pairs one constant from inisection
 * with one from inikey, as advanceAddCounter does with kAddCounter and kAddCount. Being inline,
 * each constant is one object for the whole program however many sources include the header, and
 * QStringLiteral lays out its characters at compile time, so handing one on copies no text.
 */
#pragma once
// The section and key names of the settings file and of scheme files, and the stored values that
// are words. Files written by every earlier version name their values so: these texts never
// change, only the C++ names that stand for them.

#include <QString>

namespace marvane {

namespace inisection {
inline const QString kRotate = QStringLiteral("rotate");
inline const QString kTime = QStringLiteral("time");
inline const QString kFont = QStringLiteral("font");
inline const QString kFile = QStringLiteral("file");
// The capital here and the small letters of "wordspacing" below both belong to the stored
// spelling. Evening them out would name another section wherever case counts.
inline const QString kLineSpacing = QStringLiteral("Linespacing");
inline const QString kWordSpacing = QStringLiteral("wordspacing");
inline const QString kScaleWidth = QStringLiteral("scalewidth");
inline const QString kScaleHeight = QStringLiteral("scaleheight");
inline const QString kRemoveAudio = QStringLiteral("RemoveAudio");
inline const QString kManualFrame = QStringLiteral("manu_frame");
inline const QString kOnlyHead = QStringLiteral("Onlythehead");
inline const QString kConvertOnly = QStringLiteral("Dosubtitles");
inline const QString kAspectRatio = QStringLiteral("AspectRatio");
inline const QString kMpeg = QStringLiteral("mpeg");
// The section is "bit", while inikey::kBitRate is the key "BitRate". Both namespaces use the same
// C++ name, so code that opens both with using-directives must still qualify it.
inline const QString kBitRate = QStringLiteral("bit");
inline const QString kWork = QStringLiteral("work");
inline const QString kSavePath = QStringLiteral("savepath");
// Differs from kSchemeCustomBitrate below only in the capital C, so neither constant can stand in
// for the other where case counts.
inline const QString kCustomBitrate = QStringLiteral("Custom_bitrate");
inline const QString kOutput = QStringLiteral("output");
inline const QString kSchemeCustomBitrate = QStringLiteral("custom_bitrate");
inline const QString kSchemeFrameSize = QStringLiteral("w_h");
inline const QString kSchemePosition = QStringLiteral("pos");
inline const QString kStartOrEnd = QStringLiteral("start_or_end_time");
// The text and the C++ name part ways here: the section is "delay", and the key kOffsetOn is
// "willdelay". Search a settings file for the text, not for the constant's name.
inline const QString kOffset = QStringLiteral("delay");
inline const QString kOpenFolder = QStringLiteral("openpath");
inline const QString kLanguage = QStringLiteral("language");
inline const QString kSkin = QStringLiteral("skin");
inline const QString kSubtitle = QStringLiteral("subtitle");
inline const QString kTimeTip = QStringLiteral("timetip");
// advanceAddCounter keeps its count here under kAddCount: a stored times1 of 3 becomes 4 with the
// next add operation.
inline const QString kAddCounter = QStringLiteral("runtimes");
inline const QString kPowerOff = QStringLiteral("poweroff");
inline const QString kUpdate = QStringLiteral("update");
} // namespace inisection

namespace inikey {
inline const QString kSet = QStringLiteral("set");
inline const QString kModel = QStringLiteral("model");
// The digit matters: plain "name" is the separate key kName further down, and swapping the two
// would read a different entry.
inline const QString kFontName = QStringLiteral("name2");
inline const QString kSize = QStringLiteral("size");
inline const QString kBold = QStringLiteral("fsBold");
inline const QString kItalic = QStringLiteral("fsItalic");
inline const QString kFontColor = QStringLiteral("fontcolor");
inline const QString kBoxColor = QStringLiteral("beijingse");
inline const QString kOutlineColor = QStringLiteral("miaobiancolor");
inline const QString kShadowColor = QStringLiteral("shadowcolor");
inline const QString kPreviewBackColor = QStringLiteral("bgcolor");
inline const QString kFontAlpha = QStringLiteral("fontAlpha");
inline const QString kShadowAlpha = QStringLiteral("fontshadowAlpha");
inline const QString kOutline = QStringLiteral("havemiao");
inline const QString kBox = QStringLiteral("havebeijingse");
inline const QString kOutlineSize = QStringLiteral("miaobiansize");
inline const QString kOutlineSpread = QStringLiteral("miaobianexp");
inline const QString kShadow = QStringLiteral("haveshadow");
inline const QString kShadowSize = QStringLiteral("shadowsize");
inline const QString kShadowDistance = QStringLiteral("shadowDistance");
inline const QString kOutlineAlpha = QStringLiteral("fontmiaobianAlpha");
inline const QString kShadowAngle = QStringLiteral("shadowAngle");
inline const QString kPreviewBack = QStringLiteral("prevback");
inline const QString kOverwrite = QStringLiteral("Overwrite");
inline const QString kRenameByTime = QStringLiteral("ReNameByTime");
inline const QString kNamePattern = QStringLiteral("NamePattern");
inline const QString kKeepPath = QStringLiteral("keeppath");
inline const QString kValue = QStringLiteral("value");
// This and kCheckCapital differ only in the first letter. Pick the constant by the spelling the
// section at hand already uses, since a lookup that minds case finds only one of them.
inline const QString kCheck = QStringLiteral("check");
inline const QString kCheckCapital = QStringLiteral("Check");
inline const QString kSeconds = QStringLiteral("seconds");
inline const QString kMode = QStringLiteral("mode");
inline const QString kPalNtsc = QStringLiteral("pal_ntsc");
inline const QString kBitRate = QStringLiteral("BitRate");
inline const QString kFolder = QStringLiteral("newfilepath");
inline const QString kCopyTimestamp = QStringLiteral("copytimestamp");
inline const QString kFormat = QStringLiteral("format");
inline const QString kKeepRecordingDate = QStringLiteral("keep_recording_date");
inline const QString kSoftTimeTrack = QStringLiteral("soft_time_track");
inline const QString kX = QStringLiteral("x");
inline const QString kY = QStringLiteral("y");
// The key's text is "xy"; inisection::kSchemeFrameSize, with a similar C++ name, is a section
// called "w_h". They are not interchangeable.
inline const QString kFrameSize = QStringLiteral("xy");
inline const QString kFormatCheckSuffix = QStringLiteral("_check");
inline const QString kStart = QStringLiteral("start");
inline const QString kOffsetHours = QStringLiteral("hour");
inline const QString kOffsetMinutes = QStringLiteral("min");
inline const QString kOffsetSeconds = QStringLiteral("sec");
inline const QString kPath = QStringLiteral("path");
inline const QString kOffsetOn = QStringLiteral("willdelay");
inline const QString kDefaultName = QStringLiteral("default_name");
inline const QString kName = QStringLiteral("name");
inline const QString kIndex = QStringLiteral("index");
inline const QString kTimes = QStringLiteral("times");
// Not the same entry as kTimes above: "times1" is the one advanceAddCounter counts in, and it
// starts from 0 when the key is absent.
inline const QString kAddCount = QStringLiteral("times1");
inline const QString kCommand = QStringLiteral("command");
inline const QString kPrimaryHost = QStringLiteral("primary_host");
inline const QString kSecondaryHost = QStringLiteral("secondary_host");
inline const QString kSite = QStringLiteral("site");
inline const QString kLastDate = QStringLiteral("lastdate");
// Has the same text as inivalue::kAspectAuto but is a key, not a value; use each only on its own
// side.
inline const QString kAuto = QStringLiteral("auto");
} // namespace inikey

namespace inivalue {
inline const QString kAspectAuto = QStringLiteral("auto");
// Stored as digits without a separator, so a comparison with "4:3" would not match.
inline const QString kAspect43 = QStringLiteral("43");
inline const QString kAspect169 = QStringLiteral("169");
inline const QString kPal = QStringLiteral("pal");
inline const QString kNtsc = QStringLiteral("ntsc");
} // namespace inivalue

} // namespace marvane
