/*
 * Converts between corvantis-idle's login entry and the window's row. ReadIdleStart parses the
 * entry and its Exec line into an IdleStart, and IdleStartCommand turns an IdleStart back into the
 * command that makes corvantis-idle write or remove the entry.
 */
#include "settings_window/idle_start.h"

#include <algorithm>

#include "autostart/autostart_entry.h"
#include "autostart/idle_options.h"

IdleStart ReadIdleStart(const std::string& entryText) {
    const AutostartEntry entry = ReadAutostartEntry(entryText);
    IdleOptions options;
    // An entry that is not a watch with an idle time gives the default state, which is off.
    if (!entry.hasExec || !ReadExecLine(entry.exec, options) || options.task != IdleTask::watch || !options.idleGiven) {
        return IdleStart{};
    }
    IdleStart start;
    start.on = entry.gnomeRunsIt;
    // An entry in seconds (a trial) shows as the whole minutes that hold it.
    start.minutes = std::clamp((options.idleSeconds + 59) / 60, fewestIdleMinutes, mostIdleMinutes);
    if (options.saverGiven) start.saverOptions = {"--saver", options.saver};
    start.saverOptions.insert(start.saverOptions.end(), options.passedOn.begin(), options.passedOn.end());
    return start;
}

std::vector<std::string> IdleStartCommand(const std::string& program, const IdleStart& start) {
    if (!start.on) return {program, "--no-autostart"};
    std::vector<std::string> command = {program, "--autostart", std::to_string(start.minutes)};
    command.insert(command.end(), start.saverOptions.begin(), start.saverOptions.end());
    return command;
}
