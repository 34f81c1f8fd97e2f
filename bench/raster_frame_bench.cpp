// Native frames at 1920 x 1080 as the corvantis program draws them: the animation's step, every
// stroke rasterized into the pixel buffer after the previous frame's strokes are drawn away. Set
// against an empty frame (a margin that leaves no stroke), measured in the same run. Counts the
// strokes lit and the share of the canvas in the tiles that a frame changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "logo/raster_frame.h"

namespace {

constexpr int32_t width = 1920;
constexpr int32_t height = 1080;

struct Case {
    SaverSettings settings;
    float scale;  // 0: the animation runs from its start
    int32_t drift;
};

// 0: defaults; 1: a margin that leaves every frame empty; then the slowest frames the settings
// can give, the margin at -infinity so that only the visibility cut-off or the row cap ends the
// rows: 2 and 3, a small scale with a wide drift (the most pixels: long rungs on every row);
// 4 and 5, a scale near 0 or below; 6, a drift so large that only the row cap ends the rows.
const Case cases[] = {
    {{4, 50, 150, 250.0f}, 0.0f, 0},
    {{4, 50, 150, 9999.0f}, 0.0f, 0},
    {{4, 150, 999, -INFINITY}, 0.3f, 150},
    {{4, 499, 999, -INFINITY}, 0.05f, 150},
    {{4, 499, 999, -INFINITY}, 1e-6f, 50},
    {{4, 499, 999, -INFINITY}, -0.2f, 50},
    {{4, 499, 999, -INFINITY}, 0.0f, INT32_MAX},
};

void RasterFrame1920x1080(benchmark::State& bench) {
    const Case& chosen = cases[bench.range(0)];
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    RasterFrame raster;
    AttachRasterCanvas(raster, {pixels.data(), width, height, width});
    AnimationState state;
    state.angleStep = AngleStepForSpeed(chosen.settings.speed);
    const bool pinned = chosen.scale != 0.0f || chosen.drift != 0;
    int64_t strokes = 0;
    int64_t changedTiles = 0;
    for (auto _ : bench) {
        if (pinned) {
            // Held at the extreme: the step below would move scale and drift on.
            state.started = true;
            state.scale = chosen.scale;
            state.driftX = state.driftY = chosen.drift;
            state.holdActive = 1;
            state.holdCountdown = 50;
        }
        benchmark::DoNotOptimize(DrawNextRasterFrame(raster, state, chosen.settings));
        strokes += static_cast<int64_t>(raster.strokes.size());
        for (uint8_t mark : raster.changedTiles.marked) changedTiles += mark;
    }
    const double frames = static_cast<double>(bench.iterations());
    bench.counters["strokes lit/frame"] = benchmark::Counter(static_cast<double>(strokes) / frames);
    // The share of the canvas in the tiles that reach the screen.
    bench.counters["changed %"] = benchmark::Counter(100.0 * static_cast<double>(changedTiles) / frames /
                                                     static_cast<double>(raster.changedTiles.marked.size()));
}

}  // namespace

BENCHMARK(RasterFrame1920x1080)->Unit(benchmark::kMicrosecond)->ArgName("case")->DenseRange(0, 6);
