#pragma once
#include <string>
#include <vector>

// Where the settings window looks for a program of the project (the saver, corvantis-idle) before
// PATH, given the path of the window's own executable: the folder it is in (an installation that
// keeps them together, a copy of them in one folder), then the program's folder of the build tree
// when the window runs from one (settings_window/ beside program/ and idle/).
std::vector<std::string> ProgramPlaces(const std::string& self, const std::string& name);
