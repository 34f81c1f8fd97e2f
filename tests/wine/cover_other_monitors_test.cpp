// The covers of the other monitors for real, on the test bed's display with three monitors: made by
// a full-screen RunSaverWindow only, one per monitor but the primary, gone with the saver window;
// their input takes the saver's path; without USER32's monitor functions nothing is covered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/win32/monitor_covers.h"
#include "support/saver_window_fixture.h"
#include "tests/support/monitors_test_bed.h"

namespace {

BOOL CALLBACK AddCover(HWND window, LPARAM data) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == monitorCoverClassName) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// The covers of this thread.
std::vector<HWND> Covers() {
    std::vector<HWND> covers;
    EnumThreadWindows(GetCurrentThreadId(), AddCover, reinterpret_cast<LPARAM>(&covers));
    return covers;
}

HWND CoverOf(const RECT& monitor) {
    for (HWND cover : Covers()) {
        RECT rect = {};
        GetWindowRect(cover, &rect);
        if (SameRect(rect, monitor)) return cover;
    }
    return nullptr;
}

class MonitorCovers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShowsTheTestBed());
        ResetSaverGlobals();
    }
    void TearDown() override {
        UnregisterClassA(testSaverClass, GetModuleHandleA(nullptr));
        UnregisterClassA(monitorCoverClassName, GetModuleHandleA(nullptr));
        DrainQuit();
    }
};

TEST_F(MonitorCovers, FullScreenCoversEveryOtherMonitorUntilTheSaverWindowGoes) {
    std::vector<HWND> covers;
    const int result = RunWithCheck(nullptr, [&] {
        HWND saver = hostState.saverWindow;
        covers = Covers();
        EXPECT_EQ(covers.size(), 2u);
        for (const RECT& monitor : {rightMonitor, leftMonitor}) {
            SCOPED_TRACE(RectText(monitor));
            HWND cover = CoverOf(monitor);
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(cover, GWL_STYLE)),
                      static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS));
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(cover, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOPMOST));
            EXPECT_EQ(GetWindow(cover, GW_OWNER), saver);
            EXPECT_EQ(GetWindowTextLengthA(cover), 0);
            EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongA(cover, GCLP_HBRBACKGROUND)), GetStockObject(BLACK_BRUSH));
            EXPECT_EQ(GetClassLongA(cover, GCLP_HCURSOR), 0u);
        }
        // The saver window stays as it is: the one window the single-instance test finds, in the
        // foreground, with the keyboard.
        EXPECT_EQ(FindWindowA("WindowsScreenSaverClass", "Screen Saver"), saver);
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == saver; }));
        EXPECT_EQ(GetActiveWindow(), saver);
        EXPECT_EQ(GetFocus(), saver);
        PostMessageA(saver, WM_KEYDOWN, VK_SPACE, 0);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(covers.size(), 2u);
    for (HWND cover : covers) EXPECT_FALSE(IsWindow(cover));
    EXPECT_TRUE(Covers().empty());
}

TEST_F(MonitorCovers, InputOnACoverTakesTheSaversPath) {
    bool checked = false;
    RunWithCheck(nullptr, [&] {
        HWND saver = hostState.saverWindow;
        HWND cover = CoverOf(leftMonitor);
        ASSERT_NE(cover, nullptr);
        const struct {
            const char* name;
            UINT message;
            bool closes;
        } cases[] = {
            {"key press", WM_KEYDOWN, true},
            {"system key press", WM_SYSKEYDOWN, true},
            {"left button press", WM_LBUTTONDOWN, true},
            {"right button press", WM_RBUTTONDOWN, true},
            {"middle button press", WM_MBUTTONDOWN, true},
            {"key release", WM_KEYUP, false},
            {"button release", WM_LBUTTONUP, false},
            {"wheel", WM_MOUSEWHEEL, false},
        };
        for (const auto& c : cases) {
            SendMessageA(cover, c.message, 0, 0);
            EXPECT_EQ(TakePostedClose(saver), c.closes) << c.name;
        }

        // Movement is measured by the saver from its anchor, wherever the cursor stands.
        POINT cursor = {};
        GetCursorPos(&cursor);
        hostState.lastCursorPos = {cursor.x + 4, cursor.y};
        SendMessageA(cover, WM_MOUSEMOVE, 0, 0);
        EXPECT_FALSE(TakePostedClose(saver)) << "movement of 4 pixels";
        hostState.lastCursorPos = {cursor.x - 3, cursor.y + 2};
        SendMessageA(cover, WM_MOUSEMOVE, 0, 0);
        EXPECT_TRUE(TakePostedClose(saver)) << "movement of 5 pixels";
        EXPECT_EQ(hostState.lastCursorPos.x, cursor.x);
        EXPECT_EQ(hostState.lastCursorPos.y, cursor.y);

        // While the password is asked for, input on a cover closes nothing, as on the saver.
        hostState.verifying = 1;
        SendMessageA(cover, WM_LBUTTONDOWN, 0, 0);
        EXPECT_FALSE(TakePostedClose(saver)) << "click while verifying";
        hostState.verifying = 0;

        // The cursor is hidden over a cover too; a click does not take the activation.
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
        EXPECT_EQ(
            SendMessageA(cover, WM_SETCURSOR, reinterpret_cast<WPARAM>(cover), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
        EXPECT_EQ(GetCursor(), nullptr);
        EXPECT_EQ(SendMessageA(cover, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(saver),
                               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
                  MA_NOACTIVATE);

        // A close request for a cover is the saver's: the cover stays until the saver goes.
        SendMessageA(cover, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(cover));
        EXPECT_TRUE(TakePostedClose(saver)) << "close request for the cover";
        checked = true;
        PostMessageA(saver, WM_KEYDOWN, VK_SPACE, 0);
    });
    EXPECT_TRUE(checked);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MonitorCovers, PreviewCoversNothing) {
    WNDCLASSA parentClass = {};
    parentClass.lpfnWndProc = PlainProc;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.lpszClassName = "PreviewHolder";
    RegisterClassA(&parentClass);
    HWND parent = CreateWindowExA(0, "PreviewHolder", "Display", WS_POPUP | WS_VISIBLE, 50, 50, 152, 112, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    size_t coversDuring = 99;
    RunWithCheck(parent, [&] {
        coversDuring = Covers().size();
        DestroyWindow(parent);
    });
    EXPECT_EQ(coversDuring, 0u);
}

TEST_F(MonitorCovers, WithoutTheMonitorFunctionsNothingIsCovered) {
    HMODULE user32 = GetModuleHandleA("USER32.DLL");
    const MonitorFunctions found = LookUpMonitorFunctions(user32);
    EXPECT_EQ(reinterpret_cast<void*>(found.enumDisplayMonitors),
              reinterpret_cast<void*>(GetProcAddress(user32, "EnumDisplayMonitors")));
    EXPECT_EQ(reinterpret_cast<void*>(found.getMonitorInfo),
              reinterpret_cast<void*>(GetProcAddress(user32, "GetMonitorInfoA")));
    // A module without them, as USER32 of Windows 95 is, and no module at all.
    for (HMODULE module : {GetModuleHandleA("KERNEL32.DLL"), HMODULE{}}) {
        const MonitorFunctions missing = LookUpMonitorFunctions(module);
        EXPECT_EQ(missing.enumDisplayMonitors, nullptr);
        EXPECT_EQ(missing.getMonitorInfo, nullptr);
    }

    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    CoverOtherMonitors(owner, LookUpMonitorFunctions(GetModuleHandleA("KERNEL32.DLL")));
    EXPECT_TRUE(Covers().empty());
    CoverOtherMonitors(owner, found);
    EXPECT_EQ(Covers().size(), 2u);
    DestroyWindow(owner);
    EXPECT_TRUE(Covers().empty());
}

}  // namespace
