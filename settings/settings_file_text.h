#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "settings/saver_settings.h"

// The saver's four settings in the text of an INI file, as the Windows build keeps them
// (settings/win32/settings_file.cpp): section "Setting", keys "speed", "X-offset", "Y-offset" and
// "len", defaults "4", "50", "150" and "250", each value cut to its first four characters
// (the Windows build reads through a five-character buffer) and read by the rules of
// settings_text.h; profile_text.h tells how the file's lines are read.
inline constexpr const char* settingsSectionName = "Setting";
inline constexpr std::size_t settingValueCharacters = 4;

// A key of the section and the text it reads as when the file lacks it.
struct SettingKey {
    const char* key;
    const char* defaultText;
};
inline constexpr SettingKey speedKey = {"speed", "4"};
inline constexpr SettingKey xOffsetKey = {"X-offset", "50"};
inline constexpr SettingKey yOffsetKey = {"Y-offset", "150"};
inline constexpr SettingKey marginKey = {"len", "250"};

// The settings that the file's text gives.
SaverSettings SettingsFromFileText(std::string_view fileText);

// The file's text with the four keys of the section set to `settings`, everything else kept.
// Every value is written so that it reads back as written: within four characters.
std::string SettingsIntoFileText(std::string_view fileText, const SaverSettings& settings);

// The whole numbers that four characters hold, -999 to 9999; a value beyond is written as the
// nearest of them.
inline constexpr int32_t lowestSettingInteger = -999;
inline constexpr int32_t highestSettingInteger = 9999;
int32_t FitSettingInteger(int32_t value);

// The text of at most four characters (and a NUL) whose value, by the floating-point rule, lies
// nearest to `margin` (the shorter text on a tie), such as "250", "12.5", "1.25", ".125", "-9.5",
// "9999" or "-999". Not a number is written as "0". Returns the number of characters.
inline constexpr std::size_t settingMarginTextSize = 5;
std::size_t FormatSettingMargin(float margin, char* buffer);

// The margin that the saver reads back from FormatSettingMargin's text.
float FitSettingMargin(float margin);
