#include "host/win32/monitor_covers.h"
#include "host/win32/window_procs.h"

LRESULT CALLBACK MonitorCoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND saverWindow = GetWindow(window, GW_OWNER);
    if (saverWindow == nullptr) return DefWindowProcA(window, message, wParam, lParam);

    // The saver's own chain decides: closing, the password check, the movement threshold (measured
    // with the cursor's screen position, which spans every monitor) and the hidden cursor.
    if (IsCloseInput(message) || message == WM_SETCURSOR) return SendMessageA(saverWindow, message, wParam, lParam);

    switch (message) {
    // The saver keeps the activation and so the keyboard.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;

    // A cover never goes on its own, which would uncover its monitor.
    case WM_CLOSE:
        PostMessageA(saverWindow, WM_CLOSE, 0, 0);
        return 0;

    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
