// The damage of native frames at 1920 x 1080 (the cases of frame_cases.h): the boxes that
// MarkedTileBoxes makes of the marks of the pixels a frame changed, and PaintMarkedTiles bringing
// one of two buffers that take turns up to the frame, as the Wayland saver does. Only those are
// timed; the frames are drawn with the clock stopped. Counts the pixels in the boxes against the
// pixels that really changed (whose value differs from the previous frame's), and the boxes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/frame_cases.h"
#include "logo/raster_frame.h"

namespace {

constexpr size_t surfacePixels = static_cast<size_t>(benchWidth) * benchHeight;

int64_t BoxPixels(const std::vector<PixelBox>& boxes) {
    int64_t sum = 0;
    for (const PixelBox& box : boxes) sum += int64_t{box.right - box.left} * (box.bottom - box.top);
    return sum;
}

int64_t ChangedPixels(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    int64_t sum = 0;
    for (size_t i = 0; i < before.size(); ++i) sum += before[i] != after[i] ? 1 : 0;
    return sum;
}

void TileBoxes1920x1080(benchmark::State& bench) {
    const FrameCase& chosen = frameCases[bench.range(0)];
    std::vector<uint32_t> pixels(surfacePixels);
    std::vector<uint32_t> before;
    RasterFrame raster;
    AttachRasterCanvas(raster, {pixels.data(), benchWidth, benchHeight, benchWidth});
    AnimationState state = StartFrameCase(chosen);
    std::vector<PixelBox> boxes;
    int64_t changed = 0;
    int64_t damage = 0;
    int64_t boxCount = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        before = pixels;
        HoldFrameCase(chosen, state);
        DrawNextRasterFrame(raster, state, chosen.settings);
        changed += ChangedPixels(before, pixels);
        bench.ResumeTiming();
        if (bench.range(1) == 0) {
            MarkedTileBoxes(raster.changedTiles, boxes);
        } else {
            MarkedBandBoxes(raster.changedTiles, static_cast<int32_t>(bench.range(1)), boxes);
        }
        bench.PauseTiming();
        damage += BoxPixels(boxes);
        boxCount += static_cast<int64_t>(boxes.size());
        bench.ResumeTiming();
    }
    const double frames = static_cast<double>(bench.iterations());
    bench.counters["changed px/frame"] = benchmark::Counter(static_cast<double>(changed) / frames);
    bench.counters["damage/changed"] =
        benchmark::Counter(changed == 0 ? 0.0 : static_cast<double>(damage) / static_cast<double>(changed));
    bench.counters["boxes/frame"] = benchmark::Counter(static_cast<double>(boxCount) / frames);
}

void CatchUpBuffer1920x1080(benchmark::State& bench) {
    const FrameCase& chosen = frameCases[bench.range(0)];
    constexpr int32_t strideBytes = benchWidth / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(strideBytes) * benchHeight);
    RasterFrame raster;
    AttachRasterCanvas(raster, BitCanvas{bits.data(), benchWidth, benchHeight, strideBytes, 0});
    AnimationState state = StartFrameCase(chosen);
    struct Buffer {
        std::vector<uint32_t> pixels = std::vector<uint32_t>(surfacePixels);
        TileMarks behind;
    } buffers[2];
    for (Buffer& buffer : buffers) SizeTileMarks(buffer.behind, benchWidth, benchHeight);
    std::vector<PixelBox> boxes;
    int64_t copied = 0;
    int64_t frames = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        HoldFrameCase(chosen, state);
        DrawNextRasterFrame(raster, state, chosen.settings);
        Buffer& drawn = buffers[frames++ % 2];
        bench.ResumeTiming();
        for (Buffer& buffer : buffers) AddTileMarks(buffer.behind, raster.changedTiles);
        PaintMarkedTiles(raster.bitCanvas, raster.colour, {drawn.pixels.data(), benchWidth, benchHeight, benchWidth},
                         drawn.behind, boxes);
        ClearTileMarks(drawn.behind);
        bench.PauseTiming();
        copied += BoxPixels(boxes);
        bench.ResumeTiming();
    }
    bench.counters["copied px/frame"] = benchmark::Counter(static_cast<double>(copied) / static_cast<double>(frames));
}

}  // namespace

// A hundred frames a case: each is drawn and compared with the one before while the clock stands.
BENCHMARK(TileBoxes1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"case", "most"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, frameCaseCount - 1, 1), {0, 2, 4, 6, 8, 12}})
    ->Iterations(100);
BENCHMARK(CatchUpBuffer1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("case")
    ->DenseRange(0, frameCaseCount - 1)
    ->Iterations(100);
