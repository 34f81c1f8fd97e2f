#pragma once
#include <string>

// Whether XScreenSaver runs Corvantis: its programs list names the program in an entry that is not
// switched off. There XScreenSaver's own settings apply (the saver reads no settings file when
// XScreenSaver starts it), so the window says so.
//
// The list is the "programs" resource: in the user's ~/.xscreensaver ("programs:"), or, when that
// file has none, in the system's /etc/X11/app-defaults/XScreenSaver ("*programs:"). Its value runs
// over lines joined by a backslash at each line's end, entries parted by "\n". An entry is
// [-] [VISUAL:] ["NAME"] COMMAND [OPTIONS]; a leading "-" switches it off.

// True when `resources` (a resource file's text) has a programs list; `names` is then set to
// whether an entry that is switched on runs a program named corvantis (any folder).
bool ProgramsListNamesCorvantis(const std::string& resources, bool& names);

// From the user's file first, then the system's (either text may be empty: no such file).
bool XScreenSaverRunsCorvantis(const std::string& userResources, const std::string& systemResources);

// The same from the files: $HOME/.xscreensaver, then /etc/X11/app-defaults/XScreenSaver.
bool XScreenSaverRunsCorvantis(const char* home);
