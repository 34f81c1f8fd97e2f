/*
 * Helpers that look at the saver's windows from another process, by polling while this thread's
 * own messages are dispatched so the test's windows (such as a preview parent) keep answering.
 * PumpUntil is the loop every wait here runs on. The finders enumerate top-level windows and
 * compare caption or class text exactly. The creation watch routes out-of-context WinEvent
 * callbacks into one CreatedWindowsWatch through a file-scope pointer, which is why only one watch
 * can be in place at a time.
 */
#include "tests/e2e/support/saver_windows.h"

#include <gtest/gtest.h>

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs, HANDLE wakeOn) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The condition is checked after the dispatch, so it can see the effect of messages just
        // handled.
        if (condition()) return true;
        const DWORD elapsed = GetTickCount() - start;
        // At the deadline the condition gets one last check, so a state reached during the final
        // wait still counts; the unsigned subtraction keeps elapsed right even when the tick count
        // wraps.
        if (elapsed >= timeoutMs) return condition();
        // Each round waits at most 20 ms, less near the deadline: with timeoutMs 50 and 45 elapsed
        // it waits 5 ms.
        const DWORD wait = timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20;
        // With no handle the count is 0 and only messages wake it; with a process handle its exit
        // ends the wait at once.
        MsgWaitForMultipleObjects(wakeOn != nullptr ? 1 : 0, &wakeOn, FALSE, wait, QS_ALLINPUT);
    }
}

HWND FindFullScreenSaver() {
    return FindWindowA(saverClassName, fullScreenTitle);
}

namespace {

struct TopLevelSearch {
    DWORD processId;  // 0: any process
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM argument) {
    auto* search = reinterpret_cast<TopLevelSearch*>(argument);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search->processId == 0 || owner == search->processId) search->found.push_back(window);
    // Returning TRUE keeps EnumWindows going over every top-level window.
    return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId) {
    TopLevelSearch search = {processId, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The callback has no user-data argument, so it reaches the current watch only through this
// pointer; null means no watch.
CreatedWindowsWatch* activeWatch = nullptr;

void CALLBACK RecordCreation(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
    // Events for objects other than the window itself are ignored, as are events that arrive once
    // the watch has ended.
    if (object != OBJID_WINDOW || activeWatch == nullptr) return;
    char name[256] = {};
    // The zeroed buffer gives an empty name if the call fails; longer names are cut to 255
    // characters.
    GetClassNameA(window, name, sizeof name);
    activeWatch->classNames.push_back(name);
}

}  // namespace

HWND FindTopLevelWindow(DWORD processId, const char* caption) {
    for (HWND window : TopLevelWindows(processId)) {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        // The first exact, case-sensitive match in enumeration order wins.
        if (std::string(text) == caption) return window;
    }
    return nullptr;
}

std::vector<HWND> FindTopLevelWindowsOfClass(const char* className, DWORD processId) {
    std::vector<HWND> found;
    for (HWND window : TopLevelWindows(processId)) {
        char name[256] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) == className) found.push_back(window);
    }
    return found;
}

HWND WaitForFullScreenSaver(HANDLE process, DWORD timeoutMs) {
    const DWORD processId = GetProcessId(process);
    HWND window = nullptr;
    PumpUntil(
        [&] {
            window = FindTopLevelWindow(processId, fullScreenTitle);
            // Ending the wait when the process has exited keeps a saver that quits at once from
            // costing the whole timeout.
            return window != nullptr || WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
        },
        timeoutMs, process);
    if (window == nullptr) return nullptr;
    // The window is found as soon as it has its title, before WM_CREATE has taken the movement
    // anchor; visibility comes after WM_CREATE, and input idle once the message loop waits.
    PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, timeoutMs);
    WaitForInputIdle(process, timeoutMs);
    return window;
}

HWND WaitForPreviewSaver(HWND parent, HANDLE process, DWORD timeoutMs) {
    HWND window = nullptr;
    PumpUntil(
        [&] {
            window = FindWindowExA(parent, nullptr, saverClassName, previewTitle);
            // The found handle is kept when the loop stops because the process ended, so it is
            // checked again below.
            return (window != nullptr && IsWindowVisible(window)) || WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
        },
        timeoutMs, process);
    // A child that was found but not yet shown when the wait ended counts as failure.
    if (window == nullptr || !IsWindowVisible(window)) return nullptr;
    WaitForInputIdle(process, timeoutMs);
    return window;
}

void BeginCreatedWindowsWatch(CreatedWindowsWatch& watch, DWORD processId) {
    watch.classNames.clear();
    // The pointer is set before the hook is installed, so no early event finds it null.
    activeWatch = &watch;
    // The process id limits the events to that process, thread 0 means all of its threads, and
    // out-of-context events are delivered to this thread as it dispatches messages.
    watch.hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, RecordCreation, processId, 0,
                                 WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(watch.hook, nullptr) << "no creation watch: SetWinEventHook failed";
}

void EndCreatedWindowsWatch(CreatedWindowsWatch& watch) {
    // With a condition that is always false and a zero timeout, PumpUntil makes exactly one
    // dispatch pass, which hands over the creation events already queued before the hook goes.
    PumpUntil([] { return false; }, 0);
    if (watch.hook != nullptr) UnhookWinEvent(watch.hook);
    watch.hook = nullptr;
    activeWatch = nullptr;
}
