#pragma once
#include <cstdint>

// A cursor position in screen coordinates, in pixels.
struct CursorPoint {
    int32_t x;
    int32_t y;
};

// How far the pointer may travel (horizontal plus vertical, in pixels) before the saver closes:
// small shakes of a desk do not end it. The Windows host and both Linux front ends use it.
inline constexpr uint32_t closeTravelThreshold = 4;

// True when the cursor stands more than threshold pixels (horizontal plus vertical distance) away
// from the anchor. The distance is exact for any coordinates: no signed overflow, and a sum beyond
// 32 bits still counts as beyond the threshold.
bool MovedBeyondThreshold(CursorPoint anchor, CursorPoint current, uint32_t threshold);

// Reads the cursor's screen position into `position`; false when the system cannot give it
// (Windows refuses while the secure desktop of a UAC prompt or Ctrl+Alt+Del is up), and then
// `position` is left alone.
using CursorReader = bool (*)(CursorPoint& position);

// The movement test of one mouse message: true when the cursor now stands beyond the threshold from
// the anchor, which then moves to where the cursor stands. When the position cannot be read, the
// last known position stands: no close, and the anchor stays.
bool TestCursorTravel(CursorPoint& anchor, uint32_t threshold, CursorReader readCursor);

// Takes the anchor afresh where the cursor stands; a failed reading keeps the last known anchor.
void RetakeCursorAnchor(CursorPoint& anchor, CursorReader readCursor);
