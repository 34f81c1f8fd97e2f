#pragma once
#include <windows.h>

#include "tests/e2e/support/saver_process.h"

// Starts "/s" again while the full-screen saver running shows window: the new process must end
// with 0 without creating any window, and the running saver must go on with its window.
void ExpectSecondStartEndsAtOnce(const SaverProcess& running, HWND window);
