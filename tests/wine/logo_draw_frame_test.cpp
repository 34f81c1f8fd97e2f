// DrawLogoFrame on a real window: the pixels it leaves on the screen, the GDI calls it makes and
// the objects it gives back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "logo/animation_state.h"
#include "logo/curve_rows.h"
#include "logo/stroke_polylines.h"
#include "logo/stroke_raster.h"
#include "logo/win32/logo_state.h"
#include "logo/win32/draw_logo_frame.h"
#include "settings/saver_settings.h"
#include "settings/win32/settings_file.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr SaverSettings defaults = {4, 50, 150, 250.0f};
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF marker = RGB(0, 0, 200);

// ---- The window ---------------------------------------------------------------------------------

// A plain top-most popup of 800 x 600 at the screen's corner, with no background brush, so that
// nothing but the test draws into it.
HWND CreateTestWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CorvantisFrameTestClass";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "frame test", WS_POPUP | WS_VISIBLE, 0, 0,
                                  windowWidth, windowHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
    // Let the window settle: its first paint and activation messages, at most two seconds.
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 2000) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (GetQueueStatus(QS_ALLINPUT) == 0) break;
            continue;
        }
        DispatchMessageA(&message);
    }
    return window;
}

void FillWindow(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT whole = {0, 0, windowWidth, windowHeight};
    FillRect(dc, &whole, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// The window's pixels as COLORREF values, row by row from the top.
std::vector<COLORREF> ReadWindowPixels(HWND window) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = windowWidth;
    info.bmiHeader.biHeight = -windowHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, dib);
    BitBlt(memoryDc, 0, 0, windowWidth, windowHeight, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels(windowWidth * windowHeight);
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = source[i];
        pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SelectObject(memoryDc, oldBitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DeleteObject(dib);
    return pixels;
}

void ResetAnimation(const SaverSettings& settings, int32_t width, int32_t height) {
    saverSettings = settings;
    animationState = AnimationState{};
    animationState.angleStep = AngleStepForSpeed(settings.speed);
    canvasWidth = width;
    canvasHeight = height;
}

// ---- The frame the core describes, rasterized --------------------------------------------------

// Every stroke rasterized as GDI's MoveToEx and LineTo light it (the core's rasterizer, which the
// stroke raster test holds against Wine's GDI line by line), clipped to the canvas.
struct PixelSink : StrokeSink {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> lit;  // 1 where a stroke lights the pixel
    PixelSink(int32_t w, int32_t h) : width(w), height(h), lit(static_cast<size_t>(w) * h, 0) {}
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        const PixelCanvas canvas = {lit.data(), width, height, width};
        RasterizeStroke(canvas, x0, y0, x1, y1, 1u);
    }
};

struct StrokeRecorder : StrokeSink {
    std::vector<int32_t> ends;
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        ends.insert(ends.end(), {x0, y0, x1, y1});
    }
};

// Counts the strokes that lie wholly beyond one edge of the canvas: they cannot light a pixel.
struct OffSurfaceCounter : StrokeSink {
    int32_t width;
    int32_t height;
    int32_t offSurface = 0;
    OffSurfaceCounter(int32_t w, int32_t h) : width(w), height(h) {}
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        offSurface +=
            (x0 < 0 && x1 < 0) || (x0 >= width && x1 >= width) || (y0 < 0 && y1 < 0) || (y0 >= height && y1 >= height);
    }
};

struct ExpectedFrame {
    COLORREF pen;
    std::vector<COLORREF> pixels;  // window-sized: on the canvas the pen or black, beyond it the marker
    int32_t litCount;
    int32_t offSurfaceStrokes;
};

// The next frame as the core computes it from the current animation state (left unchanged): every
// stroke rasterized and clipped to the canvas, on a window filled with the marker colour.
ExpectedFrame PredictNextFrame() {
    AnimationState state = animationState;
    const COLORREF pen = PenColour(StepAnimation(state, saverSettings));
    PixelSink sink(canvasWidth, canvasHeight);
    TraceCurveRows(state, saverSettings.margin, canvasWidth, canvasHeight, sink);
    OffSurfaceCounter counter(canvasWidth, canvasHeight);
    TraceCurveRows(state, saverSettings.margin, canvasWidth, canvasHeight, counter);
    ExpectedFrame expected = {pen, std::vector<COLORREF>(windowWidth * windowHeight, marker), 0, counter.offSurface};
    for (int32_t y = 0; y < canvasHeight && y < windowHeight; ++y) {
        for (int32_t x = 0; x < canvasWidth && x < windowWidth; ++x) {
            const bool lit = sink.lit[y * canvasWidth + x] != 0;
            expected.pixels[y * windowWidth + x] = lit ? pen : black;
            expected.litCount += lit;
        }
    }
    return expected;
}

// Compares the window with the expected frame; returns the number of differing pixels and
// describes the first few.
int CountMismatches(const std::vector<COLORREF>& pixels, const ExpectedFrame& expected, std::string& firstFew) {
    int mismatches = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const COLORREF want = expected.pixels[i];
        if (pixels[i] == want) continue;
        if (++mismatches <= 8) {
            char line[96];
            std::snprintf(line, sizeof line, " (%d,%d) is %06lx, expected %06lx", static_cast<int>(i % windowWidth),
                          static_cast<int>(i / windowWidth), static_cast<unsigned long>(pixels[i]),
                          static_cast<unsigned long>(want));
            firstFew += line;
        }
    }
    return mismatches;
}

// ---- The GDI calls of a frame, recorded through the executable's import table -------------------
// DrawLogoFrame is linked into this executable, so its platform calls go through the executable's
// own import slots; pointing a slot at a recording function observes every call in order.

struct Call {
    std::string name;
    std::vector<uintptr_t> values;  // the arguments, then the result
};

std::vector<Call> calls;

template <typename T>
uintptr_t Value(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(value);
    } else {
        return static_cast<uintptr_t>(value);
    }
}

template <typename Result, typename... Args>
Result Recorded(const char* name, Result result, Args... args) {
    calls.push_back({name, {Value(args)..., Value(result)}});
    return result;
}

// The import slot through which this executable calls functionName of dllName, or null.
void** FindImportSlot(const char* dllName, const char* functionName) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        const auto* name = reinterpret_cast<const char*>(base + descriptor->Name);
        if (lstrcmpiA(name, dllName) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), functionName) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

void* SwapImport(const char* dllName, const char* functionName, void* replacement) {
    void** slot = FindImportSlot(dllName, functionName);
    if (slot == nullptr) return nullptr;
    DWORD oldProtection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    void* previous = *slot;
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    return previous;
}

// One recording replacement per platform function the renderer calls; each forwards to the
// original it displaced.
#define RECORDING_HOOK(Result, Function, Params, Args)                         \
    Result(WINAPI* original##Function) Params = nullptr;                       \
    Result WINAPI Record##Function Params {                                    \
        return Recorded(#Function, original##Function Args, UNPACK_ARGS Args); \
    }
#define UNPACK_ARGS(...) __VA_ARGS__

RECORDING_HOOK(HDC, GetDC, (HWND w), (w))
RECORDING_HOOK(int, ReleaseDC, (HWND w, HDC dc), (w, dc))
RECORDING_HOOK(HDC, CreateCompatibleDC, (HDC dc), (dc))
RECORDING_HOOK(HBITMAP, CreateCompatibleBitmap, (HDC dc, int w, int h), (dc, w, h))
RECORDING_HOOK(HGDIOBJ, SelectObject, (HDC dc, HGDIOBJ o), (dc, o))
RECORDING_HOOK(HPEN, CreatePen, (int s, int w, COLORREF c), (s, w, c))
RECORDING_HOOK(HGDIOBJ, GetStockObject, (int i), (i))
RECORDING_HOOK(BOOL, BitBlt, (HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, DWORD r),
               (d, x, y, w, h, s, sx, sy, r))
RECORDING_HOOK(BOOL, DeleteObject, (HGDIOBJ o), (o))
RECORDING_HOOK(BOOL, DeleteDC, (HDC dc), (dc))

int(WINAPI* originalFillRect)(HDC, const RECT*, HBRUSH) = nullptr;
int WINAPI RecordFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    calls.push_back(
        {"FillRect",
         {Value(dc), Value(rect->left), Value(rect->top), Value(rect->right), Value(rect->bottom), Value(brush)}});
    return originalFillRect(dc, rect, brush);
}

// The segments that PolyPolyline got, as stroke ends (x0, y0, x1, y1), in the order of its points.
std::vector<int32_t> drawnSegments;

BOOL(WINAPI* originalPolyPolyline)(HDC, const POINT*, const DWORD*, DWORD) = nullptr;
BOOL WINAPI RecordPolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
    DWORD total = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        for (DWORD k = 1; k < counts[i]; ++k) {
            const POINT& a = points[total + k - 1];
            const POINT& b = points[total + k];
            drawnSegments.insert(drawnSegments.end(), {a.x, a.y, b.x, b.y});
        }
        total += counts[i];
    }
    const BOOL result = originalPolyPolyline(dc, points, counts, polylines);
    calls.push_back({"PolyPolyline", {Value(dc), Value(polylines), Value(total), Value(result)}});
    return result;
}

struct Hook {
    const char* dll;
    const char* name;
    void* replacement;
    void** original;
};

#define HOOK_ENTRY(dll, Function) \
    { dll, #Function, reinterpret_cast<void*>(Record##Function), reinterpret_cast<void**>(&original##Function) }

const Hook hooks[] = {
    HOOK_ENTRY("user32.dll", GetDC),
    HOOK_ENTRY("user32.dll", ReleaseDC),
    HOOK_ENTRY("user32.dll", FillRect),
    HOOK_ENTRY("gdi32.dll", CreateCompatibleDC),
    HOOK_ENTRY("gdi32.dll", CreateCompatibleBitmap),
    HOOK_ENTRY("gdi32.dll", SelectObject),
    HOOK_ENTRY("gdi32.dll", CreatePen),
    HOOK_ENTRY("gdi32.dll", GetStockObject),
    HOOK_ENTRY("gdi32.dll", PolyPolyline),
    HOOK_ENTRY("gdi32.dll", BitBlt),
    HOOK_ENTRY("gdi32.dll", DeleteObject),
    HOOK_ENTRY("gdi32.dll", DeleteDC),
};

bool StartRecording() {
    calls.clear();
    drawnSegments.clear();
    for (const Hook& hook : hooks) {
        *hook.original = SwapImport(hook.dll, hook.name, hook.replacement);
        if (*hook.original == nullptr) return false;
    }
    return true;
}

void StopRecording() {
    for (const Hook& hook : hooks) {
        if (*hook.original != nullptr) SwapImport(hook.dll, hook.name, *hook.original);
    }
}

std::string Describe(const Call& call) {
    std::string text = call.name + "(";
    for (size_t i = 0; i < call.values.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(call.values[i]);
    }
    return text + ")";
}

// The next frame drawn with its platform calls recorded (in `calls`), beside the strokes the core
// gives for it: the pen, every stroke end of the core, and the polylines' segments as stroke ends,
// both sorted by stroke.
struct RecordedFrame {
    COLORREF pen;
    std::vector<int32_t> coreEnds;
    std::vector<int32_t> drawnEnds;
};

std::vector<int32_t> SortedStrokes(const std::vector<int32_t>& ends) {
    std::vector<std::array<int32_t, 4>> strokes(ends.size() / 4);
    std::memcpy(strokes.data(), ends.data(), strokes.size() * sizeof strokes[0]);
    std::sort(strokes.begin(), strokes.end());
    std::vector<int32_t> sorted(ends.size());
    std::memcpy(sorted.data(), strokes.data(), sorted.size() * sizeof sorted[0]);
    return sorted;
}

RecordedFrame DrawRecordedFrame(HWND window) {
    AnimationState before = animationState;
    RecordedFrame frame;
    frame.pen = PenColour(StepAnimation(before, saverSettings));
    StrokeRecorder strokes;
    TraceCurveRows(before, saverSettings.margin, canvasWidth, canvasHeight, strokes);
    frame.coreEnds = SortedStrokes(strokes.ends);
    if (!StartRecording()) return frame;
    DrawLogoFrame(window);
    StopRecording();
    frame.drawnEnds = SortedStrokes(drawnSegments);
    return frame;
}

// ---- Tests --------------------------------------------------------------------------------------

class DrawLogoFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() { window = CreateTestWindow(); }
    static void TearDownTestSuite() { DestroyWindow(window); }
    static HWND window;
};
HWND DrawLogoFrameTest::window = nullptr;

// Whole-canvas comparison against the core's strokes: the pen colour on exactly the pixels the
// strokes light, black everywhere else. Frames 0 and 1 start the colour cycle at angle 0 and 0.04;
// frame 255 is pure red, turned by about 10.2 radians, at a smaller scale and drift.
TEST_F(DrawLogoFrameTest, FramesMatchTheCoreStrokesPixelForPixel) {
    ASSERT_NE(window, nullptr);
    ResetAnimation(defaults, windowWidth, windowHeight);
    const struct {
        int frame;
        COLORREF pen;
    } checked[] = {{0, RGB(0, 255, 0)}, {1, RGB(1, 254, 0)}, {255, RGB(255, 0, 0)}};
    int frame = 0;
    for (const auto& check : checked) {
        for (; frame < check.frame; ++frame) DrawLogoFrame(window);
        SCOPED_TRACE("frame " + std::to_string(frame));
        FillWindow(window, marker);
        const ExpectedFrame expected = PredictNextFrame();
        DrawLogoFrame(window);
        ++frame;
        EXPECT_EQ(expected.pen, check.pen);
        EXPECT_GT(expected.litCount, 1000);
        std::string firstFew;
        EXPECT_EQ(CountMismatches(ReadWindowPixels(window), expected, firstFew), 0) << firstFew;
    }
}

// Strokes that cannot touch the canvas are left out of the drawing, and the frame is the same:
// frames in which many strokes lie beyond an edge (a margin that lets the curve run past the
// screen, a canvas smaller than the figure, the largest drift) against every stroke of the core
// rasterized and clipped.
TEST_F(DrawLogoFrameTest, FramesWithStrokesBeyondTheSurfaceMatchPixelForPixel) {
    const struct {
        const char* name;
        SaverSettings settings;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"margin -300", {4, 50, 150, -300.0f}, windowWidth, windowHeight},
        {"margin -300 on 320 x 240", {4, 50, 150, -300.0f}, 320, 240},
        {"xOffset 499", {4, 499, 150, 250.0f}, windowWidth, windowHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAnimation(c.settings, c.width, c.height);
        FillWindow(window, marker);
        const ExpectedFrame expected = PredictNextFrame();
        DrawLogoFrame(window);
        EXPECT_GT(expected.offSurfaceStrokes, 100);
        EXPECT_GT(expected.litCount, 1000);
        std::string firstFew;
        EXPECT_EQ(CountMismatches(ReadWindowPixels(window), expected, firstFew), 0) << firstFew;
    }
}

// A canvas smaller than the window replaces only its own part of the window, black; a 0 x 0 one
// replaces nothing. Neither draws a stroke, and the colour still steps.
TEST_F(DrawLogoFrameTest, SmallAndEmptySurfacesCopyOnlyBlack) {
    const struct {
        int32_t width;
        int32_t height;
    } canvases[] = {{0, 0}, {333, 250}, {1, 1}};
    for (const auto& canvas : canvases) {
        SCOPED_TRACE(std::to_string(canvas.width) + "x" + std::to_string(canvas.height));
        ResetAnimation(defaults, canvas.width, canvas.height);
        FillWindow(window, marker);
        DrawLogoFrame(window);
        EXPECT_EQ(animationState.colourLevel, 1);
        const std::vector<COLORREF> pixels = ReadWindowPixels(window);
        int mismatches = 0;
        for (int y = 0; y < windowHeight; ++y) {
            for (int x = 0; x < windowWidth; ++x) {
                const bool inside = x < canvas.width && y < canvas.height;
                mismatches += pixels[y * windowWidth + x] != (inside ? black : marker);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// One frame's platform calls in order, each with the objects the earlier ones gave. (Wine accepts
// DeleteObject on a pen still selected and frees it with the device context, so only the order
// shows a pen deleted too early.)
TEST_F(DrawLogoFrameTest, MakesTheFrameCallsInOrderAndGivesEveryObjectBack) {
    ResetAnimation(defaults, windowWidth, windowHeight);
    const RecordedFrame frame = DrawRecordedFrame(window);
    const COLORREF pen = frame.pen;
    std::vector<std::string> sequence;
    for (const Call& call : calls) {
        if (call.name != "PolyPolyline") sequence.push_back(Describe(call));
    }
    ASSERT_GE(calls.size(), 8u);
    const uintptr_t windowDc = calls[0].values.back();
    const uintptr_t memoryDc = calls[1].values.back();
    const uintptr_t bitmap = calls[2].values.back();
    const uintptr_t oldBitmap = calls[3].values.back();
    const uintptr_t penHandle = calls[4].values.back();
    const uintptr_t brush = calls[5].values.back();
    const uintptr_t oldPen = calls[7].values.back();
    const uintptr_t w = windowWidth;
    const uintptr_t h = windowHeight;
    const uintptr_t succeeded = TRUE;  // the renderer does not look, but the releases must work
    const std::vector<Call> expectedCalls = {
        {"GetDC", {Value(window), windowDc}},
        {"CreateCompatibleDC", {windowDc, memoryDc}},
        {"CreateCompatibleBitmap", {windowDc, w, h, bitmap}},
        {"SelectObject", {memoryDc, bitmap, oldBitmap}},
        {"CreatePen", {PS_SOLID, 1, pen, penHandle}},
        {"GetStockObject", {BLACK_BRUSH, brush}},
        {"FillRect", {memoryDc, 0, 0, w, h, brush}},
        {"SelectObject", {memoryDc, penHandle, oldPen}},
        {"BitBlt", {windowDc, 0, 0, w, h, memoryDc, 0, 0, SRCCOPY, succeeded}},
        {"SelectObject", {memoryDc, oldPen, penHandle}},
        {"ReleaseDC", {Value(window), windowDc, succeeded}},
        {"DeleteObject", {penHandle, succeeded}},
        {"SelectObject", {memoryDc, oldBitmap, bitmap}},
        {"DeleteObject", {bitmap, succeeded}},
        {"DeleteDC", {memoryDc, succeeded}},
    };
    std::vector<std::string> expectedSequence;
    for (const Call& call : expectedCalls) expectedSequence.push_back(Describe(call));
    EXPECT_EQ(sequence, expectedSequence);
    EXPECT_EQ(frame.drawnEnds, frame.coreEnds);  // this frame lies wholly on the canvas

    // The polylines go into the memory device context after the pen is selected and before the
    // copy. Each strand of the curve is one polyline through every row; each rung one of its own.
    size_t firstDrawing = 0;
    while (firstDrawing < calls.size() && calls[firstDrawing].name != "PolyPolyline") ++firstDrawing;
    ASSERT_EQ(firstDrawing, 8u);
    uintptr_t polylines = 0;
    size_t i = firstDrawing;
    for (; i < calls.size() && calls[i].name == "PolyPolyline"; ++i) {
        EXPECT_EQ(calls[i].values[0], memoryDc);
        EXPECT_LE(calls[i].values[2], StrokePolylines::maxBatchPoints);
        polylines += calls[i].values[1];
    }
    EXPECT_EQ(calls[i].name, "BitBlt");
    const uintptr_t rows = frame.coreEnds.size() / 4 / 8;
    EXPECT_GT(rows, 50u);
    EXPECT_EQ(polylines, 6 + 2 * rows);
}

// A stroke wholly beyond an edge of the canvas never reaches GDI: what is drawn is a part of the
// core's strokes (both sorted), each at least partly over the canvas. With an xOffset of 499
// half of the first frame's strokes lie beyond the screen. (That nothing visible is left out, the
// pixel comparisons show.)
TEST_F(DrawLogoFrameTest, StrokesBeyondTheSurfaceNeverReachGdi) {
    const SaverSettings farDrift = {4, 499, 150, 250.0f};
    ResetAnimation(farDrift, windowWidth, windowHeight);
    const RecordedFrame frame = DrawRecordedFrame(window);
    const std::vector<int32_t>& drawn = frame.drawnEnds;
    const std::vector<int32_t>& core = frame.coreEnds;
    ASSERT_EQ(drawn.size() % 4, 0u);
    EXPECT_GT(drawn.size(), 0u);
    EXPECT_LT(drawn.size() * 2, core.size() + 4);
    size_t next = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
        OffSurfaceCounter counter(windowWidth, windowHeight);
        counter.Stroke(drawn[i], drawn[i + 1], drawn[i + 2], drawn[i + 3], Strand::curve);
        EXPECT_EQ(counter.offSurface, 0) << "stroke " << i / 4 << " lies beyond the canvas";
        while (next < core.size() && !std::equal(&drawn[i], &drawn[i + 4], &core[next])) next += 4;
        ASSERT_LT(next, core.size()) << "stroke " << i / 4 << " is not the core's";
        next += 4;
    }
}

// Nothing outlives its frame: every object a frame creates is gone when it returns, and the
// process's count of GDI objects is the same after 200 frames. (Wine's GetGuiResources always
// answers 0, so there the first check is the one that counts.)
TEST_F(DrawLogoFrameTest, FramesLeaveNoGdiObjectsBehind) {
    ResetAnimation(defaults, windowWidth, windowHeight);
    DrawLogoFrame(window);
    const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    int leftOver = 0;
    int unreleasedDcs = 0;
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(StartRecording());
        DrawLogoFrame(window);
        StopRecording();
        for (const Call& call : calls) {
            if (call.name == "CreateCompatibleDC" || call.name == "CreateCompatibleBitmap" ||
                call.name == "CreatePen") {
                leftOver += GetObjectType(reinterpret_cast<HGDIOBJ>(call.values.back())) != 0;
            }
            if (call.name == "GetDC") ++unreleasedDcs;
            if (call.name == "ReleaseDC") --unreleasedDcs;
        }
    }
    EXPECT_EQ(leftOver, 0);
    EXPECT_EQ(unreleasedDcs, 0);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);
}

}  // namespace
