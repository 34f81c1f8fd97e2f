// The three layers of the saver window (host, saver, default) driven with real windows and real
// messages, outside the Windows 95 family: no password is ever asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/saver_window_fixture.h"

namespace {

// Loads the shared system arrow cursor. The tests set it before acting, so a null cursor
// afterwards can only come from the saver, and the preview test can compare against the same
// handle.
HCURSOR Arrow() {
    return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
}

// Each test gets a fresh topmost 320x240 saver window, created after the globals are reset, the
// class is registered and the cursor is placed at (100, 100), the point the movement tests measure
// from.
class FullScreenSaver : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSaverGlobals();
        RegisterTestSaverClass();
        // Every movement expectation depends on this starting point, so a failure here stops the
        // test.
        ASSERT_TRUE(MoveCursorTo(100, 100));
        window = CreateWindowExA(WS_EX_TOPMOST, testSaverClass, "Screen Saver",
                                 WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 320, 240, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        // Repeats until TakePostedClose returns false, so a close left over from creation or
        // showing cannot be taken by a test's first check.
        while (TakePostedClose(window)) {
        }
    }
    void TearDown() override {
        // A test may already have destroyed the window through WM_CLOSE or SC_CLOSE, so it is
        // destroyed only if it still exists. DrainQuit follows so that a quit message posted
        // during the test does not carry into the next one on this thread.
        if (IsWindow(window)) DestroyWindow(window);
        DrainQuit();
    }
    HWND window = nullptr;
};

// One row of the input table: the message and wParam sent, and whether exactly one close should
// follow.
struct InputCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool postsClose;
};

TEST_F(FullScreenSaver, KeysButtonsAndLossOfActivationPostACloseOtherInputDoesNot) {
    // Activation closes only when lost (wParam 0). Releases, characters, double clicks and the
    // wheel never close.
    const InputCase cases[] = {
        {"key press", WM_KEYDOWN, 'A', true},
        {"system key press", WM_SYSKEYDOWN, 'A', true},
        {"left button", WM_LBUTTONDOWN, 0, true},
        {"right button", WM_RBUTTONDOWN, 0, true},
        {"middle button", WM_MBUTTONDOWN, 0, true},
        {"activation lost", WM_ACTIVATEAPP, 0, true},
        {"activation gained", WM_ACTIVATEAPP, 1, false},
        {"key release", WM_KEYUP, 'A', false},
        {"character", WM_CHAR, 'a', false},
        {"double click", WM_LBUTTONDBLCLK, 0, false},
        {"button release", WM_LBUTTONUP, 0, false},
        {"wheel", WM_MOUSEWHEEL, 0, false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SendMessage runs the window procedure before returning, so any close it posts is already
        // queued when checked.
        SendMessageA(window, c.message, c.wParam, 0);
        // The first take must match the table, and the second must find nothing, which proves at
        // most one close is posted per message.
        EXPECT_EQ(TakePostedClose(window), c.postsClose);
        EXPECT_FALSE(TakePostedClose(window));
        // Posting a close does not by itself destroy the window.
        EXPECT_TRUE(IsWindow(window));
    }
}

TEST_F(FullScreenSaver, CursorIsHiddenAndTheTitleNeverChanges) {
    // A visible cursor is set first, so a null cursor afterwards comes from the saver's
    // WM_SETCURSOR handling, which also returns 1.
    SetCursor(Arrow());
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(GetCursor(), nullptr);

    // The cursor is reset to the arrow so that WM_SHOWWINDOW alone must hide it again.
    SetCursor(Arrow());
    SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
    EXPECT_EQ(GetCursor(), nullptr);

    // WM_SETTEXT is answered 0, and the caption stays as it was at creation.
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other")), 0);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Screen Saver");
}

TEST_F(FullScreenSaver, TaskSwitchAndScreenSaveCommandsAreDroppedCloseIsPassedOn) {
    // The screen-save and task-switch commands are swallowed with a result of 0, and the window
    // stays.
    for (WPARAM command : {WPARAM{SC_SCREENSAVE}, WPARAM{SC_NEXTWINDOW}, WPARAM{SC_PREVWINDOW}}) {
        EXPECT_EQ(SendMessageA(window, WM_SYSCOMMAND, command, 0), 0);
        EXPECT_TRUE(IsWindow(window));
    }
    // SC_CLOSE reaches the default procedure, which sends WM_CLOSE: without a password the
    // window is destroyed at once.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FullScreenSaver, MovementIsMeasuredFromTheAnchor) {
    // Anchor (100, 100) from creation; the distance is horizontal plus vertical.
    struct Step {
        int x, y;
        bool postsClose;
    };
    // Since a distance of 5 closes and 4 does not, the threshold is 5, and the anchor moves only
    // on a step that posts a close.
    const Step steps[] = {
        {103, 101, false},  // 4: not beyond the threshold
        {103, 102, true},   // 5: closes and becomes the anchor
        {105, 104, false},  // 4 from the new anchor
        {106, 104, true},   // 5 from (103, 102)
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        ASSERT_TRUE(MoveCursorTo(s.x, s.y));
        // lParam is 0 while the expected results change, so the saver has to read the real cursor
        // position instead of the message's coordinates.
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(TakePostedClose(window), s.postsClose);
    }
    // The last step that posted a close left its position as the anchor.
    EXPECT_EQ(hostState.lastCursorPos.x, 106);
    EXPECT_EQ(hostState.lastCursorPos.y, 104);
}

TEST_F(FullScreenSaver, SmallMovementsAddUpAndComingBackUndoesThem) {
    // The anchor stays at (100, 100) while nothing closes, so the distances are 2, then 4, then 0
    // after the return, and only x = 105 reaches 5.
    for (int x : {102, 104}) {
        ASSERT_TRUE(MoveCursorTo(x, 100));
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        EXPECT_FALSE(TakePostedClose(window));
    }
    ASSERT_TRUE(MoveCursorTo(100, 100));
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(TakePostedClose(window));
    ASSERT_TRUE(MoveCursorTo(105, 100));
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(TakePostedClose(window));
}

TEST_F(FullScreenSaver, EachTimerTickDrawsOneFrameUntilClosingIsAllowed) {
    // Creating the full-screen window starts the frame timer and records the client area, 320x240,
    // as the canvas.
    EXPECT_NE(frameTimer, 0u);
    EXPECT_EQ(canvasWidth, 320);
    EXPECT_EQ(canvasHeight, 240);
    // Each tick adds one to colourLevel, here from 0 to 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageA(window, WM_TIMER, 1, 0), 0);
    EXPECT_EQ(animationState.colourLevel, 3);
    // Any timer identifier draws.
    SendMessageA(window, WM_TIMER, 77, 0);
    EXPECT_EQ(animationState.colourLevel, 4);

    // Once closeAllowed is nonzero, a tick leaves the level at 4 and draws nothing.
    hostState.closeAllowed = 1;
    EXPECT_EQ(SendMessageA(window, WM_TIMER, 1, 0), 0);
    EXPECT_EQ(animationState.colourLevel, 4);
    // Input now gets default processing only.
    SendMessageA(window, WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(TakePostedClose(window));
}

TEST_F(FullScreenSaver, WmCloseDestroysAtOnceAndThePostsTheQuitMessage) {
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    MSG message;
    // The WM_QUIT, with exit code 0, is already on this thread's queue when the send returns.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST(SaverWindowLayers, SizeMessagesKeepTheLowAndHighWordsUnsigned) {
    ResetSaverGlobals();
    RegisterTestSaverClass();
    HWND window = CreateWindowExA(0, testSaverClass, "Screen Saver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // In lParam 0xFFFE8001, the low word 0x8001 is the width and the high word 0xFFFE is the
    // height. Both have the top bit set, so reading them as signed would give negative sizes.
    EXPECT_EQ(SendMessageA(window, WM_SIZE, 0, static_cast<LPARAM>(0xFFFE8001u)), 0);
    EXPECT_EQ(canvasWidth, 0x8001);
    EXPECT_EQ(canvasHeight, 0xFFFE);
    // This test makes its own window without a fixture, so it destroys the window and drains the
    // quit message itself.
    DestroyWindow(window);
    DrainQuit();
}

// The input method is detached at creation and given back at destruction, when IMM32 is loaded.
HWND imeWindow = nullptr;
// Filled in by the hook with the context the window holds once its WM_DESTROY handling has
// returned.
HIMC contextAfterDestroy = nullptr;
// Resolved with GetProcAddress in the test before the hook can call them.
HIMC(WINAPI* immGetContext)(HWND) = nullptr;
BOOL(WINAPI* immReleaseContext)(HWND, HIMC) = nullptr;

// A WH_CALLWNDPROCRET hook runs after the window procedure returns, so for WM_DESTROY it sees the
// context as the saver left it. The handle obtained is released again at once.
LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && info->hwnd == imeWindow && info->message == WM_DESTROY) {
        contextAfterDestroy = immGetContext(imeWindow);
        immReleaseContext(imeWindow, contextAfterDestroy);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(SaverWindowLayers, InputMethodIsDetachedAtCreationAndRestoredAtDestruction) {
    ResetSaverGlobals();
    RegisterTestSaverClass();
    // The saver's recorded module handle is compared to this one, which names the same loaded
    // IMM32.
    HMODULE imm = LoadLibraryA("IMM32.DLL");
    ASSERT_NE(imm, nullptr);
    immGetContext =
        reinterpret_cast<decltype(immGetContext)>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmGetContext")));
    immReleaseContext = reinterpret_cast<decltype(immReleaseContext)>(
        reinterpret_cast<void*>(GetProcAddress(imm, "ImmReleaseContext")));
    ASSERT_NE(immGetContext, nullptr);

    imeWindow = CreateWindowExA(0, testSaverClass, "Screen Saver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(imeWindow, nullptr);
    EXPECT_EQ(hostState.imeModule, imm);
    // If the window had no context to detach, the restore check below would prove nothing, so the
    // test stops.
    ASSERT_NE(hostState.savedImeContext, nullptr) << "the window had no input context to detach";
    // After creation the window has no input context.
    EXPECT_EQ(immGetContext(imeWindow), nullptr);

    // The hook covers only this thread and only the DestroyWindow call.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId());
    DestroyWindow(imeWindow);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(contextAfterDestroy, hostState.savedImeContext);
    DrainQuit();
}

// A preview child inside a parent window of this process.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A 152x112 topmost parent holds the saver as a visible child that fills it. The preview flags are
// set before the child is created, so the child is created as a preview.
class PreviewSaver : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSaverGlobals();
        RegisterTestSaverClass();
        WNDCLASSA parentClass = {};
        parentClass.lpfnWndProc = ParentProc;
        parentClass.hInstance = GetModuleHandleA(nullptr);
        parentClass.lpszClassName = "PreviewParent";
        RegisterClassA(&parentClass);
        parent = CreateWindowExA(WS_EX_TOPMOST, "PreviewParent", "Display", WS_POPUP | WS_VISIBLE, 400, 300, 152, 112,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        hostState.isPreviewChild = 1;
        // The caption is shown when the command line holds "/p"; this process's does not, so
        // the scan's outcome is given here.
        isPreview = 1;
        child = CreateWindowExA(0, testSaverClass, "Preview", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 152, 112,
                                parent, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(child, nullptr);
    }
    void TearDown() override {
        // Destroying the parent also destroys the child.
        if (IsWindow(parent)) DestroyWindow(parent);
        DrainQuit();
    }
    HWND parent = nullptr;
    HWND child = nullptr;
};

TEST_F(PreviewSaver, NoInputClosesIt) {
    SetCursor(Arrow());
    ASSERT_TRUE(MoveCursorTo(10, 10));
    // None of the inputs that close a full-screen saver posts a close in a preview, and that
    // includes a mouse move.
    for (UINT message :
         {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_ACTIVATEAPP, WM_MOUSEMOVE}) {
        SendMessageA(child, message, 0, 0);
        EXPECT_FALSE(TakePostedClose(child)) << message;
    }
    EXPECT_EQ(GetCursor(), Arrow());  // the cursor is never touched in a preview
    EXPECT_TRUE(IsWindow(child));
    // The title is kept here too, and SC_SCREENSAVE is not dropped (it reaches the default
    // procedure) but closes nothing.
    EXPECT_EQ(SendMessageA(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other")), 0);
    char title[64] = {};
    GetWindowTextA(child, title, sizeof title);
    EXPECT_STREQ(title, "Preview");
    // WM_CLOSE needs no password: the window goes.
    SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(PreviewSaver, HelpRequestsGoToTheParentWithItsHandle) {
    for (UINT message : {UINT{WM_HELP}, UINT{WM_CONTEXTMENU}}) {
        // WM_HELP carries a pointer in lParam, and Wine (like Windows) refuses to post such a
        // message; the request is then lost, but the answer is still 1.
        const bool postable = PostMessageA(parent, message, 0, 0) != 0;
        // If the probe post succeeded, its message is removed again, so the later peek can find
        // only what the child forwarded.
        MSG probe;
        if (postable) PeekMessageA(&probe, parent, message, message, PM_REMOVE);
        // The child answers 1 whether or not forwarding succeeded.
        EXPECT_EQ(SendMessageA(child, message, 1234, 5678), 1);
        if (!postable) {
            EXPECT_EQ(message, static_cast<UINT>(WM_HELP));
            EXPECT_FALSE(PeekMessageA(&probe, parent, message, message, PM_REMOVE));
            continue;
        }
        MSG posted;
        ASSERT_TRUE(PeekMessageA(&posted, parent, message, message, PM_REMOVE)) << message;
        // wParam is replaced with the parent's handle instead of 1234, while lParam 5678 is passed
        // through unchanged.
        EXPECT_EQ(posted.wParam, reinterpret_cast<WPARAM>(parent));
        EXPECT_EQ(posted.lParam, 5678);
    }
}

TEST_F(PreviewSaver, RunsNoTimerAndDrawsTheCaptionLeftOfAndAboveTheCentre) {
    // A preview runs no timer, and its canvas is the child's 152x112 client area.
    EXPECT_EQ(frameTimer, 0u);
    EXPECT_EQ(canvasWidth, 152);
    EXPECT_EQ(canvasHeight, 112);
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    // Read the child's pixels back.
    HDC windowDc = GetDC(child);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 152;
    info.bmiHeader.biHeight = -112;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // The negative height in info makes the DIB top-down, so row y starts 152 * y pixels into
    // bits.
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 152, 112, windowDc, 0, 0, SRCCOPY);
    // GdiFlush makes the BitBlt complete before the bits are read through the pointer.
    GdiFlush();
    // The top byte is masked off, leaving 0x00RRGGBB.
    auto pixel = [&](int x, int y) { return static_cast<const DWORD*>(bits)[y * 152 + x] & 0xFFFFFF; };

    // The caption's opaque white box starts at (152 / 2 - 45, 112 / 2 - 5) = (31, 51).
    EXPECT_EQ(pixel(31, 51), 0xFFFFFFu);
    // A black pixel just left of the corner, one just above it, and one in a far corner show that
    // the box begins exactly at (31, 51) on black.
    EXPECT_EQ(pixel(30, 51), 0u);
    EXPECT_EQ(pixel(31, 50), 0u);
    EXPECT_EQ(pixel(5, 5), 0u);
    int dark = 0;
    // Scans 15 rows and 79 columns from the box's corner. More than 20 black pixels there means
    // text was drawn inside the white box.
    for (int y = 51; y < 66; ++y)
        for (int x = 31; x < 110; ++x)
            if (pixel(x, y) == 0) ++dark;
    EXPECT_GT(dark, 20) << "no black text in the caption box";

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(child, windowDc);

    // No frame timer: no WM_TIMER reaches the window within several ticks' time.
    MSG timer;
    // Polls for about 300 ms, waiting up to 20 ms at a time for timer input, so a running frame
    // timer would have several chances to deliver WM_TIMER.
    const DWORD start = GetTickCount();
    bool sawTimer = false;
    while (GetTickCount() - start < 300 && !sawTimer) {
        sawTimer = PeekMessageA(&timer, child, WM_TIMER, WM_TIMER, PM_REMOVE) != 0;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_TIMER);
    }
    EXPECT_FALSE(sawTimer);
}

}  // namespace
