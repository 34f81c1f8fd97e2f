#pragma once
#include <windows.h>

// Black cover windows over every monitor but the primary while the full-screen saver runs.

// USER32's monitor functions. Windows 95 has neither, so they are looked up at run time and never
// imported: an import would keep the program from loading there. Both are set, or neither.
typedef BOOL(WINAPI* EnumDisplayMonitorsProc)(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);
typedef BOOL(WINAPI* GetMonitorInfoAProc)(HMONITOR monitor, LPMONITORINFO info);
struct MonitorFunctions {
    EnumDisplayMonitorsProc enumDisplayMonitors = nullptr;
    GetMonitorInfoAProc getMonitorInfo = nullptr;
};

// The two entry points of module (USER32), or none when either is missing.
MonitorFunctions LookUpMonitorFunctions(HMODULE module);

// The covers' own class: the single-instance test must never take a cover for a saver.
inline constexpr char monitorCoverClassName[] = "CorvantisMonitorCover";

// Puts a cover on every monitor that MonitorNeedsCover names, the primary's area being the saver
// window's (0,0 and the primary display's size). Each cover is a borderless topmost popup of the
// monitor's size, owned by saverWindow: it stays above its owner and the system destroys it
// together with the saver window. Shown without activation, so the saver keeps the focus. Nothing
// is covered when the functions are missing.
void CoverOtherMonitors(HWND saverWindow, const MonitorFunctions& functions);

// The covers' window procedure: user input and cursor requests go to the owner, the saver window,
// and take its path there; a click never activates a cover; a close request for a cover is one
// for the saver.
LRESULT CALLBACK MonitorCoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
