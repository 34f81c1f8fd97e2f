#pragma once
#include <string>
#include <vector>

#include "settings/saver_settings.h"

// The command line that shows the saver with the window's values: on Wayland the saver on every
// output (--mode saver), ended by input as an idle daemon's saver is; on X11 the program's own
// window, since the program has no full-screen X11 window of its own. The values are written as
// the settings file holds them, so that the saver draws what the file would give it.
std::vector<std::string> SaverCommand(const std::string& program, const SaverSettings& settings, bool wayland);

// What a saver that failed said, for the window: the last line of its stderr that is its own (it
// starts with the program's name, which goes), or "" when it said nothing of its own.
std::string SaverComplaint(const std::string& errors);
