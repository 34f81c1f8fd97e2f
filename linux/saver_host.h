#pragma once
#include <string>
#include <vector>

// Which screen saver started this program. XScreenSaver passes only the options that differ from
// the defaults of its settings description, and its dialog shows and resets them, so where it runs
// the program its settings are the only owner and the settings file is not read. MATE's and Xfce's
// savers pass a fixed command line, so there the settings file holds the user's values.
//
// The sign is the program's ancestry: every XScreenSaver starts its display modes from a process of
// its own whose name begins with "xscreensaver" (the daemon's xscreensaver-gfx and the preview of
// xscreensaver-settings in 6.x, xscreensaver and xscreensaver-demo before), directly or through a
// shell; MATE's and Xfce's savers start them from mate-screensaver and xfce4-screensaver. Those
// savers (and XScreenSaver) also set XSCREENSAVER_WINDOW, which is why that variable alone tells
// nothing about the owner.

enum class SaverHost {
    none,          // no screen saver among the ancestors: run by hand, by a desktop, by a test
    xscreensaver,  // XScreenSaver's daemon or its settings' preview
    other,         // another saver that runs XScreenSaver's display modes (MATE, Xfce, GNOME, Cinnamon)
};

// The saver nearest among `ancestors`, the process names (as in /proc/PID/comm, at most 15
// characters) of the parent, the grandparent and so on.
SaverHost SaverHostOf(const std::vector<std::string>& ancestors);

// The names of this process's ancestors, nearest first, up to but not including process 1, at
// most 32 of them; fewer where /proc cannot be read.
std::vector<std::string> AncestorNames();
