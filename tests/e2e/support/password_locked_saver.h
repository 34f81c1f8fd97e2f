#pragma once
// A full-screen run of a copy of corvantis.scr on the Windows 95 family with the screen-saver
// password in use: the PASSWORD.CPL double beside the copy, ScreenSaveUsePassword set, and the
// double's log and answers passed through the environment (see tests/doubles).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/support/full_screen_saver.h"
#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_running_flag.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/staged_saver.h"
#include "tests/e2e/support/user_input.h"
#include "tests/e2e/support/verifier_double.h"

class PasswordLockedSaver : public ::testing::Test {
protected:
    void SetUp() override {
        SetSaverRunningFlag(false);
        SetUsePassword(true);
        staged = StageSaver("verify");
        SetEnvironmentVariableA("CORVANTIS_VERIFY_LOG", staged.logPath.c_str());
    }

    void TearDown() override {
        EndSaverProcess(saver);
        PumpUntil([] { return FindFullScreenSaver() == nullptr; }, 10000);
        for (const char* control : {"CORVANTIS_VERIFY_LOG", "CORVANTIS_VERIFY_ANSWERS", "CORVANTIS_VERIFY_FAULT"}) {
            SetEnvironmentVariableA(control, nullptr);
        }
        RemoveStagedSaver(staged);
        SetUsePassword(false);
        SetSaverRunningFlag(false);
    }

    // Puts the pointer at start (the anchor of the saver's movement test), starts the copy with "/s"
    // and waits for its window. Null when that fails.
    HWND StartLockedSaver(POINT start = fullScreenAnchor) {
        if (!PlacePointer(start.x, start.y)) {
            ADD_FAILURE() << "the pointer did not reach " << start.x << "," << start.y;
            return nullptr;
        }
        saver = StartSaverProcess("/s", staged.saverPath);
        return saver.process != nullptr ? WaitForFullScreenSaver(saver.process, saverRunTimeoutMs) : nullptr;
    }

    bool WaitForCalls(size_t count) {
        return PumpUntil([&] { return VerifierCalls(staged.logPath).size() >= count || !SaverProcessRunning(saver); },
                         saverRunTimeoutMs, saver.process);
    }

    // The first call was answered with a refusal: the saver goes on, and nothing more is asked
    // without new input.
    void ExpectRunningAfterRefusal() {
        EXPECT_FALSE(PumpUntil([&] { return !SaverProcessRunning(saver); }, 1500, saver.process));
        const std::vector<std::string> calls = VerifierCalls(staged.logPath);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].back(), '0');
    }

    // Waits for the run's end: with 0, after exactly count calls of the verifier, the last accepted.
    void ExpectEndAfterAcceptedCall(size_t count) {
        DWORD exitCode = timedOutExitCode;
        EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
        EXPECT_EQ(exitCode, 0u) << std::hex << "exit code 0x" << exitCode;
        const std::vector<std::string> calls = VerifierCalls(staged.logPath);
        ASSERT_EQ(calls.size(), count);
        EXPECT_EQ(calls.back().back(), '1');
    }

    StagedSaver staged;
    SaverProcess saver;
};
