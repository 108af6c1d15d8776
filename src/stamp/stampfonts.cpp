#include "stamp/stampfonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

namespace marvane {

namespace {

bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The order of the list is the order of preference; the result is empty when none of them is
// installed.
QString firstInstalled(std::initializer_list<const char *> families)
{
    for (const char *family : families) {
        if (installed(QString::fromUtf8(family)))
            return QString::fromUtf8(family);
    }
    return {};
}

// Windows families the settings may name, and where their shapes are found here.
QString counterpart(const QString &family)
{
    static const QStringList serif = {"times new roman", "times"};
    static const QStringList sans = {"arial", "helvetica"};
    static const QStringList mono = {"courier new", "courier"};
    static const QStringList cjk = {"宋体",
                                    "新宋体",
                                    "黑体",
                                    "微软雅黑",
                                    "楷体",
                                    "仿宋",
                                    "細明體",
                                    "新細明體",
                                    "simsun",
                                    "nsimsun",
                                    "simhei",
                                    "kaiti",
                                    "fangsong",
                                    "mingliu",
                                    "pmingliu",
                                    "microsoft yahei",
                                    "microsoft jhenghei",
                                    "ms gothic",
                                    "ms mincho"};
    // The lists are in lower case and contains compares exactly, so " Arial " has to become
    // "arial" to match.
    const QString key = family.trimmed().toLower();
    if (serif.contains(key))
        return firstInstalled({"Liberation Serif", "DejaVu Serif"});
    if (sans.contains(key))
        return firstInstalled({"Liberation Sans", "DejaVu Sans"});
    if (mono.contains(key))
        return firstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
    if (cjk.contains(key))
        return firstInstalled({"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",
                               "Noto Serif CJK SC", "Droid Sans Fallback"});
    return {};
}

} // namespace

QString resolveStampFontFamily(const QString &family, bool *unknown)
{
    if (unknown)
        *unknown = false;
    // The name goes back in the caller's spelling. A blank name skips this test, matches no list
    // below and ends at the default, marked unknown.
    if (!family.trimmed().isEmpty() && installed(family))
        return family;
    // A counterpart leaves *unknown false, so the resolver gives no notice for it.
    const QString other = counterpart(family);
    if (!other.isEmpty())
        return other;
    if (unknown)
        *unknown = true;
    const QString fallback = firstInstalled({"Liberation Serif", "DejaVu Sans"});
    return fallback.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                              : fallback;
}

StampFontResolver::StampFontResolver(Notice notice)
    : m_notice(std::move(notice))
{
}

QString StampFontResolver::resolve(const QString &family)
{
    // "Arial" and "ARIAL" share one entry. Blanks are not trimmed here, so " Arial" gets its own.
    const QString key = family.toLower();
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_resolved.find(key);
        if (it != m_resolved.end())
            return it->second;
    }
    bool unknown = false;
    const QString used = resolveStampFontFamily(family, &unknown);
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        // Two threads may both have missed the entry and searched; emplace reports true to the one
        // that inserted it, which keeps the notice to one per name.
        first = m_resolved.emplace(key, used).second;
    }
    // Called without the lock, so a notice that calls resolve again does not deadlock.
    if (first && unknown && m_notice)
        m_notice(family, used);
    return used;
}

} // namespace marvane
