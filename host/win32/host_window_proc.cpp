/*
 * Handles the saver window's messages before the logo saver's own procedure: it detaches the input
 * method and hides the cursor on creation, restores the method on destruction, forwards help from
 * the preview to its parent and blocks task switching in full screen. Messages that no case
 * returns early for go on to LogoSaverProc, and ChainSaverWindowProcs makes SaverDefaultProc that
 * procedure's next one. All state comes from hostState, whose closeAllowed flag sends paint and
 * close input to DefWindowProcA and stops further frames.
 */
#include "host/win32/window_procs.h"

#include "host/win32/cursor_position.h"
#include "host/win32/host_state.h"
#include "logo/win32/logo_saver_proc.h"

void ChainSaverWindowProcs() {
    SetLogoNextProc(SaverDefaultProc);
}

bool IsCloseInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

namespace {

// The input method is detached only when the process already has IMM32 loaded; the host never
// loads or frees the library itself.
void DetachInputMethod(HWND window) {
    // GetModuleHandleA only finds a loaded module and does not add a reference, so there is
    // nothing to free later.
    hostState.imeModule = GetModuleHandleA("IMM32.DLL");
    if (hostState.imeModule == nullptr) return;
    hostState.associateContext = reinterpret_cast<ImmAssociateContextProc>(
        reinterpret_cast<void*>(GetProcAddress(hostState.imeModule, "ImmAssociateContext")));
    if (hostState.associateContext != nullptr) hostState.savedImeContext = hostState.associateContext(window, nullptr);
}

void RestoreInputMethod(HWND window) {
    // A context is put back only if one was saved at creation; a null saved context leaves the
    // window as it is.
    if (hostState.imeModule != nullptr && hostState.associateContext != nullptr && hostState.savedImeContext != nullptr)
        hostState.associateContext(window, hostState.savedImeContext);
}

}  // namespace

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        DetachInputMethod(window);
        // The movement anchor is taken when the window is created, so cursor travel is measured
        // from where the window appeared.
        RetakeCursorAnchor(hostState.lastCursorPos, ReadCursorPosition);
        if (!hostState.isPreviewChild) SetCursor(nullptr);
        break;

    case WM_DESTROY:
        RestoreInputMethod(window);
        // The quit message ends the message loop once the window is gone.
        PostQuitMessage(0);
        break;

    case WM_SETTEXT:
        return 0;  // the title never changes

    case WM_PAINT:
        // Once closing is allowed, the default painting takes over and the logo procedure no
        // longer paints.
        if (hostState.closeAllowed) return DefWindowProcA(window, message, wParam, lParam);
        if (!hostState.isPreviewChild) SetCursor(nullptr);
        break;

    case WM_HELP:
    case WM_CONTEXTMENU:
        if (hostState.isPreviewChild) {
            // Help belongs to the Display control panel that holds the preview.
            HWND parent = GetParent(window);
            if (parent != nullptr && IsWindow(parent))
                PostMessageA(parent, message, reinterpret_cast<WPARAM>(parent), lParam);
            return 1;
        }
        break;

    case WM_SYSCOMMAND:
        if (!hostState.isPreviewChild &&
            (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_SCREENSAVE))
            return 0;
        break;

    case WM_TIMER:
        if (hostState.closeAllowed) return 0;  // closing: no further frame
        // Yields the rest of the time slice before the logo procedure draws the frame.
        Sleep(0);
        break;

    default:
        // Once closing is allowed, keys, mouse moves and button presses get the default handling
        // instead of reaching the logo procedure.
        if (IsCloseInput(message) && hostState.closeAllowed) return DefWindowProcA(window, message, wParam, lParam);
        break;
    }
    return LogoSaverProc(window, message, wParam, lParam);
}
