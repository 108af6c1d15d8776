// Apart from decoder.cpp: the probe links that file alone and so loads neither the scaler's
// library nor Qt's picture classes.

#include "av/decoder.h"

namespace marvane {

namespace {

void releaseScaler(SwsContext *scaler)
{
    av::SwsContextPtr owner(scaler);
}

} // namespace

bool Decoder::copyToImage(QImage &bitmap)
{
    if (!m_haveFrame || !m_frame || m_frame->width <= 0 || m_frame->height <= 0)
        return false;
    const int w = m_frame->width;
    const int h = m_frame->height;
    m_scaler = {sws_getCachedContext(m_scaler.release(), w, h,
                                     static_cast<AVPixelFormat>(m_frame->format), w, h,
                                     AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr),
                releaseScaler};
    if (!m_scaler)
        return false;
    if (bitmap.width() != w || bitmap.height() != h || bitmap.format() != QImage::Format_ARGB32)
        bitmap = QImage(w, h, QImage::Format_ARGB32);
    if (bitmap.isNull())
        return false;
    uint8_t *dst[4] = {bitmap.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {int(bitmap.bytesPerLine()), 0, 0, 0};
    sws_scale(m_scaler.get(), m_frame->data, m_frame->linesize, 0, h, dst, lines);
    return true;
}

} // namespace marvane
