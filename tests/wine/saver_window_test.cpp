// RunSaverWindow for real: the class, the window in both modes, the single-instance test, the
// message loop and its result.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "host/win32/saver_window.h"
#include "support/saver_window_fixture.h"

namespace {

// Each test starts from freshly reset globals. TearDown unregisters the saver class because a
// class that is already registered makes RunSaverWindow fail with -1, as the class test below
// shows. It also drains the WM_QUIT left by the window's WM_DESTROY, so the next loop does not end
// at once.
class SaverWindowRun : public ::testing::Test {
protected:
    void SetUp() override { ResetSaverGlobals(); }
    void TearDown() override {
        UnregisterClassA(testSaverClass, GetModuleHandleA(nullptr));
        DrainQuit();
    }
};

TEST_F(SaverWindowRun, FullScreenIsATopmostPopupCoveringTheScreenInTheForeground) {
    bool checked = false;
    // RunWithCheck arms a 10 ms timer, so this lambda runs once from inside RunSaverWindow's own
    // message loop. The returned result exists only after that loop has ended.
    const int result = RunWithCheck(nullptr, [&] {
        HWND window = hostState.saverWindow;
        ASSERT_NE(window, nullptr);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        EXPECT_STREQ(name, "WindowsScreenSaverClass");
        GetWindowTextA(window, name, sizeof name);
        EXPECT_STREQ(name, "Screen Saver");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                  static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)) & WS_EX_TOPMOST,
                  static_cast<DWORD>(WS_EX_TOPMOST));
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(GetClassLongA(window, GCL_STYLE), 43u);
        EXPECT_EQ(GetClassLongA(window, GCLP_HCURSOR), 0u);
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongA(window, GCLP_HBRBACKGROUND)), GetStockObject(BLACK_BRUSH));
        // Becoming the foreground window can lag behind creation, so messages are pumped for up to
        // the 5 s default before this counts as a failure.
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
        EXPECT_EQ(hostState.isPreviewChild, 0);
        checked = true;
        // The key ends the run: RunSaverWindow returns 0 and the window is gone, as checked below.
        PostMessageA(window, WM_KEYDOWN, 'A', 0);  // any key ends it
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(hostState.saverWindow));
}

// The second RunSaverWindow call is made from inside the first one's loop, so both runs are alive
// at the same time.
TEST_F(SaverWindowRun, ASecondFullScreenRunOnlyRaisesTheFirst) {
    int secondResult = 99;
    int windowsDuring = 0;
    const int result = RunWithCheck(nullptr, [&] {
        HWND first = hostState.saverWindow;
        // Something else takes the foreground; the second start gives it back to the saver.
        HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                     nullptr, nullptr);
        // The foreground moves away first, so the check at 68 can show that the second run gave it
        // back to the first window.
        SetForegroundWindow(other);
        // The second call must return 0 at once, without a window of its own and without replacing
        // hostState.saverWindow.
        secondResult = RunSaverWindow(nullptr);
        EXPECT_EQ(hostState.saverWindow, first);
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == first; }));
        // FindWindowExA with a null parent walks the top-level windows that follow w. This counts
        // every window of the saver class, and exactly one is expected.
        for (HWND w = FindWindowExA(nullptr, nullptr, testSaverClass, nullptr); w != nullptr;
             w = FindWindowExA(nullptr, w, testSaverClass, nullptr))
            ++windowsDuring;
        DestroyWindow(other);
        // Closing the first window ends the outer run, which then returns 0.
        PostMessageA(first, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(windowsDuring, 1);
    EXPECT_EQ(result, 0);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The loop below calls this twice. The second RegisterClassA fails, but the class from the first
// call is still registered, so creation still succeeds.
HWND MakeParent(int width, int height) {
    WNDCLASSA parentClass = {};
    parentClass.lpfnWndProc = PlainProc;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.lpszClassName = "PreviewHolder";
    RegisterClassA(&parentClass);
    return CreateWindowExA(0, "PreviewHolder", "Display", WS_POPUP | WS_VISIBLE, 50, 50, width, height, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_F(SaverWindowRun, PreviewFillsTheParentAndEndsWithIt) {
    // The 0x0 parent checks that the child matches its parent's size even when that size is empty.
    for (SIZE size : {SIZE{152, 112}, SIZE{0, 0}}) {
        SCOPED_TRACE(size.cx);
        // The fixture resets the globals only once per test, so each size resets them again here.
        ResetSaverGlobals();
        HWND parent = MakeParent(size.cx, size.cy);
        ASSERT_NE(parent, nullptr);
        bool checked = false;
        const int result = RunWithCheck(parent, [&] {
            HWND child = hostState.saverWindow;
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(GetParent(child), parent);
            char title[32] = {};
            GetWindowTextA(child, title, sizeof title);
            EXPECT_STREQ(title, "Preview");
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)),
                      static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
            EXPECT_EQ(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
            RECT rect;
            GetClientRect(child, &rect);
            EXPECT_EQ(rect.right, size.cx);
            EXPECT_EQ(rect.bottom, size.cy);
            EXPECT_EQ(hostState.isPreviewChild, 1);
            checked = true;
            // Destroying the parent destroys the child as well, which ends the preview run with 0.
            DestroyWindow(parent);  // the platform takes the child with it
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(result, 0);
        // This repeats TearDown's cleanup for each size, so the next RunSaverWindow can register
        // the class again.
        UnregisterClassA(testSaverClass, GetModuleHandleA(nullptr));
        DrainQuit();
    }
}

TEST_F(SaverWindowRun, AClassThatCannotBeRegisteredIsAFailure) {
    // Registering first makes RunSaverWindow's own RegisterClassA fail.
    RegisterTestSaverClass();  // taken already: RegisterClassA fails
    EXPECT_EQ(RunSaverWindow(nullptr), -1);
    EXPECT_EQ(hostState.saverWindow, nullptr);
}

// A CBT hook that returns nonzero for HCBT_CREATEWND makes that window's creation fail.
LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(SaverWindowRun, AWindowThatCannotBeCreatedIsAFailure) {
    HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId());
    const int result = RunSaverWindow(nullptr);
    // The hook is removed before the expectations run, so it cannot affect windows made later.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(hostState.saverWindow, nullptr);
}

}  // namespace
