/*
 * Puts black cover windows over the monitors that MonitorNeedsCover picks, and only when both of
 * USER32's monitor functions were found at run time. CoverOtherMonitors registers the cover class
 * and packs the saver window, the function table and the saver's area into one CoverRun. It hands
 * that run's address to EnumDisplayMonitors, which calls CoverMonitor once per monitor. The run
 * lives on CoverOtherMonitors' stack, so it is read only during that enumeration call.
 */
#include "host/win32/monitor_covers.h"

#include "host/monitor_cover.h"
#include "host/win32/host_state.h"

namespace {

struct CoverRun {
    HWND saverWindow;
    const MonitorFunctions* functions;
    ScreenRect saverArea;
};

void RegisterCoverClass() {
    WNDCLASSA coverClass = {};
    coverClass.lpfnWndProc = MonitorCoverProc;
    coverClass.hInstance = hostState.instance;
    coverClass.hCursor = nullptr;  // hidden like the saver's: the saver answers WM_SETCURSOR
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = monitorCoverClassName;
    RegisterClassA(&coverClass);  // fails harmlessly when a run before registered it
}

// Always returns TRUE, so a monitor that needs no cover, or whose information cannot be read, is
// skipped and the enumeration goes on to the next one.
BOOL CALLBACK CoverMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    const CoverRun& run = *reinterpret_cast<const CoverRun*>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!run.functions->getMonitorInfo(monitor, &info)) return TRUE;
    const RECT& area = info.rcMonitor;
    const bool isPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    if (!MonitorNeedsCover({area.left, area.top, area.right, area.bottom}, isPrimary, run.saverArea)) return TRUE;
    // Not created visible: a window shown at creation would take the activation from the saver.
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, monitorCoverClassName, "", WS_POPUP | WS_CLIPSIBLINGS, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top, run.saverWindow, nullptr,
                                 hostState.instance, nullptr);
    // SW_SHOWNA shows the cover without activating it. A cover that cannot be made leaves its
    // monitor bare but does not stop the other monitors.
    if (cover != nullptr) ShowWindow(cover, SW_SHOWNA);
    return TRUE;
}

}  // namespace

MonitorFunctions LookUpMonitorFunctions(HMODULE module) {
    MonitorFunctions functions;
    // A null module gives the empty table, which CoverOtherMonitors treats as having no monitor
    // functions.
    if (module == nullptr) return functions;
    auto enumDisplayMonitors = reinterpret_cast<EnumDisplayMonitorsProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "EnumDisplayMonitors")));
    auto getMonitorInfo =
        reinterpret_cast<GetMonitorInfoAProc>(reinterpret_cast<void*>(GetProcAddress(module, "GetMonitorInfoA")));
    if (enumDisplayMonitors != nullptr && getMonitorInfo != nullptr) {
        functions.enumDisplayMonitors = enumDisplayMonitors;
        functions.getMonitorInfo = getMonitorInfo;
    }
    return functions;
}

void CoverOtherMonitors(HWND saverWindow, const MonitorFunctions& functions) {
    if (functions.enumDisplayMonitors == nullptr || functions.getMonitorInfo == nullptr) return;
    RegisterCoverClass();
    const CoverRun run = {
        saverWindow, &functions, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}};
    functions.enumDisplayMonitors(nullptr, nullptr, CoverMonitor, reinterpret_cast<LPARAM>(&run));
}
