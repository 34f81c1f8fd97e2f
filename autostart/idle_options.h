#pragma once
#include <cstdint>
#include <string>
#include <vector>

// corvantis-idle's command line. Its own options say when to start the saver and which program
// it is; every option of `corvantis --mode saver` (--lock-after, --lock-command, --output, ...)
// is passed on to each saver it starts, checked once at start by the saver's own options table.

enum class IdleTask {
    watch,        // watch GNOME's idle time and start savers
    autostart,    // write the login entry, then end
    noAutostart,  // remove it, then end
    help,
};

struct IdleOptions {
    IdleTask task = IdleTask::watch;
    int32_t idleSeconds = 5 * 60;
    bool idleGiven = false;  // --minutes or --seconds was given
    int32_t autostartMinutes = 0;
    std::string saver = "corvantis";
    bool saverGiven = false;
    std::vector<std::string> passedOn;  // the saver's options, each name as --name and its value
};

// Fills `options` from the arguments after the program's name; options take one or two dashes,
// and a value in the next argument or after "=". On a fault, false with one line in `error`.
bool ParseIdleOptions(int argc, const char* const* argv, IdleOptions& options, std::string& error);

// The saver's command line: the program, --mode saver and the options passed on.
std::vector<std::string> SaverArguments(const IdleOptions& options);

// The command line that the login entry runs: `self` (this program) with --minutes, --saver when
// it was given, and the options passed on.
std::vector<std::string> AutostartArguments(const std::string& self, const IdleOptions& options);

std::string IdleUsage();
