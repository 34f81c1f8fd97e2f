/*
 * Turns the screen-saver password setting on or off in the current user's registry, and filters
 * the verifier double's log down to its call lines.
 */
#include "tests/e2e/support/verifier_double.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/staged_saver.h"

void SetUsePassword(bool on) {
    HKEY key = nullptr;
    // RegCreateKeyA opens the key or creates it; on failure ASSERT_EQ returns from this function
    // before any value is touched.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key), ERROR_SUCCESS);
    if (on) {
        const DWORD one = 1;
        RegSetValueExA(key, "ScreenSaveUsePassword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    } else {
        // The result is not checked, so turning the setting off when it is already off does
        // nothing more.
        RegDeleteValueA(key, "ScreenSaveUsePassword");
    }
    RegCloseKey(key);
}

std::vector<std::string> VerifierCalls(const std::string& logPath) {
    std::vector<std::string> calls;
    for (const std::string& line : ReadLines(logPath)) {
        // rfind starting at position 0 can only match at the start, so this is a prefix test.
        if (line.rfind("call ", 0) == 0) calls.push_back(line);
    }
    return calls;
}
