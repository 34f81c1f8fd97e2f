#pragma once
#include <gio/gio.h>

#include <string>
#include <vector>

// The project's programs as the settings window finds and runs them.

// The program `name`: in the places of ProgramPlaces (beside the window, the build tree), else on
// PATH; "" when there is none.
std::string FindProgram(const char* name);

// Runs `command` to its end. True when it ended with status 0; else false, with its last line on
// stderr (or why it could not start) in `message`.
bool RunProgram(const std::vector<std::string>& command, std::string& message);

// Starts `command` with its stderr piped back to this program; null with the reason in `message`
// when it cannot start. `x11` leaves WAYLAND_DISPLAY out of its environment, so that a window of
// its own goes to this window's X display and not to a Wayland session beside it.
GSubprocess* StartProgram(const std::vector<std::string>& command, bool x11, std::string& message);
