#pragma once
// Full-screen runs of corvantis.scr: the pointer placed first (it is the anchor of the saver's
// movement test), the process started, its window awaited, and any saver left ended after the test.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/user_input.h"

// Where the pointer stands when a saver starts, unless a test says otherwise.
inline constexpr POINT fullScreenAnchor = {400, 300};

class FullScreenSaver : public ::testing::Test {
protected:
    void TearDown() override { EndSavers(); }

    void EndSavers() {
        EndSaverProcess(first);
        PumpUntil([] { return FindFullScreenSaver() == nullptr; }, 10000);
    }

    // Puts the pointer at start, starts "/s" and waits until its window is up and its message loop
    // waits for input. Null when that fails.
    HWND StartFullScreen(POINT start = fullScreenAnchor) {
        EXPECT_EQ(FindFullScreenSaver(), nullptr) << "a full-screen saver is already running";
        if (!PlacePointer(start.x, start.y)) {
            ADD_FAILURE() << "the pointer did not reach " << start.x << "," << start.y;
            return nullptr;
        }
        first = StartSaverProcess("/s");
        if (first.process == nullptr) return nullptr;
        return WaitForFullScreenSaver(first.process, saverRunTimeoutMs);
    }

    DWORD WaitForFirstExit() {
        DWORD exitCode = timedOutExitCode;
        EXPECT_TRUE(WaitForSaverExit(first, saverRunTimeoutMs, &exitCode)) << "the saver did not close";
        return exitCode;
    }

    SaverProcess first;
};
