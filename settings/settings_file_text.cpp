/*
 * Converts between SaverSettings and the text of the settings file. Reading takes each key's value
 * from section "Setting" by the profile rules, cut to four characters, and parses it without any
 * range check. Writing clamps the integers into -999..9999, picks the nearest text of at most four
 * characters for the margin, and passes the four entries to WriteProfileValues. FitSettingMargin
 * runs the margin's write-then-read round trip in memory.
 */
#include "settings/settings_file_text.h"

#include <cmath>

#include "settings/profile_text.h"
#include "settings/settings_text.h"

namespace {

// A missing key, or one without '=', gives the key's default text, and "12345" is cut to "1234".
std::string ValueText(std::string_view fileText, const SettingKey& key) {
    return ReadProfileValue(fileText, settingsSectionName, key.key, key.defaultText, settingValueCharacters);
}

// The text of |value| rounded to `decimals` places, without needless zeros: "12.5", ".25", "3".
// Empty when it needs more than four characters.
std::string DecimalText(double magnitude, bool negative, int decimals) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10.0;
    }
    // nearbyint rounds in the current rounding mode: 2.71875 at two places scales to 271.875 and
    // becomes 272.
    const double scaled = std::nearbyint(magnitude * scale);
    // Such a value has six or more digits and can never fit four characters; the test also keeps
    // the int32 cast below in range.
    if (!(scaled < 1e5)) {
        return std::string();
    }
    char digits[settingIntegerTextSize];
    FormatSettingInteger(static_cast<int32_t>(scaled), digits);
    std::string whole = digits;
    std::string fraction;
    if (decimals > 0) {
        const std::size_t width = static_cast<std::size_t>(decimals) + 1;
        // Left zeros give the fraction its full width: 25 at two places becomes "025", then ".25"
        // once the lone "0" before the point is dropped.
        if (whole.size() < width) {
            whole.insert(0, width - whole.size(), '0');
        }
        fraction = whole.substr(whole.size() - decimals);
        whole.resize(whole.size() - decimals);
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
        if (whole == "0" && !fraction.empty()) {
            whole.clear();
        }
    }
    std::string text = fraction.empty() ? whole : whole + "." + fraction;
    // A negative value that rounds to zero is written "0", never "-0".
    if (negative && scaled != 0.0) {
        text = "-" + text;
    }
    return text.size() <= settingValueCharacters ? text : std::string();
}

}  // namespace

// Values are kept as read, not clamped, and "len" is parsed as a double before being narrowed.
SaverSettings SettingsFromFileText(std::string_view fileText) {
    SaverSettings settings;
    settings.speed = ParseSettingInteger(ValueText(fileText, speedKey).c_str());
    settings.xOffset = ParseSettingInteger(ValueText(fileText, xOffsetKey).c_str());
    settings.yOffset = ParseSettingInteger(ValueText(fileText, yOffsetKey).c_str());
    settings.margin = NarrowToSingle(ParseSettingReal(ValueText(fileText, marginKey).c_str()));
    return settings;
}

// 12345 becomes 9999 and -5000 becomes -999, so the formatted text stays within four characters.
int32_t FitSettingInteger(int32_t value) {
    if (value < lowestSettingInteger) {
        return lowestSettingInteger;
    }
    return value > highestSettingInteger ? highestSettingInteger : value;
}

std::size_t FormatSettingMargin(float margin, char* buffer) {
    std::string best = "0";
    // The two bounds also catch the infinities; NaN fails margin == margin and stays "0".
    if (margin >= highestSettingInteger) {
        best = "9999";
    } else if (margin <= lowestSettingInteger) {
        best = "-999";
    } else if (margin == margin) {
        const double target = margin;
        double bestDistance = INFINITY;
        // For 2.71875 the candidates are "3", "2.7" and "2.72", while three places give "2.719",
        // which is too long. "2.72" lies nearest and wins. Zero places always yield a text here,
        // so best is always replaced.
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const std::string text = DecimalText(std::fabs(target), target < 0, decimals);
            if (text.empty()) {
                continue;
            }
            const double distance = std::fabs(ParseSettingReal(text.c_str()) - target);
            if (distance < bestDistance || (distance == bestDistance && text.size() < best.size())) {
                best = text;
                bestDistance = distance;
            }
        }
    }
    // buffer must hold settingMarginTextSize characters: four at most plus the NUL.
    best.copy(buffer, best.size());
    buffer[best.size()] = '\0';
    return best.size();
}

// For 2.71875 this returns the float nearest 2.72, the value a later read of the file gives.
float FitSettingMargin(float margin) {
    char text[settingMarginTextSize];
    FormatSettingMargin(margin, text);
    return NarrowToSingle(ParseSettingReal(text));
}

std::string SettingsIntoFileText(std::string_view fileText, const SaverSettings& settings) {
    char speed[settingIntegerTextSize];
    char xOffset[settingIntegerTextSize];
    char yOffset[settingIntegerTextSize];
    char margin[settingMarginTextSize];
    FormatSettingInteger(FitSettingInteger(settings.speed), speed);
    FormatSettingInteger(FitSettingInteger(settings.xOffset), xOffset);
    FormatSettingInteger(FitSettingInteger(settings.yOffset), yOffset);
    FormatSettingMargin(settings.margin, margin);
    // The char arrays outlive the WriteProfileValues call, which the entries' views need.
    const ProfileEntry entries[] = {
        {speedKey.key, speed}, {xOffsetKey.key, xOffset}, {yOffsetKey.key, yOffset}, {marginKey.key, margin}};
    return WriteProfileValues(fileText, settingsSectionName, entries, 4);
}
