/*
 * Encodes values as JSON text and collects them as key and value pairs until bytes() joins them
 * into one object. Each setter encodes its value when it is called and ends in raw(), which keeps
 * the keys unique. The dialect therefore acts at two moments: escapes, reals and the separators
 * inside arrays are settled as a value is added, key order and the separators between items only
 * when bytes() runs.
 */
#include "cli/jsonline.h"

#include <algorithm>
#include <cstdio>

#include <QLocale>

#include "base/nativename.h"
#include "cli/command_support.h"

namespace marvane::cli {

// Goes through the text by UTF-16 unit. Anything from U+0020 up, except quote and backslash,
// passes unchanged and becomes UTF-8 in the last step, so non-ASCII names are never escaped.
QByteArray jsonString(const QString &text, const JsonDialect &dialect)
{
    const bool shortBf = dialect.controlEscapes == JsonDialect::ControlEscapes::ShortBf;
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\b':
            out += shortBf ? QStringLiteral("\\b") : QStringLiteral("\\u0008");
            break;
        case '\f':
            out += shortBf ? QStringLiteral("\\f") : QStringLiteral("\\u000c");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out.toUtf8();
}

JsonLine &JsonLine::text(const QString &key, const QString &value)
{
    return raw(key, jsonString(value, m_dialect));
}

JsonLine &JsonLine::name(const QString &key, const QString &path)
{
    text(key, fileNameForDisplay(path));
    if (const auto bytes = nameBytesField(path))
        text(key + QLatin1String("_bytes"), *bytes);
    return *this;
}

JsonLine &JsonLine::number(const QString &key, qint64 value)
{
    return raw(key, QByteArray::number(value));
}

JsonLine &JsonLine::real(const QString &key, double value)
{
    // 30000/1001 prints as 29.97002997 with ten digits and as 29.97002997002997 in the shortest
    // form.
    return raw(key, m_dialect.reals == JsonDialect::Reals::TenDigits
                        ? QByteArray::number(value, 'g', 10)
                        : QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

JsonLine &JsonLine::boolean(const QString &key, bool value)
{
    return raw(key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

JsonLine &JsonLine::texts(const QString &key, const QStringList &values)
{
    // An empty list still adds its key, with the value [].
    QByteArray array = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            array += itemSeparator();
        array += jsonString(values[i], m_dialect);
    }
    return raw(key, array + ']');
}

JsonLine &JsonLine::object(const QString &key, const JsonLine &value)
{
    // The child is stored as finished text in its own dialect, so later changes to it do not show
    // here.
    return raw(key, value.bytes());
}

JsonLine &JsonLine::objects(const QString &key, const std::vector<JsonLine> &values)
{
    QByteArray array = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            array += itemSeparator();
        array += values[i].bytes();
    }
    return raw(key, array + ']');
}

QByteArray JsonLine::bytes() const
{
    // Sorts pointers, not the items: the method is const, and m_items keeps the order of adding.
    std::vector<const std::pair<QString, QByteArray> *> items;
    for (const auto &item : m_items)
        items.push_back(&item);
    if (m_dialect.keyOrder == JsonDialect::KeyOrder::Sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const auto *a, const auto *b) { return a->first < b->first; });
    const QByteArray colon = m_dialect.separators == JsonDialect::Separators::Spaced
                                 ? QByteArrayLiteral(": ")
                                 : QByteArrayLiteral(":");
    QByteArray out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += itemSeparator();
        out += jsonString(items[i]->first, m_dialect) + colon + items[i]->second;
    }
    return out + '}';
}

void JsonLine::print() const
{
    // The line end goes out in the same write as the object, before the flush.
    const QByteArray line = bytes() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

JsonLine &JsonLine::raw(const QString &key, QByteArray value)
{
    // A linear search, enough for the few keys of a line. Replacing in place means that a repeated
    // key keeps its first position under KeyOrder::AsAdded.
    for (auto &item : m_items)
        if (item.first == key) {
            item.second = std::move(value);
            return *this;
        }
    m_items.emplace_back(key, std::move(value));
    return *this;
}

QByteArray JsonLine::itemSeparator() const
{
    return m_dialect.separators == JsonDialect::Separators::Spaced ? QByteArrayLiteral(", ")
                                                                   : QByteArrayLiteral(",");
}

} // namespace marvane::cli
