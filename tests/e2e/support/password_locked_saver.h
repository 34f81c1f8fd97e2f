#pragma once
// A full-screen run of a copy of corvantis.scr on the Windows 95 family with the screen-saver
// password in use: the PASSWORD.CPL double beside the copy, ScreenSaveUsePassword set, and the
// double's log and answers passed through the environment (see tests/doubles).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_running_flag.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/staged_saver.h"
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

    HWND StartLockedSaver() {
        saver = StartSaverProcess("/s", staged.saverPath);
        return saver.process != nullptr ? WaitForFullScreenSaver(saver.process, saverRunTimeoutMs) : nullptr;
    }

    bool WaitForCalls(size_t count) {
        return PumpUntil([&] { return VerifierCalls(staged.logPath).size() >= count || !SaverProcessRunning(saver); },
                         saverRunTimeoutMs, saver.process);
    }

    StagedSaver staged;
    SaverProcess saver;
};
