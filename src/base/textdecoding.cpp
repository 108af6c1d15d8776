#include "base/textdecoding.h"

#include <QStringDecoder>

namespace marvane {

DecodedText decodeText(QByteArray bytes)
{
    DecodedText decoded;
    bool decodedCleanly = false;
    if (bytes.startsWith(QByteArray(kUtf16LeBom, 2))) {
        decoded.encoding = TextEncoding::Utf16Le;
        bytes.remove(0, 2);
        // A file cut off in the middle of a code unit keeps everything before the cut.
        if (bytes.size() % 2)
            bytes.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        decoded.text = decoder(bytes);
        decodedCleanly = !decoder.hasError();
    } else {
        decoded.encoding = TextEncoding::Utf8;
        if (bytes.startsWith(kUtf8Bom))
            bytes.remove(0, 3);
        QStringDecoder decoder(QStringDecoder::Utf8);
        decoded.text = decoder(bytes);
        decodedCleanly = !decoder.hasError();
    }
    // The UTF-16 decoder passes lone surrogates through; the line split (a regular expression)
    // cannot match in such text, so the whole file would read as one line.
    decoded.clean
        = decodedCleanly && !decoded.text.contains(QChar(0)) && decoded.text.isValidUtf16();
    return decoded;
}

} // namespace marvane
