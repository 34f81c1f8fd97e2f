#pragma once
#include <cstdint>
#include <string>

#include "settings/saver_settings.h"

// What the command line asks of the program. The four settings take the same text rules as the
// settings file of the Windows build, and its defaults.
struct HackOptions {
    SaverSettings settings = {4, 50, 150, 250.0f};
    int32_t delayMicroseconds = 50000;  // between frames, the Windows build's 50 ms tick
    bool showFps = false;
    bool root = false;
    bool hasWindowId = false;
    uint32_t windowId = 0;
    bool help = false;
    // Headless: frames written as PNG files, no display.
    bool headless = false;
    std::string pngDirectory;
    int32_t frames = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t every = 1;
};

// The largest surface the program draws: a side of 16384 pixels, and 8192 x 8192 pixels in all
// (256 MiB of pixels).
inline constexpr int32_t largestSide = 16384;
inline constexpr int64_t largestArea = int64_t{8192} * 8192;

// Fills `options` from the arguments after the program's name. Options are written with one or
// two dashes. On a fault, returns false with a one-line message in `error`.
bool ParseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error);

// A window id in decimal or, after 0x, in hexadecimal; 0 is no window.
bool ParseWindowId(const char* text, uint32_t& id);

// True when width x height is a surface the program can draw.
bool IsDrawableSize(int64_t width, int64_t height);

extern const char hackUsage[];
