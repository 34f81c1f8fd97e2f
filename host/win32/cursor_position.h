#pragma once
#include "pointer/mouse_travel.h"

// GetCursorPos as the movement test's reader: false while the system withholds the position (the
// secure desktop of a UAC prompt or Ctrl+Alt+Del), and the point is then left alone.
bool ReadCursorPosition(CursorPoint& position);
