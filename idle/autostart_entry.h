#pragma once
#include <string>
#include <vector>

// The login entry that starts corvantis-idle: an XDG autostart file, which GNOME's session reads
// at login, in the user's configuration folder.

// $XDG_CONFIG_HOME/autostart/corvantis-idle.desktop, or below $HOME/.config when XDG_CONFIG_HOME
// is unset, empty or relative; empty when neither names an absolute folder.
std::string AutostartPath(const char* xdgConfigHome, const char* home);

// The arguments as the Exec key of a desktop entry holds them: an argument with a blank or a
// character that the key reserves goes in double quotes, with ", `, $ and \ escaped inside;
// % is doubled (the key's field codes); and the key's value, a string, escapes its backslashes and
// writes a newline, tab or carriage return as \n, \t, \r. False for an argument that no entry can
// hold: empty, or with another control character.
bool DesktopExecLine(const std::vector<std::string>& arguments, std::string& line);

// The whole entry, for GNOME only, running `arguments`; `minutes` for its comment.
std::string AutostartEntryText(const std::string& execLine, int minutes);
