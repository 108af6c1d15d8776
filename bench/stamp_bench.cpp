// Drawing a two-line stamp with box, outline and shadow on a 1920x1080 frame: straight onto the
// frame, rendered once into a transparent layer, that layer blended onto a frame, and the whole
// per-frame hook over a run of frames. The frames are what the engine hands the hook: its BGRA
// buffer wrapped as plain (not premultiplied) ARGB32, which QPainter blends on a slower path than
// a premultiplied target; and the layer laid over a 4:2:0 frame in that format instead.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "av/libav_handles.h"
#include "base/datetime.h"
#include "engine/overlay.h"
#include "jobs/stamphook.h"
#include "stamp/stampfonts.h"
#include "stamp/stamprenderer.h"

using namespace marvane;

namespace {

StampStyle benchStyle()
{
    StampLook look; // the default look: Times New Roman, outline 2/5, shadow blur 6 distance 2
    look.size = 48;
    look.box = true;
    look.outline = true;
    look.shadow = true;
    look.shadowAlpha = 60;
    return stampStyleFromLook(look);
}

// A 1920x1080 BGRA picture in a buffer of its own, 64-byte aligned as FFmpeg allocates frames,
// wrapped the way the engine wraps a frame for the hook.
class Frame
{
public:
    Frame()
        : m_data(static_cast<uchar *>(std::aligned_alloc(64, size_t(kStride) * kHeight)))
        , m_image(m_data.get(), kWidth, kHeight, kStride, QImage::Format_ARGB32)
    {
        m_image.fill(qRgb(40, 90, 140));
    }
    QImage &image() { return m_image; }

private:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kStride = kWidth * 4;
    struct Free
    {
        void operator()(uchar *p) const { std::free(p); }
    };
    std::unique_ptr<uchar, Free> m_data;
    QImage m_image;
};

StampLayout benchLayout(const StampRenderer &renderer)
{
    const StampText text{QStringLiteral("14:05:09"), QStringLiteral("2010.05.13")};
    const QRectF r1 = renderer.measure(text.line1);
    const qreal w2 = renderer.measure(text.line2Drawn()).width();
    return StampLayout::place(text, {1500, 900}, 900 + r1.height(), r1.width(), w2, w2);
}

void DrawStampOnFrame(benchmark::State &state)
{
    StampFontResolver fonts;
    Frame frame;
    QImage &target = frame.image();
    for (auto _ : state) {
        const StampRenderer renderer(benchStyle(), 48, RenderHints::frameHook(), &fonts);
        renderer.draw(target, benchLayout(renderer));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(DrawStampOnFrame)->Unit(benchmark::kMillisecond);

void RenderStampLayer(benchmark::State &state)
{
    StampFontResolver fonts;
    for (auto _ : state) {
        const StampRenderer renderer(benchStyle(), 48, RenderHints::frameHook(), &fonts);
        const RenderedStamp stamp = renderer.render(benchLayout(renderer), QRect(0, 0, 1920, 1080));
        benchmark::DoNotOptimize(stamp.image.constBits());
    }
}
BENCHMARK(RenderStampLayer)->Unit(benchmark::kMillisecond);

void BlendStampLayer(benchmark::State &state)
{
    StampFontResolver fonts;
    const StampRenderer renderer(benchStyle(), 48, RenderHints::frameHook(), &fonts);
    const RenderedStamp stamp = renderer.render(benchLayout(renderer), QRect(0, 0, 1920, 1080));
    Frame frame;
    QImage &target = frame.image();
    for (auto _ : state) {
        blendStamp(target, stamp);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["layer_px"] = double(stamp.image.width()) * stamp.image.height();
}
BENCHMARK(BlendStampLayer)->Unit(benchmark::kMicrosecond);

// The same layer laid over a 1920x1080 4:2:0 frame in that format, as the engine does with an
// overlay hook's answer: only the layer's rectangle is touched. The layer is turned into the
// frame's terms once; what is timed is each further frame.
void BlendStampLayerInto420(benchmark::State &state)
{
    StampFontResolver fonts;
    const StampRenderer renderer(benchStyle(), 48, RenderHints::frameHook(), &fonts);
    const RenderedStamp stamp = renderer.render(benchLayout(renderer), QRect(0, 0, 1920, 1080));
    av::FramePtr frame = av::makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 1920;
    frame->height = 1080;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        std::abort();
    for (int p = 0; p < 3; ++p)
        std::memset(frame->data[p], p == 0 ? 90 : 128,
                    size_t(frame->linesize[p]) * (p == 0 ? 1080 : 540));
    const TranscodeJob job;
    const engine::TaskContext task(job);
    engine::OverlayBlender blender(task);
    for (auto _ : state) {
        blender.blend(engine::TimedFrame{frame.get()}, stamp.image, stamp.topLeft);
        benchmark::DoNotOptimize(frame->data[0]);
    }
    state.counters["layer_px"] = double(stamp.image.width()) * stamp.image.height();
}
BENCHMARK(BlendStampLayerInto420)->Unit(benchmark::kMicrosecond);

// The hook as the engine calls it, frame after frame at 30 frames per second: a new stamp is
// drawn once a second and blended onto the other frames. Time per frame.
void HookPerFrame(benchmark::State &state)
{
    StampRun run;
    run.style = benchStyle();
    run.timeFormat = QStringLiteral("hh:nn:ss\\Ryyyy.mm.dd");
    run.placement.previewWidth = 1920;
    run.placement.previewHeight = 1080;
    run.placement.x = 1500;
    run.placement.y = 900;
    StampFontResolver fonts;
    StampHook hook(run, nullptr, &fonts);
    StampTask task;
    task.sourcePath = QStringLiteral("clip.mp4");
    task.startTime = tryEncodeDateTime({2010, 5, 13, 14, 5, 9});
    hook.addTask(0, task);
    Frame frame;
    HookInfo info;
    info.taskIndex = 0;
    info.bitmap = &frame.image();
    for (auto _ : state) {
        ++info.frameNumber;
        info.pts = (info.frameNumber - 1) * 1000000 / 30;
        hook(info);
        benchmark::DoNotOptimize(frame.image().constBits());
    }
    state.counters["stamps_drawn"] = hook.renderedStampCount();
}
BENCHMARK(HookPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
