#pragma once
#include <string>

// Where the Linux program keeps its settings, by the XDG base directory rules:
// $XDG_CONFIG_HOME/corvantis/corvantis.ini, or $HOME/.config/corvantis/corvantis.ini when
// XDG_CONFIG_HOME is unset, empty or not an absolute path. Takes the two variables' values (null
// when unset), so that callers and tests choose where they come from. Empty when neither gives an
// absolute folder: there is then no settings file.
std::string UserSettingsPath(const char* xdgConfigHome, const char* home);

// The same rule for any file of the user's configuration folder: `rest` ("autostart/x.desktop")
// below $XDG_CONFIG_HOME, or below $HOME/.config. Empty when neither is an absolute folder.
std::string UserConfigPath(const char* xdgConfigHome, const char* home, const char* rest);

// The folder that holds the file: the path up to its last '/' (the path itself when it has none).
std::string ParentFolder(const std::string& path);
