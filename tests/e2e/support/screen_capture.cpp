/*
 * Copies a rectangle of the screen into a memory bitmap with BitBlt, reads it back as 32-bit
 * top-down DIB rows and clears each pixel's top byte, so that pixels compare as plain 0x00RRGGBB
 * values; LitPixels counts the non-zero ones.
 */
#include "tests/e2e/support/screen_capture.h"

ScreenPixels CaptureScreen() {
    // The primary display's top-left corner is 0,0 in screen coordinates.
    return CaptureScreenArea({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

ScreenPixels CaptureScreenArea(const RECT& area) {
    ScreenPixels shot;
    shot.width = area.right - area.left;
    shot.height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // area.left and area.top may be negative for monitors left of or above the primary.
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, area.left, area.top, SRCCOPY);
    // The bitmap is deselected first because GetDIBits expects a bitmap that is not selected into
    // a device context.
    SelectObject(memory, previous);

    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = shot.width;
    format.bmiHeader.biHeight = -shot.height;  // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    shot.pixels.assign(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(shot.height), shot.pixels.data(), &format, DIB_RGB_COLORS);
    // The fourth byte of a 32-bit DIB pixel carries no colour, so it is cleared to keep
    // comparisons with 0 and with packed colours exact.
    for (uint32_t& pixel : shot.pixels) pixel &= 0x00FFFFFF;

    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

size_t LitPixels(const ScreenPixels& shot) {
    size_t lit = 0;
    for (uint32_t pixel : shot.pixels) lit += pixel != 0 ? 1 : 0;
    return lit;
}
