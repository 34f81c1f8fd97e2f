// Native frames at 1920 x 1080 as the corvantis program draws them: the animation's step, every
// stroke rasterized into the canvas after the previous frame's strokes are drawn away; `bits:0`
// into 32-bit pixels (X11), `bits:1` into one bit a pixel (Wayland). Set
// against an empty frame (a margin that leaves no stroke), measured in the same run. Counts the
// strokes lit and the share of the canvas in the tiles that a frame changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/frame_cases.h"
#include "logo/raster_frame.h"

namespace {

void RasterFrame1920x1080(benchmark::State& bench) {
    const FrameCase& chosen = frameCases[bench.range(0)];
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> bits;
    RasterFrame raster;
    if (bench.range(1) != 0) {
        constexpr int32_t strideBytes = benchWidth / 8;
        bits.resize(static_cast<size_t>(strideBytes) * benchHeight);
        AttachRasterCanvas(raster, BitCanvas{bits.data(), benchWidth, benchHeight, strideBytes, 0});
    } else {
        pixels.resize(static_cast<size_t>(benchWidth) * benchHeight);
        AttachRasterCanvas(raster, PixelCanvas{pixels.data(), benchWidth, benchHeight, benchWidth});
    }
    AnimationState state = StartFrameCase(chosen);
    int64_t strokes = 0;
    int64_t changedTiles = 0;
    for (auto _ : bench) {
        HoldFrameCase(chosen, state);
        benchmark::DoNotOptimize(DrawNextRasterFrame(raster, state, chosen.settings));
        // Counted with the clock stopped: the marks are many more than the strokes.
        bench.PauseTiming();
        strokes += static_cast<int64_t>(raster.strokes.size());
        for (TileMark mark : raster.changedTiles.marked) changedTiles += mark != 0 ? 1 : 0;
        bench.ResumeTiming();
    }
    const double frames = static_cast<double>(bench.iterations());
    bench.counters["strokes lit/frame"] = benchmark::Counter(static_cast<double>(strokes) / frames);
    // The share of the canvas in the tiles that a frame changed.
    bench.counters["changed %"] = benchmark::Counter(100.0 * static_cast<double>(changedTiles) / frames /
                                                     static_cast<double>(raster.changedTiles.marked.size()));
}

}  // namespace

BENCHMARK(RasterFrame1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"case", "bits"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, frameCaseCount - 1, 1), {0, 1}});
