/*
 * Copies the system cursor position into a CursorPoint and reports whether the system gave one.
 */
#include "host/win32/cursor_position.h"

#include <windows.h>

bool ReadCursorPosition(CursorPoint& position) {
    POINT now;
    if (!GetCursorPos(&now)) return false;
    position = {now.x, now.y};
    return true;
}
