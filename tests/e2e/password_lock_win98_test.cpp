// The screen-saver password on the Windows 95 family, with the PASSWORD.CPL double beside a copy of
// corvantis.scr and ScreenSaveUsePassword set: input asks the verifier, a refusal keeps the saver
// running, later input asks again, an acceptance ends the run with 0; a verifier that faults ends
// the process through the fault guard, which withdraws the saver-running announcement.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/support/fault_code.h"
#include "tests/e2e/support/password_locked_saver.h"
#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_running_flag.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/staged_saver.h"
#include "tests/e2e/support/user_input.h"
#include "tests/e2e/support/verifier_double.h"

namespace {

TEST_F(PasswordLockedSaver, AsksOnInputAndClosesOnlyWhenThePasswordIsAccepted) {
    SetEnvironmentVariableA("CORVANTIS_VERIFY_ANSWERS", "0,1");
    HWND window = StartLockedSaver();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SaverRunningFlag()) << "the lock did not announce a running saver";

    PressKey(VK_SPACE);
    ASSERT_TRUE(WaitForCalls(1));
    ExpectRunningAfterRefusal();
    EXPECT_TRUE(IsWindow(window));

    // Later input asks again (the movement is measured from where the pointer stood at the refusal).
    POINT position = {};
    GetCursorPos(&position);
    MoveCursorTo(position.x + 10, position.y + 10);
    ExpectEndAfterAcceptedCall(2);
    EXPECT_FALSE(SaverRunningFlag());
}

TEST_F(PasswordLockedSaver, AFaultingVerifierEndsTheRunThroughTheGuard) {
    SetEnvironmentVariableA("CORVANTIS_VERIFY_FAULT", "1");
    HWND window = StartLockedSaver();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SaverRunningFlag());

    PressKey(VK_SPACE);
    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
    // The exit code is the fault's own code.
    EXPECT_TRUE(IsNullStoreFaultCode(exitCode)) << std::hex << "exit code 0x" << exitCode;
    EXPECT_FALSE(SaverRunningFlag()) << "the announcement was not withdrawn";
}

}  // namespace
