// Fuzz target for the INI rules of the settings file. The input is a whole file's text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "settings/profile_text.h"
#include "settings/settings_file_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SettingsFromFileText(text);

    // Values taken from the input's first bytes, written and read back; writing keeps the other
    // section's value, and writing what the file says changes no setting.
    SaverSettings wanted = {0, 0, 0, 0.0f};
    std::memcpy(&wanted, data, size < sizeof wanted ? size : sizeof wanted);
    const std::string written = SettingsIntoFileText(text, wanted);
    const SaverSettings back = SettingsFromFileText(written);
    Check(back.speed == FitSettingInteger(wanted.speed) && back.xOffset == FitSettingInteger(wanted.xOffset) &&
              back.yOffset == FitSettingInteger(wanted.yOffset),
          "integers read back as written");
    const float margin = FitSettingMargin(wanted.margin);
    Check(std::memcmp(&back.margin, &margin, sizeof margin) == 0, "margin reads back as written");
    Check(SettingsIntoFileText(written, wanted) == written, "writing the same values again changes nothing");
    Check(
        ReadProfileValue(written, "Other", "key", "none", 1000) == ReadProfileValue(text, "Other", "key", "none", 1000),
        "another section's value is kept");
    return 0;
}
