/*
 * Moves the options model to and from INI files in two layouts: a settings file whose font and
 * position sections are named by frame size and rotation, and a scheme file with fixed sections,
 * tied to one frame size. A load reads keys into Options, then finishLoad settles the output
 * folder and flushes a correction. A save runs through openForSaving, a series of writes and
 * finishSave, which flushes and reports the outcome. What the window should change travels back in
 * the result structs.
 */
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
#include "base/settingskeys.h"
#include "platform/drives.h"
#include "settings/optionwindowtexts.h"
#include "settings/outputformats.h"
#include "settings/settingsgroups.h"
#include "settings/timeformats.h"

namespace marvane {

namespace {

using namespace settingsgroups;

// Resolves the optional parts of the inputs once per call.
class Context
{
public:
    // The inputs and the drives are held by reference, so both must outlive the Context; the
    // functions below make it a local. A message table is built only when the caller brought none.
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
        // The qualified name reaches the free function; unqualified, this member would hide it and
        // the call would not compile.
        return marvane::threadLimit(processors);
    }

private:
    const SettingsInputs &m_inputs;
    const DriveSystem &m_drives;
    MessageTable m_ownTexts;
};

bool isFormatName(const QString &name)
{
    return outputFormatNamed(name).has_value();
}

// The match is exact, case included. A name missing from a non-empty list gives way to the first
// family: Times New Roman becomes Arial when the list is Arial, Courier. The default name the
// loads pass goes through the same test.
QString fontFromList(const QString &stored, const QStringList &families)
{
    if (families.isEmpty() || families.contains(stored))
        return stored;
    return families.first();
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
    const QString section = inisection::kSavePath;
    const QString key = inikey::kFolder;
    const QString fallback = defaultOutputFolder(context.drives());
    const QString folder = ini.readString(section, key, QString());
    // Trimming serves just the emptiness test: a folder of blanks is replaced, while an accepted
    // one is returned exactly as stored.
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

// The keys that follow the output format in both loads: aspect, PAL/NTSC, threads, bit rate.
void readOutputKeys(const IniFile &ini, const Context &context, Options &options)
{
    options.aspect = aspectFromText(
        ini.readString(inisection::kAspectRatio, inikey::kMode, inivalue::kAspectAuto));
    // A missing key means PAL; a stored text other than the PAL value makes this false.
    options.pal
        = ini.readString(inisection::kMpeg, inikey::kPalNtsc, inivalue::kPal) == inivalue::kPal;
    // The limit has to be set first, because readThreads is given it on the next line.
    options.threadsMaximum = context.threadLimit();
    options.threads = readThreads(ini, options.threadsMaximum);
    options.bitRateChoice = readClamped(ini, inisection::kBitRate, inikey::kBitRate, 1, 1, 8);
}

// Shared last step of both loads. The folder is resolved first so that the status text shows the
// replacement and not a rejected folder. The flush comes last, while a write failure can still be
// put in result.problem.
void finishLoad(IniFile &ini, const Context &context, Options &options, LoadResult &result)
{
    options.outputFolder = resolveOutputFolder(ini, context);
    options.copyTimestamp = ini.readBool(inisection::kTime, inikey::kCopyTimestamp, true);
    options.customBitrate = ini.readBool(inisection::kCustomBitrate, inikey::kCheckCapital, true);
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
    // The other cases, a missing file among them, go back as they are; the flush in finishSave
    // then shows whether the file can be written.
    if (ini->readState() != IniFile::ReadState::Undecodable || ini->isWriteProtected())
        return ini;
    QString aside = path + QStringLiteral(".damaged");
    // Takes the first free name, so earlier copies survive: configx.ini.damaged, then
    // configx.ini.damaged.1, then configx.ini.damaged.2.
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    const bool wasUtf16 = ini->encoding() == IniFile::Encoding::Utf16Le;
    // Dropped before the rename so that this object no longer stands for the path while its file
    // is moved. The encoding is asked for above because it goes with the object.
    ini.reset();
    if (!QFile::rename(path, aside))
        return std::make_unique<IniFile>(path); // still damaged: flush refuses and says why
    result.problem = QStringLiteral("%1 could not be read and was moved to %2").arg(path, aside);
    if (wasUtf16)
        IniFile::createEmptyUtf16(path);
    return std::make_unique<IniFile>(path);
}

// The name of the checked format button: empty when the model names no known format.
QString checkedFormat(const Options &options)
{
    return isFormatName(options.outputFormat) ? options.outputFormat : QString();
}

// Must follow the last write. A failed flush is what turns ok false here; a note from
// openForSaving about a moved file may stand in problem while ok stays true, and a flush error is
// added below it.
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

// 1920 x 1080 turned by 90 degrees gives 1920x1080_90_; unrotated, the two underscores meet as
// 1920x1080__. A load finds what a save wrote only if both use the same frame size and rotation.
QString perSizeSuffix(FrameSize frame, Rotation rotation)
{
    return QStringLiteral("%1x%2_%3_")
        .arg(frame.width)
        .arg(frame.height)
        .arg(degreesText(rotation));
}

// The first limit is inclusive and the others are not: 320 gives 10, 321 to 719 give 15, 720 gives
// 24, 1000 gives 44, and 1500 or more gives 70. A width of 0 gives 10.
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

// A wide source without an HD one yields no format at all; loadSettings treats that empty name as
// no selection, not as an unknown format.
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
    // Both texts go into one arg call, which fills the places in a single pass, so a %2 inside the
    // given name stays as it is.
    return QStringLiteral("Unknown output format \"%1\"; known: %2")
        .arg(name, known.join(QStringLiteral(", ")));
}

QString settingsFileNotice(const QString &path)
{
    const IniFile ini(path);
    if (ini.readState() == IniFile::ReadState::Missing)
        return QString();
    struct stat info = {};
    // stat follows symbolic links, so a link to a regular file passes as one. If it fails, the
    // type and size tests are skipped and the state of the IniFile decides.
    const bool found = ::stat(fileNameBytes(path).constData(), &info) == 0;
    if (found && !S_ISREG(info.st_mode))
        return QStringLiteral("the settings file %1 is not a regular file: it is not read, "
                              "defaults are used, and it is never written")
            .arg(path);
    // Tested before the general damaged note, which would otherwise hide the size as the reason.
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
        options.rotation
            = rotationFromSetting(ini.readInteger(inisection::kRotate, inikey::kSet, 0));
    // Needs the final rotation, since it names the sections that font, spacing and position are
    // read from. With fromFile false the caller's rotation picks them.
    const QString suffix = perSizeSuffix(frame, options.rotation);
    const QString fontSection = inisection::kFont + suffix;

    options.timeFormat
        = ini.readString(inisection::kTime, inikey::kModel, defaultTimeFormat(inputs.language));
    StampLook &look = options.look;
    look.fontName = fontFromList(
        ini.readString(fontSection, inikey::kFontName, QStringLiteral("Times New Roman")),
        inputs.fontFamilies);
    const int sizeDefault = defaultFontSize(frame.width);
    look.size = readClamped(ini, fontSection, inikey::kSize, sizeDefault, 3, 200);
    readSpacingKeys(ini, suffix, look);

    // The default lies a twelfth of the frame in from the left and top: 160, 90 for 1920 x 1080,
    // and 0, 0 while no file is selected.
    options.x = readPosition(ini, suffix, inikey::kX, frame.width / 12);
    options.y = readPosition(ini, suffix, inikey::kY, frame.height / 12);
    if (frame.width != 0 || frame.height != 0) {
        // A turned picture swaps the limits: 1920 x 1080 at 90 degrees gives barx 1080 and bary
        // 1920.
        const bool sideways = isSideways(options.rotation);
        SliderUpdate &sliders = result.sliders;
        sliders.setMaximum = true;
        sliders.barxMaximum = sideways ? frame.height : frame.width;
        sliders.baryMaximum = sideways ? frame.width : frame.height;
        // A stamp at or past the barx limit sends no slider position, for example x 1200 with a
        // limit of 1080. Only x decides this; y is just clamped. The clamping does not change the
        // options.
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
        = previewBackFromSetting(ini.readInteger(inisection::kFont, inikey::kPreviewBack, 1));
    readJobKeys(ini, options);
    result.stampControlsVisible = !options.convertOnly;

    QString formatText;
    if (fromFile) {
        formatText = ini.readString(inisection::kOutput, inikey::kFormat, QString());
        if (formatText.isEmpty())
            formatText = defaultOutputFormat(inputs.hasHDSource, inputs.hasWideSource);
        // An unknown name stays out of the model, but formatText still carries it into the status
        // text and unknownFormat reports it.
        options.outputFormat = isFormatName(formatText) ? formatText : QString();
        if (options.outputFormat.isEmpty() && !formatText.isEmpty())
            result.unknownFormat = formatText;
    } else {
        // The file's format key is not consulted here. A model name that is not known is cleared,
        // in the status text as well.
        formatText = checkedFormat(options);
        options.outputFormat = formatText;
    }
    result.statusTarget = context.text("2") + formatText;

    readOutputKeys(ini, context, options);
    finishLoad(ini, context, options, result);
    return result;
}

// Font and position go under the suffix of the current frame size and rotation. Sections and keys
// have to match the ones loadSettings reads, or a saved value falls back to its default on the
// next load.
SaveResult saveSettings(const QString &path, const Options &options, const SettingsInputs &inputs)
{
    const Context context(inputs);
    SaveResult result;
    const std::unique_ptr<IniFile> file = openForSaving(path, result);
    IniFile &ini = *file;
    const StampLook &look = options.look;
    const QString suffix = perSizeSuffix(inputs.frame, options.rotation);
    const QString fontSection = inisection::kFont + suffix;

    ini.writeInteger(inisection::kRotate, inikey::kSet, int(options.rotation));
    ini.writeString(inisection::kTime, inikey::kModel, options.timeFormat);
    ini.writeString(fontSection, inikey::kFontName, look.fontName);
    ini.writeInteger(fontSection, inikey::kSize, look.size);
    writeLookKeys(ini, fontSection, look);
    ini.writeInteger(fontSection, inikey::kOutlineSize, look.outlineSize);
    ini.writeInteger(fontSection, inikey::kOutlineSpread, look.outlineSpread);
    ini.writeBool(fontSection, inikey::kShadow, look.shadow);
    ini.writeInteger(fontSection, inikey::kShadowSize, look.shadowSize);
    ini.writeInteger(fontSection, inikey::kShadowDistance, look.shadowDistance);
    ini.writeInteger(fontSection, inikey::kOutlineAlpha, look.outlineAlpha);
    ini.writeInteger(fontSection, inikey::kShadowAngle, look.shadowAngle);
    writeSpacingKeys(ini, suffix, look);
    writeFileKeys(ini, options);
    writeJobKeys(ini, options);
    ini.writeInteger(inisection::kFont, inikey::kPreviewBack, int(options.previewBack));
    // An unknown format is stored as an empty value, which the next load with fromFile replaces by
    // defaultOutputFormat.
    ini.writeString(inisection::kOutput, inikey::kFormat, checkedFormat(options));
    writeOutputKeys(ini, options);
    ini.writeInteger(suffix, inikey::kX, options.x);
    ini.writeInteger(suffix, inikey::kY, options.y);
    writeTailKeys(ini, options);
    finishSave(ini, context, options, result);
    return result;
}

// Fixed section names are enough because loadScheme turns down a scheme recorded for another frame
// size; the size is stored for that test.
SaveResult saveScheme(const QString &path, const Options &options, const SettingsInputs &inputs)
{
    const Context context(inputs);
    SaveResult result;
    const std::unique_ptr<IniFile> file = openForSaving(path, result);
    IniFile &ini = *file;
    const StampLook &look = options.look;
    const QString format = checkedFormat(options);

    ini.writeInteger(inisection::kRotate, inikey::kSet, int(options.rotation));
    ini.writeString(inisection::kSchemeFrameSize, inikey::kFrameSize, context.sizeText());
    // The bit rate switch and value are keyed by format name, so known formats do not overwrite
    // one another's entries.
    ini.writeBool(inisection::kSchemeCustomBitrate, format + inikey::kFormatCheckSuffix,
                  options.customBitrate);
    // Zero is not written, so this save does not replace a value stored earlier under the same
    // format.
    if (options.customBitrateValue != 0)
        ini.writeInteger(inisection::kSchemeCustomBitrate, format, options.customBitrateValue);
    ini.writeString(inisection::kTime, inikey::kModel, options.timeFormat);
    ini.writeString(inisection::kFont, inikey::kFontName, look.fontName);
    ini.writeInteger(inisection::kFont, inikey::kSize, look.size);
    writeSpacingKeys(ini, QString(), look);
    writeLookKeys(ini, inisection::kFont, look);
    ini.writeInteger(inisection::kFont, inikey::kBoxColor, int(look.boxColor));
    ini.writeBool(inisection::kFont, inikey::kShadow, look.shadow);
    ini.writeInteger(inisection::kFont, inikey::kShadowSize, look.shadowSize);
    ini.writeInteger(inisection::kFont, inikey::kShadowDistance, look.shadowDistance);
    ini.writeInteger(inisection::kFont, inikey::kOutlineAlpha, look.outlineAlpha);
    ini.writeInteger(inisection::kFont, inikey::kShadowAngle, look.shadowAngle);
    ini.writeInteger(inisection::kFont, inikey::kOutlineSize, look.outlineSize);
    ini.writeInteger(inisection::kFont, inikey::kOutlineSpread, look.outlineSpread);
    writeFileKeys(ini, options);
    writeJobKeys(ini, options);
    ini.writeInteger(inisection::kFont, inikey::kPreviewBack, int(options.previewBack));
    ini.writeString(inisection::kOutput, inikey::kFormat, format);
    writeOutputKeys(ini, options);
    ini.writeInteger(inisection::kSchemePosition, inikey::kX, options.x);
    ini.writeInteger(inisection::kSchemePosition, inikey::kY, options.y);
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
        // Returns before anything touches the options; a missing file ends here too.
        result.applied = false;
        result.refusal = QStringLiteral("The scheme file %1 could not be read").arg(path);
        return result;
    }

    const QString formatText
        = ini.readString(inisection::kOutput, inikey::kFormat, outputFormatName(OutputFormat::Dvd));
    // Falling back to the current size lets a scheme without a size key through.
    const QString madeFor
        = ini.readString(inisection::kSchemeFrameSize, inikey::kFrameSize, context.sizeText());
    // Compared as text, so width and height must match in order: 1920x1080 does not fit 1080x1920.
    // Reads that change the options have to stay below this test, or a refused scheme would leave
    // them partly replaced.
    if (madeFor != context.sizeText()) {
        result.applied = false;
        result.refusal = context.text("6");
        return result;
    }
    // The slider limits are fixed here, whatever the frame size, unlike those loadSettings
    // derives.
    result.sliders.setMaximum = true;
    result.sliders.barxMaximum = 10000;
    result.sliders.baryMaximum = 10000;

    StampLook &look = options.look;
    // A missing or zero size keeps the current one; other values are brought into 3 to 200, so 2
    // becomes 3 and 500 becomes 200.
    if (const int size = ini.readInteger(inisection::kFont, inikey::kSize, 0); size != 0)
        look.size = std::clamp(size, 3, 200);
    readSpacingKeys(ini, QString(), look);
    options.rotation = rotationFromSetting(ini.readInteger(inisection::kRotate, inikey::kSet, 0));
    options.timeFormat
        = ini.readString(inisection::kTime, inikey::kModel, defaultTimeFormat(inputs.language));
    look.fontName = fontFromList(
        ini.readString(inisection::kFont, inikey::kFontName, QStringLiteral("Times New Roman")),
        inputs.fontFamilies);

    options.x = readPosition(ini, inisection::kSchemePosition, inikey::kX, frame.width / 12);
    options.y = readPosition(ini, inisection::kSchemePosition, inikey::kY, frame.height / 12);
    result.sliders.setPosition = true;
    result.sliders.barxPosition = std::clamp(options.x, 0, 10000);
    result.sliders.baryPosition = std::clamp(options.y, 0, 10000);

    LookDefaults defaults;
    defaults.fontAlpha = 90;
    defaults.shadowAlpha = 50;
    defaults.outline = true;
    defaults.shadow = true;
    readLookKeys(ini, inisection::kFont, defaults, look);
    readShadowKeys(ini, inisection::kFont, defaults, look);
    readFileKeys(ini, options);
    options.previewBack
        = previewBackFromSetting(ini.readInteger(inisection::kFont, inikey::kPreviewBack, 1));
    readJobKeys(ini, options);
    result.stampControlsVisible = !options.convertOnly;

    options.outputFormat = isFormatName(formatText) ? formatText : QString();
    result.statusTarget = context.text("2") + formatText;
    readOutputKeys(ini, context, options);
    // This can write to the scheme file itself: a replaced output folder is saved back unless the
    // inputs are read-only.
    finishLoad(ini, context, options, result);
    return result;
}

} // namespace marvane
