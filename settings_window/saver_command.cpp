/*
 * Builds the saver's command line from the window's settings and picks the saver's own complaint
 * out of its stderr. Integers go through FitSettingInteger and the margin through
 * FormatSettingMargin. The saver therefore gets the same text the settings file would hold.
 */
#include "settings_window/saver_command.h"

#include "linux/messages.h"
#include "settings/settings_file_text.h"
#include "settings/settings_text.h"

namespace {

std::string IntegerText(int32_t value) {
    char text[settingIntegerTextSize];
    FormatSettingInteger(FitSettingInteger(value), text);
    return text;
}

}  // namespace

std::vector<std::string> SaverCommand(const std::string& program, const SaverSettings& settings, bool wayland) {
    std::vector<std::string> command = {program};
    if (wayland) {
        command.insert(command.end(), {"--mode", "saver"});
    } else {
        command.push_back("-fullscreen");
    }
    char margin[settingMarginTextSize];
    FormatSettingMargin(settings.margin, margin);
    command.insert(command.end(), {"-speed", IntegerText(settings.speed), "-x-offset", IntegerText(settings.xOffset),
                                   "-y-offset", IntegerText(settings.yOffset), "-margin", margin});
    return command;
}

std::string SaverComplaint(const std::string& errors) {
    const std::string prefix = std::string(programName) + ": ";
    std::string said;
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        // A final line with no newline still counts, because end falls back to the size of the
        // text.
        if (end == std::string::npos) end = errors.size();
        const std::string line = errors.substr(start, end - start);
        // A later line with the prefix replaces an earlier one, so the last one wins, and lines
        // without the prefix are skipped.
        if (line.compare(0, prefix.size(), prefix) == 0) said = line.substr(prefix.size());
        start = end + 1;
    }
    return said;
}
