// On the Windows 95 family with a screen-saver password, the password lock brackets a full-screen
// run: armed before the window exists, released after the loop, also when creation fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/win32/saver_window.h"
#include "password_lock_support.h"
#include "support/saver_window_fixture.h"

namespace {

using namespace password_lock_support;

// True while the flag read by SaverRunningFlag is nonzero.
bool SaverRunningAnnounced() {
    return SaverRunningFlag() != 0;
}

// This is set by WatchCreation when the saver window is about to be created. It is true only if
// the verifier was loaded and the flag was already set at that moment.
bool lockArmedAtCreation = false;
bool refuseCreation = false;
// The hook records the lock state at window creation. When refuseCreation is set, it also makes
// that creation fail.
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        lockArmedAtCreation = hostState.passwordVerifier != nullptr && SaverRunningAnnounced();
        if (refuseCreation) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class LockedFullScreenRun : public ::testing::Test {
protected:
    // SetUp marks the host as the Windows 95 family, clears the flag and stores the use-password
    // value. It points the DLL search at the verify doubles, so the verifier loads from there.
    void SetUp() override {
        ResetSaverGlobals();
        hostState.isWindows95 = 1;
        SetSaverRunningFlag(0);
        SetEnvironmentVariableA("CORVANTIS_VERIFY_ANSWERS", "1");
        // The four bytes are the DWORD 1 in little-endian order.
        ASSERT_TRUE(WriteUsePassword(REG_DWORD, {1, 0, 0, 0}));
        SetDllDirectoryA(DoublesFolder("verify").c_str());
        lockArmedAtCreation = false;
        refuseCreation = false;
        hook = SetWindowsHookExA(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook);
        SetDllDirectoryA(nullptr);
        DeleteUsePassword();
        SetSaverRunningFlag(0);
        UnregisterClassA(testSaverClass, GetModuleHandleA(nullptr));
        DrainQuit();
    }
    HHOOK hook = nullptr;
};

bool announcedDuringLoop = false;
// This runs from inside RunSaverWindow's loop through a 10 ms timer. It records whether the flag
// is set while the loop runs, then ends the run.
void CALLBACK CloseFromLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    announcedDuringLoop = SaverRunningAnnounced();
    PostMessageA(hostState.saverWindow, WM_KEYDOWN, 'A', 0);  // the verifier accepts
}

TEST_F(LockedFullScreenRun, LockIsArmedBeforeTheWindowAndReleasedAfterTheLoop) {
    announcedDuringLoop = false;
    SetTimer(nullptr, 0, 10, CloseFromLoop);
    EXPECT_EQ(RunSaverWindow(nullptr), 0);
    EXPECT_TRUE(lockArmedAtCreation);
    EXPECT_TRUE(announcedDuringLoop);
    // After the loop, the module and the verifier must both be released.
    EXPECT_EQ(hostState.passwordModule, nullptr);
    EXPECT_EQ(hostState.passwordVerifier, nullptr);
    EXPECT_FALSE(SaverRunningAnnounced());
}

TEST_F(LockedFullScreenRun, LockIsReleasedWhenTheWindowCannotBeCreated) {
    refuseCreation = true;
    // Creation fails and the run returns -1. The hook still saw the lock armed, yet the lock must
    // be released afterwards.
    EXPECT_EQ(RunSaverWindow(nullptr), -1);
    EXPECT_TRUE(lockArmedAtCreation);
    EXPECT_EQ(hostState.passwordModule, nullptr);
    EXPECT_FALSE(SaverRunningAnnounced());
}

TEST_F(LockedFullScreenRun, APreviewLoadsNoLock) {
    HWND parent = CreateWindowExA(0, "STATIC", "Display", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // The close is posted before the run, so its own loop dispatches it and ends with no timer
    // needed.
    PostMessageA(parent, WM_CLOSE, 0, 0);  // DefWindowProc destroys it, and the preview with it
    EXPECT_EQ(RunSaverWindow(parent), 0);
    EXPECT_FALSE(lockArmedAtCreation);
    EXPECT_EQ(hostState.passwordModule, nullptr);
}

}  // namespace
