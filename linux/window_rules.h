#pragma once
#include <cstdint>
#include <string>

#include "pointer/mouse_travel.h"

// What every surface the program draws on shares, on X11 and on Wayland alike.

// A window of its own, until the window manager or the compositor names a size.
inline constexpr int32_t defaultWindowWidth = 800;
inline constexpr int32_t defaultWindowHeight = 600;

// The keys that close a window of its own: q, Q and Escape. The values are X keysyms, which
// xkbcommon's keysyms are too.
bool IsQuitKey(uint32_t keysym);

// The saver closes once the pointer stands further than the Windows saver's threshold from where
// it was first seen (horizontal plus vertical distance, in device pixels).
bool PointerTravelEndsSaver(CursorPoint anchor, CursorPoint now);

// The largest surface the program draws: a side of 16384 pixels, and 8192 x 8192 pixels in all
// (256 MiB of pixels).
inline constexpr int32_t largestSide = 16384;
inline constexpr int64_t largestArea = int64_t{8192} * 8192;

// True when width x height is a surface the program can draw.
bool IsDrawableSize(int64_t width, int64_t height);

// Says that the surface (in words: "a window of 20000x10") cannot be drawn on and stays black.
void ComplainStaysBlack(const std::string& surface);
