#include "logo/win32/draw_logo_frame.h"

#include <cstddef>

#include "logo/curve_rows.h"
#include "logo/stroke_polylines.h"
#include "logo/win32/logo_state.h"
#include "settings/win32/settings_file.h"

namespace {

static_assert(sizeof(PolylinePoint) == sizeof(POINT) && offsetof(PolylinePoint, y) == offsetof(POINT, y));
static_assert(sizeof(uint32_t) == sizeof(DWORD));

// Draws the polylines as one-pixel lines with the device context's selected pen, a batch a call.
struct GdiPolylineSink : PolylineSink {
    HDC target;
    explicit GdiPolylineSink(HDC dc) : target(dc) {}
    void Polylines(const PolylinePoint* points, const uint32_t* counts, int32_t polylines) override {
        PolyPolyline(target, reinterpret_cast<const POINT*>(points), reinterpret_cast<const DWORD*>(counts),
                     static_cast<DWORD>(polylines));
    }
};

}  // namespace

// Every object of the frame is created here and released before returning; no result is tested,
// so a failed creation leaves at worst one frame incomplete.
void DrawLogoFrame(HWND window) {
    const int32_t width = canvasWidth;
    const int32_t height = canvasHeight;

    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, bitmap);

    // The state steps before anything is drawn; the pen has the level from before the colour step.
    const int32_t penLevel = StepAnimation(animationState, saverSettings);
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(PenColour(penLevel)));

    const RECT whole = {0, 0, width, height};
    FillRect(memoryDc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    HGDIOBJ oldPen = SelectObject(memoryDc, pen);
    GdiPolylineSink gdi(memoryDc);
    StrokePolylines polylines(gdi, width, height);
    TraceCurveRows(animationState, saverSettings.margin, width, height, polylines, StrokeSelection::mayTouchCanvas);
    polylines.Finish();
    BitBlt(windowDc, 0, 0, width, height, memoryDc, 0, 0, SRCCOPY);

    SelectObject(memoryDc, oldPen);
    ReleaseDC(window, windowDc);
    DeleteObject(pen);
    AdvanceAngle(animationState);
    SelectObject(memoryDc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
}
