/*
 * Looks up rows of the constant format table, by enum value through direct indexing and by stored
 * name through a linear search.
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

// Checks only the number of rows; their order must also follow the enum, which outputFormatInfo
// uses as the index.
static_assert(std::size(kOutputFormats) == size_t(OutputFormat::Webm) + 1);

} // namespace marvane
