/*
 * Answers questions about the output formats from one constant table, using the enum value as a
 * direct index or searching row by row for a stored name.
 */
#include "settings/outputformats.h"

#include <iterator>

namespace marvane {

const OutputFormatInfo &outputFormatInfo(OutputFormat format)
{
    return kOutputFormats[size_t(format)];
}

std::optional<OutputFormat> outputFormatNamed(const QString &name, Qt::CaseSensitivity cs)
{
    for (const OutputFormatInfo &info : kOutputFormats)
        if (name.compare(QLatin1String(info.name), cs) == 0)
            return info.format;
    return std::nullopt;
}

QString outputFormatName(OutputFormat format)
{
    return QString::fromLatin1(outputFormatInfo(format).name);
}

// An unknown or empty name counts as not copying.
bool copiesOriginal(const QString &formatName)
{
    const std::optional<OutputFormat> known = outputFormatNamed(formatName, Qt::CaseInsensitive);
    return known && outputFormatInfo(*known).copiesOriginal;
}

static_assert(std::size(kOutputFormats) == size_t(OutputFormat::Mp4Original) + 1);
// Row i must describe format i, or outputFormatInfo would return another format's row; a misplaced
// row stops the build.
static_assert([] {
    for (size_t i = 0; i < std::size(kOutputFormats); ++i)
        if (size_t(kOutputFormats[i].format) != i)
            return false;
    return true;
}());

} // namespace marvane
