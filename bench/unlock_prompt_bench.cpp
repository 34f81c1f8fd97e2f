// The lock screen's password prompt drawn over a frame, as the lock screen draws it on every frame
// while the prompt shows: at 1920 x 1080 and 3840 x 2160, the prompt with Caps Lock on (the
// tallest) and with a long reason (the widest). Counts the pixels of the box it touched.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unlock/prompt_drawing.h"

namespace {

void DrawLockPrompt(benchmark::State& bench) {
    const int32_t width = static_cast<int32_t>(bench.range(0));
    const int32_t height = static_cast<int32_t>(bench.range(1));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    const PixelCanvas canvas = {pixels.data(), width, height, width};
    Prompt prompt;
    prompt.characters = 9;
    prompt.capsLock = true;
    if (bench.range(2) == 0) {
        prompt.shows = PromptShows::typing;
    } else {
        prompt.shows = PromptShows::error;
        prompt.reason = "PAM refuses the account: " + std::string(200, 'x');
    }
    PixelBox box = emptyBox;
    for (auto _ : bench) {
        box = DrawPrompt(canvas, prompt);
        benchmark::DoNotOptimize(pixels.data());
    }
    bench.counters["box_pixels"] = static_cast<double>(box.right - box.left) * (box.bottom - box.top);
}

BENCHMARK(DrawLockPrompt)
    ->ArgNames({"width", "height", "reason"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1});

}  // namespace
