#pragma once
// One JSON object per line, as the commands print them. The three commands grew three ways of
// writing their lines and scripts now read each one byte for byte, so the differences are kept,
// but as named choices of one writer instead of three hand-made printers. Main thread.

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace marvane::cli {

struct JsonDialect
{
    // "," and ":" between items, or ", " and ": ".
    enum class Separators { Compact, Spaced };
    // Keys as added, or sorted (by their UTF-16 code units).
    enum class KeyOrder { AsAdded, Sorted };
    // Backspace and form feed as \b and \f, or as \u0008 and \u000c like the other control
    // characters. Quote, backslash, \n, \r and \t always get their short forms.
    enum class ControlEscapes { ShortBf, UnicodeBf };
    // Reals with at most 10 significant digits, or the shortest text that reads back the same.
    enum class Reals { TenDigits, Shortest };

    Separators separators = Separators::Compact;
    KeyOrder keyOrder = KeyOrder::AsAdded;
    ControlEscapes controlEscapes = ControlEscapes::ShortBf;
    Reals reals = Reals::Shortest;
};

// `marvane probe`: spaced, keys as added, every control character but \n \r \t as \u00XX.
inline constexpr JsonDialect kProbeDialect{
    JsonDialect::Separators::Spaced, JsonDialect::KeyOrder::AsAdded,
    JsonDialect::ControlEscapes::UnicodeBf, JsonDialect::Reals::TenDigits};
// `marvane embed`: compact, keys as added.
inline constexpr JsonDialect kEmbedDialect{
    JsonDialect::Separators::Compact, JsonDialect::KeyOrder::AsAdded,
    JsonDialect::ControlEscapes::ShortBf, JsonDialect::Reals::Shortest};
// `marvane subtitles`: compact, keys sorted.
inline constexpr JsonDialect kSubtitlesDialect{
    JsonDialect::Separators::Compact, JsonDialect::KeyOrder::Sorted,
    JsonDialect::ControlEscapes::ShortBf, JsonDialect::Reals::Shortest};

// The value as a quoted JSON string in the dialect's escapes, UTF-8.
QByteArray jsonString(const QString &text, const JsonDialect &dialect);

// One object; a later value for a key already added replaces the earlier one, in its place.
class JsonLine
{
public:
    explicit JsonLine(const JsonDialect &dialect)
        : m_dialect(dialect)
    {
    }

    JsonLine &text(const QString &key, const QString &value);
    // The name as shown (key) and, when it is not UTF-8, its bytes (key + "_bytes").
    JsonLine &name(const QString &key, const QString &path);
    JsonLine &number(const QString &key, qint64 value);
    JsonLine &real(const QString &key, double value);
    JsonLine &boolean(const QString &key, bool value);
    JsonLine &texts(const QString &key, const QStringList &values);
    JsonLine &object(const QString &key, const JsonLine &value);
    JsonLine &objects(const QString &key, const std::vector<JsonLine> &values);

    bool isEmpty() const { return m_items.empty(); }
    // The object's text without a line end.
    QByteArray bytes() const;
    // The object and a line end on stdout, flushed so that a reader sees each line as it comes.
    void print() const;

private:
    JsonLine &raw(const QString &key, QByteArray value);
    QByteArray itemSeparator() const;

    JsonDialect m_dialect;
    std::vector<std::pair<QString, QByteArray>> m_items;
};

} // namespace marvane::cli
