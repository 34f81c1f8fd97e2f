// Full-screen mode on the test bed's three monitors: every monitor but the primary goes black while
// the saver runs (the figure stays on the primary), input on another monitor closes the saver, and
// nothing of the covers is left when it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/support/full_screen_saver.h"
#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/screen_capture.h"
#include "tests/e2e/support/second_start.h"
#include "tests/e2e/support/test_window.h"
#include "tests/e2e/support/user_input.h"
#include "tests/support/monitors_test_bed.h"

namespace {

bool ShowsSomething(const RECT& monitor) {
    return LitPixels(CaptureScreenArea(monitor)) > 0;
}

class SaverOnThreeMonitors : public FullScreenSaver {
protected:
    void SetUp() override { ASSERT_TRUE(ShowsTheTestBed()); }
};

TEST_F(SaverOnThreeMonitors, HidesEveryOtherMonitorWhileTheFigureStaysOnThePrimary) {
    // Windows of another process than the saver's, one on each monitor beside the primary.
    HWND onRight = CreateTestWindow("open document", 900, 60);
    HWND onLeft = CreateTestWindow("open mail", -620, -60);
    ASSERT_TRUE(onRight != nullptr && onLeft != nullptr);
    ASSERT_TRUE(PumpUntil([] { return ShowsSomething(rightMonitor) && ShowsSomething(leftMonitor); }, 10000))
        << "the test windows did not reach the screen";

    HWND window = StartFullScreen();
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
    ExpectSecondStartEndsAtOnce(first, window);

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
        ASSERT_NE(StartFullScreen(c.start), nullptr) << "no full-screen window appeared";
        c.input();
        EXPECT_EQ(WaitForFirstExit(), 0u);
        EXPECT_TRUE(FindTopLevelWindowsOfClass(coverClassName).empty());
        EndSaverProcess(first);
    }
}

}  // namespace
