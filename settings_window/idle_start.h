#pragma once
#include <string>
#include <vector>

// The settings window's "Start the saver after [N] minutes": the login entry of corvantis-idle,
// which the window reads to show the row and has corvantis-idle write or remove on Save.

struct IdleStart {
    bool on = false;                        // a login entry starts corvantis-idle
    int minutes = 5;                        // its idle time
    std::vector<std::string> saverOptions;  // what the entry passes on to the saver (a lock, ...)
};

inline constexpr int fewestIdleMinutes = 1;
inline constexpr int mostIdleMinutes = 1440;

// What the login entry's text says. On only where GNOME runs it at login: not Hidden, not
// X-GNOME-Autostart-enabled=false, GNOME not left out by OnlyShowIn or NotShowIn, and an Exec line
// that corvantis-idle reads as a watch with an idle time (--minutes 3, --minutes=3, --seconds).
// An entry that GNOME skips keeps its minutes and options here, for when the row is turned on.
// No entry (empty text), or an Exec line that corvantis-idle would refuse, is off with the
// defaults.
IdleStart ReadIdleStart(const std::string& entryText);

// corvantis-idle's command line that makes the entry say `start`: --autostart with the minutes and
// the saver's options kept, or --no-autostart.
std::vector<std::string> IdleStartCommand(const std::string& program, const IdleStart& start);
