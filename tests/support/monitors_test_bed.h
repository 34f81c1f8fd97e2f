#pragma once
// The display with three monitors that scripts/wine-session.sh --monitors lays out, as Wine reports
// it, for the tests whose file names hold "monitors".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr RECT primaryMonitor = {0, 0, 800, 600};
inline constexpr RECT rightMonitor = {800, 0, 1440, 480};
inline constexpr RECT leftMonitor = {-720, -100, 0, 300};  // left of and above the primary

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

struct ReportedMonitor {
    RECT area;
    bool primary;
};

inline BOOL CALLBACK AddReportedMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    reinterpret_cast<std::vector<ReportedMonitor>*>(data)->push_back(
        {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

inline std::vector<ReportedMonitor> ReportedMonitors() {
    std::vector<ReportedMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddReportedMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// "left,top-right,bottom" of each monitor, "*" after the primary.
inline std::string LayoutText(const std::vector<ReportedMonitor>& monitors) {
    std::string text;
    for (const ReportedMonitor& monitor : monitors)
        text += (text.empty() ? "" : " ") + RectText(monitor.area) + (monitor.primary ? "*" : "");
    return text;
}

// Success when the system reports exactly the test bed's three monitors, the primary at 0,0.
inline ::testing::AssertionResult ShowsTheTestBed() {
    const std::vector<ReportedMonitor> monitors = ReportedMonitors();
    auto reports = [&](const RECT& area, bool primary) {
        for (const ReportedMonitor& monitor : monitors)
            if (SameRect(monitor.area, area) && monitor.primary == primary) return true;
        return false;
    };
    if (monitors.size() == 3 && reports(primaryMonitor, true) && reports(rightMonitor, false) &&
        reports(leftMonitor, false))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not the test bed's monitors: " << LayoutText(monitors);
}
