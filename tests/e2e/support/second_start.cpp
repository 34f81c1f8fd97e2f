/*
 * Tests the single-instance rule from outside: a second "/s" process is started suspended, watched
 * for window creation, resumed and awaited, and then the first saver and its window must be as
 * before.
 */
#include "tests/e2e/support/second_start.h"

#include <gtest/gtest.h>

#include "tests/e2e/support/saver_windows.h"

void ExpectSecondStartEndsAtOnce(const SaverProcess& running, HWND window) {
    // Started suspended, so that the watch is in place before it can create anything.
    SaverProcess second = StartSaverProcess("/s", BuiltSaverPath(), true);
    ASSERT_NE(second.process, nullptr);
    CreatedWindowsWatch watch;
    BeginCreatedWindowsWatch(watch, second.id);
    ResumeSaverProcess(second);
    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(WaitForSaverExit(second, saverRunTimeoutMs, &exitCode));
    // The watch ends only after the exit, so creation events queued up to then are still taken.
    EndCreatedWindowsWatch(watch);
    EndSaverProcess(second);
    EXPECT_EQ(exitCode, 0u) << std::hex << "exit code 0x" << exitCode;
    // The streamed message, and so front(), is evaluated only when the expectation fails, that is,
    // when the list is not empty.
    EXPECT_TRUE(watch.classNames.empty()) << "first window created: " << watch.classNames.front();
    EXPECT_TRUE(SaverProcessRunning(running));
    EXPECT_EQ(FindFullScreenSaver(), window);
}
