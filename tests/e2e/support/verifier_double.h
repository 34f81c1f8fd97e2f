#pragma once
// The Windows 95 family's screen-saver password as the runs with the PASSWORD.CPL double see it.
#include <string>
#include <vector>

// Sets or removes ScreenSaveUsePassword under HKCU\Control Panel\Desktop (1 when on).
void SetUsePassword(bool on);

// The verifier double's calls so far: the lines of its log that begin with "call".
std::vector<std::string> VerifierCalls(const std::string& logPath);
