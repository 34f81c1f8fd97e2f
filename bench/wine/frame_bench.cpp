// Frame benchmark: DrawLogoFrame on a 1920 x 1080 window, timed against "empty" frames that create,
// fill, copy and release the same objects but draw no strokes. Both kinds run alternately in blocks
// within one run, and each frame ends with a look at the message queue, as the saver's loop does.
// Ends with the highest ratio with the default settings and with any settings timed.
//
// Usage: frame_bench [frames per case]   (default 200)
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "logo/animation_state.h"
#include "logo/curve_rows.h"
#include "logo/stroke_on_canvas.h"
#include "logo/win32/logo_state.h"
#include "logo/win32/draw_logo_frame.h"
#include "settings/saver_settings.h"
#include "settings/win32/settings_file.h"

namespace {

constexpr int32_t benchWidth = 1920;
constexpr int32_t benchHeight = 1080;
constexpr int blockFrames = 10;
constexpr SaverSettings defaults = {4, 50, 150, 250.0f};

HWND CreateBenchWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CorvantisFrameBenchClass";
    RegisterClassA(&windowClass);
    return CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "frame bench", WS_POPUP | WS_VISIBLE, 0, 0,
                           benchWidth, benchHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// DrawLogoFrame without the curve: the same objects, fill, copy and state steps.
void DrawEmptyFrame(HWND window) {
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, canvasWidth, canvasHeight);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, PenColour(StepAnimation(animationState, saverSettings)));
    const RECT whole = {0, 0, canvasWidth, canvasHeight};
    FillRect(memoryDc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ oldPen = SelectObject(memoryDc, pen);
    BitBlt(windowDc, 0, 0, canvasWidth, canvasHeight, memoryDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, oldPen);
    ReleaseDC(window, windowDc);
    DeleteObject(pen);
    AdvanceAngle(animationState);
    SelectObject(memoryDc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
}

struct RowCounter : StrokeSink {
    void Stroke(int32_t, int32_t, int32_t, int32_t, Strand) override {}
};

// The strokes of frames on their way to GDI: those the renderer hands over (it leaves out what
// cannot touch the canvas before turning its points), those drawn (the rest skipped by their
// box), and of the drawn ones, those with an end beyond the 16 bits that the Windows 95 family's
// GDI keeps of a coordinate.
struct StrokeCensus : StrokeSink {
    int32_t width = 0;
    int32_t height = 0;
    int64_t strokes = 0;  // handed over
    int64_t drawn = 0;
    int64_t beyond16Bits = 0;
    static bool Beyond16Bits(int32_t v) { return v < -32768 || v > 32767; }
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        ++strokes;
        if (!StrokeMayTouchCanvas(x0, y0, x1, y1, width, height)) return;
        ++drawn;
        beyond16Bits += Beyond16Bits(x0) || Beyond16Bits(y0) || Beyond16Bits(x1) || Beyond16Bits(y1);
    }
};

int32_t RowsOfNextFrame(const AnimationState& current) {
    AnimationState state = current;
    StepAnimation(state, saverSettings);
    RowCounter sink;
    return TraceCurveRows(state, saverSettings.margin, canvasWidth, canvasHeight, sink);
}

// A fresh animation with the settings, advanced by the given number of frames (core only).
AnimationState StateAfter(const SaverSettings& settings, int32_t frames) {
    saverSettings = settings;
    AnimationState state;
    state.angleStep = AngleStepForSpeed(settings.speed);
    for (int32_t frame = 0; frame < frames; ++frame) {
        StepAnimation(state, settings);
        AdvanceAngle(state);
    }
    return state;
}

// The frame count, from `first` to `first + frames - 1`, after which the next frame has the most
// rows.
int32_t FramesBeforeMostRows(const SaverSettings& settings, int32_t first, int32_t frames) {
    AnimationState state = StateAfter(settings, first);
    int32_t best = first;
    int32_t bestRows = -1;
    for (int32_t frame = first; frame < first + frames; ++frame) {
        const int32_t rows = RowsOfNextFrame(state);
        if (rows > bestRows) {
            bestRows = rows;
            best = frame;
        }
        StepAnimation(state, settings);
        AdvanceAngle(state);
    }
    return best;
}

double Milliseconds(LARGE_INTEGER start, LARGE_INTEGER end) {
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Timing {
    double frameMs;
    double emptyMs;
    double blockRatio;  // the median over the blocks of a frame block's time over its empty block's
    double geometryMs;  // the strokes computed by the core alone, not drawn
};

// Times `frames` whole and `frames` empty frames in alternating blocks, the kind that goes first
// alternating too. With `repeat`, every frame starts from that state, so the same frame is drawn
// each time; otherwise the animation runs on. The machine may be shared: a block pair runs close
// together in time, so the median of the pairs' ratios holds where the sums stray with a burst of
// other work.
Timing TimeFrames(HWND window, int frames, const AnimationState* repeat) {
    double total[2] = {0.0, 0.0};
    std::vector<double> pairRatios;
    AnimationState running[2] = {animationState, animationState};
    for (int done = 0; done < frames; done += blockFrames) {
        double blockMs[2] = {0.0, 0.0};
        for (int turn = 0; turn < 2; ++turn) {
            const int kind = (done / blockFrames + turn) % 2;
            animationState = running[kind];
            LARGE_INTEGER start;
            LARGE_INTEGER end;
            QueryPerformanceCounter(&start);
            for (int i = 0; i < blockFrames; ++i) {
                if (repeat != nullptr) animationState = *repeat;
                if (kind == 0) {
                    DrawLogoFrame(window);
                } else {
                    DrawEmptyFrame(window);
                }
                PumpMessages();
            }
            QueryPerformanceCounter(&end);
            blockMs[kind] = Milliseconds(start, end);
            total[kind] += blockMs[kind];
            running[kind] = animationState;
        }
        pairRatios.push_back(blockMs[0] / blockMs[1]);
    }
    const int timed = (frames + blockFrames - 1) / blockFrames * blockFrames;
    std::sort(pairRatios.begin(), pairRatios.end());
    const size_t n = pairRatios.size();
    const double median = n % 2 == 1 ? pairRatios[n / 2] : (pairRatios[n / 2 - 1] + pairRatios[n / 2]) / 2.0;

    AnimationState state = running[0];
    RowCounter sink;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < timed; ++i) {
        if (repeat != nullptr) state = *repeat;
        StepAnimation(state, saverSettings);
        TraceCurveRows(state, saverSettings.margin, canvasWidth, canvasHeight, sink, StrokeSelection::mayTouchCanvas);
        AdvanceAngle(state);
    }
    QueryPerformanceCounter(&end);
    return {total[0] / timed, total[1] / timed, median, Milliseconds(start, end) / timed};
}

// The highest median block ratio so far: with the default settings, and with any.
struct WorstRatio {
    const char* name = "";
    double ratio = 0.0;
};
WorstRatio worstWithDefaults;
WorstRatio worstWithAny;

void Report(const char* name, const Timing& timing, int32_t rows, bool defaultSettings) {
    const double ratio = timing.blockRatio;
    if (defaultSettings && ratio > worstWithDefaults.ratio) worstWithDefaults = {name, ratio};
    if (ratio > worstWithAny.ratio) worstWithAny = {name, ratio};
    std::printf(
        "%-38s %5d rows  frame %6.2f ms  empty %6.2f ms  ratio of sums %5.2f  median block ratio %5.2f  geometry "
        "%6.3f ms\n",
        name, static_cast<int>(rows), timing.frameMs, timing.emptyMs, timing.frameMs / timing.emptyMs, ratio,
        timing.geometryMs);
    std::fflush(stdout);
}

// Times one fixed frame: the one after `frames` frames with the settings.
void TimeFixedFrame(HWND window, const char* name, const SaverSettings& settings, int32_t frames, int count) {
    const AnimationState state = StateAfter(settings, frames);
    animationState = state;
    const bool defaultSettings = settings.speed == defaults.speed && settings.xOffset == defaults.xOffset &&
                                 settings.yOffset == defaults.yOffset && settings.margin == defaults.margin;
    Report(name, TimeFrames(window, count, &state), RowsOfNextFrame(state), defaultSettings);
}

// Every frame of a run of `frames` frames with the settings, core only: how many strokes GDI gets,
// and how many of those reach beyond 16 bits, and in how many frames.
void SurveyStrokes(const char* name, const SaverSettings& settings, int32_t frames) {
    AnimationState state = StateAfter(settings, 0);
    StrokeCensus census;
    census.width = canvasWidth;
    census.height = canvasHeight;
    int32_t framesBeyond = 0;
    int64_t rows = 0;
    for (int32_t frame = 0; frame < frames; ++frame) {
        StepAnimation(state, settings);
        const int64_t before = census.beyond16Bits;
        rows +=
            TraceCurveRows(state, settings.margin, canvasWidth, canvasHeight, census, StrokeSelection::mayTouchCanvas);
        framesBeyond += census.beyond16Bits != before;
        AdvanceAngle(state);
    }
    std::printf(
        "%-38s %6d frames: %9lld strokes, %9lld handed over, %9lld drawn, %6lld drawn "
        "beyond 16 bits in %d frames\n",
        name, static_cast<int>(frames), static_cast<long long>(8 * rows), static_cast<long long>(census.strokes),
        static_cast<long long>(census.drawn), static_cast<long long>(census.beyond16Bits),
        static_cast<int>(framesBeyond));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(blockFrames, std::atoi(argv[1])) : 200;
    HWND window = CreateBenchWindow();
    PumpMessages();
    canvasWidth = benchWidth;
    canvasHeight = benchHeight;
    std::printf("%d x %d, %d frames per case and kind, in blocks of %d\n", benchWidth, benchHeight, count, blockFrames);

    // The running animation with the default settings, from the first frame on.
    animationState = StateAfter(defaults, 0);
    const int32_t firstRows = RowsOfNextFrame(animationState);
    Report("defaults, running from frame 0", TimeFrames(window, count, nullptr), firstRows, true);

    // The most rows of the default cycle: the lowest scale.
    TimeFixedFrame(window, "defaults, frame with the most rows", defaults, FramesBeforeMostRows(defaults, 0, 500),
                   count);

    // xOffset 499: the drift runs down to 0 and the scale to about 0.
    const SaverSettings nearZeroScale = {4, 499, 150, 250.0f};
    TimeFixedFrame(window, "xOffset 499, scale near 0", nearZeroScale, FramesBeforeMostRows(nearZeroScale, 0, 1200),
                   count);

    // A negative xOffset: drift and scale fall without end. Whether a frame has rows at all depends
    // on the angle, so the frame with the most rows within a turn (about 157 frames) after 10,000
    // frames: the row cap.
    const SaverSettings negativeOffset = {4, -1, 150, 250.0f};
    TimeFixedFrame(window, "xOffset -1, ~10,000 frames", negativeOffset,
                   FramesBeforeMostRows(negativeOffset, 10000, 160), count);

    // No margin: the rows never reach it.
    const SaverSettings noMargin = {4, 50, 150, -INFINITY};
    TimeFixedFrame(window, "margin -inf, first frame", noMargin, 0, count);
    TimeFixedFrame(window, "margin -inf, frame with the most rows", noMargin, FramesBeforeMostRows(noMargin, 0, 500),
                   count);

    // The slowest frames: with the default settings, and with the slowest settings timed above.
    std::printf("worst ratio, default settings: %5.2f (%s)\n", worstWithDefaults.ratio, worstWithDefaults.name);
    std::printf("worst ratio, any settings:     %5.2f (%s)\n", worstWithAny.ratio, worstWithAny.name);
    std::fflush(stdout);

    // Strokes that still cross the canvas with a far end, over whole runs.
    const int survey = count * 10;
    SurveyStrokes("defaults", defaults, survey);
    SurveyStrokes("xOffset 499", nearZeroScale, survey);
    SurveyStrokes("xOffset -1, from frame 0", negativeOffset, survey);
    SurveyStrokes("margin -inf", noMargin, survey);
    SurveyStrokes("xOffset 0, yOffset 0", {4, 0, 0, 250.0f}, survey);
    SurveyStrokes("yOffset -1", {4, 50, -1, 250.0f}, survey);
    // The largest drifts the settings file can start from (its values have four characters).
    SurveyStrokes("xOffset 9999", {4, 9999, 150, 250.0f}, survey);
    SurveyStrokes("xOffset -999, margin -1e30", {4, -999, 150, -1e30f}, survey);

    DestroyWindow(window);
    return 0;
}
