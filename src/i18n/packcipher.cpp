/*
 * Turns identifiers into printable text and back with a 16-bit key that depends on the bytes
 * already enciphered. scramble() enciphers and then encodes; unscramble() decodes, deciphers and
 * then checks the UTF-8. Both start from kSeed and step the key on the enciphered byte, so they
 * stay in step.
 */
#include "i18n/packcipher.h"

#include <QByteArray>
#include <QStringDecoder>

namespace marvane::packcipher {

namespace {

constexpr quint16 kSeed = 0x5A3C;
constexpr quint16 kMultiplier = 52845;
constexpr quint16 kAddend = 22719;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

quint16 nextKey(quint8 enciphered, quint16 key)
{
    // The largest product, (255 + 65535) * 52845, fits in 32 unsigned bits; the cast then keeps
    // the low 16.
    return quint16((quint32(enciphered) + key) * kMultiplier + kAddend);
}

int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

} // namespace

QString scramble(const QString &identifier)
{
    const QByteArray plain = identifier.toUtf8();
    QByteArray bytes;
    bytes.reserve(plain.size());
    quint16 key = kSeed;
    for (const char ch : plain) {
        // The first key byte is 0x5A, so a leading 'A' (0x41) becomes 0x1B.
        const auto e = quint8(quint8(ch) ^ quint8(key >> 8));
        bytes.append(char(e));
        key = nextKey(e, key);
    }

    QString out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        // The first byte fills the lowest bits, and n bytes give n + 1 characters: the single byte
        // 0x1B is 27, written "bA". Standard base64 starts from the highest bits, so its decoders
        // do not fit here.
        const qsizetype n = std::min<qsizetype>(3, bytes.size() - i);
        quint32 v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= quint32(quint8(bytes[i + j])) << (8 * j);
        for (qsizetype c = 0; c < n + 1; ++c)
            out.append(QLatin1Char(kAlphabet[(v >> (6 * c)) & 63]));
    }
    return out;
}

std::optional<QString> unscramble(const QString &text)
{
    // A group has two to four characters, so a remainder of one cannot come from scramble().
    if (text.isEmpty() || text.size() % 4 == 1)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype chars = std::min<qsizetype>(4, text.size() - i);
        quint32 v = 0;
        for (qsizetype c = 0; c < chars; ++c) {
            const int idx = alphabetIndex(text[i + c]);
            if (idx < 0)
                return std::nullopt;
            v |= quint32(idx) << (6 * c);
        }
        const qsizetype n = chars - 1;
        if (n < 3 && (v >> (8 * n)) != 0) // bits beyond the last byte: not written by scramble()
            return std::nullopt;
        for (qsizetype j = 0; j < n; ++j)
            bytes.append(char((v >> (8 * j)) & 0xFF));
    }

    quint16 key = kSeed;
    for (char &ch : bytes) {
        const auto e = quint8(ch);
        ch = char(e ^ quint8(key >> 8));
        // Stepped with the enciphered byte kept in e, since ch already holds the plain one.
        key = nextKey(e, key);
    }
    // A leading U+FEFF is part of the identifier, not a byte order mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                     | QStringDecoder::Flag::ConvertInitialBom);
    QString result = decoder(bytes);
    if (decoder.hasError() || result.contains(QChar(0)))
        return std::nullopt;
    return result;
}

} // namespace marvane::packcipher
