// Full-screen mode on the test bed's three monitors: every monitor but the primary goes black while
// the saver runs (the figure stays on the primary), input on another monitor closes the saver, and
// nothing of the covers is left when it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/screen_capture.h"
#include "tests/e2e/support/test_window.h"
#include "tests/e2e/support/user_input.h"
#include "tests/support/monitors_test_bed.h"

namespace {

constexpr POINT onPrimary = {400, 300};

bool ShowsSomething(const RECT& monitor) {
    return LitPixels(CaptureScreenArea(monitor)) > 0;
}

class SaverOnThreeMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<ReportedMonitor> monitors = ReportedMonitors();
        ASSERT_TRUE(IsTheTestBed(monitors)) << "monitors: " << LayoutText(monitors);
    }

    void TearDown() override {
        EndSaverProcess(first);
        EndSaverProcess(second);
        PumpUntil([] { return FindFullScreenSaver() == nullptr; }, 10000);
    }

    // Puts the pointer at start (the anchor of the saver's movement test), starts "/s" and waits
    // until its windows are up and its message loop waits for input. Null when that fails.
    HWND StartFullScreenAt(POINT start) {
        EXPECT_EQ(FindFullScreenSaver(), nullptr) << "a full-screen saver is already running";
        if (!PlacePointer(start.x, start.y)) {
            ADD_FAILURE() << "the pointer did not reach " << start.x << "," << start.y;
            return nullptr;
        }
        first = StartSaverProcess("/s");
        return first.process != nullptr ? WaitForFullScreenSaver(first.process, saverRunTimeoutMs) : nullptr;
    }

    DWORD WaitForFirstExit() {
        DWORD exitCode = timedOutExitCode;
        EXPECT_TRUE(WaitForSaverExit(first, saverRunTimeoutMs, &exitCode)) << "the saver did not close";
        return exitCode;
    }

    SaverProcess first;
    SaverProcess second;
};

TEST_F(SaverOnThreeMonitors, HidesEveryOtherMonitorWhileTheFigureStaysOnThePrimary) {
    // Windows of another process than the saver's, one on each monitor beside the primary.
    HWND onRight = CreateTestWindow("open document", 900, 60);
    HWND onLeft = CreateTestWindow("open mail", -620, -60);
    ASSERT_TRUE(onRight != nullptr && onLeft != nullptr);
    ASSERT_TRUE(PumpUntil([] { return ShowsSomething(rightMonitor) && ShowsSomething(leftMonitor); }, 10000))
        << "the test windows did not reach the screen";

    HWND window = StartFullScreenAt(onPrimary);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PumpUntil(
        [] { return !ShowsSomething(rightMonitor) && !ShowsSomething(leftMonitor) && ShowsSomething(primaryMonitor); },
        saverRunTimeoutMs))
        << "lit pixels: right " << LitPixels(CaptureScreenArea(rightMonitor)) << ", left "
        << LitPixels(CaptureScreenArea(leftMonitor)) << ", primary " << LitPixels(CaptureScreen());
    const std::vector<HWND> covers = FindTopLevelWindowsOfClass(coverClassName, first.id);
    std::vector<std::string> coverAreas;
    for (HWND cover : covers) {
        RECT rect = {};
        GetWindowRect(cover, &rect);
        coverAreas.push_back(RectText(rect));
    }
    EXPECT_EQ(coverAreas.size(), 2u);
    for (const RECT& monitor : {rightMonitor, leftMonitor}) {
        EXPECT_NE(std::find(coverAreas.begin(), coverAreas.end(), RectText(monitor)), coverAreas.end())
            << "no cover on " << RectText(monitor);
    }

    // A second start still finds the running saver, not a cover, and ends at once.
    second = StartSaverProcess("/s", BuiltSaverPath(), true);
    ASSERT_NE(second.process, nullptr);
    CreatedWindowsWatch watch;
    BeginCreatedWindowsWatch(watch, second.id);
    ResumeSaverProcess(second);
    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(WaitForSaverExit(second, saverRunTimeoutMs, &exitCode));
    EndCreatedWindowsWatch(watch);
    EXPECT_EQ(exitCode, 0u) << std::hex << "exit code 0x" << exitCode;
    EXPECT_TRUE(watch.classNames.empty()) << "first window created: " << watch.classNames.front();
    EXPECT_TRUE(SaverProcessRunning(first));
    EXPECT_EQ(FindFullScreenSaver(), window);

    PressKey(VK_SPACE);
    EXPECT_EQ(WaitForFirstExit(), 0u);
    EXPECT_TRUE(FindTopLevelWindowsOfClass(coverClassName).empty());
    EXPECT_TRUE(PumpUntil([] { return ShowsSomething(rightMonitor) && ShowsSomething(leftMonitor); }, 10000))
        << "the other monitors stayed black";
    DestroyWindow(onRight);
    DestroyWindow(onLeft);
}

TEST_F(SaverOnThreeMonitors, InputOnAnotherMonitorClosesTheSaver) {
    struct Case {
        const char* name;
        POINT start;
        std::function<void()> input;
    };
    const Case cases[] = {
        {"movement of 5 pixels on the right monitor", {1000, 200}, [] { MoveCursorTo(1003, 202); }},
        {"click on the left monitor", {-300, 100}, [] { PressLeftButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(StartFullScreenAt(c.start), nullptr) << "no full-screen window appeared";
        c.input();
        EXPECT_EQ(WaitForFirstExit(), 0u);
        EXPECT_TRUE(FindTopLevelWindowsOfClass(coverClassName).empty());
        EndSaverProcess(first);
    }
}

}  // namespace
