// frame_dump FOLDER WIDTH HEIGHT FRAMES EVERY: the Windows build's frames, for comparison with
// the native program's. Loads the settings file as the saver does, then calls DrawLogoFrame on a
// window of WIDTH x HEIGHT FRAMES times, and after frames 0, EVERY, 2 EVERY, ... writes the
// window's pixels (the memory bitmap that DrawLogoFrame copied there) as FOLDER/frame-NNNNNN.ppm.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logo/animation_state.h"
#include "logo/win32/logo_state.h"
#include "logo/win32/draw_logo_frame.h"
#include "settings/saver_settings.h"
#include "settings/win32/settings_file.h"
#include "tests/wine/support/top_down_dib.h"

namespace {

// A borderless popup at (0, 0) of exactly WIDTH x HEIGHT makes the window's pixels the canvas.
// Topmost keeps other windows off the area that is read back.
HWND CreateFrameWindow(int width, int height) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CorvantisFrameDumpClass";
    RegisterClassA(&windowClass);
    return CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "frame dump", WS_POPUP | WS_VISIBLE, 0, 0, width,
                           height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// Drains pending messages without waiting. DefWindowProcA handles each one.
void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The window's pixels as RGB bytes, row by row from the top.
std::vector<unsigned char> ReadWindowPixels(HWND window, int width, int height) {
    // Top-down rows put row 0 at the top, the order a PPM expects.
    const BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, dib);
    BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    // Makes sure the BitBlt has finished before the bits are read.
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    const auto* source = static_cast<const unsigned int*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Each 32-bit pixel holds red, green and blue in bits 16, 8 and 0. For example, 0x00FF8000
        // becomes 255, 128, 0.
        rgb[3 * i] = static_cast<unsigned char>(source[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(source[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(source[i]);
    }
    // The original bitmap goes back into the memory DC before the DC and the DIB are deleted.
    SelectObject(memoryDc, oldBitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DeleteObject(dib);
    return rgb;
}

bool WritePpm(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // P6 means binary RGB triples with a maximum of 255, which is the layout ReadWindowPixels
    // returns.
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    // The fclose result is checked too, because buffered bytes can fail to reach the file on
    // close.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: frame_dump FOLDER WIDTH HEIGHT FRAMES EVERY\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]);
    const int every = std::atoi(argv[5]);
    // atoi gives 0 for text that is not a number, so such arguments end here with 2.
    if (width <= 0 || height <= 0 || frames <= 0 || every <= 0) return 2;

    // The settings are loaded before StartAnimation reads saverSettings. The canvas size is set
    // before the first DrawLogoFrame call.
    LoadSaverSettings();
    animationState = StartAnimation(saverSettings);
    canvasWidth = width;
    canvasHeight = height;
    HWND window = CreateFrameWindow(width, height);
    if (window == nullptr) return 1;
    // Handles the creation messages before the first frame is drawn.
    PumpMessages();
    for (int frame = 0; frame < frames; ++frame) {
        DrawLogoFrame(window);
        PumpMessages();
        // With EVERY 10 and FRAMES 25, frames 0, 10 and 20 are written.
        if (frame % every != 0) continue;
        char name[32];
        // %06d pads the number, so frame 7 gives "/frame-000007.ppm", which fits in 32 bytes.
        std::snprintf(name, sizeof name, "/frame-%06d.ppm", frame);
        if (!WritePpm(folder + name, width, height, ReadWindowPixels(window, width, height))) {
            std::fprintf(stderr, "frame_dump: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    DestroyWindow(window);
    return 0;
}
