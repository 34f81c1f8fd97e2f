// The screen-saver password of the Windows 95 family on the test bed's three monitors: input on
// another monitor asks the verifier like input on the saver, a refusal leaves every monitor covered
// (and the saver active), and an acceptance ends the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/support/password_locked_saver.h"
#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/screen_capture.h"
#include "tests/e2e/support/user_input.h"
#include "tests/e2e/support/verifier_double.h"
#include "tests/support/monitors_test_bed.h"

namespace {

class LockedSaverOnThreeMonitors : public PasswordLockedSaver {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShowsTheTestBed());
        PasswordLockedSaver::SetUp();
    }
};

TEST_F(LockedSaverOnThreeMonitors, ARefusedPasswordKeepsEveryMonitorCovered) {
    SetEnvironmentVariableA("CORVANTIS_VERIFY_ANSWERS", "0,1");
    HWND window = StartLockedSaver({1000, 200});  // on the right monitor
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(FindTopLevelWindowsOfClass(coverClassName, saver.id).size(), 2u);

    PressLeftButton();  // on the right monitor's cover
    ASSERT_TRUE(WaitForCalls(1));
    ExpectRunningAfterRefusal();
    EXPECT_EQ(FindTopLevelWindowsOfClass(coverClassName, saver.id).size(), 2u);
    EXPECT_EQ(LitPixels(CaptureScreenArea(rightMonitor)), 0u);
    EXPECT_EQ(LitPixels(CaptureScreenArea(leftMonitor)), 0u);
    EXPECT_EQ(GetForegroundWindow(), window) << "the click on a cover took the activation";

    MoveCursorTo(-300, 100);  // onto the left monitor's cover
    ExpectEndAfterAcceptedCall(2);
}

}  // namespace
