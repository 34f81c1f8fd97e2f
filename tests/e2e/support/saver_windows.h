#pragma once
// Finding and watching the saver's windows from outside its process.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline constexpr char saverClassName[] = "WindowsScreenSaverClass";
inline constexpr char fullScreenTitle[] = "Screen Saver";
inline constexpr char previewTitle[] = "Preview";
inline constexpr char configDialogCaption[] = "Configure Corvantis Screen Saver";
// The class of the black windows over the monitors other than the primary.
inline constexpr char coverClassName[] = "CorvantisMonitorCover";

// Dispatches this thread's messages until condition() holds or timeoutMs have passed; returns the
// condition's last value. Wakes on this thread's messages and, when given, on the handle.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs, HANDLE wakeOn = nullptr);

// The full-screen saver window of any process, or null.
HWND FindFullScreenSaver();

// The top-level window of the process with the given caption (any class), or null.
HWND FindTopLevelWindow(DWORD processId, const char* caption);

// The top-level windows of the class, of the process, or of every process when processId is 0.
std::vector<HWND> FindTopLevelWindowsOfClass(const char* className, DWORD processId = 0);

// Waits until the process's window is created, visible and the process waits for input.
HWND WaitForFullScreenSaver(HANDLE process, DWORD timeoutMs);

// Waits until the process's preview child of `parent` has been created and shown, that is, until
// its creation is over: the child can be found while the saver is still inside CreateWindowExA
// (waiting for the parent to take WM_PARENTNOTIFY), and a parent destroyed then makes the creation
// fail. Null when no visible child appeared in time or the process ended.
HWND WaitForPreviewSaver(HWND parent, HANDLE process, DWORD timeoutMs);

// Every window the process creates while the watch is in place (an out-of-context WinEvent hook on
// EVENT_OBJECT_CREATE; the events arrive as this thread dispatches messages). Start the process
// suspended, begin the watch, then resume it, so that no creation is missed. One watch at a time.
struct CreatedWindowsWatch {
    HWINEVENTHOOK hook = nullptr;
    std::vector<std::string> classNames;  // of the windows created, in order
};
void BeginCreatedWindowsWatch(CreatedWindowsWatch& watch, DWORD processId);
// Takes the events still queued for this thread and ends the watch.
void EndCreatedWindowsWatch(CreatedWindowsWatch& watch);
