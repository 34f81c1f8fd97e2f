/*
 * Gives test doubles numbers from environment variables and appends lines to a log file that an
 * environment variable names, including attach and detach records.
 */
#include "tests/doubles/double_log.h"

#include <cstdlib>
#include <cstring>

long long EnvNumber(const char* name, long long fallback) {
    char text[64];
    const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
    // A value of 64 characters or more makes the call return the needed size, so it falls back
    // too. Base 0 in strtoll reads "0x10" as 16.
    if (length == 0 || length >= sizeof text) {
        return fallback;
    }
    return std::strtoll(text, nullptr, 0);
}

void AppendLogLine(const char* logVariable, const char* line) {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(logVariable, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        return;
    }
    // OPEN_ALWAYS with FILE_APPEND_DATA creates the file or appends to it. The sharing flags let
    // several processes log at once.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

void LogAttachment(const char* logVariable, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        AppendLogLine(logVariable, "attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        // A null reserved pointer means FreeLibrary, and a non-null one means the process is
        // ending.
        AppendLogLine(logVariable, reserved == nullptr ? "detach free" : "detach exit");
    }
}
