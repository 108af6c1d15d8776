#include "settings/settingsstore.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "base/inifile.h"
#include "base/nativename.h"
#include "platform/drives.h"
#include "settings/optionwindowtexts.h"
#include "settings/outputformats.h"
#include "settings/timeformats.h"

namespace marvane {

namespace {

const QString kFont = QStringLiteral("font");
const QString kValue = QStringLiteral("value");

// Resolves the optional parts of the inputs once per call.
class Context
{
public:
    explicit Context(const SettingsInputs &inputs)
        : m_inputs(inputs)
        , m_drives(inputs.drives ? *inputs.drives : systemDrives())
    {
        if (!inputs.texts)
            m_ownTexts = optionWindowTexts();
    }

    const SettingsInputs &inputs() const { return m_inputs; }
    const DriveSystem &drives() const { return m_drives; }
    QString text(const char *id) const
    {
        const MessageTable &table = m_inputs.texts ? *m_inputs.texts : m_ownTexts;
        return table.text(QString::fromLatin1(id), m_inputs.language);
    }
    QString sizeText() const
    {
        return QStringLiteral("%1x%2").arg(m_inputs.frame.width).arg(m_inputs.frame.height);
    }
    int threadLimit() const
    {
        const int processors
            = m_inputs.processors > 0 ? m_inputs.processors : QThread::idealThreadCount();
        return marvane::threadLimit(processors);
    }

private:
    const SettingsInputs &m_inputs;
    const DriveSystem &m_drives;
    MessageTable m_ownTexts;
};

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
    return std::clamp(std::isfinite(value) ? value : def, low, high);
}

// A stamp position: what is stored, kept within reach of any frame (the default when none is).
int readPosition(const IniFile &ini, const QString &section, const QString &key, int def)
{
    return readClamped(ini, section, key, def, -kStampPositionLimit, kStampPositionLimit);
}

ColorRef readColor(const IniFile &ini, const QString &section, const QString &key, ColorRef def)
{
    const int value = ini.readInteger(section, key, int(def));
    // Negative values are system colour codes of another platform; they name no colour here.
    return value < 0 ? def : ColorRef(value) & 0x00FFFFFFu;
}

// A stored rotation outside 0..3 checks no rotation button, which reads back as no rotation.
Rotation rotationFromSetting(int value)
{
    return value >= 0 && value <= 3 ? Rotation(value) : Rotation::None;
}

bool isFormatName(const QString &name)
{
    return outputFormatNamed(name).has_value();
}

QString fontFromList(const QString &stored, const QStringList &families)
{
    if (families.isEmpty() || families.contains(stored))
        return stored;
    return families.first();
}

AspectMode aspectFromText(const QString &text)
{
    if (text == QLatin1String("auto"))
        return AspectMode::Auto;
    if (text == QLatin1String("43"))
        return AspectMode::Ratio43;
    if (text == QLatin1String("169"))
        return AspectMode::Ratio169;
    return AspectMode::None;
}

QString aspectText(AspectMode mode)
{
    switch (mode) {
    case AspectMode::Auto:
        return QStringLiteral("auto");
    case AspectMode::Ratio43:
        return QStringLiteral("43");
    case AspectMode::Ratio169:
        return QStringLiteral("169");
    case AspectMode::None:
        break;
    }
    return QString();
}

PreviewBack previewBackFromSetting(int value)
{
    return value >= 1 && value <= 3 ? PreviewBack(value) : PreviewBack::None;
}

// The thread count of "work"/"mode": a number clamped to 1..limit, the limit when it is none.
int readThreads(const IniFile &ini, int limit)
{
    bool ok = false;
    const int stored
        = ini.readString(QStringLiteral("work"), QStringLiteral("mode"), QString::number(limit))
              .trimmed()
              .toInt(&ok);
    return ok ? std::clamp(stored, 1, limit) : limit;
}

void appendProblem(QString &problems, const QString &problem)
{
    if (problem.isEmpty())
        return;
    if (!problems.isEmpty())
        problems += QLatin1Char('\n');
    problems += problem;
}

// The output-folder rules: an empty, relative or not-fixed folder is replaced by the default one
// and the file corrected. A missing folder stays missing until something is written into it.
QString resolveOutputFolder(IniFile &ini, const Context &context)
{
    const QString section = QStringLiteral("savepath");
    const QString key = QStringLiteral("newfilepath");
    const QString fallback = defaultOutputFolder(context.drives());
    const QString folder = ini.readString(section, key, QString());
    if (!folder.trimmed().isEmpty() && isOnFixedDrive(folder, context.drives()))
        return folder;
    // An IniFile writes what it was given when it goes: a headless load gives it nothing.
    if (!context.inputs().readOnly)
        ini.writeString(section, key, fallback);
    return fallback;
}

void flushInto(IniFile &ini, QString &problems)
{
    // A damaged file was already reported and must stay as it is.
    if (!ini.isDirty() || ini.isDamaged())
        return;
    QString error;
    if (!ini.flush(&error))
        appendProblem(problems, error);
}

// The look keys of one "font" section, the same in the settings file and in a scheme.
struct LookDefaults
{
    int fontAlpha = 100;
    int shadowAlpha = 10;
    bool outline = false;
    bool shadow = false;
};

void readLookKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                  StampLook &look)
{
    look.bold = ini.readBool(section, QStringLiteral("fsBold"), true);
    look.italic = ini.readBool(section, QStringLiteral("fsItalic"), false);
    look.fontColor = readColor(ini, section, QStringLiteral("fontcolor"), 16777215);
    look.boxColor = readColor(ini, section, QStringLiteral("beijingse"), 0);
    look.outlineColor = readColor(ini, section, QStringLiteral("miaobiancolor"), 0);
    look.shadowColor = readColor(ini, section, QStringLiteral("shadowcolor"), 0);
    look.previewBackColor = readColor(ini, section, QStringLiteral("bgcolor"), 16680805);
    look.fontAlpha
        = readClamped(ini, section, QStringLiteral("fontAlpha"), defaults.fontAlpha, 10, 100);
    look.shadowAlpha = readClamped(ini, section, QStringLiteral("fontshadowAlpha"),
                                   defaults.shadowAlpha, 10, 100);
    look.outline = ini.readBool(section, QStringLiteral("havemiao"), defaults.outline);
    look.box = ini.readBool(section, QStringLiteral("havebeijingse"), false);
    look.outlineSize = readClamped(ini, section, QStringLiteral("miaobiansize"), 2, 0, 10);
    look.outlineSpread = readClamped(ini, section, QStringLiteral("miaobianexp"), 5, 0, 7);
}

void readShadowKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                    StampLook &look)
{
    look.shadow = ini.readBool(section, QStringLiteral("haveshadow"), defaults.shadow);
    look.shadowSize = readClamped(ini, section, QStringLiteral("shadowsize"), 6, 1, 10);
    look.shadowDistance = readClamped(ini, section, QStringLiteral("shadowDistance"), 2, 1, 10);
    look.outlineAlpha = readClamped(ini, section, QStringLiteral("fontmiaobianAlpha"), 90, 10, 100);
    look.shadowAngle = readClamped(ini, section, QStringLiteral("shadowAngle"), 60, 0, 360);
}

void readFileKeys(const IniFile &ini, Options &options)
{
    const QString file = QStringLiteral("file");
    options.overwrite = ini.readBool(file, QStringLiteral("Overwrite"), true);
    options.renameByTime = ini.readBool(file, QStringLiteral("ReNameByTime"), false);
    options.keepPath = ini.readBool(file, QStringLiteral("keeppath"), false);
}

void readSpacingKeys(const IniFile &ini, const QString &suffix, StampLook &look)
{
    look.lineSpacing
        = readClamped(ini, QStringLiteral("Linespacing") + suffix, kValue, 0, -200, 5000);
    look.wordSpacing
        = readClamped(ini, QStringLiteral("wordspacing") + suffix, kValue, 0, -200, 5000);
    look.scaleWidth
        = readClampedFloat(ini, QStringLiteral("scalewidth") + suffix, kValue, 1.0, 0.1, 5.0);
    look.scaleHeight
        = readClampedFloat(ini, QStringLiteral("scaleheight") + suffix, kValue, 1.0, 0.1, 5.0);
}

void readJobKeys(const IniFile &ini, Options &options)
{
    options.removeAudio
        = ini.readBool(QStringLiteral("RemoveAudio"), QStringLiteral("check"), false);
    options.manualFrame
        = ini.readBool(QStringLiteral("manu_frame"), QStringLiteral("check"), false);
    options.manualFrameRate = readClamped(ini, QStringLiteral("manu_frame"), kValue, 5, 2, 3600);
    options.onlyHead = ini.readBool(QStringLiteral("Onlythehead"), QStringLiteral("check"), false);
    options.onlyHeadSeconds
        = readClamped(ini, QStringLiteral("Onlythehead"), QStringLiteral("seconds"), 5, 2, 3600);
    options.convertOnly
        = ini.readBool(QStringLiteral("Dosubtitles"), QStringLiteral("check"), false);
    options.keepRecordingDate
        = ini.readBool(QStringLiteral("output"), QStringLiteral("keep_recording_date"), true);
}

// The keys that follow the output format in both loads: aspect, PAL/NTSC, threads, bit rate.
void readOutputKeys(const IniFile &ini, const Context &context, Options &options)
{
    options.aspect = aspectFromText(ini.readString(QStringLiteral("AspectRatio"),
                                                   QStringLiteral("mode"), QStringLiteral("auto")));
    options.pal
        = ini.readString(QStringLiteral("mpeg"), QStringLiteral("pal_ntsc"), QStringLiteral("pal"))
          == QLatin1String("pal");
    options.threadsMaximum = context.threadLimit();
    options.threads = readThreads(ini, options.threadsMaximum);
    options.bitRateChoice
        = readClamped(ini, QStringLiteral("bit"), QStringLiteral("BitRate"), 1, 1, 8);
}

void finishLoad(IniFile &ini, const Context &context, Options &options, LoadResult &result)
{
    options.outputFolder = resolveOutputFolder(ini, context);
    options.copyTimestamp
        = ini.readBool(QStringLiteral("time"), QStringLiteral("copytimestamp"), true);
    options.customBitrate
        = ini.readBool(QStringLiteral("Custom_bitrate"), QStringLiteral("Check"), true);
    result.bitRateChoiceEnabled = !options.customBitrate;
    result.customBitrateEnabled = options.customBitrate;
    result.statusSavePath = context.text("4") + options.outputFolder;
    if (!context.inputs().readOnly)
        flushInto(ini, result.problem);
}

QString damagedNote(const IniFile &ini)
{
    if (!ini.isDamaged())
        return QString();
    return QStringLiteral("%1 could not be read; defaults are used and the file is left as it is")
        .arg(ini.path());
}

// Opens a file for a full save. A file whose bytes could not be decoded is moved aside first so
// that nothing of it is lost; an unreadable or read-only one stays and the save fails.
std::unique_ptr<IniFile> openForSaving(const QString &path, SaveResult &result)
{
    auto ini = std::make_unique<IniFile>(path);
    if (ini->readState() != IniFile::ReadState::Undecodable || ini->isWriteProtected())
        return ini;
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    const bool wasUtf16 = ini->encoding() == IniFile::Encoding::Utf16Le;
    ini.reset();
    if (!QFile::rename(path, aside))
        return std::make_unique<IniFile>(path); // still damaged: flush refuses and says why
    result.problem = QStringLiteral("%1 could not be read and was moved to %2").arg(path, aside);
    if (wasUtf16)
        IniFile::createEmptyUtf16(path);
    return std::make_unique<IniFile>(path);
}

void writeLookKeys(IniFile &ini, const QString &section, const StampLook &look)
{
    ini.writeBool(section, QStringLiteral("fsBold"), look.bold);
    ini.writeBool(section, QStringLiteral("fsItalic"), look.italic);
    ini.writeInteger(section, QStringLiteral("fontcolor"), int(look.fontColor));
    ini.writeInteger(section, QStringLiteral("beijingse"), int(look.boxColor));
    ini.writeInteger(section, QStringLiteral("miaobiancolor"), int(look.outlineColor));
    ini.writeInteger(section, QStringLiteral("shadowcolor"), int(look.shadowColor));
    ini.writeInteger(section, QStringLiteral("bgcolor"), int(look.previewBackColor));
    ini.writeInteger(section, QStringLiteral("fontAlpha"), look.fontAlpha);
    ini.writeInteger(section, QStringLiteral("fontshadowAlpha"), look.shadowAlpha);
    ini.writeBool(section, QStringLiteral("havemiao"), look.outline);
    ini.writeBool(section, QStringLiteral("havebeijingse"), look.box);
}

void writeSpacingKeys(IniFile &ini, const QString &suffix, const StampLook &look)
{
    ini.writeInteger(QStringLiteral("Linespacing") + suffix, kValue, look.lineSpacing);
    ini.writeInteger(QStringLiteral("wordspacing") + suffix, kValue, look.wordSpacing);
    ini.writeFloat(QStringLiteral("scalewidth") + suffix, kValue, look.scaleWidth);
    ini.writeFloat(QStringLiteral("scaleheight") + suffix, kValue, look.scaleHeight);
}

void writeFileKeys(IniFile &ini, const Options &options)
{
    const QString file = QStringLiteral("file");
    ini.writeBool(file, QStringLiteral("Overwrite"), options.overwrite);
    ini.writeBool(file, QStringLiteral("ReNameByTime"), options.renameByTime);
    ini.writeBool(file, QStringLiteral("keeppath"), options.keepPath);
}

void writeJobKeys(IniFile &ini, const Options &options)
{
    ini.writeBool(QStringLiteral("RemoveAudio"), QStringLiteral("check"), options.removeAudio);
    ini.writeBool(QStringLiteral("manu_frame"), QStringLiteral("check"), options.manualFrame);
    ini.writeInteger(QStringLiteral("manu_frame"), kValue, options.manualFrameRate);
    ini.writeBool(QStringLiteral("Onlythehead"), QStringLiteral("check"), options.onlyHead);
    ini.writeInteger(QStringLiteral("Onlythehead"), QStringLiteral("seconds"),
                     options.onlyHeadSeconds);
    ini.writeBool(QStringLiteral("Dosubtitles"), QStringLiteral("check"), options.convertOnly);
}

// The name of the checked format button: empty when the model names no known format.
QString checkedFormat(const Options &options)
{
    return isFormatName(options.outputFormat) ? options.outputFormat : QString();
}

void writeOutputKeys(IniFile &ini, const Options &options)
{
    // Beside the format, so that the file keeps its order of sections.
    ini.writeBool(QStringLiteral("output"), QStringLiteral("keep_recording_date"),
                  options.keepRecordingDate);
    ini.writeString(QStringLiteral("AspectRatio"), QStringLiteral("mode"),
                    aspectText(options.aspect));
    ini.writeString(QStringLiteral("mpeg"), QStringLiteral("pal_ntsc"),
                    options.pal ? QStringLiteral("pal") : QStringLiteral("ntsc"));
}

void writeTailKeys(IniFile &ini, const Options &options)
{
    ini.writeInteger(QStringLiteral("bit"), QStringLiteral("BitRate"), options.bitRateChoice);
    ini.writeString(QStringLiteral("work"), QStringLiteral("mode"),
                    QString::number(options.threads));
    ini.writeString(QStringLiteral("savepath"), QStringLiteral("newfilepath"),
                    options.outputFolder);
    ini.writeBool(QStringLiteral("time"), QStringLiteral("copytimestamp"), options.copyTimestamp);
    ini.writeBool(QStringLiteral("Custom_bitrate"), QStringLiteral("Check"), options.customBitrate);
}

void finishSave(IniFile &ini, const Context &context, const Options &options, SaveResult &result)
{
    result.statusTarget = context.text("2") + checkedFormat(options);
    result.previewBackColorEnabled = options.previewBack == PreviewBack::Color;
    QString error;
    if (!ini.flush(&error)) {
        result.ok = false;
        appendProblem(result.problem, error);
    }
}

} // namespace

QString perSizeSuffix(FrameSize frame, Rotation rotation)
{
    return QStringLiteral("%1x%2_%3_")
        .arg(frame.width)
        .arg(frame.height)
        .arg(degreesText(rotation));
}

int defaultFontSize(int width)
{
    if (width <= 320)
        return 10;
    if (width < 720)
        return 15;
    if (width < 1000)
        return 24;
    if (width < 1500)
        return 44;
    return 70;
}

QString defaultOutputFormat(bool hasHDSource, bool hasWideSource)
{
    if (!hasHDSource)
        return hasWideSource ? QString() : outputFormatName(OutputFormat::Dvd);
    return outputFormatName(hasWideSource ? OutputFormat::Mp4Mpeg4 : OutputFormat::M2ts);
}

QString unknownFormatText(const QString &name)
{
    QStringList known;
    for (const OutputFormatInfo &info : kOutputFormats)
        known << QLatin1String(info.name);
    return QStringLiteral("Unknown output format \"%1\"; known: %2")
        .arg(name, known.join(QStringLiteral(", ")));
}

QString settingsFileNotice(const QString &path)
{
    const IniFile ini(path);
    if (ini.readState() == IniFile::ReadState::Missing)
        return QString();
    struct stat info = {};
    const bool found = ::stat(fileNameBytes(path).constData(), &info) == 0;
    if (found && !S_ISREG(info.st_mode))
        return QStringLiteral("the settings file %1 is not a regular file: it is not read, "
                              "defaults are used, and it is never written")
            .arg(path);
    if (ini.isDamaged() && found && info.st_size > IniFile::kMaxFileBytes)
        return QStringLiteral("the settings file %1 is larger than %2 MB: it is not read, "
                              "defaults are used, and it is left as it is")
            .arg(path)
            .arg(IniFile::kMaxFileBytes / (1024 * 1024));
    if (ini.isDamaged())
        return damagedNote(ini);
    if (ini.isWriteProtected())
        return QStringLiteral("the settings file %1 is read-only: it is read and never written")
            .arg(path);
    return QString();
}

LoadResult loadSettings(const QString &path, bool fromFile, Options &options,
                        const SettingsInputs &inputs)
{
    const Context context(inputs);
    const FrameSize frame = inputs.frame;
    IniFile ini(path);
    LoadResult result;
    result.problem = damagedNote(ini);

    if (fromFile)
        options.rotation = rotationFromSetting(
            ini.readInteger(QStringLiteral("rotate"), QStringLiteral("set"), 0));
    const QString suffix = perSizeSuffix(frame, options.rotation);
    const QString fontSection = kFont + suffix;

    options.timeFormat = ini.readString(QStringLiteral("time"), QStringLiteral("model"),
                                        defaultTimeFormat(inputs.language));
    StampLook &look = options.look;
    look.fontName = fontFromList(
        ini.readString(fontSection, QStringLiteral("name2"), QStringLiteral("Times New Roman")),
        inputs.fontFamilies);
    const int sizeDefault = defaultFontSize(frame.width);
    look.size = readClamped(ini, fontSection, QStringLiteral("size"), sizeDefault, 3, 200);
    readSpacingKeys(ini, suffix, look);

    options.x = readPosition(ini, suffix, QStringLiteral("x"), frame.width / 12);
    options.y = readPosition(ini, suffix, QStringLiteral("y"), frame.height / 12);
    if (frame.width != 0 || frame.height != 0) {
        const bool sideways = isSideways(options.rotation);
        SliderUpdate &sliders = result.sliders;
        sliders.setMaximum = true;
        sliders.barxMaximum = sideways ? frame.height : frame.width;
        sliders.baryMaximum = sideways ? frame.width : frame.height;
        if (options.x < sliders.barxMaximum) {
            sliders.setPosition = true;
            sliders.barxPosition = std::clamp(options.x, 0, sliders.barxMaximum);
            sliders.baryPosition = std::clamp(options.y, 0, sliders.baryMaximum);
        }
    }

    LookDefaults defaults;
    defaults.shadowAlpha = sizeDefault;
    readLookKeys(ini, fontSection, defaults, look);
    readFileKeys(ini, options);
    readShadowKeys(ini, fontSection, defaults, look);
    options.previewBack
        = previewBackFromSetting(ini.readInteger(kFont, QStringLiteral("prevback"), 1));
    readJobKeys(ini, options);
    result.stampControlsVisible = !options.convertOnly;

    QString formatText;
    if (fromFile) {
        formatText = ini.readString(QStringLiteral("output"), QStringLiteral("format"), QString());
        if (formatText.isEmpty())
            formatText = defaultOutputFormat(inputs.hasHDSource, inputs.hasWideSource);
        options.outputFormat = isFormatName(formatText) ? formatText : QString();
        if (options.outputFormat.isEmpty() && !formatText.isEmpty())
            result.unknownFormat = formatText;
    } else {
        formatText = checkedFormat(options);
        options.outputFormat = formatText;
    }
    result.statusTarget = context.text("2") + formatText;

    readOutputKeys(ini, context, options);
    finishLoad(ini, context, options, result);
    return result;
}

SaveResult saveSettings(const QString &path, const Options &options, const SettingsInputs &inputs)
{
    const Context context(inputs);
    SaveResult result;
    const std::unique_ptr<IniFile> file = openForSaving(path, result);
    IniFile &ini = *file;
    const StampLook &look = options.look;
    const QString suffix = perSizeSuffix(inputs.frame, options.rotation);
    const QString fontSection = kFont + suffix;

    ini.writeInteger(QStringLiteral("rotate"), QStringLiteral("set"), int(options.rotation));
    ini.writeString(QStringLiteral("time"), QStringLiteral("model"), options.timeFormat);
    ini.writeString(fontSection, QStringLiteral("name2"), look.fontName);
    ini.writeInteger(fontSection, QStringLiteral("size"), look.size);
    writeLookKeys(ini, fontSection, look);
    ini.writeInteger(fontSection, QStringLiteral("miaobiansize"), look.outlineSize);
    ini.writeInteger(fontSection, QStringLiteral("miaobianexp"), look.outlineSpread);
    ini.writeBool(fontSection, QStringLiteral("haveshadow"), look.shadow);
    ini.writeInteger(fontSection, QStringLiteral("shadowsize"), look.shadowSize);
    ini.writeInteger(fontSection, QStringLiteral("shadowDistance"), look.shadowDistance);
    ini.writeInteger(fontSection, QStringLiteral("fontmiaobianAlpha"), look.outlineAlpha);
    ini.writeInteger(fontSection, QStringLiteral("shadowAngle"), look.shadowAngle);
    writeSpacingKeys(ini, suffix, look);
    writeFileKeys(ini, options);
    writeJobKeys(ini, options);
    ini.writeInteger(kFont, QStringLiteral("prevback"), int(options.previewBack));
    ini.writeString(QStringLiteral("output"), QStringLiteral("format"), checkedFormat(options));
    writeOutputKeys(ini, options);
    ini.writeInteger(suffix, QStringLiteral("x"), options.x);
    ini.writeInteger(suffix, QStringLiteral("y"), options.y);
    writeTailKeys(ini, options);
    finishSave(ini, context, options, result);
    return result;
}

SaveResult saveScheme(const QString &path, const Options &options, const SettingsInputs &inputs)
{
    const Context context(inputs);
    SaveResult result;
    const std::unique_ptr<IniFile> file = openForSaving(path, result);
    IniFile &ini = *file;
    const StampLook &look = options.look;
    const QString format = checkedFormat(options);

    ini.writeInteger(QStringLiteral("rotate"), QStringLiteral("set"), int(options.rotation));
    ini.writeString(QStringLiteral("w_h"), QStringLiteral("xy"), context.sizeText());
    ini.writeBool(QStringLiteral("custom_bitrate"), format + QStringLiteral("_check"),
                  options.customBitrate);
    if (options.customBitrateValue != 0)
        ini.writeInteger(QStringLiteral("custom_bitrate"), format, options.customBitrateValue);
    ini.writeString(QStringLiteral("time"), QStringLiteral("model"), options.timeFormat);
    ini.writeString(kFont, QStringLiteral("name2"), look.fontName);
    ini.writeInteger(kFont, QStringLiteral("size"), look.size);
    writeSpacingKeys(ini, QString(), look);
    writeLookKeys(ini, kFont, look);
    ini.writeInteger(kFont, QStringLiteral("beijingse"), int(look.boxColor));
    ini.writeBool(kFont, QStringLiteral("haveshadow"), look.shadow);
    ini.writeInteger(kFont, QStringLiteral("shadowsize"), look.shadowSize);
    ini.writeInteger(kFont, QStringLiteral("shadowDistance"), look.shadowDistance);
    ini.writeInteger(kFont, QStringLiteral("fontmiaobianAlpha"), look.outlineAlpha);
    ini.writeInteger(kFont, QStringLiteral("shadowAngle"), look.shadowAngle);
    ini.writeInteger(kFont, QStringLiteral("miaobiansize"), look.outlineSize);
    ini.writeInteger(kFont, QStringLiteral("miaobianexp"), look.outlineSpread);
    writeFileKeys(ini, options);
    writeJobKeys(ini, options);
    ini.writeInteger(kFont, QStringLiteral("prevback"), int(options.previewBack));
    ini.writeString(QStringLiteral("output"), QStringLiteral("format"), format);
    writeOutputKeys(ini, options);
    ini.writeInteger(QStringLiteral("pos"), QStringLiteral("x"), options.x);
    ini.writeInteger(QStringLiteral("pos"), QStringLiteral("y"), options.y);
    writeTailKeys(ini, options);
    finishSave(ini, context, options, result);
    return result;
}

LoadResult loadScheme(const QString &path, Options &options, const SettingsInputs &inputs)
{
    const Context context(inputs);
    const FrameSize frame = inputs.frame;
    IniFile ini(path);
    LoadResult result;
    // A scheme that cannot be read would reset every option to the scheme defaults.
    if (ini.readState() != IniFile::ReadState::Read) {
        result.applied = false;
        result.refusal = QStringLiteral("The scheme file %1 could not be read").arg(path);
        return result;
    }

    const QString formatText
        = ini.readString(QStringLiteral("output"), QStringLiteral("format"), QStringLiteral("DVD"));
    const QString madeFor
        = ini.readString(QStringLiteral("w_h"), QStringLiteral("xy"), context.sizeText());
    if (madeFor != context.sizeText()) {
        result.applied = false;
        result.refusal = context.text("6");
        return result;
    }
    result.sliders.setMaximum = true;
    result.sliders.barxMaximum = 10000;
    result.sliders.baryMaximum = 10000;

    StampLook &look = options.look;
    if (const int size = ini.readInteger(kFont, QStringLiteral("size"), 0); size != 0)
        look.size = std::clamp(size, 3, 200);
    readSpacingKeys(ini, QString(), look);
    options.rotation
        = rotationFromSetting(ini.readInteger(QStringLiteral("rotate"), QStringLiteral("set"), 0));
    options.timeFormat = ini.readString(QStringLiteral("time"), QStringLiteral("model"),
                                        defaultTimeFormat(inputs.language));
    look.fontName = fontFromList(
        ini.readString(kFont, QStringLiteral("name2"), QStringLiteral("Times New Roman")),
        inputs.fontFamilies);

    options.x = readPosition(ini, QStringLiteral("pos"), QStringLiteral("x"), frame.width / 12);
    options.y = readPosition(ini, QStringLiteral("pos"), QStringLiteral("y"), frame.height / 12);
    result.sliders.setPosition = true;
    result.sliders.barxPosition = std::clamp(options.x, 0, 10000);
    result.sliders.baryPosition = std::clamp(options.y, 0, 10000);

    LookDefaults defaults;
    defaults.fontAlpha = 90;
    defaults.shadowAlpha = 50;
    defaults.outline = true;
    defaults.shadow = true;
    readLookKeys(ini, kFont, defaults, look);
    readShadowKeys(ini, kFont, defaults, look);
    readFileKeys(ini, options);
    options.previewBack
        = previewBackFromSetting(ini.readInteger(kFont, QStringLiteral("prevback"), 1));
    readJobKeys(ini, options);
    result.stampControlsVisible = !options.convertOnly;

    options.outputFormat = isFormatName(formatText) ? formatText : QString();
    result.statusTarget = context.text("2") + formatText;
    readOutputKeys(ini, context, options);
    finishLoad(ini, context, options, result);
    return result;
}

} // namespace marvane
