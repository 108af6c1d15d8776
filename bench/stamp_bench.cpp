// Drawing a two-line stamp with box, outline and shadow on a 1920x1080 frame: straight onto the
// frame, rendered once into a transparent layer, and that layer blended onto a frame.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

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
    return refreshfontvalue(look);
}

QImage frame()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(40, 90, 140));
    return image;
}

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
    QImage target = frame();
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
    QImage target = frame();
    for (auto _ : state) {
        blendStamp(target, stamp);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["layer_px"] = double(stamp.image.width()) * stamp.image.height();
}
BENCHMARK(BlendStampLayer)->Unit(benchmark::kMicrosecond);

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
