#pragma once
#include <string>
#include <vector>

#include "autostart/idle_options.h"

// The login entry that starts corvantis-idle: an XDG autostart file, which GNOME's session reads
// at login, in the user's configuration folder. corvantis-idle writes it, the settings window reads
// it back; both with these functions.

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

// The words of a desktop entry's Exec value, as DesktopExecLine writes them and GNOME reads them:
// blanks part them, double quotes hold them together with \", \`, \$ and \\ inside, and %% is one
// %. The key's own string escapes (\s, \n, \t, \r, \\) come first. False for a value that does not
// follow those rules.
bool ExecWords(const std::string& value, std::vector<std::string>& words);

// What an entry's text says, as GNOME's session reads the keys of its [Desktop Entry] group.
struct AutostartEntry {
    bool hasExec = false;
    std::string exec;         // the last Exec key's value, as written
    bool gnomeRunsIt = true;  // not Hidden, not X-GNOME-Autostart-enabled=false, and GNOME not left
                              // out by OnlyShowIn or NotShowIn
};
AutostartEntry ReadAutostartEntry(const std::string& text);

// The command line of an Exec value read as corvantis-idle reads its own: the value's words
// (ExecWords), the first the program. False for a value of no words, or one corvantis-idle refuses.
bool ReadExecLine(const std::string& value, IdleOptions& options);
