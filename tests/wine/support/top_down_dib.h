#pragma once
// The header of a 32-bit top-down DIB section: rows from the top, one 0x00RRGGBB value per pixel,
// for tests that read pixels back from GDI.
#include <windows.h>

inline BITMAPINFO TopDownDibInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
