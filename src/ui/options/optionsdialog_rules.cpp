/*
 * Plain functions that take values and return a verdict, a number or a name, and keep no state
 * between calls. Widgets are left to the caller. Only judgeOutputFolder() looks at the system,
 * through the mounted volumes and the write test handed to it.
 */
#include "ui/options/optionsdialog_rules.h"

#include <algorithm>

#include <QDir>
#include <QStorageInfo>

#include "settings/outputformats.h"

namespace marvane::ui::optionsrules {

// Works in whole numbers, so halves are exact: 85 at 70 % gives 5950, quotient 59 and remainder
// 50, and odd 59 goes up to 60. 85 at 50 % gives 4250, and even 42 stays. 10 at 50 % gives 5,
// which is raised to 10.
int chainedOpacity(int textAlpha, int percent)
{
    const int scaled = textAlpha * percent;
    int quotient = scaled / 100;
    const int remainder = scaled % 100;
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0))
        ++quotient;
    return std::clamp(quotient, 10, 100);
}

bool isTimeFormatAcceptable(const QString &format)
{
    QString rest = format;
    for (const QString &separator :
         {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(" "), QStringLiteral(":"),
          QStringLiteral("－"), QStringLiteral("上午"), QStringLiteral("下午")})
        rest.remove(separator);
    // Needed because all_of is true for an empty range: without this return, an empty format or
    // one made only of separators would be refused.
    if (rest.isEmpty())
        return true;
    return !std::all_of(rest.cbegin(), rest.cend(),
                        [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
}

namespace {

QString rotationPart(Rotation rotation)
{
    return rotation == Rotation::None ? QString() : QLatin1Char('-') + degreesText(rotation);
}

QString sizeText(FrameSize size)
{
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

} // namespace

QString schemeSaveName(FrameSize size, Rotation rotation, const QString &formatName)
{
    return sizeText(size) + rotationPart(rotation) + QStringLiteral(" to ") + formatName
           + QStringLiteral(".int");
}

QString schemeLoadName(FrameSize size, Rotation rotation)
{
    return sizeText(size) + rotationPart(rotation) + QStringLiteral(".int");
}

int placementLeft(int screenLeft, int screenWidth, int mainLeft, int mainWidth, int ownWidth)
{
    const int mainOffset = mainLeft - screenLeft;
    // With a 1920 wide screen at 0 and a 1200 wide main window at 100, a 600 wide window leaves 20
    // and goes to 1308; a 620 wide one leaves 0 and goes to 1300. The limit of 9 covers the 8
    // pixel gap plus one.
    if (screenWidth - mainWidth - mainOffset - ownWidth < 9)
        return screenLeft + screenWidth - ownWidth;
    return mainLeft + mainWidth + 8;
}

int customRateStep(int rate, int currentStep)
{
    // A rate of 2500 gives a step of 250; at 100 or below the step stays as it is.
    return rate > 100 ? rate / 10 : currentStep;
}

bool isDiscFormat(const QString &formatName)
{
    const std::optional<OutputFormat> format = outputFormatNamed(formatName);
    // A name that matches no format counts as not a disc format.
    return format && outputFormatInfo(*format).fixedBitRate;
}

FolderVerdict judgeOutputFolder(const QString &folder, bool (*writable)(const QString &))
{
    if (folder.isEmpty())
        return FolderVerdict::Cancelled;
    // Made absolute first, so a relative path is compared with the roots correctly.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == QLatin1String("/"))
        return FolderVerdict::FilesystemRoot;
    const QStorageInfo storage(clean);
    // Catches mount points other than "/"; the write test is never run on a root.
    if (storage.isValid() && QDir::cleanPath(storage.rootPath()) == clean)
        return FolderVerdict::FilesystemRoot;
    return writable(clean) ? FolderVerdict::Accepted : FolderVerdict::NotWritable;
}

} // namespace marvane::ui::optionsrules
