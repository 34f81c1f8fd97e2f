#include "settings_window/field_text.h"

#include <cmath>
#include <cstring>

#include "linux/quoted_text.h"
#include "settings/settings_file_text.h"
#include "settings/settings_text.h"

namespace {

// The settings file's white space.
constexpr char blanks[] = " \t\n\v\f\r";

// After the `length` characters that a rule read as a number, only white space.
bool IsWholly(const char* text, std::size_t length) {
    if (length == 0) return false;
    const char* rest = text + length;
    return rest[std::strspn(rest, blanks)] == '\0';
}

FieldReading Refused(const char* text, const char* what) {
    return {false, 0.0, QuotedText(text) + " " + what};
}

// Within the range of four characters, else refused with the end it passes.
FieldReading InRange(const char* text, double value) {
    if (value < lowestSettingInteger) {
        return Refused(text, ("is below " + std::to_string(lowestSettingInteger)).c_str());
    }
    if (value > highestSettingInteger) {
        return Refused(text, ("is beyond " + std::to_string(highestSettingInteger)).c_str());
    }
    return {true, value, ""};
}

}  // namespace

FieldReading ReadIntegerField(const char* text) {
    if (!IsWholly(text, SettingIntegerLength(text))) {
        return Refused(text, "is not a whole number");
    }
    // Four digits or fewer need no wrapping; a longer number is beyond the range either way, so
    // it is read here in a wider type than the file's rule.
    const char* digits = text + std::strspn(text, blanks);
    const bool negative = digits[0] == '-';
    digits += (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    double value = 0.0;
    for (; *digits >= '0' && *digits <= '9'; ++digits) {
        value = std::fmin(value * 10.0 + (*digits - '0'), 1e12);
    }
    return InRange(text, negative ? -value : value);
}

FieldReading ReadMarginField(const char* text) {
    if (!IsWholly(text, SettingRealLength(text))) {
        return Refused(text, "is not a number");
    }
    FieldReading reading = InRange(text, ParseSettingReal(text));
    if (reading.valid) {
        reading.value = FitSettingMargin(NarrowToSingle(reading.value));
    }
    return reading;
}
