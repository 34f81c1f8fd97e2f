/*
 * Makes keyboard and left-button input with SendInput and moves the pointer with SetCursorPos;
 * PlacePointer repeats the move inside PumpUntil until GetCursorPos agrees.
 */
#include "tests/e2e/support/user_input.h"

#include "tests/e2e/support/saver_windows.h"

void PressKey(WORD virtualKey) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        // Both the virtual key and its scan code are set, so a reader of either sees the same key.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    }
    // The pair is one press: the key goes down, then up.
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void PressLeftButton() {
    INPUT inputs[2] = {};
    // No MOUSEEVENTF_MOVE is given, so the click lands wherever the pointer already is.
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void MoveCursorTo(int x, int y) {
    SetCursorPos(x, y);
}

bool PlacePointer(int x, int y, DWORD timeoutMs) {
    return PumpUntil(
        [&] {
            POINT position = {};
            // The position is checked before moving, so a pointer already in place needs no move
            // and ends the wait at once.
            if (GetCursorPos(&position) && position.x == x && position.y == y) return true;
            MoveCursorTo(x, y);
            return false;
        },
        timeoutMs);
}
