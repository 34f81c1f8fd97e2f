#include "settings_window/saver_command.h"

#include "settings/settings_file_text.h"
#include "settings/settings_text.h"

namespace {

std::string IntegerText(int32_t value) {
    char text[settingIntegerTextSize];
    FormatSettingInteger(FitSettingInteger(value), text);
    return text;
}

}  // namespace

std::vector<std::string> SaverCommand(const std::string& program, const SaverSettings& settings,
                                      bool wayland) {
    std::vector<std::string> command = {program};
    if (wayland) {
        command.insert(command.end(), {"--mode", "saver"});
    } else {
        command.push_back("-fullscreen");
    }
    char margin[settingMarginTextSize];
    FormatSettingMargin(settings.margin, margin);
    command.insert(command.end(), {"-speed", IntegerText(settings.speed), "-x-offset",
                                   IntegerText(settings.xOffset), "-y-offset",
                                   IntegerText(settings.yOffset), "-margin", margin});
    return command;
}
