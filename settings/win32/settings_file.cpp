/*
 * Loads and saves the saver settings through the Windows profile functions. Each read goes through
 * a five-byte buffer, so values are cut to four characters before being parsed into the shared
 * saverSettings. Each save makes one profile write per key and formats every field, the margin
 * included, as decimal integer text.
 */
#include "settings/win32/settings_file.h"

#include <windows.h>

#include "settings/saver_settings.h"
#include "settings/settings_file_text.h"
#include "settings/settings_text.h"

namespace {

// A bare name: the profile functions look for it in the Windows directory.
constexpr const char* settingsFileName = "CorvantisZireRE.ini";
// Four characters and the terminator: a longer value is cut to its first four characters.
constexpr DWORD valueTextSize = settingValueCharacters + 1;

struct ValueText {
    char text[valueTextSize];
};

// The fixed array is wrapped in a struct so that it can be returned by value.
ValueText ReadValue(const SettingKey& key) {
    ValueText value = {};
    GetPrivateProfileStringA(settingsSectionName, key.key, key.defaultText, value.text, valueTextSize,
                             settingsFileName);
    return value;
}

// No clamping happens here: 12345 is written whole, and a later load reads back only "1234".
void WriteInteger(const SettingKey& key, int32_t value) {
    char text[settingIntegerTextSize];
    FormatSettingInteger(value, text);
    WritePrivateProfileStringA(settingsSectionName, key.key, text, settingsFileName);
}

}  // namespace

SaverSettings saverSettings = defaultSaverSettings;

void LoadSaverSettings() {
    saverSettings.speed = ParseSettingInteger(ReadValue(speedKey).text);
    saverSettings.xOffset = ParseSettingInteger(ReadValue(xOffsetKey).text);
    saverSettings.yOffset = ParseSettingInteger(ReadValue(yOffsetKey).text);
    saverSettings.margin = NarrowToSingle(ParseSettingReal(ReadValue(marginKey).text));
}

void SaveSaverSettings(const SettingsFields& fields) {
    WriteInteger(speedKey, fields.speed);
    WriteInteger(xOffsetKey, fields.xOffset);
    WriteInteger(yOffsetKey, fields.yOffset);
    WriteInteger(marginKey, fields.margin);
}
